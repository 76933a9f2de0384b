# Shared part of the mingw-w64 GCC toolchain files. MINGW_TRIPLET names the
# target (i686-w64-mingw32 or x86_64-w64-mingw32) before this file is included.
include(${CMAKE_CURRENT_LIST_DIR}/MinGWTarget.cmake)

# The posix-thread variants: the win32-thread ones lack std::mutex, which
# GoogleTest needs.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)

# The programs on the framework link the run-time of the win32-thread
# variant instead (see glyphassoc_gui_executable): the same compiler and
# library version, built without winpthread.
mingw_runtime_dir(win32 MINGW_PROGRAM_RUNTIME_DIR "The programs link the run-time of")
# Once per configuration, not again in each of CMake's trial builds.
if(NOT CMAKE_IN_TRY_COMPILE)
    mingw_check_one_release(posix win32)
endif()
