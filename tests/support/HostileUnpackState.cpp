/*
 * The constructor creates a junk buffer, binds it as the pixel unpack buffer and sets each listed
 * unpack parameter to its odd value. `changed` reads each parameter and the binding back and
 * reports any that differ. The destructor restores each parameter's default and unbinds and
 * deletes the buffer.
 */
#include "support/HostileUnpackState.hpp"

#include <cstdint>

namespace OmbrixTest {

// Each entry gives a parameter, the odd value set here, and GL's default, which is restored at the
// end.
const std::vector<HostileUnpackState::Parameter> HostileUnpackState::parameters = {
    {GL_UNPACK_ALIGNMENT, 1, 4},    {GL_UNPACK_ROW_LENGTH, 7, 0},  {GL_UNPACK_SKIP_ROWS, 1, 0},
    {GL_UNPACK_SKIP_PIXELS, 2, 0},  {GL_UNPACK_SWAP_BYTES, 1, 0},  {GL_UNPACK_LSB_FIRST, 1, 0},
    {GL_UNPACK_IMAGE_HEIGHT, 9, 0}, {GL_UNPACK_SKIP_IMAGES, 1, 0},
};

HostileUnpackState::HostileUnpackState() {
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    // Fills 4096 bytes with 0x55, so reads that wrongly go through this buffer get recognisable
    // bytes.
    const std::vector<std::uint8_t> junk(4096, 0x55);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(junk.size()), junk.data(),
                 GL_STATIC_DRAW);
    for (const auto& parameter : parameters) {
        glPixelStorei(parameter.name, parameter.value);
    }
}

HostileUnpackState::~HostileUnpackState() {
    for (const auto& parameter : parameters) {
        glPixelStorei(parameter.name, parameter.byDefault);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
}

std::vector<GLenum> HostileUnpackState::changed() const {
    std::vector<GLenum> names;
    for (const auto& parameter : parameters) {
        // Starts at -1 so that a query that writes nothing is still reported as changed.
        GLint value = -1;
        glGetIntegerv(parameter.name, &value);
        if (value != parameter.value) {
            names.push_back(parameter.name);
        }
    }
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    // An unbound or replaced pixel buffer is reported under the binding's own name.
    if (bound != static_cast<GLint>(buffer)) {
        names.push_back(GL_PIXEL_UNPACK_BUFFER_BINDING);
    }
    return names;
}

} // namespace OmbrixTest
