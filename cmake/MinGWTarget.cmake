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

# Stops, naming each part and its version, unless the GCC parts that one
# program's build takes from two compiler variants are of one GCC release:
# the compiler and headers of variant compiled, and the link-time optimiser,
# C++ library and run-time of variant linked. Another release's optimiser
# would refuse or misread the intermediate code, and another library need
# what the headers do not declare. Debian's package versions tell the release
# (its compilers name themselves "12-posix" and "12-win32", with no minor
# version); without dpkg the compilers' version macros do.
function(mingw_check_one_release compiled linked)
    find_program(MINGW_DPKG_QUERY dpkg-query)
    set(report "")
    set(seen "")
    foreach(query "${compiled}|-print-prog-name=cc1plus" "${linked}|-print-prog-name=lto1"
                  "${linked}|-print-file-name=libstdc++.a")
        string(REPLACE "|" ";" query "${query}")
        list(GET query 0 variant)
        list(GET query 1 option)
        execute_process(COMMAND ${MINGW_TRIPLET}-gcc-${variant} ${option}
            OUTPUT_VARIABLE part OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(version "")
        if(MINGW_DPKG_QUERY)
            execute_process(COMMAND ${MINGW_DPKG_QUERY} -S "${part}"
                OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            string(REGEX REPLACE ":.*" "" package "${owner}")
            if(package)
                execute_process(COMMAND ${MINGW_DPKG_QUERY} -W -f=\${Version} ${package}
                    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            endif()
        endif()
        if(version STREQUAL "")
            # Not a package's file: the version its compiler states.
            execute_process(COMMAND ${MINGW_TRIPLET}-gcc-${variant} -dM -E -x c /dev/null
                OUTPUT_VARIABLE macros ERROR_QUIET)
            foreach(macro __GNUC__ __GNUC_MINOR__ __GNUC_PATCHLEVEL__)
                string(REGEX MATCH "${macro} ([0-9]+)" ignored "${macros}")
                string(APPEND version "${CMAKE_MATCH_1}.")
            endforeach()
        endif()
        list(APPEND seen "${version}")
        string(APPEND report "\n  ${part} (${MINGW_TRIPLET}-gcc-${variant}): ${version}")
    endforeach()
    list(REMOVE_DUPLICATES seen)
    list(LENGTH seen releases)
    if(NOT releases EQUAL 1)
        message(FATAL_ERROR "The programs are compiled by ${MINGW_TRIPLET}-gcc-${compiled} and linked with the "
                            "run-time of ${MINGW_TRIPLET}-gcc-${linked}, which must be of one GCC release; "
                            "they are not:${report}\nInstall both variants at the same version.")
    endif()
endfunction()
