# The save command and the preview sheet's export, the folder dialog and the shortener of the folder its
# message names; included by editor.cmake once the tavrenel_app library exists.
target_sources(tavrenel_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/folderdialog.h ${CMAKE_CURRENT_LIST_DIR}/folderdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pathshort.h ${CMAKE_CURRENT_LIST_DIR}/pathshort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savecommand.h ${CMAKE_CURRENT_LIST_DIR}/savecommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheetcommand.h ${CMAKE_CURRENT_LIST_DIR}/sheetcommand.cpp)
