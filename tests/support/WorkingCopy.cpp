/*
 * Members are built in declaration order. copy makes the empty temporary directory, filled copies
 * the current directory into it and deletes the missing entries, and inside then makes it current.
 */
#include "support/WorkingCopy.hpp"

namespace OmbrixTest {

WorkingCopy::WorkingCopy(std::initializer_list<const char*> missing)
    : inside(filled(copy, missing)) {}

const std::filesystem::path& WorkingCopy::filled(const TempDir& copy,
                                                 std::initializer_list<const char*> missing) {
    std::filesystem::copy(std::filesystem::current_path(), copy.get(),
                          std::filesystem::copy_options::recursive);
    for (const char* path : missing) {
        // Entries are relative to the copy; remove_all on an absent one removes nothing.
        std::filesystem::remove_all(copy.get() / path);
    }
    return copy.get();
}

} // namespace OmbrixTest
