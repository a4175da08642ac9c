// The loaders over files nobody here made (tests/realworld/inputs.txt, fetched from Debian by
// tools/reliability/fetch-realworld.sh): images against ImageMagick's decoding, fonts against
// FreeType's own rendering, sounds against sox's decoding. One ctest test per group of the
// manifest.

#include "realworld/Manifest.hpp"
#include "realworld/Outcome.hpp"
#include "realworld/Results.hpp"
#include "support/ColourInk.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/ReferenceFont.hpp"
#include "support/TextureProbe.hpp"
#include "support/audio/DiskAudio.hpp"
#include "support/audio/Signals.hpp"
#include "support/files/FileContents.hpp"
#include "support/files/WavFile.hpp"

#include <Ombrix/audio/Audio.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Texture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OmbrixTest::RealWorld;
using OmbrixTest::CharacterMap;
using OmbrixTest::GlContext;
using OmbrixTest::LogCapture;
using OmbrixTest::ReferenceFont;
using OmbrixTest::ReferenceGlyph;
namespace TextureProbe = OmbrixTest::TextureProbe;

// A few times what the largest group needs, sanitizers included.
constexpr long long memoryLimit = 3LL << 30;
// The width check and the drawn-line comparison both use this line. Every one of its characters is
// below 128, the range that glyphProblems checks glyph by glyph.
const std::string sampleText = "Hamburgefonstiv 0123 {[(&%@)]}?";

// getline drops a trailing empty part, so "a|" gives {"a"} while "|a" gives {"", "a"}, and an
// empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare clamps the count to text's length, so a prefix longer than text compares unequal
    // instead of throwing.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

// "glyphs@9,24" -> {"glyphs", {9, 24}}
std::pair<std::string, std::vector<int>> sizedToken(const std::string& token) {
    // Precondition: the token holds an '@'; describe and check test for it before calling.
    // std::stoi throws on a size that is not a number, which makes the test fail.
    const auto at = token.find('@');
    std::vector<int> sizes;
    for (const auto& size : split(token.substr(at + 1), ',')) {
        sizes.push_back(std::stoi(size));
    }
    return {token.substr(0, at), sizes};
}

// {9, 24} reads as "9, 24 pt".
std::string sizeList(const std::vector<int>& sizes) {
    std::vector<std::string> texts;
    for (const int size : sizes) {
        texts.push_back(std::to_string(size));
    }
    return joined(texts, ", ") + " pt";
}

// How a manifest token reads in the table.
std::string describe(const std::string& token) {
    // Tokens with an '@' are font checks with their sizes. Any unknown kind gets the size-error
    // wording, just as check() sends unknown kinds to checkSizeError.
    if (token.find('@') != std::string::npos) {
        const auto [kind, sizes] = sizedToken(token);
        if (kind == "glyphs") {
            return "glyphs and widths equal FreeType's at " + sizeList(sizes);
        }
        if (kind == "windows-glyphs") {
            return "glyphs and widths equal FreeType's through the map Windows uses at " +
                   sizeList(sizes);
        }
        if (kind == "strike-error") {
            return "refused, invalid pixel size, with the font's sizes, at " + sizeList(sizes);
        }
        if (kind == "refused-or-draws") {
            return "refused with FreeType's error, or draws text, at " + sizeList(sizes);
        }
        if (kind == "colour") {
            return "an emoji draws in colour, as high as FreeType's scaled, at " + sizeList(sizes);
        }
        return "refused with an Error line at " + sizeList(sizes);
    }
    std::vector<std::string> texts;
    // Other tokens are '|'-separated alternatives, and any one of them satisfies the row. Anything
    // not recognised, such as "unreadable", reads as "refused", so "within:2|unreadable" becomes
    // "within ±2 or refused".
    for (const auto& option : split(token, '|')) {
        if (option == "exact") {
            texts.push_back("exact");
        } else if (startsWith(option, "within:")) {
            texts.push_back("within ±" + option.substr(7));
        } else if (startsWith(option, "blended:")) {
            texts.push_back("blended over black, within ±" + option.substr(8));
        } else if (option == "sound") {
            texts.push_back("plays as sox decodes it");
        } else if (startsWith(option, "sound:")) {
            texts.push_back("plays as sox decodes it, correlation at least " + option.substr(6));
        } else if (option == "whole") {
            texts.push_back("every frame plays, as a sound and as music");
        } else if (option == "music") {
            texts.push_back("plays as music only");
        } else if (option == "format-error") {
            texts.push_back("refused, format error!");
        } else if (option == "loads") {
            texts.push_back("loads (texels not compared)");
        } else {
            texts.push_back("refused");
        }
    }
    return joined(texts, " or ");
}

