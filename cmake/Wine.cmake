# Test programs are x86_64 Windows programs; CTest runs them under Wine in a
# prefix of this build tree, through a generated wrapper.

find_program(WINE64_PROGRAM wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(WINESERVER_PROGRAM NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT WINE64_PROGRAM OR NOT WINESERVER_PROGRAM)
    message(FATAL_ERROR "The tests need Wine's 64-bit loader (Debian package wine64)")
endif()

set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
    @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-stop.sh.in ${CMAKE_BINARY_DIR}/wine-stop
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
    @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
