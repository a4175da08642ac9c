# Finds libFLAC as Ombrix::FLAC, by its header and library alone: Debian ships only its
# pkg-config file, a CMake build of it a package config of other names.
find_path(FLAC_INCLUDE_DIR FLAC/stream_decoder.h)
find_library(FLAC_LIBRARY NAMES FLAC)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FLAC REQUIRED_VARS FLAC_LIBRARY FLAC_INCLUDE_DIR)

if(FLAC_FOUND AND NOT TARGET Ombrix::FLAC)
    add_library(Ombrix::FLAC UNKNOWN IMPORTED)
    set_target_properties(Ombrix::FLAC PROPERTIES
        IMPORTED_LOCATION "${FLAC_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${FLAC_INCLUDE_DIR}")
endif()
mark_as_advanced(FLAC_INCLUDE_DIR FLAC_LIBRARY)
