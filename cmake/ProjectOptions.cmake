# Settings shared by every target of the project: glyphassoc_options carries
# them, glyphassoc_gui_executable makes a program on the framework.

add_library(glyphassoc_options INTERFACE)
target_compile_definitions(glyphassoc_options INTERFACE
    UNICODE _UNICODE NOMINMAX
    WINVER=0x0601 _WIN32_WINNT=0x0601)
target_compile_options(glyphassoc_options INTERFACE
    # Warnings are errors, with either compiler. Beyond -Wall -Wextra: a
    # class with virtual functions and a public non-virtual destructor, a
    # virtual handler hidden by an overload, printf formats that are not
    # literals, and a preprocessor test of an undefined name.
    $<$<COMPILE_LANGUAGE:C,CXX>:-Werror -Wall -Wextra -Wformat=2 -Wundef>
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
    $<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections -fdata-sections>
    # One thread runs everything: function-local statics need no lock.
    $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
# Static: every program imports only DLLs that ship with Windows.
target_link_options(glyphassoc_options INTERFACE
    -static -Wl,--gc-sections $<$<CONFIG:MinSizeRel>:-s>
    # Reproducible: two builds of one commit are byte-identical.
    -Wl,--no-insert-timestamp
    # Links without link-time optimisation take the machine code of the
    # shipped objects: GNU ld's plugin would take their intermediate form
    # too and see every inline function twice.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<BOOL:$<TARGET_PROPERTY:GLYPHASSOC_WHOLE_PROGRAM>>>>:-fno-use-linker-plugin>)

# Code that ships (the framework, the utility's library, the entry): with GCC
# each object carries both its machine code, which the test programs link
# as it is, and its intermediate form, from which the programs on the
# framework are optimised as a whole at link time.
function(glyphassoc_shipped_code target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        # Link-time optimisation drops what the program never calls and the
        # unwind entries of what it inlines: a quarter of the product.
        target_compile_options(${target} PRIVATE -flto -ffat-lto-objects)
        # Data aligned as the processor's ABI asks, not to the larger
        # boundaries GCC gives arrays by default for faster copies: less
        # padding between the program's tables.
        target_compile_options(${target} PRIVATE -malign-data=abi)
    endif()
    # Smaller than -Os where an instruction of fewer bytes does the same
    # (GCC 12 and clang), at a cost in speed that a program of one dialog
    # never notices.
    target_compile_options(${target} PRIVATE $<$<CONFIG:MinSizeRel>:-Oz>)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/DataSections.cmake)
glyphassoc_make_data_sections_script()

# A GUI program whose entry is the framework's wWinMain: the product, and the
# small programs that tests start, all linked alike.
function(glyphassoc_gui_executable name)
    add_executable(${name} WIN32 ${ARGN})
    # The entry is an object of its own: the C run-time asks for wWinMain only
    # after the framework library has been searched.
    target_link_libraries(${name} PRIVATE zal_entry zal_runtime zal glyphassoc_options)
    # Data imported from a DLL must be declared so: the run-time's relocator,
    # which would patch the references to the rest, is left out (zal_runtime).
    target_link_options(${name} PRIVATE -Wl,--disable-auto-import)
    # The link map, from which tools/bench size tells where the bytes come from.
    target_link_options(${name} PRIVATE -municode -Wl,-Map,${CMAKE_BINARY_DIR}/${name}.map)
    if(GLYPHASSOC_DATA_SECTIONS_SCRIPT)
        target_link_options(${name} PRIVATE -Wl,-T,${GLYPHASSOC_DATA_SECTIONS_SCRIPT})
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${GLYPHASSOC_DATA_SECTIONS_SCRIPT})
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        set_target_properties(${name} PROPERTIES GLYPHASSOC_WHOLE_PROGRAM ON)
        target_compile_options(${name} PRIVATE -flto -malign-data=abi $<$<CONFIG:MinSizeRel>:-Oz>)
        target_link_options(${name} PRIVATE -flto -malign-data=abi $<$<CONFIG:MinSizeRel>:-Oz>)
    endif()
    if(MINGW_PROGRAM_RUNTIME_DIR)
        # The win32-thread run-time: the posix one, which GoogleTest needs,
        # brings winpthread, 32 KB that a program of one thread never calls.
        target_link_options(${name} PRIVATE -B${MINGW_PROGRAM_RUNTIME_DIR}/)
    endif()
endfunction()

# The test programs' sources all include GoogleTest and windows.h; parsed
# once per build tree instead of once per source, they build about a third
# faster. test_support compiles the precompiled header, every test program
# reuses it, and an invalid one is an error, never a silent slow build. The
# programs on the framework, the product among them, are compiled without.
option(GLYPHASSOC_PRECOMPILED_HEADERS "Precompile GoogleTest and windows.h for the test programs" ON)
function(glyphassoc_test_headers target)
    if(NOT GLYPHASSOC_PRECOMPILED_HEADERS)
        return()
    endif()
    if(target STREQUAL test_support)
        target_precompile_headers(${target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>" "$<$<COMPILE_LANGUAGE:CXX>:<windows.h$<ANGLE-R>>")
    else()
        target_precompile_headers(${target} REUSE_FROM test_support)
    endif()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endfunction()
