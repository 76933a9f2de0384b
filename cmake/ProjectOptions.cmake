# Settings shared by every target of the project: glyphassoc_options carries
# them, glyphassoc_gui_executable makes a program on the framework.

add_library(glyphassoc_options INTERFACE)
target_compile_definitions(glyphassoc_options INTERFACE
    UNICODE _UNICODE NOMINMAX
    WINVER=0x0601 _WIN32_WINNT=0x0601)
target_compile_options(glyphassoc_options INTERFACE
    -Wall -Wextra
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections -fdata-sections>
    # One thread runs everything: function-local statics need no lock.
    $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
# Static: every program imports only DLLs that ship with Windows.
target_link_options(glyphassoc_options INTERFACE
    -static -Wl,--gc-sections $<$<CONFIG:MinSizeRel>:-s>
    # Reproducible: two builds of one commit are byte-identical.
    -Wl,--no-insert-timestamp)

# A GUI program whose entry is the framework's wWinMain.
function(glyphassoc_gui_executable name)
    add_executable(${name} WIN32 ${ARGN})
    # The entry is an object of its own: the C run-time asks for wWinMain only
    # after the framework library has been searched.
    target_link_libraries(${name} PRIVATE zal_entry zal glyphassoc_options)
    target_link_options(${name} PRIVATE -municode)
endfunction()
