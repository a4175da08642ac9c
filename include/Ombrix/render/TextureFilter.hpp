#pragma once

namespace Ombrix {

/// How a texture is sampled between its texels: blended (smooth when scaled) or the nearest
/// texel (crisp pixel art).
enum class TextureFilter { Linear, Nearest };

} // namespace Ombrix
