/*
 * The constructor records the working directory and then switches to the new one; the destructor
 * switches back.
 */
#include "support/CurrentDirectory.hpp"

#include <system_error>

namespace OmbrixTest {

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous(std::filesystem::current_path()) {
    // If this throws, the object never exists, so no destructor tries to restore the old
    // directory.
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() {
    // Uses the error_code overload so that restoring the directory cannot throw from a destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

} // namespace OmbrixTest
