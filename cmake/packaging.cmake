# The launcher on the PATH and the Debian package. The programs, the editor's
# Images folder, its help files, the desktop entry and the icons are installed
# by the rules next to their targets (app/*.cmake); include this file after
# them, as CPack packs whatever is installed by then.
include(GNUInstallDirs)

# The editor lives in its own folder under the library folder, beside the
# files it looks for; the launcher finds it relative to itself, so an install
# under any prefix works.
if(UNIX AND NOT APPLE)
    file(RELATIVE_PATH TAVRENEL_EDIT_FROM_BINDIR
        ${CMAKE_INSTALL_FULL_BINDIR}
        ${CMAKE_INSTALL_FULL_LIBDIR}/tavrenel-edit/tavrenel-edit)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrenel-edit.sh.in
        ${CMAKE_BINARY_DIR}/launcher/tavrenel-edit @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/tavrenel-edit
        DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# cpack -G DEB (in the build folder) makes tavrenel-edit_<version>_<arch>.deb.
# The package installs under the configured prefix (configure with
# -DCMAKE_INSTALL_PREFIX=/usr for a system package), so that paths written
# into installed files at configure time hold in the package too.
set(CPACK_PACKAGE_NAME tavrenel-edit)
set(CPACK_PACKAGE_VENDOR "Tavrenel Edit")
set(CPACK_PACKAGE_CONTACT "Tavrenel Edit maintainers <maintainers@tavrenel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the menu skin strips of 128x128 handsets")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrenel Edit cuts a picture into the title, background and soft-key strips of a
handset menu skin, shifts the lightness of each strip, previews them under the
handset's own menu and writes them as RGB565 strip files. tavrenel-export does the
same from the command line and turns strip files back into pictures.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
