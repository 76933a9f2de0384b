# The framework's registry of unwind tables (FrameTables.cpp) takes the place
# of GCC's (unwind-dw2-fde.o): the product's link map must not hold GCC's,
# and must keep the framework's search and registration, which GCC's
# unwinder and crtbegin.o reach. When they no longer do, the piece serves
# nothing and should go.
#   cmake -DMAP=<the product's link map> -P FrameTablesCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${MAP}" map)
if(map MATCHES "unwind-dw2-fde\\.o")
    message(FATAL_ERROR "${MAP}: the product links GCC's unwind-dw2-fde.o beside the framework's FrameTables.cpp")
endif()
foreach(function _Unwind_Find_FDE __register_frame_info __deregister_frame_info)
    # The section that GNU ld keeps, its address, and a size other than 0.
    if(NOT map MATCHES "\\.text\\$${function}[ \n]+0x[0-9a-f]+ +0x0*[1-9a-f][0-9a-f]* [^\n]*FrameTables")
        message(FATAL_ERROR "${MAP}: the product no longer reaches the framework's ${function}, so "
                            "FrameTables.cpp serves it nothing: see what takes its place")
    endif()
endforeach()
message(STATUS "${MAP}: the product finds its frames through the framework's FrameTables.cpp")
