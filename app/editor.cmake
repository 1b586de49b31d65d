# The editor's windows, as a library the widget tests link, and its executable.
add_library(tavrenel_app STATIC
    dialogs.h
    title.h
    fonts.h fonts.cpp
    qtdialogs.h qtdialogs.cpp
    runsettings.h runsettings.cpp
    picturebox.h picturebox.cpp
    decodeworker.h decodeworker.cpp
    brightnessslider.h brightnessslider.cpp
    opendialog.h opendialog.cpp
    placedialog.h placedialog.cpp
    translations.h translations.cpp
    failure.h failure.cpp
    beside.h beside.cpp
    screenview.h screenview.cpp
    unit1.h unit1.cpp form1layout.cpp
    zoomwindow.h zoomwindow.cpp elidedlabel.h elidedlabel.cpp)
target_link_libraries(tavrenel_app
    PUBLIC tavrenel_edit tavrenel_assets Qt6::Widgets
    PRIVATE tavrenel_warnings)

qt_add_executable(tavrenel-edit WIN32 main.cpp)
target_link_libraries(tavrenel-edit PRIVATE tavrenel_app tavrenel_warnings)
tavrenel_place_images(tavrenel-edit)

# Renders the real main window into a PNG for the README (tools/screenshot.sh);
# without a file name it quits as soon as the window has shown (start-up timing).
# It lives beside the editor, so it finds the same Images folder.
qt_add_executable(tavrenel-screenshot ${PROJECT_SOURCE_DIR}/tools/screenshot/main.cpp)
target_link_libraries(tavrenel-screenshot PRIVATE tavrenel_app tavrenel_warnings)
add_dependencies(tavrenel-screenshot tavrenel-edit)

# The editor's own folder; its pictures are installed under the data folder
# and reached through a link from here (layout.cmake).
tavrenel_install_program(tavrenel-edit ${TAVRENEL_EDITOR_DIR})

install(DIRECTORY ${TAVRENEL_IMAGES_DIR} DESTINATION ${TAVRENEL_DATA_DIR})
tavrenel_beside_editor(Images ${TAVRENEL_DATA_DIR})

include(about.cmake)
include(save.cmake)
# Once every part has added its texts.
include(translations.cmake)

# Once every part has added its sources: app/ sees itself and every layer below.
tavrenel_layer_headers(tavrenel_app app)
