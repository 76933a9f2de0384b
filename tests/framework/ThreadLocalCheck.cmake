# The programs on the framework keep .data, with the template of thread-local
# data, at the end of .idata (cmake/DataSections.cmake). A thread-local
# variable is addressed by its offset from the start of the template's
# section, which the template no longer is: fails when anything but the
# run-time's two markers of the template (tlssup) reaches the program.
#   cmake -DMAP=<a program's link map> -P ThreadLocalCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${MAP}" lines)
set(inside OFF)
set(others "")
foreach(line IN LISTS lines)
    # An input section of the template, with its address, size and object.
    if(line MATCHES "^ \\.tls[$A-Za-z]* +0x[0-9a-f]+ +0x([0-9a-f]+) +(.*)$")
        set(size ${CMAKE_MATCH_1})
        set(object "${CMAKE_MATCH_2}")
        if(NOT object MATCHES "tlssup\\.o\\)$" AND NOT size MATCHES "^0+$")
            string(APPEND others "  ${line}\n")
        endif()
    endif()
endforeach()
if(others)
    message(FATAL_ERROR "${MAP}: thread-local data beside the run-time's markers, which the programs' "
                        "link no longer keeps at the start of a section:\n${others}")
endif()
message(STATUS "${MAP}: no thread-local data but the run-time's markers")
