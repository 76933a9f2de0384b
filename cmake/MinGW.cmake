# Shared part of the mingw-w64 toolchain files. MINGW_TRIPLET names the target
# (i686-w64-mingw32 or x86_64-w64-mingw32) before this file is included.
set(CMAKE_SYSTEM_NAME Windows)

# The posix-thread variants: the win32-thread ones lack std::mutex, which
# GoogleTest needs.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The programs on the framework link the run-time of the win32-thread
# variant instead (see glyphassoc_gui_executable): the same compiler and
# library version, built without winpthread.
execute_process(COMMAND ${MINGW_TRIPLET}-gcc-win32 -print-libgcc-file-name
    OUTPUT_VARIABLE MINGW_PROGRAM_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE MINGW_WIN32_MISSING)
if(MINGW_WIN32_MISSING OR NOT EXISTS "${MINGW_PROGRAM_LIBGCC}")
    message(FATAL_ERROR "The programs link the run-time of ${MINGW_TRIPLET}-gcc-win32 "
                        "(Debian package g++-mingw-w64-${MINGW_PACKAGE_ARCH}-win32, which tools/setup installs)")
endif()
get_filename_component(MINGW_PROGRAM_RUNTIME_DIR "${MINGW_PROGRAM_LIBGCC}" DIRECTORY)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
