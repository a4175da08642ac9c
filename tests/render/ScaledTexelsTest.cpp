#include "engine/render/ScaledTexels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Ombrix::detail::scaleTexels;

struct Scaling {
    const char* name;
    int width;
    int rows;
    int channels;
    std::vector<std::uint8_t> texels;
    int toWidth;
    int toRows;
    std::vector<std::uint8_t> expected;
};

class ScaledTexels : public ::testing::TestWithParam<Scaling> {};

TEST_P(ScaledTexels, ResampleAsAPlayerWouldExpect) {
    const Scaling& s = GetParam();
    EXPECT_EQ(scaleTexels(s.texels.data(), s.width, s.rows, s.channels, s.toWidth, s.toRows),
              s.expected);
}

const Scaling scalings[] = {
    // Shrinking averages what each target texel covers: a transparent texel beside an opaque
    // red one gives half-covered red, premultiplied, never a darker colour.
    {"HalvesByAveraging", 2, 1, 4, {200, 0, 0, 200, 0, 0, 0, 0}, 1, 1, {100, 0, 0, 100}},
    {"ThirdsCoverPartsOfTexels", 3, 1, 1, {0, 90, 180}, 2, 1, {30, 150}},
    {"KeepsAnEvenColour", 4, 4, 4, std::vector<std::uint8_t>(64, 77), 3, 2,
     std::vector<std::uint8_t>(24, 77)},
    // Enlarging is bilinear, edges clamped.
    {"DoublesBilinearly", 2, 1, 1, {0, 200}, 4, 1, {0, 50, 150, 200}},
    {"OneTexelFillsAll", 1, 1, 1, {99}, 3, 2, {99, 99, 99, 99, 99, 99}},
    {"UnchangedAtOne", 2, 2, 1, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScaledTexels, ::testing::ValuesIn(scalings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
