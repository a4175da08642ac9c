#pragma once

#include "support/Frame.hpp"
#include "support/TempDir.hpp"

#include <Ombrix/render/Texture.hpp>

#include <functional>
#include <memory>
#include <string>

namespace OmbrixTest {

/// A texture the engine loads from an RGBA PNG written into `dir` as `name`.png, each texel
/// `texel(x, y)`; empty if the engine refuses it.
[[nodiscard]] std::shared_ptr<Ombrix::Texture>
makeTexture(const TempDir& dir, const std::string& name, int width, int height,
            const std::function<Pixel(int, int)>& texel);

/// The same, every texel `colour`.
[[nodiscard]] std::shared_ptr<Ombrix::Texture> solidTexture(const TempDir& dir,
                                                            const std::string& name, int width,
                                                            int height, const Pixel& colour);

} // namespace OmbrixTest
