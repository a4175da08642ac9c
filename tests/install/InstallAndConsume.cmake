# Builds the consumer game from a scratch folder the way STEP says, and runs it in a folder that
# holds only its assets and the shaders it staged:
#   install       installs the engine's build into WORK_DIR/prefix (for the next three)
#   headers       checks the installed headers (HEADERS_SOURCE_DIR), without running anything
#   package       find_package(Ombrix) from that prefix
#   pkg-config    a plain compiler command with `pkg-config --cflags --libs ombrix`
#   subdirectory  add_subdirectory of the source tree, in a parent without a build type
#   shared        find_package(Ombrix) from a shared build of the engine, installed apart
# Run with cmake -P; the variables come from tests/install/CMakeLists.txt.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Command failed (${result}): ${ARGN}")
    endif()
endfunction()

# The generator, compilers and compiler launcher of the engine's own build.
set(toolchain -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_C_COMPILER=${C_COMPILER}")
if(LAUNCHER)
    list(APPEND toolchain "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}"
         "-DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER}")
endif()
if(CONSUMER_TOOLCHAIN)
    # A cross-build looks for packages only under its find roots: the engine's dependencies'.
    list(APPEND toolchain "-DCMAKE_TOOLCHAIN_FILE=${CONSUMER_TOOLCHAIN}"
         "-DCMAKE_FIND_ROOT_PATH=${CONSUMER_DEPENDENCIES}")
endif()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
set(prefix "${WORK_DIR}/prefix")
set(step_dir "${WORK_DIR}/${STEP}")
set(game "${step_dir}/game")
set(build "${step_dir}/build")

# The game's sources (or those of <source>) in a folder of their own, away from the engine's tree.
function(copy_game)
    set(source "${CONSUMER_SOURCE_DIR}")
    if(ARGC GREATER 0)
        set(source "${ARGV0}")
    endif()
    file(REMOVE_RECURSE "${step_dir}")
    file(COPY "${source}/" DESTINATION "${game}")
endfunction()

# Configures and builds the consumer's CMake project with extra cache settings.
function(build_game)
    run(${CMAKE_COMMAND} -S "${game}" -B "${build}" ${toolchain}
        "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_OBJECT}" ${ARGN})
    run(${CMAKE_COMMAND} --build "${build}" --config "${CONFIG}" --parallel ${jobs})
endfunction()

function(play_in directory)
    file(COPY "${DATA_DIR}/images/hidden/red.png" DESTINATION "${directory}/images")
    file(COPY "${DATA_DIR}/fonts/CabinBold.ttf" DESTINATION "${directory}/fonts")
    # Windows finds a shared engine's DLL beside the program.
    file(GLOB dlls "${step_dir}/prefix/bin/*.dll")
    if(dlls)
        file(COPY ${dlls} DESTINATION "${directory}")
    endif()
    execute_process(COMMAND ${EMULATOR} "${directory}/consumer${EXECUTABLE_SUFFIX}"
                    WORKING_DIRECTORY "${directory}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The game failed (${result}) in ${directory}")
    endif()
endfunction()

if(STEP STREQUAL "install")
    file(REMOVE_RECURSE "${prefix}")
    run(${CMAKE_COMMAND} --install "${OMBRIX_BINARY_DIR}" --config "${CONFIG}" --prefix "${prefix}")
elseif(STEP STREQUAL "headers")
    copy_game("${HEADERS_SOURCE_DIR}")
    build_game("-DCMAKE_PREFIX_PATH=${prefix}")
elseif(STEP STREQUAL "package")
    copy_game()
    # This one includes <GL/gl.h> before the engine's headers, as games that use GL may.
    build_game("-DCMAKE_PREFIX_PATH=${prefix}" -DOMBRIX_CONSUMER_LIBRARY_TYPE=STATIC_LIBRARY
               -DOMBRIX_CONSUMER_GL_FIRST=ON)
    play_in("${build}")
elseif(STEP STREQUAL "pkg-config")
    copy_game()
    set(ENV{PKG_CONFIG_PATH} "${prefix}/${INSTALL_LIBDIR}/pkgconfig")
    execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs ombrix gl
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${PKG_CONFIG}" --variable=shadersdir ombrix
                    OUTPUT_VARIABLE shaders OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    separate_arguments(consumer_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
    file(MAKE_DIRECTORY "${build}")
    run("${CXX_COMPILER}" -std=c++17 ${consumer_flags} "${game}/main.cpp" ${SANITIZER_OBJECT}
        ${flags} -o "${build}/consumer")
    file(COPY "${shaders}/" DESTINATION "${build}/shaders")
    play_in("${build}")
elseif(STEP STREQUAL "subdirectory")
    copy_game()
    build_game(-DOMBRIX_CONSUMER_USE=subdirectory "-DOMBRIX_SOURCE_DIR=${OMBRIX_SOURCE_DIR}")
    play_in("${build}")
elseif(STEP STREQUAL "shared")
    copy_game()
    set(engine "${step_dir}/engine")
    run(${CMAKE_COMMAND} -S "${OMBRIX_SOURCE_DIR}" -B "${engine}" ${toolchain}
        -DBUILD_SHARED_LIBS=ON -DOMBRIX_BUILD_DEMO=OFF -DOMBRIX_BUILD_TESTS=OFF
        "-DCMAKE_BUILD_TYPE=${CONFIG}")
    run(${CMAKE_COMMAND} --build "${engine}" --config "${CONFIG}" --parallel ${jobs})
    run(${CMAKE_COMMAND} --install "${engine}" --config "${CONFIG}" --prefix "${step_dir}/prefix")
    build_game("-DCMAKE_PREFIX_PATH=${step_dir}/prefix"
               -DOMBRIX_CONSUMER_LIBRARY_TYPE=SHARED_LIBRARY)
    play_in("${build}")
else()
    message(FATAL_ERROR "Unknown STEP '${STEP}'")
endif()
