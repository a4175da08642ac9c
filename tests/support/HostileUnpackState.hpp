#pragma once

#include <GL/glew.h>

#include <vector>

namespace OmbrixTest {

/// What a game may leave behind from its own uploads: odd unpack parameters and a bound pixel
/// buffer full of junk, set for the object's lifetime; GL's defaults afterwards, whatever
/// happened.
class HostileUnpackState {
public:
    struct Parameter {
        GLenum name;
        GLint value;
        GLint byDefault;
    };
    static const std::vector<Parameter> parameters;

    HostileUnpackState();
    HostileUnpackState(const HostileUnpackState&) = delete;
    HostileUnpackState& operator=(const HostileUnpackState&) = delete;
    ~HostileUnpackState();

    /// The parameters that differ from `parameters`' values, and whether the pixel buffer is
    /// still the one bound: empty when an upload left the state as it found it.
    [[nodiscard]] std::vector<GLenum> changed() const;

    GLuint buffer = 0;
};

} // namespace OmbrixTest
