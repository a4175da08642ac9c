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
