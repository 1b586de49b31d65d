# The editor's texts in other languages, compiled into the program under
# :/i18n, with Qt's own translation of its standard buttons and dialogs for
# the same languages. tavrenel-export has none: its messages stay English.
#
# After changing or adding texts in app/, bring the .ts files up to date with
#   tools/update-translations.sh
# (lupdate over every source of tavrenel_app), translate the new entries in
# Qt Linguist or by hand, and commit; CI fails while an entry is unfinished
# or obsolete.
set(TAVRENEL_LANGUAGES ru)
set(tavrenel_ts_files)
set(tavrenel_qt_qm_files)
foreach(language IN LISTS TAVRENEL_LANGUAGES)
    list(APPEND tavrenel_ts_files ${PROJECT_SOURCE_DIR}/translations/tavrenel-edit_${language}.ts)
    set(qt_qm ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_${language}.qm)
    if(NOT EXISTS ${qt_qm})
        message(FATAL_ERROR "${qt_qm} is missing: install qt6-translations-l10n "
                            "(tools/install-deps.sh build)")
    endif()
    list(APPEND tavrenel_qt_qm_files ${qt_qm})
endforeach()

# The editor's own sources, the editor object's (its history's step names)
# and the table of picture formats whose names the open dialog shows.
get_target_property(app_sources tavrenel_app SOURCES)
set(tavrenel_app_sources)
foreach(source IN LISTS app_sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND tavrenel_app_sources ${source})
endforeach()
qt_add_translations(tavrenel_app
    TS_FILES ${tavrenel_ts_files}
    SOURCES ${tavrenel_app_sources} ${PROJECT_SOURCE_DIR}/edit/editor.cpp
            ${PROJECT_SOURCE_DIR}/preview/formats.cpp ${PROJECT_SOURCE_DIR}/handset/skin.cpp
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS -no-obsolete -locations none)
qt_add_resources(tavrenel_app tavrenel_qt_translations
    PREFIX /i18n
    BASE ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}
    FILES ${tavrenel_qt_qm_files})
