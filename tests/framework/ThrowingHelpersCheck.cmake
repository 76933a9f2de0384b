# The framework's throwing helpers (LibraryExceptions.cpp) take the place of
# the library's object that defines them: they must be exactly the helpers
# that object defines. One it defines and the framework does not would link
# that object on its first use, and one the framework defines that lives in
# another of the library's objects (beside a class, as the helper of
# std::function does) would clash with that object on the first use of the
# class: either way the link fails on definitions made twice.
#   cmake -DNM=<nm> -DLIBRARY=<libstdc++.a> -DOBJECTS=<objects, |-separated> -P ThrowingHelpersCheck.cmake
cmake_minimum_required(VERSION 3.25)

# The helpers that the objects (nm's lines, each naming its object) define.
function(helpers_defined lines out)
    string(REGEX MATCHALL " T _*_ZSt[0-9]+__throw_[A-Za-z0-9_]+" symbols "${lines}")
    list(TRANSFORM symbols REPLACE "^ T _*_Z" "_Z")
    list(REMOVE_DUPLICATES symbols)
    list(SORT symbols)
    set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${NM} -A --defined-only -g "${LIBRARY}" OUTPUT_VARIABLE library ERROR_QUIET
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*:functexcept\\.o:[^\n]*" libraryObject "${library}")
helpers_defined("${libraryObject}" libraryHelpers)
if(NOT libraryHelpers)
    message(FATAL_ERROR "${LIBRARY} has no object functexcept.o that defines throwing helpers: "
                        "see whether the framework's still take its place")
endif()

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
list(FILTER OBJECTS INCLUDE REGEX "LibraryExceptions")
execute_process(COMMAND ${NM} --defined-only -g ${OBJECTS} OUTPUT_VARIABLE framework RESULT_VARIABLE failed)
if(failed OR NOT OBJECTS)
    message(FATAL_ERROR "${NM} cannot read the framework's throwing helpers (${OBJECTS})")
endif()
helpers_defined("${framework}" frameworkHelpers)

set(missing ${libraryHelpers})
list(REMOVE_ITEM missing ${frameworkHelpers})
set(extra ${frameworkHelpers})
list(REMOVE_ITEM extra ${libraryHelpers})
foreach(helper IN LISTS missing)
    message(SEND_ERROR "The library's functexcept.o defines ${helper}, the framework does not: "
                       "define it in LibraryExceptions.cpp")
endforeach()
foreach(helper IN LISTS extra)
    string(REGEX MATCH "[^\n:]*:[^\n]* T _*${helper}" owner "${library}")
    message(SEND_ERROR "The framework defines ${helper}, which the library defines elsewhere "
                       "(${owner}): take it out of LibraryExceptions.cpp")
endforeach()
list(LENGTH frameworkHelpers count)
message(STATUS "the framework defines the ${count} throwing helpers of the library's functexcept.o")
