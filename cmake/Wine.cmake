# Test programs are Windows programs; CTest runs them under Wine in a prefix
# of this build tree, through a generated wrapper. x86_64 programs run on the
# host's wine64. i686 programs run on Debian's 32-bit Wine under qemu's
# user-mode emulation, unpacked by tools/setup-wine32 into a folder of its own.

find_program(WINESERVER_PROGRAM NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    find_program(WINE64_PROGRAM wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
    if(NOT WINE64_PROGRAM OR NOT WINESERVER_PROGRAM)
        message(FATAL_ERROR "The tests need Wine's 64-bit loader (Debian package wine64)")
    endif()
    # One loader runs the programs and keeps the prefix.
    set(WINE_PROGRAM ${WINE64_PROGRAM})
    set(WINE_EMULATION "")
else()
    set(GLYPHASSOC_WINE32_RUNTIME "${PROJECT_SOURCE_DIR}/build/wine32"
        CACHE PATH "The 32-bit Wine runtime that tools/setup-wine32 makes")
    set(wine32_loaders ${GLYPHASSOC_WINE32_RUNTIME}/root/usr/lib/wine)
    if(NOT EXISTS ${GLYPHASSOC_WINE32_RUNTIME}/ready OR NOT WINESERVER_PROGRAM)
        message(FATAL_ERROR "The 32-bit tests need the emulated 32-bit Wine in "
                            "${GLYPHASSOC_WINE32_RUNTIME}: run tools/setup-wine32 (tools/test does)")
    endif()
    # The i386 loader (through qemu) runs the programs; the copy of the host's
    # wine64 beside it keeps the prefix, so that both halves of WoW64 are set up.
    set(WINE_PROGRAM ${wine32_loaders}/wine)
    set(WINE64_PROGRAM ${wine32_loaders}/wine64)
    # The 64-bit side finds the i386 DLLs here; the i386 loader may not re-run
    # itself through the preloader, which qemu could not start.
    set(WINE_EMULATION "export WINEDLLPATH='${GLYPHASSOC_WINE32_RUNTIME}/root/usr/lib/i386-linux-gnu/wine'
export WINELOADERNOEXEC=1")
endif()

set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
foreach(script wine-run wine-stop)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${script}.sh.in ${CMAKE_BINARY_DIR}/${script}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE
        @ONLY)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