// Images ---------------------------------------------------------------------------------------

struct Image {
    // rgba holds width * height * 4 bytes when the reference file is complete; loadedImage checks
    // the byte count before it compares.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// ImageMagick's frames of a file, written by the fetch script ("width height colourspace" per
// frame in FILE.sizes, the texels of frame N in FILE-N.rgba).
std::vector<Image> referenceFrames(const Input& input) {
    // Frames are numbered from 0 in the order of their lines in .sizes. Only width and height are
    // read from each line; the colourspace is ignored. A missing .sizes file yields no frames.
    const std::string stem = cacheDir() + "/refs/" + input.row.package + "/" + input.file;
    std::ifstream sizes(stem + ".sizes");
    std::vector<Image> frames;
    for (std::string line; std::getline(sizes, line);) {
        Image frame;
        std::istringstream(line) >> frame.width >> frame.height;
        frame.rgba = OmbrixTest::readBytes(stem + "-" + std::to_string(frames.size()) + ".rgba");
        frames.push_back(frame);
    }
    return frames;
}

struct Difference {
    // largest is the biggest difference in any channel of any texel, from 0 to 255.
    int largest = 0;
    long texels = 0; // that differ at all
};

// Texels transparent in both carry no colour worth comparing: decoders differ there. Blended,
// colours are compared as blending shows them over black, multiplied by their alpha.
Difference compare(const std::vector<std::uint8_t>& texels, const std::vector<std::uint8_t>& ref,
                   bool blended) {
    const auto shown = [blended](const std::uint8_t* texel, std::size_t c) {
        // Blended channels are premultiplied with rounding: colour 200 at alpha 128 gives (25600 +
        // 127) / 255 = 100.
        return blended ? (texel[c] * texel[3] + 127) / 255 : int{texel[c]};
    };
    Difference difference;
    // The loop stops at the shorter buffer; loadedImage only passes buffers of equal size.
    for (std::size_t i = 0; i + 3 < texels.size() && i + 3 < ref.size(); i += 4) {
        // The alpha difference always counts. The colour channels count only when at least one of
        // the two texels is visible.
        int largest = std::abs(texels[i + 3] - ref[i + 3]);
        if (texels[i + 3] != 0 || ref[i + 3] != 0) {
            for (std::size_t c = 0; c < 3; ++c) {
                largest = std::max(largest, std::abs(shown(&texels[i], c) - shown(&ref[i], c)));
            }
        }
        difference.largest = std::max(difference.largest, largest);
        difference.texels += largest > 0 ? 1 : 0;
    }
    return difference;
}

Outcome loadedImage(const Input& input, const Ombrix::Texture& texture,
                    const std::vector<std::string>& options) {
    const std::vector<std::uint8_t> texels = TextureProbe::texels(texture.getId());
    const std::string size =
        std::to_string(texture.getWidth()) + " x " + std::to_string(texture.getHeight());
    // One blended: option switches the comparison for every frame, so exact and within: options
    // are then judged on premultiplied differences too.
    const bool blended = std::any_of(options.begin(), options.end(), [](const std::string& option) {
        return startsWith(option, "blended:");
    });
    bool found = false;
    Difference best;
    // Only frames with the texture's width, height and byte count are compared. Of a file's
    // frames, the one with the smallest largest difference is kept, so matching any single frame
    // is enough.
    for (const Image& frame : referenceFrames(input)) {
        if (frame.width == static_cast<int>(texture.getWidth()) &&
            frame.height == static_cast<int>(texture.getHeight()) &&
            frame.rgba.size() == texels.size()) {
            const Difference difference = compare(texels, frame.rgba, blended);
            // The first frame that fits is always taken; later ones replace it only when they come
            // closer.
            if (!found || difference.largest < best.largest) {
                best = difference;
            }
            found = true;
        }
    }
    if (!found) {
        return {false, "loads " + size + ", an image ImageMagick does not see in the file"};
    }
    bool allowed = false;
    for (const auto& option : options) {
        // Each option is an alternative. With options {exact, within:2}, a largest difference of 2
        // passes through within:2, while 3 fails and reads as "max diff 3 at N of M texels".
        allowed = allowed || (option == "exact" && best.largest == 0) ||
                  (startsWith(option, "within:") && best.largest <= std::stoi(option.substr(7))) ||
                  (startsWith(option, "blended:") && best.largest <= std::stoi(option.substr(8)));
    }
    if (best.largest == 0) {
        return {allowed, "exact"};
    }
    return {allowed, "max diff " + std::to_string(best.largest) + " at " +
                         std::to_string(best.texels) + " of " + std::to_string(texels.size() / 4) +
                         " texels"};
}

// Loads the file twice: first as a Texture inside namesKeptBy, then as an Image, and requires the
// two loaders to agree before the row is judged. kept must be 1 for a loaded texture and 0 for a
// refusal.
Outcome checkImage(const Input& input, const std::string& token, LogCapture& log) {
    const std::vector<std::string> options = split(token, '|');
    const auto expects = [&options](const std::string& option) {
        return std::find(options.begin(), options.end(), option) != options.end();
    };
    log.clear();
    std::shared_ptr<Ombrix::Texture> texture;
    const GLuint kept =
        TextureProbe::namesKeptBy([&] { texture = Ombrix::Texture::load(input.path); });
    // The texture load's lines are kept here before the log is cleared for the Image load.
    const auto lines = log.lines();
    // An Image reads what the texture got, texel for texel, and refuses what it refuses.
    log.clear();
    const std::optional<Ombrix::Image> image = Ombrix::Image::load(input.path);
    // If the texture loaded, the Image must load silently with the same width * height * 4 bytes.
    // If the texture was refused, the Image must be refused with exactly one log line.
    const bool imageAgrees =
        texture
            ? image && log.lines().empty() &&
                  std::vector<std::uint8_t>(image->getPixels(),
                                            image->getPixels() + std::size_t{texture->getWidth()} *
                                                                     texture->getHeight() * 4) ==
                      TextureProbe::texels(texture->getId())
            : !image && log.lines().size() == 1;
    if (!imageAgrees) {
        return {false, texture ? "loads, but Image::load reads other pixels"
                               : "refused, but Image::load does not refuse it alone"};
    }
    // "loads" skips the texel comparison but still needs a silent load with one kept name.
    if (texture && expects("loads")) {
        return {lines.empty() && kept == 1, "loads " + std::to_string(texture->getWidth()) + " x " +
                                                std::to_string(texture->getHeight())};
    }
    if (texture) {
        Outcome outcome = loadedImage(input, *texture, options);
        // A texture whose pixels match still fails if its load logged anything or kept other than
        // one name.
        if (!lines.empty() || kept != 1) {
            outcome.asExpected = false;
            outcome.seen += ", but logged: " + logged(log, input.path);
        }
        return outcome;
    }
    // A refusal passes only in the exact shape the row names. "format-error" needs the
    // format-error line alone. "unreadable" needs a single Reason line with a non-empty reason.
    // Either one also needs no kept names. Any other log fails.
    const std::string line = "[ERROR] Unable to load texture: " + input.path;
    const bool leftNothing = kept == 0;
    if (lines == std::vector<std::string>{line + ", format error!"}) {
        return {expects("format-error") && leftNothing, "refused, format error!"};
    }
    const std::string reason = line + ". Reason: ";
    if (lines.size() == 1 && startsWith(lines[0], reason) && lines[0].size() > reason.size()) {
        return {expects("unreadable") && leftNothing, "refused: " + lines[0].substr(reason.size())};
    }
    return {false, "refused: " + logged(log, input.path)};
}

// Fonts ----------------------------------------------------------------------------------------

int textureExtent(int extent) {
    // Smallest power of two at least extent: 13 gives 16, 16 stays 16, and 0 or 1 gives 1.
    int padded = 1;
    while (padded < extent) {
        padded *= 2;
    }
    return padded;
}

// Whether the glyph texture of a code holds FreeType's bitmap in its corner and 0 elsewhere.
bool glyphTextureMatches(const Ombrix::FreeTypeFont& font, unsigned char code,
                         const ReferenceGlyph& glyph) {
    // The texture must have the padded size. Only the first channel of each texel is compared with
    // the bitmap's coverage, and every texel beyond the bitmap's width and rows must be 0.
    const GLuint texture = font.getTexture(code);
    const GLint width = TextureProbe::levelParameter(texture, GL_TEXTURE_WIDTH);
    const GLint height = TextureProbe::levelParameter(texture, GL_TEXTURE_HEIGHT);
    if (width != textureExtent(glyph.width) || height != textureExtent(glyph.rows)) {
        return false;
    }
    const std::vector<std::uint8_t> texels = TextureProbe::texels(texture);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool inside = row < glyph.rows && column < glyph.width;
            const std::uint8_t expected =
                inside ? glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] : 0;
            if (texels[(static_cast<std::size_t>(row) * width + column) * 4] != expected) {
                return false;
            }
        }
    }
    return true;
}

