#pragma once

#include "support/LogCapture.hpp"

#include <string>

namespace OmbrixTest::RealWorld {

/// What one check of an input saw, and whether that is what its row expects.
struct Outcome {
    bool asExpected = false;
    std::string seen;
};

/// The log lines of one load joined by " / ", with `path` written as P; "nothing logged" when
/// there are none.
[[nodiscard]] std::string logged(const LogCapture& log, const std::string& path);

} // namespace OmbrixTest::RealWorld
