# The installed layout. The editor looks for its default background
# (Images/xp_blue.jpg) and its guides (Help.txt, Help_ru.txt) in its own
# folder. On Linux and the other Unix systems the files live where the
# platform expects them - the pictures under share/tavrenel-edit, the guides
# under share/doc/tavrenel-edit - and the editor's folder under libexec holds
# relative links to them, so the install works under any prefix and in the
# package. Elsewhere the files are copied into the editor's folder itself.
# The build folder always holds copies beside the programs.
if(UNIX AND NOT APPLE)
    set(TAVRENEL_EDITOR_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tavrenel-edit)
    set(TAVRENEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tavrenel-edit)
    set(TAVRENEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavrenel-edit)
    set(TAVRENEL_LINKS_BESIDE_EDITOR ON)
    foreach(dir IN ITEMS CMAKE_INSTALL_LIBEXECDIR CMAKE_INSTALL_DATADIR)
        if(IS_ABSOLUTE "${${dir}}")
            message(FATAL_ERROR "${dir} must be relative to the prefix: the editor's folder "
                                "reaches its files through relative links")
        endif()
    endforeach()
else()
    set(TAVRENEL_EDITOR_DIR ${CMAKE_INSTALL_BINDIR})
    set(TAVRENEL_DATA_DIR ${TAVRENEL_EDITOR_DIR})
    set(TAVRENEL_DOC_DIR ${TAVRENEL_EDITOR_DIR})
    set(TAVRENEL_LINKS_BESIDE_EDITOR OFF)
endif()

# tavrenel_beside_editor(<name> <dir>): <dir>/<name>, installed by a rule of
# its own, is reached as <name> in the editor's folder.
function(tavrenel_beside_editor name dir)
    if(NOT TAVRENEL_LINKS_BESIDE_EDITOR)
        return()
    endif()
    file(RELATIVE_PATH target /${TAVRENEL_EDITOR_DIR} /${dir}/${name})
    set(link "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVRENEL_EDITOR_DIR}/${name}")
    install(CODE "
        message(STATUS \"Linking: ${link} -> ${target}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVRENEL_EDITOR_DIR}\")
        file(REMOVE_RECURSE \"${link}\")
        file(CREATE_LINK \"${target}\" \"${link}\" SYMBOLIC)")
endfunction()

# tavrenel_install_program(<target> <dir>): installs a program; a stripped
# install (cpack, or cmake --install --strip) also drops the compiler's
# .comment section, as Debian's own packages do.
function(tavrenel_install_program target dir)
    install(TARGETS ${target} RUNTIME DESTINATION ${dir})
    if(CMAKE_OBJCOPY AND NOT WIN32 AND NOT APPLE)
        set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/$<TARGET_FILE_NAME:${target}>")
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${file}\"
                                COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endfunction()