// Draws the sample line white on black; the pen and baseline leave room for the em.
OmbrixTest::Frame drawSample(GlContext& gl, const Ombrix::FreeTypeFont& font, int points,
                             int& baseline) {
    // Every sample is drawn on a cleared frame of the largest size, so frames at different sizes
    // have the same dimensions.
    gl.resize(GlContext::maxWidth, GlContext::maxHeight);
    gl.clear(0.0f, 0.0f, 0.0f);
    // Points become pixels at 96 per inch, plus a quarter, in integer steps: 24 pt gives 24 * 96 /
    // 72 = 32, then 32 * 5 / 4 = 40, so the baseline is at 56.
    baseline = 16 + points * 96 / 72 * 5 / 4;
    font.draw(16.0f, static_cast<float>(baseline), sampleText, {1.0f, 1.0f, 1.0f, 1.0f});
    return gl.read();
}

// What differs from FreeType's own rendering at one size; empty when nothing does.
std::vector<std::string> glyphProblems(GlContext& gl, const Ombrix::FreeTypeFont& font,
                                       const ReferenceFont& reference, int points) {
    std::vector<std::string> problems;
    int advances = 0;
    int textures = 0;
    // Codes 0 to 127 are compared. Each code counts at most once for advances and once for
    // textures.
    for (unsigned char code = 0; code < 128; ++code) {
        advances += font.getAdvance(code) != reference.glyph(code).advance ? 1 : 0;
        textures += glyphTextureMatches(font, code, reference.glyph(code)) ? 0 : 1;
    }
    if (advances > 0) {
        problems.push_back(std::to_string(advances) + " advances differ");
    }
    if (textures > 0) {
        problems.push_back(std::to_string(textures) + " glyph textures differ");
    }
    if (font.getTextWidth(sampleText) != reference.width(sampleText)) {
        problems.push_back("text width " + std::to_string(font.getTextWidth(sampleText)) +
                           " instead of " + std::to_string(reference.width(sampleText)));
    }
    int baseline = 0;
    const OmbrixTest::Frame frame = drawSample(gl, font, points, baseline);
    // expected holds one value from 0 to 1 per pixel and is compared with the red channel of the
    // frame. A difference of up to 1 passes.
    const std::vector<float> expected =
        reference.draw(sampleText, 16, baseline, frame.width, frame.height);
    // Blending rounds to 8 bits after each glyph, the reference only at the end.
    int largest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int want = static_cast<int>(std::lround(expected[i] * 255.0f));
        largest = std::max(largest, std::abs(frame.rgba[i * 4] - want));
    }
    if (largest > 1) {
        problems.push_back("drawn line off by up to " + std::to_string(largest));
    }
    return problems;
}

