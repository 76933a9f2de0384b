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
    set(WINE_SETUP "WINE='${WINE64_PROGRAM}'
WINE64='${WINE64_PROGRAM}'
export WINESERVER='${WINESERVER_PROGRAM}'")
else()
    set(GLYPHASSOC_WINE32_RUNTIME "${PROJECT_SOURCE_DIR}/build/wine32"
        CACHE PATH "The 32-bit Wine runtime that tools/setup-wine32 makes")
    if(NOT EXISTS ${GLYPHASSOC_WINE32_RUNTIME}/environment OR NOT WINESERVER_PROGRAM)
        message(FATAL_ERROR "The 32-bit tests need the emulated 32-bit Wine in "
                            "${GLYPHASSOC_WINE32_RUNTIME}: run tools/setup-wine32 (tools/test does)")
    endif()
    set(WINE_SETUP ". '${GLYPHASSOC_WINE32_RUNTIME}/environment'")
endif()

# The dialog's font stands in the prefix as Debian's IPA P Gothic (see wine-run).
find_file(GLYPHASSOC_JAPANESE_FONT ipagp.ttf
    PATHS /usr/share/fonts/opentype/ipafont-gothic /usr/share/fonts/truetype/ipafont-gothic
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT GLYPHASSOC_JAPANESE_FONT)
    message(FATAL_ERROR "The tests need a Japanese font for the dialog (Debian package fonts-ipafont-gothic)")
endif()
set(GLYPHASSOC_JAPANESE_FONT_FACE IPAPGothic)

set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
foreach(script wine-run wine-stop)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${script}.sh.in ${CMAKE_BINARY_DIR}/${script}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE
        @ONLY)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
