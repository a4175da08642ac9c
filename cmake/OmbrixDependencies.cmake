# The engine's dependencies, found once here and described once for the three places that need
# them: the engine's link line, the package config (find_dependency) and ombrix.pc.
#
# A dependency is public while an installed header includes its headers; users then compile
# against it too. The others are private: a shared engine hides them, a static one still needs
# them at the game's link step, so both files list them for static builds.
set(OMBRIX_PUBLIC_DEPENDENCIES glm)
set(OMBRIX_PRIVATE_DEPENDENCIES SDL2 SDL2_image SDL2_net SDL2_mixer GLEW OpenGL Freetype HarfBuzz
    FriBidi FLAC Mpg123 Threads)

# ombrix_dependency(<package> TARGET <target> [FIND <find_package arguments>...]
#                   [PKG_CONFIG <module>] [PKG_LIBS <linker flags>...])
# A macro, so that the variables of find modules (CMAKE_THREAD_LIBS_INIT) stay visible.
macro(ombrix_dependency package)
    cmake_parse_arguments(_ombrix_dep "" "TARGET;PKG_CONFIG" "FIND;PKG_LIBS" ${ARGN})
    find_package(${package} REQUIRED ${_ombrix_dep_FIND})
    set(OMBRIX_DEPENDENCY_${package}_TARGET ${_ombrix_dep_TARGET})
    set(OMBRIX_DEPENDENCY_${package}_FIND ${_ombrix_dep_FIND})
    set(OMBRIX_DEPENDENCY_${package}_PKG_CONFIG ${_ombrix_dep_PKG_CONFIG})
    set(OMBRIX_DEPENDENCY_${package}_PKG_LIBS ${_ombrix_dep_PKG_LIBS})
endmacro()

if(WIN32)
    set(_ombrix_gl PKG_LIBS -lopengl32)
elseif(APPLE)
    set(_ombrix_gl PKG_LIBS "-framework OpenGL")
else()
    set(_ombrix_gl PKG_CONFIG gl)
endif()

ombrix_dependency(SDL2 TARGET SDL2::SDL2 FIND CONFIG PKG_CONFIG sdl2)
ombrix_dependency(SDL2_image TARGET SDL2_image::SDL2_image FIND CONFIG PKG_CONFIG SDL2_image)
ombrix_dependency(SDL2_net TARGET SDL2_net::SDL2_net FIND CONFIG PKG_CONFIG SDL2_net)
ombrix_dependency(SDL2_mixer TARGET SDL2_mixer::SDL2_mixer FIND CONFIG PKG_CONFIG SDL2_mixer)
ombrix_dependency(OpenGL TARGET OpenGL::GL ${_ombrix_gl})
ombrix_dependency(GLEW TARGET GLEW::GLEW PKG_CONFIG glew)
ombrix_dependency(Freetype TARGET Freetype::Freetype PKG_CONFIG freetype2)
# Found by this project's own modules (FindHarfBuzz.cmake and the others below), installed with
# the package config.
ombrix_dependency(HarfBuzz TARGET HarfBuzz::HarfBuzz PKG_CONFIG harfbuzz)
ombrix_dependency(FriBidi TARGET FriBidi::FriBidi PKG_CONFIG fribidi)
ombrix_dependency(FLAC TARGET Ombrix::FLAC PKG_CONFIG flac)
ombrix_dependency(Mpg123 TARGET Ombrix::Mpg123 PKG_CONFIG libmpg123)
ombrix_dependency(glm TARGET glm::glm FIND CONFIG PKG_CONFIG glm)
ombrix_dependency(Threads TARGET Threads::Threads PKG_LIBS ${CMAKE_THREAD_LIBS_INIT})

# <out>: the link targets of the dependencies <names>.
function(ombrix_dependency_targets out)
    set(targets "")
    foreach(name IN LISTS ARGN)
        list(APPEND targets ${OMBRIX_DEPENDENCY_${name}_TARGET})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# <out>: find_dependency lines for the dependencies <names>, for the package config.
function(ombrix_dependency_finds out)
    set(lines "")
    foreach(name IN LISTS ARGN)
        string(JOIN " " arguments ${name} ${OMBRIX_DEPENDENCY_${name}_FIND})
        string(APPEND lines "find_dependency(${arguments})\n")
    endforeach()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# <modules_out>, <libs_out>: pkg-config modules and extra linker flags of <names>.
function(ombrix_dependency_pkg_config modules_out libs_out)
    set(modules "")
    set(libs "")
    foreach(name IN LISTS ARGN)
        list(APPEND modules ${OMBRIX_DEPENDENCY_${name}_PKG_CONFIG})
        list(APPEND libs ${OMBRIX_DEPENDENCY_${name}_PKG_LIBS})
    endforeach()
    string(JOIN " " modules ${modules})
    string(JOIN " " libs ${libs})
    set(${modules_out} "${modules}" PARENT_SCOPE)
    set(${libs_out} "${libs}" PARENT_SCOPE)
endfunction()
