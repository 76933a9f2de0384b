# Windows and dialogs, part of the framework library.
target_sources(zal PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CallbackFaultGuard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameHandlerRegistration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowClass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowDispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowUtilities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZWinControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZWnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZWndHandlers.cpp)
