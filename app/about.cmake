# The About dialog, its link labels and the program icon; the help files that
# the Help menu opens from the editor's own folder. Included by editor.cmake
# once tavrenel_app and tavrenel-edit exist.
target_sources(tavrenel_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/unit3.h ${CMAKE_CURRENT_LIST_DIR}/unit3.cpp
    ${CMAKE_CURRENT_LIST_DIR}/guidewindow.h ${CMAKE_CURRENT_LIST_DIR}/guidewindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linklabel.h ${CMAKE_CURRENT_LIST_DIR}/linklabel.cpp)

# Drawn by tools/make-icon; the window icon and the About dialog's picture.
set(TAVRENEL_ICON_DIR ${PROJECT_SOURCE_DIR}/assets/icon)
set(TAVRENEL_ICON_SIZES 32 48 256)
set(tavrenel_icon_files)
foreach(size IN LISTS TAVRENEL_ICON_SIZES)
    list(APPEND tavrenel_icon_files ${TAVRENEL_ICON_DIR}/tavrenel-edit-${size}.png)
endforeach()
qt_add_resources(tavrenel_app tavrenel_icon
    PREFIX /icon
    BASE ${TAVRENEL_ICON_DIR}
    FILES ${tavrenel_icon_files})

# The help files sit beside the program, in the build tree as when installed.
# Listing them as link dependencies relinks the editor when they change, so
# the copy after the link brings them up to date.
set(TAVRENEL_HELP_FILES
    ${PROJECT_SOURCE_DIR}/assets/help/Help.txt
    ${PROJECT_SOURCE_DIR}/assets/help/Help_ru.txt)
set_property(TARGET tavrenel-edit APPEND PROPERTY LINK_DEPENDS ${TAVRENEL_HELP_FILES})
add_custom_command(TARGET tavrenel-edit POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRENEL_HELP_FILES}
            $<TARGET_FILE_DIR:tavrenel-edit>
    VERBATIM)
install(FILES ${TAVRENEL_HELP_FILES} DESTINATION ${TAVRENEL_DOC_DIR})
foreach(help IN LISTS TAVRENEL_HELP_FILES)
    get_filename_component(name ${help} NAME)
    tavrenel_beside_editor(${name} ${TAVRENEL_DOC_DIR})
endforeach()

# Desktop menu entry and its icons.
foreach(size IN LISTS TAVRENEL_ICON_SIZES)
    install(FILES ${TAVRENEL_ICON_DIR}/tavrenel-edit-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME tavrenel-edit.png)
endforeach()
# The entry starts the launcher on the PATH, so it holds under any prefix.
install(FILES ${TAVRENEL_ICON_DIR}/tavrenel-edit.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The software-centre entry; its id names the desktop entry above.
install(FILES ${PROJECT_SOURCE_DIR}/assets/metainfo/com.example.quorvane.tavrenel_edit.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