std::string firstLine(const LogCapture& log) {
    const auto lines = log.lines();
    return lines.empty() ? "nothing logged" : lines.front();
}

// Each size is judged on its own, and every problem is collected with its size in front. The
// reference is tested first, so a size that FreeType cannot set counts as a problem even if the
// font loads.
Outcome checkGlyphs(const Input& input, const std::vector<int>& sizes, CharacterMap map,
                    GlContext& gl, LogCapture& log) {
    std::vector<std::string> problems;
    for (const int points : sizes) {
        const std::string at = std::to_string(points) + " pt: ";
        // map selects the character map the reference renders through, so "windows-glyphs"
        // compares against a different mapping from "glyphs".
        const auto reference = ReferenceFont::render(input.path, points, map);
        log.clear();
        const auto font = Ombrix::FreeTypeFont::load(input.path, points);
        if (!reference) {
            problems.push_back(at + "FreeType itself cannot size the font");
        } else if (!font) {
            problems.push_back(at + "refused: " + firstLine(log));
        } else if (!log.lines().empty()) {
            problems.push_back(at + "loads but logs " + firstLine(log));
        } else {
            for (const auto& problem : glyphProblems(gl, *font, *reference, points)) {
                problems.push_back(at + problem);
            }
        }
    }
    if (problems.empty()) {
        return {true, "equal at " + sizeList(sizes)};
    }
    return {false, joined(problems, "; ")};
}

