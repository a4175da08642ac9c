# ombrix_public_headers(<target> <header>...)
#
# Makes the headers a game may use, given relative to the current source directory (core/...,
# render/...), reachable as <Ombrix/...> and nothing else: the engine's other headers stay out
# of the game's include path and out of the install tree. Public headers include each other by
# relative paths, so that they work alike from the source tree and from the install tree.
#
# Build tree: <binary dir>/include/Ombrix holds a one-line header for each that includes the
# source file, so that compiler messages and editors lead to the file one edits, and the
# umbrella Ombrix.hpp. Install tree: the headers themselves under include/Ombrix/.
function(ombrix_public_headers target)
    set(root "${PROJECT_BINARY_DIR}/include")
    set(umbrella "")
    set(generated "${root}/Ombrix/Ombrix.hpp")
    foreach(header IN LISTS ARGN)
        get_filename_component(subdirectory "${header}" DIRECTORY)
        install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/Ombrix/${subdirectory}")
        # Template bodies (.inl) come with the header that includes them.
        if(header MATCHES "\\.hpp$")
            file(CONFIGURE OUTPUT "${root}/Ombrix/${header}"
                 CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n" @ONLY)
            list(APPEND generated "${root}/Ombrix/${header}")
            string(APPEND umbrella "#include <Ombrix/${header}>\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT "${root}/Ombrix/Ombrix.hpp"
         CONTENT "// The whole public API of Ombrix.\n#pragma once\n\n${umbrella}" @ONLY)
    # A header taken off the list leaves the build tree's view too.
    file(GLOB_RECURSE stale "${root}/Ombrix/*")
    list(REMOVE_ITEM stale ${generated})
    if(stale)
        file(REMOVE ${stale})
    endif()
    install(FILES "${root}/Ombrix/Ombrix.hpp" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/Ombrix")
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
