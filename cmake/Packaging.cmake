# The product as a ZIP for Windows users: `cpack` in the build tree makes
# glyphassoc-<version>-win32.zip (win64 for an x86_64 build) with the
# program at its top.

install(TARGETS glyphassoc RUNTIME DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GLYPHASSOC_PACKAGE_SYSTEM win64)
else()
    set(GLYPHASSOC_PACKAGE_SYSTEM win32)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME glyphassoc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME glyphassoc-${PROJECT_VERSION}-${GLYPHASSOC_PACKAGE_SYSTEM})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