long litPixels(const OmbrixTest::Frame& frame) {
    // Counts the pixels that Frame::lit reports over the whole frame.
    long lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            lit += frame.lit(x, y) ? 1 : 0;
        }
    }
    return lit;
}

// Bitmap-only fonts at a size without a strike: FreeType's refusal, or text that really draws.
Outcome checkRefusedOrDraws(const Input& input, const std::vector<int>& sizes, GlContext& gl,
                            LogCapture& log) {
    // At each size, a refusal must be exactly one line with this prefix and some text after it. A
    // load must be silent and light at least one pixel.
    const std::string prefix = "[ERROR] Error loading font file: ";
    Outcome outcome{true, ""};
    for (const int points : sizes) {
        log.clear();
        const auto font = Ombrix::FreeTypeFont::load(input.path, points);
        const auto lines = log.lines();
        std::string seen;
        bool fine = false;
        if (!font) {
            fine = lines.size() == 1 && startsWith(lines[0], prefix) &&
                   lines[0].size() > prefix.size();
            seen = "refused: " + logged(log, input.path);
        } else {
            int baseline = 0;
            const long lit = litPixels(drawSample(gl, *font, points, baseline));
            fine = lines.empty() && lit > 0;
            seen = lit > 0 ? "draws " + std::to_string(lit) + " pixels" : "loads, draws nothing";
            if (!lines.empty()) {
                seen += ", logs " + lines[0];
            }
        }
        // asExpected stays true only if every size is fine, and seen gathers every size's result,
        // joined by "; ".
        outcome.asExpected = outcome.asExpected && fine;
        outcome.seen +=
            (outcome.seen.empty() ? "" : "; ") + std::to_string(points) + " pt: " + seen;
    }
    return outcome;
}

// A font of one strike that no whole point size reaches: refused, the line listing its sizes.
Outcome checkStrikeError(const Input& input, const std::vector<int>& sizes, LogCapture& log) {
    // The start includes the quoted path, so the line must name this exact file. The rest is
    // checked only for the substrings "; the font has " and " px (".
    const std::string start = "[ERROR] Error loading font file: invalid pixel size. File: \"" +
                              input.path + "\". Reason: no bitmap of ";
    Outcome outcome{true, ""};
    for (const int points : sizes) {
        log.clear();
        const auto font = Ombrix::FreeTypeFont::load(input.path, points);
        const auto lines = log.lines();
        const bool fine = !font && lines.size() == 1 && startsWith(lines[0], start) &&
                          lines[0].find("; the font has ") != std::string::npos &&
                          lines[0].find(" px (") != std::string::npos;
        outcome.asExpected = outcome.asExpected && fine;
        outcome.seen += (outcome.seen.empty() ? "" : "; ") + std::to_string(points) +
                        " pt: " + (font ? "loads" : "refused: " + logged(log, input.path));
    }
    return outcome;
}

