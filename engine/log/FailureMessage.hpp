#pragma once

#include <string>

namespace Ombrix::detail {

/// One failure line of a loader: its own text first, exactly as people and tests grep for it,
/// then what that text leaves out, each part once and always in this form and order:
///
///     Unable to load texture: missing.png. Reason: no such file
///     Failed to create shader for sprite! File: "shaders/a.vert". Working directory: "/game"
class FailureMessage {
public:
    explicit FailureMessage(std::string text);

    /// Names the file the failure is about, for texts that do not already name it.
    FailureMessage& file(const std::string& path);
    /// Names the working directory, which relative paths are read from.
    FailureMessage& workingDirectory();
    /// Says why, when the text does not already say it all.
    FailureMessage& reason(const std::string& why);

    [[nodiscard]] const std::string& str() const { return text; }

private:
    FailureMessage& part(const std::string& label, const std::string& value);

    std::string text;
};

} // namespace Ombrix::detail
