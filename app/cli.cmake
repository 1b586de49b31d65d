# tavrenel-export: the editor's pipeline without any window. It links the
# command line (cli/), the layers below it and the built-in overlays, never
# Qt6::Widgets.
qt_add_executable(tavrenel-export ${CMAKE_CURRENT_LIST_DIR}/tavrenel_export.cpp)
target_link_libraries(tavrenel-export PRIVATE tavrenel_cli tavrenel_assets tavrenel_warnings)

tavrenel_install_program(tavrenel-export ${CMAKE_INSTALL_BINDIR})
