#pragma once

#include <string>
#include <vector>

namespace OmbrixTest::RealWorld {

/// The folder tools/reliability/fetch-realworld.sh fills, the manifest and where results go (set by
/// CMake).
std::string cacheDir();
std::string manifestPath();
std::string resultsDir();

/// One row of tests/realworld/inputs.txt.
struct Row {
    std::string group;
    std::string package;
    std::string pattern;
    std::vector<std::string> expected; // one token per outcome set, e.g. "within:2|unreadable"
    std::string note;
};

/// One fetched file and the row it falls under.
struct Input {
    Row row;
    std::string file; // inside the package, e.g. "contrib/pngsuite/basn2c08.png"
    std::string path; // where it lies now; empty when nothing fetched matches the row
};

/// Every row of the manifest, in order; throws when it cannot be read or a row is malformed.
[[nodiscard]] std::vector<Row> readManifest();
/// The groups of the manifest, in the order they first appear.
[[nodiscard]] std::vector<std::string> groups();
/// The fetched files of one group, each under the first row whose pattern matches it, and the
/// rows that match nothing.
[[nodiscard]] std::vector<Input> inputsOf(const std::string& group);

} // namespace OmbrixTest::RealWorld
