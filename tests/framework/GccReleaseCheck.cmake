# The configuration's check that the two GCC variants are one release
# (mingw_check_one_release), run against stand-in compilers and package
# queries: it passes when they agree and stops, naming both versions, when
# they do not, from package versions or, without packages, from the
# compilers' version macros.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P GccReleaseCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/bin")

# fake-gcc-<variant>: names its parts under /opt/<variant> and states the
# version in FAKE_MACROS_<variant>.
foreach(variant posix win32)
    file(WRITE "${WORK_DIR}/bin/fake-gcc-${variant}" "#!/bin/sh
case \"$1\" in
-print-*=*) echo /opt/${variant}/\${1#*=} ;;
-dM) echo \"$FAKE_MACROS_${variant}\" ;;
esac
")
endforeach()
# A package query that owns /opt/<variant> by package gcc-<variant> at
# FAKE_PACKAGE_<variant>, and one that owns nothing.
file(WRITE "${WORK_DIR}/bin/fake-dpkg-query" [=[#!/bin/sh
case "$1" in
-S) variant=${2#/opt/}; echo "gcc-${variant%%/*}: $2" ;;
-W) eval "echo \$FAKE_PACKAGE_${3#gcc-}" ;;
esac
]=])
file(WRITE "${WORK_DIR}/bin/no-dpkg-query" "#!/bin/sh\nexit 1\n")
file(CHMOD "${WORK_DIR}/bin/fake-gcc-posix" "${WORK_DIR}/bin/fake-gcc-win32" "${WORK_DIR}/bin/fake-dpkg-query"
     "${WORK_DIR}/bin/no-dpkg-query" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${WORK_DIR}/check.cmake" "
set(MINGW_TRIPLET fake)
include(${SOURCE_DIR}/cmake/MinGWTarget.cmake)
mingw_check_one_release(posix win32)
")

set(ENV{PATH} "${WORK_DIR}/bin:$ENV{PATH}")
set(macros12 "#define __GNUC__ 12\n#define __GNUC_MINOR__ 2\n#define __GNUC_PATCHLEVEL__ 0")
set(macros13 "#define __GNUC__ 13\n#define __GNUC_MINOR__ 1\n#define __GNUC_PATCHLEVEL__ 0")
# Each case: query, posix package, win32 package, posix macros, win32 macros,
# whether the check passes, and what its message must name.
set(cases
    "fake-dpkg-query|12.2.0-14|12.2.0-14|${macros12}|${macros12}|pass|"
    "fake-dpkg-query|12.2.0-14|12.2.0-14+b1|${macros12}|${macros12}|fail|12.2.0-14+b1"
    "fake-dpkg-query|12.2.0-14|13.1.0-2|${macros12}|${macros12}|fail|13.1.0-2"
    "no-dpkg-query|||${macros12}|${macros12}|pass|"
    "no-dpkg-query|||${macros12}|${macros13}|fail|13.1.0.")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 query)
    list(GET fields 1 posixPackage)
    list(GET fields 2 win32Package)
    list(GET fields 3 posixMacros)
    list(GET fields 4 win32Macros)
    list(GET fields 5 expected)
    list(GET fields 6 named)
    set(ENV{FAKE_PACKAGE_posix} "${posixPackage}")
    set(ENV{FAKE_PACKAGE_win32} "${win32Package}")
    set(ENV{FAKE_MACROS_posix} "${posixMacros}")
    set(ENV{FAKE_MACROS_win32} "${win32Macros}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DMINGW_DPKG_QUERY=${WORK_DIR}/bin/${query} -P "${WORK_DIR}/check.cmake"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(outcome pass)
    else()
        set(outcome fail)
    endif()
    set(row "${query}, posix ${posixPackage}, win32 ${win32Package}")
    string(FIND "${output}" "win32): ${named}" namedAt)
    if(NOT outcome STREQUAL expected)
        message(SEND_ERROR "${row}: the check should ${expected}, it did ${outcome}:\n${output}")
    elseif(outcome STREQUAL fail AND NOT output MATCHES "one GCC release")
        message(SEND_ERROR "${row}: the message does not say what is wrong:\n${output}")
    elseif(named AND namedAt EQUAL -1)
        message(SEND_ERROR "${row}: the message does not name ${named}:\n${output}")
    endif()
endforeach()
