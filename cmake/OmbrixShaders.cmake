# ombrix_stage_shaders(<target> <dir>)
#
# Before <target> builds, copies the engine's GLSL files into <dir>/shaders, where the engine
# reads them when <dir> is the game's working directory. A relative <dir> is taken from the
# current binary directory. Shader files added to the engine later are picked up by the next
# build.
#
# The global property OMBRIX_SHADER_DIR names the folder the files come from: the source tree
# when Ombrix is a subdirectory, the installed share/ folder when it comes from find_package.
function(ombrix_stage_shaders target dir)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "ombrix_stage_shaders: no target named ${target}")
    endif()
    get_property(source GLOBAL PROPERTY OMBRIX_SHADER_DIR)
    file(GLOB shaders CONFIGURE_DEPENDS "${source}/*.vert" "${source}/*.frag")
    if(NOT shaders)
        message(FATAL_ERROR "ombrix_stage_shaders: no shaders in ${source}")
    endif()

    # One staging target per call, so that a game may stage into several folders.
    set(stage ombrix_shaders_${target})
    set(suffix 1)
    while(TARGET ${stage})
        math(EXPR suffix "${suffix} + 1")
        set(stage ombrix_shaders_${target}_${suffix})
    endwhile()
    add_custom_target(${stage}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}/shaders"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${shaders} "${dir}/shaders"
        COMMENT "Staging the Ombrix shaders in ${dir}/shaders"
        VERBATIM)
    add_dependencies(${target} ${stage})
endfunction()
