# tavrenel-export: the editor's pipeline without any window. It links the
# core and the built-in overlays, never Qt6::Widgets.
qt_add_executable(tavrenel-export ${CMAKE_CURRENT_LIST_DIR}/tavrenel_export.cpp)
target_link_libraries(tavrenel-export PRIVATE tavrenel_export tavrenel_assets tavrenel_warnings)

tavrenel_install_program(tavrenel-export ${CMAKE_INSTALL_BINDIR})
