# What GCC's and clang's toolchain files share for a mingw-w64 target.
# MINGW_TRIPLET names the target (i686-w64-mingw32 or x86_64-w64-mingw32) and
# MINGW_PACKAGE_ARCH its Debian package name before this file is included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Sets out to the folder of GCC's run-time (libgcc, libstdc++, crtbegin.o) in
# Debian's mingw-w64 compiler variant named (posix or win32); stops with the
# package to install when that compiler is missing. why says what needs it.
function(mingw_runtime_dir variant out why)
    execute_process(COMMAND ${MINGW_TRIPLET}-gcc-${variant} -print-libgcc-file-name
        OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE missing)
    if(missing OR NOT EXISTS "${libgcc}")
        message(FATAL_ERROR "${why} ${MINGW_TRIPLET}-gcc-${variant} "
                            "(Debian package g++-mingw-w64-${MINGW_PACKAGE_ARCH}-${variant}, which tools/setup installs)")
    endif()
    get_filename_component(folder "${libgcc}" DIRECTORY)
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()
