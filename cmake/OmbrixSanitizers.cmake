if((OMBRIX_SANITIZE OR OMBRIX_BUILD_FUZZ) AND (MINGW OR MSVC))
    message(FATAL_ERROR "OMBRIX_SANITIZE and OMBRIX_BUILD_FUZZ need GCC or Clang on Linux")
endif()

if(OMBRIX_BUILD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OMBRIX_BUILD_FUZZ needs clang++ (libFuzzer): "
                        "-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()

if(OMBRIX_SANITIZE OR OMBRIX_BUILD_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(OMBRIX_BUILD_FUZZ)
    # Coverage feedback from our own code; the harnesses link libFuzzer's main themselves.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every program of a sanitizer or fuzzing build links the sanitizer settings that must hold
# however it is started (ctest, a script, by hand): a dlclose that keeps the GL driver loaded
# for the leak scan at exit, and the sanitizer's options (tests/sanitizer/EveryProgram.cpp).
function(ombrix_sanitize_every_program)
    if(NOT (OMBRIX_SANITIZE OR OMBRIX_BUILD_FUZZ))
        return()
    endif()
    add_library(ombrix-sanitizer-every-program OBJECT
        "${PROJECT_SOURCE_DIR}/tests/sanitizer/EveryProgram.cpp")
    set(directories "${PROJECT_SOURCE_DIR}")
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "EXECUTABLE")
                target_link_libraries(${target} PRIVATE ombrix-sanitizer-every-program)
            endif()
        endforeach()
    endwhile()
endfunction()
