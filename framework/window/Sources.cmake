# Windows and dialogs, part of the framework library.
target_sources(zal PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ZDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZWnd.cpp)