// An emoji font through Font: loads at every size without a line, and a grinning face draws in
// colour, not grey, as high as FreeType's colour glyph scaled to the size.
Outcome checkColour(const Input& input, const std::vector<int>& sizes, GlContext& gl,
                    LogCapture& log) {
    using OmbrixTest::ColourInk;
    Outcome outcome{true, ""};
    for (const int points : sizes) {
        log.clear();
        const auto font = Ombrix::Font::load(input.path, points);
        const auto reference = ColourInk::reference(input.path, points, 0x1F600);
        std::string seen;
        bool fine = false;
        if (!font) {
            seen = "refused: " + logged(log, input.path);
        } else if (!reference) {
            seen = "FreeType gives no colour glyph";
        } else {
            gl.resize(GlContext::maxWidth, GlContext::maxHeight);
            gl.clear(0.0f, 0.0f, 0.0f);
            // Uses the same baseline formula as drawSample.
            font->draw(16.0f, static_cast<float>(16 + points * 96 / 72 * 5 / 4), "\xF0\x9F\x98\x80",
                       {1.0f, 1.0f, 1.0f, 1.0f});
            const ColourInk ink = ColourInk::of(gl.read(), 0, GlContext::maxWidth);
            // The height counts the inked rows inclusively, and expected is the reference box's
            // bottom plus one.
            const int height = ink.lit > 0 ? ink.box.bottom - ink.box.top + 1 : 0;
            const int expected = reference->box.bottom + 1;
            // At least a third of the lit pixels must be saturated. The height may be off by 2 +
            // expected / 20 pixels, so an expected 60 allows ±5.
            fine = log.lines().empty() && ink.lit > 0 && ink.saturated >= ink.lit / 3 &&
                   std::abs(height - expected) <= 2 + expected / 20;
            seen = std::to_string(height) + " px high (FreeType's " + std::to_string(expected) +
                   "), " + std::to_string(ink.lit > 0 ? ink.saturated * 100 / ink.lit : 0) +
                   "% of it in colour";
            if (!log.lines().empty()) {
                seen += ", logs " + log.lines().front();
            }
        }
        outcome.asExpected = outcome.asExpected && fine;
        outcome.seen +=
            (outcome.seen.empty() ? "" : "; ") + std::to_string(points) + " pt: " + seen;
    }
    return outcome;
}

// The fallback for any '@' kind that check() does not name. Each size must be refused with exactly
// one line starting "[ERROR] "; a load is reported with its getSize().
Outcome checkSizeError(const Input& input, const std::vector<int>& sizes, LogCapture& log) {
    Outcome outcome{true, ""};
    for (const int points : sizes) {
        log.clear();
        const auto font = Ombrix::FreeTypeFont::load(input.path, points);
        const auto lines = log.lines();
        const bool fine = !font && lines.size() == 1 && startsWith(lines[0], "[ERROR] ");
        std::string seen = font ? "loads, getSize() " + std::to_string(font->getSize())
                                : "refused: " + logged(log, input.path);
        outcome.asExpected = outcome.asExpected && fine;
        outcome.seen +=
            (outcome.seen.empty() ? "" : "; ") + std::to_string(points) + " pt: " + seen;
    }
    return outcome;
}

// Sounds -----------------------------------------------------------------------------------------

// Loads as a sound and as music without a line, lasts as long as sox says, and its start plays
// as sox decodes it (FILE.seconds and FILE.wav, written by the fetch script).
Outcome checkSound(const Input& input, double least, const OmbrixTest::DiskAudio& audio,
                   LogCapture& log) {
    const std::string stem = cacheDir() + "/refs/" + input.row.package + "/" + input.file;
    double seconds = 0.0;
    // A missing .seconds file leaves 0 and is reported as having no reference decoding.
    std::ifstream(stem + ".seconds") >> seconds;
    const auto reference = OmbrixTest::readWav(stem + ".wav");
    if (seconds <= 0.0 || !reference || reference->frames() == 0) {
        return {false, "no reference decoding"};
    }
    log.clear();
    const auto sound = Ombrix::Sound::load(input.path);
    const auto music = Ombrix::Music::open(input.path);
    if (!sound || !music || !log.lines().empty()) {
        return {false, std::string(sound ? "" : "sound refused; ") +
                           (music ? "" : "music refused; ") + logged(log, input.path)};
    }
    std::ostringstream seen;
    seen.precision(3);
    seen << std::fixed << sound->getDuration() << " s (reference " << seconds << " s)";
    // Duration may differ by 2% plus 30 ms, so a 10 s file allows ±0.23 s.
    const bool lasts = std::abs(sound->getDuration() - seconds) <= 0.02 * seconds + 0.03;

    // Decoders disagree by thousands of frames on where an MP3 begins (2,461 for mpg123's sweep).
    constexpr std::int64_t slack = 6000;
    static_cast<void>(audio.waitForFrames(slack));
    // from marks the output position before play, so firstSound looks only at frames written after
    // it.
    const std::uint64_t from = audio.framesWritten();
    const Ombrix::Voice voice = Ombrix::Audio::play(sound);
    // firstSound gives -1 when nothing sounded in its window; both branches below rely on that.
    const std::int64_t start = audio.firstSound(from, 16 * 512 + 2 * slack);
    namespace Signals = OmbrixTest::Signals;
    // Silent files exist (the FLAC metadata tests): then nothing must play.
    if (Signals::energy(reference->samples, 0) + Signals::energy(reference->samples, 1) == 0.0) {
        seen << ", silent as sox's";
        return {lasts && start == -1, seen.str()};
    }
    if (start < 0) {
        return {false, seen.str() + ", plays nothing"};
    }
    // The read starts slack frames before the first sound and runs slack frames past the reference
    // on each side, so bestCorrelation can try shifts of up to 2 * slack.
    const auto out =
        audio.read(static_cast<std::uint64_t>(start - slack), reference->frames() + 2 * slack);
    // Below about 5 kHz: noise-like sounds reach the top of the band, where SDL's resampler and
    // sox's differ.
    const double correlation = Signals::bestCorrelation(Signals::smoothed(reference->samples, 8),
                                                        Signals::smoothed(out, 8), 2 * slack);
    seen << ", correlation " << correlation;
    return {lasts && correlation >= least, seen.str()};
}

