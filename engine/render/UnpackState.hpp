#pragma once

#include <array>

namespace Ombrix::detail {

/// Sets the pixel unpack state an upload needs and puts the caller's back when it goes, so that
/// what a game set for its own uploads neither skews a texture nor is lost. A bound pixel
/// buffer would turn the pixel pointer into an offset into that buffer, so none is bound
/// meanwhile. Byte swapping and bit order do not apply to bytes; image height and skipped
/// images only to 3D uploads.
class UnpackState {
public:
    /// Rows start every `rowLength` pixels (0: every width), at addresses that are multiples of
    /// `alignment` bytes; nothing is skipped.
    UnpackState(int alignment, int rowLength);
    UnpackState(const UnpackState&) = delete;
    UnpackState& operator=(const UnpackState&) = delete;
    ~UnpackState();

private:
    std::array<int, 4> saved{};
    int buffer = 0;
};

} // namespace Ombrix::detail
