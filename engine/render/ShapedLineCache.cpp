/*
 * Keeps shaped lines per text in a most-recently-used list with a hash index whose keys view the
 * list's own strings, bounded by a count of texts and a total of glyphs plus lines. Both get and
 * chain call renew first, so nothing kept outlives the generation it was made under. Text that is
 * too long or too large goes into the single uncached slot, which the next get call empties.
 */
#include "engine/render/ShapedLineCache.hpp"

namespace Ombrix::detail {

const ShapedLineCache::Lines& ShapedLineCache::get(std::string_view utf8, std::uint64_t generation,
                                                   const Shape& shape) {
    // Must come before the lookup, or a text shaped under an older generation of chains would be
    // returned.
    renew(generation);
    // A long text's lines last until this call: only what is drawn or measured now stays.
    Lines().swap(uncached);
    if (const auto found = index.find(utf8); found != index.end()) {
        // Splicing moves the node to the front without copying it, so the index's iterators and
        // the string views used as its keys stay valid.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->second;
    }
    ++misses;
    Lines lines = shape(utf8);
    const std::size_t glyphs = glyphsOf(lines);
    // A capacity of 0 sends every text here, so each call shapes again.
    if (utf8.size() > maxBytes || capacity == 0 || glyphs > maxGlyphs) {
        uncached = std::move(lines);
        return uncached;
    }
    // Since a kept text has at most maxGlyphs, emptying the list always meets both bounds, and the
    // empty check ends the loop.
    while (!entries.empty() && (entries.size() == capacity || keptGlyphs + glyphs > maxGlyphs)) {
        dropOldest();
    }
    entries.emplace_front(std::string(utf8), std::move(lines));
    // The key views the list's copy of the text, not the caller's utf8, which may not outlive this
    // call.
    index.emplace(entries.front().first, entries.begin());
    keptGlyphs += glyphs;
    return entries.front().second;
}

const ShapedLineCache::Faces& ShapedLineCache::chain(std::uint64_t generation,
                                                     const std::function<Faces()>& collect) {
    renew(generation);
    // An empty chain counts as not collected yet, so collect is called again.
    if (faces.empty()) {
        faces = collect();
    }
    return faces;
}

std::size_t ShapedLineCache::getKeptBytes() const {
    const auto bytesOf = [](const Lines& lines) {
        // Counts the capacity of each buffer, not only its size, since reserved room takes memory
        // too.
        std::size_t bytes = lines.capacity() * sizeof(ShapedLine);
        for (const ShapedLine& line : lines) {
            bytes += line.glyphs.capacity() * sizeof(ShapedGlyph);
        }
        return bytes;
    };
    std::size_t bytes = bytesOf(uncached);
    for (const Entry& entry : entries) {
        bytes += entry.first.capacity() + bytesOf(entry.second);
    }
    return bytes;
}

void ShapedLineCache::renew(std::uint64_t generation) {
    if (generation != current) {
        index.clear();
        entries.clear();
        faces.clear();
        keptGlyphs = 0;
        current = generation;
    }
}

std::size_t ShapedLineCache::glyphsOf(const Lines& lines) {
    // Each line counts as one besides its glyphs: two lines of 5 glyphs give 12.
    std::size_t glyphs = lines.size();
    for (const ShapedLine& line : lines) {
        glyphs += line.glyphs.size();
    }
    return glyphs;
}

void ShapedLineCache::dropOldest() {
    keptGlyphs -= glyphsOf(entries.back().second);
    // The index must go before pop_back, as its key views the entry's string.
    index.erase(entries.back().first);
    entries.pop_back();
}

} // namespace Ombrix::detail
