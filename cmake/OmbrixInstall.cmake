include(CMakePackageConfigHelpers)

set(OMBRIX_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix")

install(TARGETS ombrix EXPORT OmbrixTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix)
install(DIRECTORY engine DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombrix
        FILES_MATCHING PATTERN "*.hpp")
install(EXPORT OmbrixTargets NAMESPACE Ombrix:: DESTINATION ${OMBRIX_CONFIG_DIR})

configure_package_config_file(cmake/OmbrixConfig.cmake.in
                              "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfig.cmake"
                              INSTALL_DESTINATION ${OMBRIX_CONFIG_DIR})
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfig.cmake"
              "${CMAKE_CURRENT_BINARY_DIR}/OmbrixConfigVersion.cmake"
        DESTINATION ${OMBRIX_CONFIG_DIR})
