include(CMakePackageConfigHelpers)

set(OMBRIX_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix")
set(OMBRIX_SHADER_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/Ombrix/shaders")

install(TARGETS ombrix EXPORT OmbrixTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix)
install(DIRECTORY engine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix
        FILES_MATCHING PATTERN "*.hpp")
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
        DESTINATION ${OMBRIX_CONFIG_DIR})