// Every frame of it plays: the sound lasts what the reference decoding does, within a
// millisecond, and as a sound and as music it sounds at least that long. Past the end a
// resampler's filter rings for up to about a thousand frames of faint sound, more or less as
// the stream's chunks fall, so the count may exceed the reference by that much.
Outcome checkWhole(const Input& input, const OmbrixTest::DiskAudio& audio, LogCapture& log) {
    const std::string stem = cacheDir() + "/refs/" + input.row.package + "/" + input.file;
    double seconds = 0.0;
    std::ifstream(stem + ".seconds") >> seconds;
    log.clear();
    const auto sound = Ombrix::Sound::load(input.path);
    const auto music = Ombrix::Music::open(input.path);
    if (seconds <= 0.0 || !sound || !music || !log.lines().empty()) {
        return {false, "no reference, or refused; " + logged(log, input.path)};
    }
    constexpr std::uint64_t settle = 16 * 512;
    // The window is the reference length in frames at 48 kHz plus settle: 2 s gives 96000 + 8192 =
    // 104192.
    const auto within = static_cast<std::uint64_t>(seconds * 48000.0) + settle;
    std::uint64_t from = audio.framesWritten();
    const Ombrix::Voice voice = Ombrix::Audio::play(sound);
    const std::uint64_t asSound = audio.soundingFrames(from, settle, within);
    // from is taken again so the music is counted separately from the sound.
    from = audio.framesWritten();
    Ombrix::Audio::playMusic(music);
    const std::uint64_t asMusic = audio.soundingFrames(from, settle, within);
    std::ostringstream seen;
    seen.precision(4);
    seen << std::fixed << sound->getDuration() << " s (reference " << seconds << " s), sounds "
         << asSound << " frames as a sound, " << asMusic << " as music";
    // Unlike checkSound, the duration here must match within 1 ms, whatever the length.
    const bool lasts = std::abs(sound->getDuration() - seconds) <= 0.001;
    const double expected = seconds * 48000.0;
    const auto whole = [expected](std::uint64_t frames) {
        const auto counted = static_cast<double>(frames);
        // Up to 48 frames (1 ms) short and 2048 over pass, so 1 s allows 47952 to 50048 sounding
        // frames.
        return counted >= expected - 48.0 && counted <= expected + 2048.0;
    };
    return {lasts && whole(asSound) && whole(asMusic), seen.str()};
}

// A module or a MIDI file: Sound::load refuses it with one Error line, Music::open takes it
// without a line, and it sounds within its first seconds.
Outcome checkMusic(const Input& input, const OmbrixTest::DiskAudio& audio, LogCapture& log) {
    log.clear();
    // A Sound that loads fails the row, and so does a refusal with zero lines or several.
    if (Ombrix::Sound::load(input.path) || log.lines().size() != 1) {
        return {false, "not refused as a sound with one line; " + logged(log, input.path)};
    }
    log.clear();
    const auto music = Ombrix::Music::open(input.path);
    if (!music || !log.lines().empty()) {
        return {false, "music refused; " + logged(log, input.path)};
    }
    const std::uint64_t from = audio.framesWritten();
    Ombrix::Audio::playMusic(music);
    // Some pieces open on a few bars of silence.
    const std::int64_t start = audio.firstSound(from, 4 * 48000);
    // stopMusic runs before either return, so the music does not go on under later checks.
    Ombrix::Audio::stopMusic();
    if (start < 0) {
        return {false, "plays nothing in its first 4 s"};
    }
    std::ostringstream seen;
    seen.precision(3);
    seen << std::fixed << "refused as a sound; as music sounds after "
         << static_cast<double>(static_cast<std::uint64_t>(start) - from) / 48000.0 << " s";
    return {true, seen.str()};
}

