#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

/// PNG colour types, as the file format numbers them.
enum class PngColour : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

/// Writes a PNG with 8 bits per sample, or 16 (each sample then two bytes, high byte first).
/// `samples` holds the rows top first, tightly packed; `palette` holds RGB triples for
/// PngColour::Palette. A non-empty `comment` goes into a tEXt chunk before the pixels.
void writePng(const std::string& path, int width, int height, PngColour colour,
              const std::vector<std::uint8_t>& samples,
              const std::vector<std::uint8_t>& palette = {}, int bitDepth = 8,
              const std::string& comment = {});

/// Writes an RGB PNG whose tRNS chunk names `key` the transparent colour: red, green and blue
/// samples as the file stores them, in 16 bits whatever the depth.
void writeColourKeyedPng(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& samples,
                         const std::array<std::uint16_t, 3>& key, int bitDepth = 8);

/// Where writeCutPng stops the file: inside its text chunk, right after it, or inside a text
/// chunk whose length field says 1 GiB.
enum class PngCut { InsideText, AfterText, InsideHugeText };

/// A 2 x 2 RGB PNG with a text chunk before its pixels, cut off at `cut`: a decoder runs out of
/// file before it reaches the pixels.
void writeCutPng(const std::string& path, PngCut cut);

/// Samples per pixel of a colour type.
[[nodiscard]] int samplesPerPixel(PngColour colour);

} // namespace OmbrixTest
