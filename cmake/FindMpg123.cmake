# Finds libmpg123 as Ombrix::Mpg123; it ships no CMake package file.
find_path(Mpg123_INCLUDE_DIR mpg123.h)
find_library(Mpg123_LIBRARY NAMES mpg123)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Mpg123 REQUIRED_VARS Mpg123_LIBRARY Mpg123_INCLUDE_DIR)

if(Mpg123_FOUND AND NOT TARGET Ombrix::Mpg123)
    add_library(Ombrix::Mpg123 UNKNOWN IMPORTED)
    set_target_properties(Ombrix::Mpg123 PROPERTIES
        IMPORTED_LOCATION "${Mpg123_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Mpg123_INCLUDE_DIR}")
endif()
mark_as_advanced(Mpg123_INCLUDE_DIR Mpg123_LIBRARY)
