# The save command and its folder dialog; included by editor.cmake once the
# tavrenel_app library exists.
target_sources(tavrenel_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/folderdialog.h ${CMAKE_CURRENT_LIST_DIR}/folderdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savecommand.h ${CMAKE_CURRENT_LIST_DIR}/savecommand.cpp)
