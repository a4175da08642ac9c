/*
 * Writes texels into a PNG inside the given temporary directory and has the engine load it. A test
 * thus gets a real texture, and the directory's removal cleans up the file.
 */
#include "support/TestTextures.hpp"

#include "support/files/PngFile.hpp"

#include <cstdint>
#include <vector>

namespace OmbrixTest {

std::shared_ptr<Ombrix::Texture> makeTexture(const TempDir& dir, const std::string& name, int width,
                                             int height,
                                             const std::function<Pixel(int, int)>& texel) {
    std::vector<std::uint8_t> samples;
    // Samples go row by row, top row first, with each texel's channels in order.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = texel(x, y);
            samples.insert(samples.end(), p.begin(), p.end());
        }
    }
    const std::string path = dir.file(name + ".png");
    writePng(path, width, height, PngColour::Rgba, samples);
    return Ombrix::Texture::load(path);
}

std::shared_ptr<Ombrix::Texture> solidTexture(const TempDir& dir, const std::string& name,
                                              int width, int height, const Pixel& colour) {
    // Capturing colour by reference holds because makeTexture calls the function only before it
    // returns.
    return makeTexture(dir, name, width, height, [&colour](int, int) { return colour; });
}

} // namespace OmbrixTest
