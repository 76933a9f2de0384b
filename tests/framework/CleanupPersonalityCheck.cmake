# The framework's C personality routine (CleanupPersonality.cpp) is there
# because link-time optimisation gives the product functions that name it:
# once a compiler stops doing so, the product's link map no longer keeps it,
# and it should go.
#   cmake -DMAP=<the product's link map> -P CleanupPersonalityCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${MAP}" map)
# The section that GNU ld keeps, its address, and a size other than 0.
if(NOT map MATCHES "\\.text\\$__gcc_personality_v0[ \n]+0x[0-9a-f]+ +0x0*[1-9a-f][0-9a-f]* [^\n]*CleanupPersonality")
    message(FATAL_ERROR "${MAP}: the product no longer calls __gcc_personality_v0, so the framework's "
                        "CleanupPersonality.cpp serves nothing: take it out of zal_runtime")
endif()
message(STATUS "${MAP}: the product keeps the framework's __gcc_personality_v0")
