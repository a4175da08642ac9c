#pragma once

namespace Ombrix {

/// How a sound or a piece of music plays. Values outside the ranges are clamped.
struct PlayOptions {
    float volume = 1.f; ///< 0 (silent) to 1 (as recorded)
    float pan = 0.f;    ///< -1 (left only) to 1 (right only); the other side keeps full level
    bool loop = false;  ///< from the start again at the end, until stopped
};

} // namespace Ombrix
