# The launcher on the PATH, the manual pages, the licence and changelog, and
# the Debian package. The programs, the editor's pictures, its guides, the
# desktop entry, the software-centre entry and the icons are installed by the
# rules next to their targets (app/*.cmake); include this file after them, as
# CPack packs whatever is installed by then.
include(GNUInstallDirs)

set(TAVRENEL_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavrenel-edit)

# The editor lives in its own folder, beside the files it looks for; the
# launcher finds it relative to itself, so an install under any prefix works.
if(UNIX AND NOT APPLE)
    file(RELATIVE_PATH TAVRENEL_EDIT_FROM_BINDIR
        /${CMAKE_INSTALL_BINDIR} /${TAVRENEL_EDITOR_DIR}/tavrenel-edit)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrenel-edit.sh.in
        ${CMAKE_BINARY_DIR}/launcher/tavrenel-edit @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/tavrenel-edit
        DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The licence, in Debian's machine-readable form, and the changelog kept in
# packaging/, whose newest entry must carry the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog tavrenel_changelog_head LIMIT_COUNT 1)
if(NOT tavrenel_changelog_head MATCHES "^tavrenel-edit \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with '${tavrenel_changelog_head}'; "
                        "its newest entry must be for version ${PROJECT_VERSION}")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${TAVRENEL_PACKAGE_DOC_DIR})

if(UNIX AND NOT APPLE)
    # Compressed as Debian wants them: gzip -9, no name or time stamp.
    find_program(TAVRENEL_GZIP gzip REQUIRED)
    # Made from the programs' own --help and --version, so the pages cannot
    # drift from the options; man/<program>.h2m adds the sections --help has
    # no room for.
    find_program(TAVRENEL_HELP2MAN help2man REQUIRED)

    set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
    add_custom_command(OUTPUT ${changelog}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog}
        COMMAND ${TAVRENEL_GZIP} -9nf ${changelog}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
        VERBATIM)
    add_custom_target(tavrenel_changelog ALL DEPENDS ${changelog}.gz)
    install(FILES ${changelog}.gz DESTINATION ${TAVRENEL_PACKAGE_DOC_DIR})

    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    set(tavrenel_manual_pages)
    foreach(program IN ITEMS tavrenel-edit tavrenel-export)
        # help2man runs the program through a filter that shapes its usage
        # clause the way help2man reads one.
        set(help ${CMAKE_BINARY_DIR}/man/help/${program})
        file(GENERATE OUTPUT ${help}
            CONTENT "#!/bin/sh\nexec '${PROJECT_SOURCE_DIR}/man/help2man-input.sh' '$<TARGET_FILE:${program}>' \"$@\"\n"
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                             WORLD_READ WORLD_EXECUTE)
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        set(include ${PROJECT_SOURCE_DIR}/man/${program}.h2m)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 LANGUAGE=
                    ${TAVRENEL_HELP2MAN} --no-info --section=1 --include=${include}
                    --source=Tavrenel\ Edit\ ${PROJECT_VERSION} --version-string=${PROJECT_VERSION}
                    --output=${page} ${help}
            COMMAND ${TAVRENEL_GZIP} -9nf ${page}
            DEPENDS ${program} ${include} ${PROJECT_SOURCE_DIR}/man/help2man-input.sh
            COMMENT "Writing the manual page ${program}(1)"
            VERBATIM)
        list(APPEND tavrenel_manual_pages ${page}.gz)
    endforeach()
    add_custom_target(tavrenel_manual_pages ALL DEPENDS ${tavrenel_manual_pages})
    install(FILES ${tavrenel_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

endif()

# cpack -G DEB (in the build folder) makes tavrenel-edit_<version>_<arch>.deb.
# The package installs under the configured prefix (configure with
# -DCMAKE_INSTALL_PREFIX=/usr for a system package), so that paths written
# into installed files at configure time hold in the package too.
set(CPACK_PACKAGE_NAME tavrenel-edit)
set(CPACK_PACKAGE_VENDOR "Tavrenel Edit")
set(CPACK_PACKAGE_CONTACT "Tavrenel Edit maintainers <maintainers@tavrenel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the menu skin strips of 128x128 handsets")
# Lines of at most 80 columns: Debian shows them as they are.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrenel Edit cuts a picture into the title, background and soft-key strips
of a handset menu skin, shifts the lightness of each strip, previews them
under the handset's own menu and writes them as RGB565 strip files.
tavrenel-export does the same from the command line and turns strip files
back into pictures.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The run-time dependencies (Qt 6, the picture libraries, liblcms2-2) from
# the libraries the programs link (libheif1 among them, which brings its HEVC
# decoder libde265 as a dependency of its own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
