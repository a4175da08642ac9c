file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Command failed (${result}): ${ARGN}")
    endif()
endfunction()

set(toolchain "")
if(CONSUMER_TOOLCHAIN)
    # Built as the engine was, finding the dependencies where the engine found them (a
    # cross-build looks for packages only under its find roots).
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${CONSUMER_TOOLCHAIN}"
                  "-DCMAKE_FIND_ROOT_PATH=${CONSUMER_DEPENDENCIES}")
endif()

run(${CMAKE_COMMAND} --install "${OMBRIX_BINARY_DIR}" --prefix "${prefix}")
run(${CMAKE_COMMAND} -S "${CONSUMER_SOURCE_DIR}" -B "${WORK_DIR}/build" ${toolchain}
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run(${EMULATOR} "${WORK_DIR}/build/consumer${EXECUTABLE_SUFFIX}")
