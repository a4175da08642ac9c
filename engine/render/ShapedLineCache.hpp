#pragma once

#include "engine/render/TextShaper.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ombrix::detail {

/// The lines a font shaped last, by their text, so that text drawn every frame is shaped once:
/// shaping costs far more than looking a string up. The least recently used text goes first
/// once `capacity` texts or maxGlyphs glyphs and lines are kept; texts longer than maxBytes are
/// never kept, and their lines go with the next call. Keeps the font's chain of faces too. Both
/// hold for one generation of the fonts' chains.
class ShapedLineCache {
public:
    using Lines = std::vector<ShapedLine>;
    using Shape = std::function<Lines(std::string_view)>;
    using Faces = std::vector<const FontFace*>;

    static constexpr std::size_t maxBytes = 1024;
    /// A few MB: the glyphs of 256 texts of maxBytes ASCII. One character may shape into many
    /// glyphs, so the texts' length alone bounds nothing.
    static constexpr std::size_t maxGlyphs = 256 * maxBytes;

    explicit ShapedLineCache(std::size_t capacity) : capacity(capacity) {}
    ShapedLineCache(const ShapedLineCache&) = delete;
    ShapedLineCache& operator=(const ShapedLineCache&) = delete;

    /// The lines of `utf8`, from `shape` unless kept since the last call with the same
    /// `generation`; a new generation forgets every text kept.
    const Lines& get(std::string_view utf8, std::uint64_t generation, const Shape& shape);
    /// The font's chain, from `collect` once a generation.
    const Faces& chain(std::uint64_t generation, const std::function<Faces()>& collect);

    /// Texts shaped through this cache so far.
    [[nodiscard]] std::uint64_t getMisses() const { return misses; }
    /// Glyphs and lines of the texts kept.
    [[nodiscard]] std::size_t getKeptGlyphs() const { return keptGlyphs; }
    /// What the kept texts and lines take, in bytes of their buffers.
    [[nodiscard]] std::size_t getKeptBytes() const;

private:
    using Entry = std::pair<std::string, Lines>;

    void renew(std::uint64_t generation);
    static std::size_t glyphsOf(const Lines& lines);
    void dropOldest();

    std::size_t capacity;
    std::uint64_t current = 0;
    Faces faces;
    std::uint64_t misses = 0;
    std::size_t keptGlyphs = 0;
    // Most recently used first; the index's keys view the entries' strings.
    std::list<Entry> entries;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    // The lines of a text too long to keep, valid until the next call.
    Lines uncached;
};

} // namespace Ombrix::detail
