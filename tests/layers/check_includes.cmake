# Preprocesses one-line files with a layer's include path: one includes a
# header the layer may use and must be found, each of the others includes a
# header of a higher layer and must not be. The first shows that the others
# fail for the right reason.
#   cmake -DCOMPILER=... -DINCLUDES=dir;dir... -DALLOWED=folder/name.h
#         -DFORBIDDEN=folder/name.h[,folder/name.h...] -DWORK_DIR=... -P check_includes.cmake
foreach(var COMPILER INCLUDES ALLOWED FORBIDDEN WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "check_includes.cmake: ${var} is not set")
    endif()
endforeach()

set(flags)
foreach(dir IN LISTS INCLUDES)
    list(APPEND flags -I${dir})
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
function(preprocess header result_var output_var)
    string(MAKE_C_IDENTIFIER ${header} stem)
    set(probe ${WORK_DIR}/${stem}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(
        COMMAND ${COMPILER} -std=c++20 -fPIC ${flags} -E ${probe} -o ${WORK_DIR}/${stem}.ii
        RESULT_VARIABLE result
        ERROR_VARIABLE output)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

preprocess(${ALLOWED} allowed_result allowed_output)
if(NOT allowed_result EQUAL 0)
    message(FATAL_ERROR "${ALLOWED} should be found but is not:\n${allowed_output}")
endif()

string(REPLACE "," ";" forbidden_headers "${FORBIDDEN}")
foreach(forbidden IN LISTS forbidden_headers)
    preprocess(${forbidden} forbidden_result forbidden_output)
    if(forbidden_result EQUAL 0)
        message(FATAL_ERROR "${forbidden} is within reach although its layer is higher")
    endif()
    string(FIND "${forbidden_output}" "${forbidden}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${forbidden} failed for another reason:\n${forbidden_output}")
    endif()
    message(STATUS "${ALLOWED} is found, ${forbidden} is not")
endforeach()
