# The layers of the program: base < colour < preview < handset < export <
# edit and cli (side by side: neither sees the other) < app.
# Each folder is its own library, and a file includes a header as
# "folder/name.h". The include path of a layer shows only its own folder
# and the folders of the layers it links: every layer gets a directory of
# its own in the build tree, holding one small forwarding header per header
# of the folder. An include against the order therefore fails to build.

set(TAVRENEL_LAYER_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/layers)

# tavrenel_layer_headers(target folder): publishes the headers among the
# target's sources as "folder/name.h" to the target and to what links it.
function(tavrenel_layer_headers target folder)
    set(include_dir ${TAVRENEL_LAYER_INCLUDE_ROOT}/${folder})
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                NORMALIZE OUTPUT_VARIABLE real)
            cmake_path(GET source FILENAME name)
            file(CONFIGURE OUTPUT ${include_dir}/${folder}/${name}
                CONTENT "#pragma once\n#include \"${real}\"\n" @ONLY)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${include_dir})
endfunction()
