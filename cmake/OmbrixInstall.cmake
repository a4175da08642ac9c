include(CMakePackageConfigHelpers)

set(OMBRIX_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix")
set(OMBRIX_SHADER_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/Ombrix/shaders")

install(TARGETS ombrix EXPORT OmbrixTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Every shader the engine reads, whatever the folder holds by then.
install(DIRECTORY data/shaders/ DESTINATION ${OMBRIX_SHADER_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.vert" PATTERN "*.frag")
install(EXPORT OmbrixTargets NAMESPACE Ombrix:: DESTINATION ${OMBRIX_CONFIG_DIR})

# A static engine brings its private dependencies to the game's link step, so the package
# config must find them too; a shared one keeps them to itself.
get_target_property(OMBRIX_LIBRARY_TYPE ombrix TYPE)
set(OMBRIX_LINKED_DEPENDENCIES ${OMBRIX_PUBLIC_DEPENDENCIES})
if(OMBRIX_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
    list(APPEND OMBRIX_LINKED_DEPENDENCIES ${OMBRIX_PRIVATE_DEPENDENCIES})
endif()
ombrix_dependency_finds(OMBRIX_FIND_DEPENDENCIES ${OMBRIX_LINKED_DEPENDENCIES})

configure_package_config_file(cmake/OmbrixConfig.cmake.in
                              "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfig.cmake"
                              INSTALL_DESTINATION ${OMBRIX_CONFIG_DIR}
                              PATH_VARS OMBRIX_SHADER_INSTALL_DIR)
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfig.cmake"
              "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfigVersion.cmake"
              cmake/OmbrixShaders.cmake
              cmake/FindHarfBuzz.cmake
              cmake/FindFriBidi.cmake
              cmake/FindFLAC.cmake
              cmake/FindMpg123.cmake
        DESTINATION ${OMBRIX_CONFIG_DIR})

# ombrix.pc for builds without CMake. It finds its prefix from its own place (pcfiledir), so
# the tree works wherever `cmake --install --prefix` puts it. A static engine lists every
# dependency as a plain requirement: its users link them all, with or without --static.
set(OMBRIX_PC_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(OMBRIX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH OMBRIX_PC_PREFIX "/prefix/${OMBRIX_PC_DIR}" "/prefix")
    string(REGEX REPLACE "/$" "" OMBRIX_PC_PREFIX "${OMBRIX_PC_PREFIX}")
    set(OMBRIX_PC_PREFIX "\${pcfiledir}/${OMBRIX_PC_PREFIX}")
endif()
foreach(dir LIBDIR INCLUDEDIR DATADIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(OMBRIX_PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(OMBRIX_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
if(OMBRIX_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
    ombrix_dependency_pkg_config(OMBRIX_PC_REQUIRES OMBRIX_PC_LIBS ${OMBRIX_LINKED_DEPENDENCIES})
    set(OMBRIX_PC_REQUIRES_PRIVATE "")
    set(OMBRIX_PC_LIBS_PRIVATE "")
else()
    ombrix_dependency_pkg_config(OMBRIX_PC_REQUIRES OMBRIX_PC_LIBS ${OMBRIX_PUBLIC_DEPENDENCIES})
    ombrix_dependency_pkg_config(OMBRIX_PC_REQUIRES_PRIVATE OMBRIX_PC_LIBS_PRIVATE
                                 ${OMBRIX_PRIVATE_DEPENDENCIES})
endif()
configure_file(cmake/ombrix.pc.in "${CMAKE_CURRENT_BINARY_DIR}/ombrix.pc" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/ombrix.pc" DESTINATION ${OMBRIX_PC_DIR})
