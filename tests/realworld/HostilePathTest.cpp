// Paths no loader should open, given to all three loaders: each must log its own Error line and
// return an empty result at once. One ctest test per path and loader, so that a loader that
// blocks (a pipe without a writer) or reads for ever (/dev/zero) fails by ctest's timeout alone.

#include "realworld/Manifest.hpp"
#include "realworld/Outcome.hpp"
#include "realworld/Results.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/TextureProbe.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Texture.hpp>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace OmbrixTest::RealWorld;
using OmbrixTest::LogCapture;

// 2 << 30 bytes, 2 GiB, given once per suite to guardMemory.
constexpr long long memoryLimit = 2LL << 30;

// `path` builds the hostile path from the loader's file extension; `loads` is true only where a
// real file lies behind the odd name.
struct HostilePath {
    const char* name;
    const char* description;
    std::string (*path)(const std::string& extension);
    bool loads;
};

std::string hostile(const std::string& name) {
    return cacheDir() + "/hostile/" + name;
}

std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

// Made by tools/reliability/fetch-realworld.sh, except the devices and the two names too long to
// exist.
const HostilePath paths[] = {
    {"missing", "missing file", [](const std::string& ext) { return hostile("missing" + ext); },
     false},
    {"folder", "a directory", [](const std::string&) { return hostile("folder"); }, false},
    {"fifo", "named pipe without a writer", [](const std::string&) { return hostile("pipe"); },
     false},
    {"devzero", "/dev/zero", [](const std::string&) { return std::string("/dev/zero"); }, false},
    {"devnull", "/dev/null", [](const std::string&) { return std::string("/dev/null"); }, false},
    {"dangling", "link to nothing", [](const std::string&) { return hostile("dangling"); }, false},
    {"loop", "links in a loop", [](const std::string&) { return hostile("loop-a"); }, false},
    {"longname", "file name of 300 bytes",
     [](const std::string& ext) { return hostile(repeated("n", 300) + ext); }, false},
    {"longpath", "path of 5,000 bytes",
     [](const std::string& ext) { return hostile(repeated("deep/", 1000) + "file" + ext); }, false},
    {"unicode", "copy of a real file under a name with spaces and non-ASCII letters",
     [](const std::string& ext) { return hostile("dossier avec espaces/Ünïcødé ☃ файл" + ext); },
     true},
};

// Whether the log holds one line: `start`, then ". Reason: " and a reason.
bool refusedWithReason(const LogCapture& log, const std::string& start) {
    // Exactly one logged line, starting with the prefix and ". Reason: ", with at least one
    // character of reason after it.
    const std::string reason = start + ". Reason: ";
    const auto lines = log.lines();
    return lines.size() == 1 && lines[0].compare(0, reason.size(), reason) == 0 &&
           lines[0].size() > reason.size();
}

Outcome loadTexture(const std::string& path, bool loads, LogCapture& log) {
    std::shared_ptr<Ombrix::Texture> texture;
    const GLuint kept =
        OmbrixTest::TextureProbe::namesKeptBy([&] { texture = Ombrix::Texture::load(path); });
    if (texture) {
        // A load counts as expected only where the path should load and nothing was logged.
        return {loads && log.lines().empty(), "loads " + std::to_string(texture->getWidth()) +
                                                  " x " + std::to_string(texture->getHeight())};
    }
    const bool refused = refusedWithReason(log, "[ERROR] Unable to load texture: " + path);
    return {!loads && refused && kept == 0, "refused: " + logged(log, path)};
}

Outcome loadFont(const std::string& path, bool loads, LogCapture& log) {
    const std::string prefix = "[ERROR] Error loading font file: ";
    std::shared_ptr<Ombrix::FreeTypeFont> font;
    const GLuint kept =
        OmbrixTest::TextureProbe::namesKeptBy([&] { font = Ombrix::FreeTypeFont::load(path, 24); });
    const auto lines = log.lines();
    if (font) {
        return {loads && lines.empty(), "loads"};
    }
    // Only the prefix is checked: the rest of a font's line is FreeType's own text, with no ".
    // Reason: " part.
    const bool refused = lines.size() == 1 && lines[0].compare(0, prefix.size(), prefix) == 0;
    return {!loads && refused && kept == 0, "refused: " + logged(log, path)};
}

Outcome loadShader(const std::string& path, bool loads, LogCapture& log) {
    Ombrix::Shader shader;
    // Compiled as a vertex shader, to match the .vert file copied under the Unicode name.
    if (shader.loadFromFile(GL_VERTEX_SHADER, path)) {
        return {loads && log.lines().empty(), "compiles"};
    }
    const bool refused = refusedWithReason(log, "[ERROR] Error loading shader: " + path);
    return {!loads && refused, "refused: " + logged(log, path)};
}

struct LoaderCase {
    const char* name;
    const char* call;
    const char* extension; // of the real file copied under the hostile name
    // Text for the results' expected column, not matched against the log.
    const char* refusal;   // P stands for the path
    Outcome (*load)(const std::string& path, bool loads, LogCapture& log);
};

const LoaderCase loaders[] = {
    {"Texture", "Texture::load", ".png", "Unable to load texture: P. Reason: R", loadTexture},
    {"FreeTypeFont", "FreeTypeFont::load", ".ttf", "Error loading font file: FreeType's text",
     loadFont},
    {"Shader", "Shader::loadFromFile", ".vert", "Error loading shader: P. Reason: R", loadShader},
};

class HostilePaths : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    // Once for the whole suite, before the first of its tests.
    static void SetUpTestSuite() { guardMemory(memoryLimit); }

    OmbrixTest::GlContext& gl = OmbrixTest::GlContext::get();
    LogCapture log;
};

TEST_P(HostilePaths, AreRefusedWithTheLoadersErrorLine) {
    const auto [pathIndex, loaderIndex] = GetParam();
    const HostilePath& hostilePath = paths[pathIndex];
    const LoaderCase& loader = loaders[loaderIndex];
    const std::string path = hostilePath.path(loader.extension);

    // 10 + index keeps every path number at two digits, e.g. path 3 with the shader gives
    // "99-hostile-13-Shader".
    Results results("99-hostile-" + std::to_string(10 + pathIndex) + "-" + loader.name);
    const Results::Line line{
        "hostile",   "",
        "",          hostilePath.description,
        loader.call, hostilePath.loads ? "loads" : std::string("refused: ") + loader.refusal};
    results.begin(line);
    // Emptied just before the load, so only the lines this loader logs are judged.
    log.clear();
    const Outcome outcome = loader.load(path, hostilePath.loads, log);
    results.end(line, outcome.asExpected, outcome.seen);
    EXPECT_TRUE(outcome.asExpected) << hostilePath.description << " to " << loader.call
                                    << ": expected " << line.expected << ", seen " << outcome.seen;
}

// Every path with every loader: 10 × 3 = 30 tests, named like "fifo_Shader", each with its own
// ctest timeout.
INSTANTIATE_TEST_SUITE_P(Paths, HostilePaths,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(paths))),
                                            ::testing::Range(0,
                                                             static_cast<int>(std::size(loaders)))),
                         [](const auto& info) {
                             return std::string(paths[std::get<0>(info.param)].name) + "_" +
                                    loaders[std::get<1>(info.param)].name;
                         });

} // namespace
