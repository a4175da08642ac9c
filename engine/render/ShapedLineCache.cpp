#include "engine/render/ShapedLineCache.hpp"

namespace Ombrix::detail {

const ShapedLineCache::Lines& ShapedLineCache::get(std::string_view utf8, std::uint64_t generation,
                                                   const Shape& shape) {
    renew(generation);
    if (const auto found = index.find(utf8); found != index.end()) {
        entries.splice(entries.begin(), entries, found->second);
        return found->second->second;
    }
    ++misses;
    if (utf8.size() > maxBytes || capacity == 0) {
        uncached = shape(utf8);
        return uncached;
    }
    if (entries.size() == capacity) {
        index.erase(entries.back().first);
        entries.pop_back();
    }
    entries.emplace_front(std::string(utf8), shape(utf8));
    index.emplace(entries.front().first, entries.begin());
    return entries.front().second;
}

const ShapedLineCache::Faces& ShapedLineCache::chain(std::uint64_t generation,
                                                     const std::function<Faces()>& collect) {
    renew(generation);
    if (faces.empty()) {
        faces = collect();
    }
    return faces;
}

void ShapedLineCache::renew(std::uint64_t generation) {
    if (generation != current) {
        index.clear();
        entries.clear();
        faces.clear();
        current = generation;
    }
}

} // namespace Ombrix::detail
