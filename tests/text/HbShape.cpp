/*
 * Shapes text by running the hb-shape tool through a shell pipe and parsing its JSON glyph list.
 * Each glyph goes onto line at a position relative to pen, and pen then advances. The caller's pen
 * carries across calls, so successive runs are laid end to end.
 */
#include "text/HbShape.hpp"

#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>

namespace OmbrixTest {
namespace {

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

// Wraps text in single quotes for the shell; an embedded quote becomes '\'' (close, escaped quote,
// reopen).
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

void hbShape(const std::string& font, int pixels, const std::string& text,
             const std::string& direction, std::vector<OracleGlyph>& line, std::int64_t& pen) {
    // The size goes in as pixels * 64, so the offsets and advances read below come in the same
    // 64ths of a pixel.
    std::string command = "hb-shape --font-funcs=ft --output-format=json --no-glyph-names "
                          "--font-size=" +
                          std::to_string(pixels * 64);
    if (!direction.empty()) {
        command += " --direction=" + direction;
    }
    command += " " + quoted(font) + " " + quoted(text);
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    char chunk[4096];
    while (const std::size_t read = fread(chunk, 1, sizeof(chunk), pipe.get())) {
        output.append(chunk, read);
    }
    // The pattern needs --no-glyph-names, which makes g a number, and the fields in exactly this
    // order.
    const std::regex glyph(
        R"(\{"g":(\d+),"cl":\d+,"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":-?\d+\})");
    const std::size_t before = line.size();
    for (auto match = std::sregex_iterator(output.begin(), output.end(), glyph);
         match != std::sregex_iterator(); ++match) {
        line.push_back({static_cast<unsigned int>(std::stoul((*match)[1])),
                        pen + std::stoi((*match)[2]), -std::stoi((*match)[3])});
        pen += std::stoi((*match)[4]);
    }
    // Empty text may give no glyphs; non-empty text that gives none means the tool failed or its
    // output did not match.
    if (line.size() == before && !text.empty()) {
        throw std::runtime_error("no glyphs from " + command + ": " + output);
    }
}

} // namespace OmbrixTest