// The test ---------------------------------------------------------------------------------------

class RealWorldFiles : public ::testing::TestWithParam<std::string> {
protected:
    // Runs once for the suite. memoryLimit is 3 << 30 bytes.
    static void SetUpTestSuite() { guardMemory(memoryLimit); }

    Outcome check(const Input& input, const std::string& token) {
        // A row that matched no file fails every one of its tokens.
        if (input.path.empty()) {
            return {false, "not fetched: nothing matches the row"};
        }
        // The audio output is created at the first sound, whole or music check and then kept in
        // the fixture, so image and font groups never open one.
        if (token == "sound" || startsWith(token, "sound:")) {
            if (!audio) {
                audio = std::make_unique<OmbrixTest::DiskAudio>();
            }
            // "sound" requires a correlation of 0.9, and "sound:0.8" requires 0.8.
            const double least = token == "sound" ? 0.9 : std::stod(token.substr(6));
            return checkSound(input, least, *audio, log);
        }
        if (token == "whole") {
            if (!audio) {
                audio = std::make_unique<OmbrixTest::DiskAudio>();
            }
            return checkWhole(input, *audio, log);
        }
        if (token == "music") {
            if (!audio) {
                audio = std::make_unique<OmbrixTest::DiskAudio>();
            }
            return checkMusic(input, *audio, log);
        }
        // Any remaining token without an '@' is an image token; its options are split in
        // checkImage.
        if (token.find('@') == std::string::npos) {
            return checkImage(input, token, log);
        }
        const auto [kind, sizes] = sizedToken(token);
        if (kind == "glyphs" || kind == "windows-glyphs") {
            return checkGlyphs(input, sizes,
                               kind == "glyphs" ? CharacterMap::FreeTypes : CharacterMap::Windows,
                               gl, log);
        }
        if (kind == "refused-or-draws") {
            return checkRefusedOrDraws(input, sizes, gl, log);
        }
        if (kind == "strike-error") {
            return checkStrikeError(input, sizes, log);
        }
        if (kind == "colour") {
            return checkColour(input, sizes, gl, log);
        }
        return checkSizeError(input, sizes, log);
    }

    // Every check that draws uses this one shared context.
    GlContext& gl = GlContext::get();
    LogCapture log;
    std::unique_ptr<OmbrixTest::DiskAudio> audio;
};

TEST_P(RealWorldFiles, LoadAsTheirRowsExpect) {
    const std::vector<Input> inputs = inputsOf(GetParam());
    const std::vector<std::string> all = groups();
    // Numbered so that the table keeps the manifest's order.
    std::ostringstream name;
    name.width(2);
    name.fill('0');
    // The group's index in the manifest, padded to two digits, so the third group is written as
    // "02-" followed by its name.
    name << std::distance(all.begin(), std::find(all.begin(), all.end(), GetParam()));
    Results results(name.str() + "-" + GetParam());

    // Every line is begun before any check runs. Then checks[i] is paired with lines[i], and they
    // are ended in the same order. The pointers stay valid because inputs is not changed after
    // this point.
    std::vector<std::pair<const Input*, std::string>> checks;
    std::vector<Results::Line> lines;
    for (const Input& input : inputs) {
        for (const auto& token : input.row.expected) {
            checks.emplace_back(&input, token);
            lines.push_back({input.row.group, input.row.package, input.row.pattern, input.file,
                             input.row.note, describe(token)});
            results.begin(lines.back());
        }
    }
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto& [input, token] = checks[i];
        const Outcome outcome = check(*input, token);
        results.end(lines[i], outcome.asExpected, outcome.seen);
        EXPECT_TRUE(outcome.asExpected) << input->row.package << " " << input->file << ": expected "
                                        << lines[i].expected << ", seen " << outcome.seen;
    }
}

// One instance per group, named by the group name. groups() runs when the test binary starts, so
// an unreadable manifest throws then. GoogleTest accepts only letters, digits and underscores in
// these names, so the group names must keep to them.
INSTANTIATE_TEST_SUITE_P(Debian, RealWorldFiles, ::testing::ValuesIn(groups()),
                         [](const auto& info) { return info.param; });

} // namespace
