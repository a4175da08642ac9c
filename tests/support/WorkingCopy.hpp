#pragma once

#include "support/CurrentDirectory.hpp"
#include "support/TempDir.hpp"

#include <initializer_list>

namespace OmbrixTest {

/// Runs a test inside a copy of the test data without some of its files: copies the current
/// directory to a fresh temporary one, removes `missing` there and makes it current. Goes back
/// and removes the copy when it goes.
class WorkingCopy {
public:
    explicit WorkingCopy(std::initializer_list<const char*> missing);

private:
    static const std::filesystem::path& filled(const TempDir& copy,
                                               std::initializer_list<const char*> missing);

    TempDir copy;
    CurrentDirectory inside;
};

} // namespace OmbrixTest
