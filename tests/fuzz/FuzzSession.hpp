#pragma once

#include "support/MemoryLogger.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    ~FuzzSession();

    /// Writes one input to the scratch file, clears the captured log and returns the path.
    [[nodiscard]] const std::string& write(const std::uint8_t* data, std::size_t size,
                                           const std::string& extension);
    [[nodiscard]] OmbrixTest::LogCapture& log() { return capture; }

    /// Aborts with `what` and the log when `holds` is false, so that libFuzzer keeps the
    /// input as a crash.
    void expect(bool holds, const std::string& what);

private:
    FuzzSession();

    std::string directory;
    std::string path;
    OmbrixTest::LogCapture capture;
};

/// How many texture objects that `action` created are still alive afterwards. Counts every
/// name handed out while it ran, whether or not the driver reuses deleted names.
[[nodiscard]] unsigned texturesLeftBy(const std::function<void()>& action);

/// True when `line` starts with `prefix`.
[[nodiscard]] bool startsWith(const std::string& line, const std::string& prefix);

} // namespace OmbrixFuzz
