#pragma once

#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace OmbrixFuzz {

/// What every harness shares: a hidden OpenGL context, the engine's log captured in memory,
/// the demo's data as working directory (so the font program finds its shaders) and one
/// scratch file that each input is written to, since the loaders read files.
class FuzzSession {
public:
    /// Opens everything on first use; aborts when the platform cannot give a GL context.
    static FuzzSession& get();

    FuzzSession(const FuzzSession&) = delete;
    FuzzSession& operator=(const FuzzSession&) = delete;

    /// Writes one input to the scratch file, clears the captured log and returns the path.
    [[nodiscard]] const std::string& write(const std::uint8_t* data, std::size_t size,
                                           const std::string& extension);
    [[nodiscard]] OmbrixTest::LogCapture& log() { return capture; }

    /// Aborts with `what` and the log when `holds` is false, so that libFuzzer keeps the
    /// input as a crash.
    void expect(bool holds, const std::string& what);

private:
    FuzzSession();

    OmbrixTest::TempDir scratch;
    std::string path;
    OmbrixTest::LogCapture capture;
};

/// True when `line` starts with `prefix`.
[[nodiscard]] bool startsWith(const std::string& line, const std::string& prefix);

} // namespace OmbrixFuzz
