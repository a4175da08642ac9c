/*
 * Reads the whitespace-separated manifest into rows and maps each group's rows onto the files
 * fetched under the cache folder. readManifest is the only parser; groups and inputsOf each
 * re-read the file on every call and share no state. Within one group, inputsOf expands each row's
 * glob pattern in manifest order and gives every file to the first row that matches it, so a
 * later, broader pattern only picks up what earlier rows left.
 */
#include "realworld/Manifest.hpp"

#include <glob.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace OmbrixTest::RealWorld {
namespace {

// All fetched files of a package that match a pattern, relative to the package's folder.
std::vector<std::string> expand(const Row& row) {
    const std::string folder = cacheDir() + "/files/" + row.package + "/";
    glob_t found{};
    std::vector<std::string> files;
    // A non-zero return, no match included, leaves files empty; globfree runs on every path
    // because glob may have filled found even when it fails.
    if (glob((folder + row.pattern).c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            // glob returns paths that begin with folder, so cutting folder.size() characters
            // leaves the path relative to the package: a match "D/files/pkg/a/b.png" under folder
            // "D/files/pkg/" becomes "a/b.png".
            files.emplace_back(std::string(found.gl_pathv[i]).substr(folder.size()));
        }
    }
    globfree(&found);
    return files;
}

} // namespace

std::string cacheDir() {
    return OMBRIX_REALWORLD_DIR;
}

std::string manifestPath() {
    return OMBRIX_REALWORLD_MANIFEST;
}

std::string resultsDir() {
    return OMBRIX_REALWORLD_RESULTS;
}

std::vector<Row> readManifest() {
    std::ifstream in(manifestPath());
    if (!in) {
        throw std::runtime_error("cannot read " + manifestPath());
    }
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        Row row;
        // Everything from the first '#' is the note, with leading spaces and further '#' skipped:
        // "g p *.png exact  ## odd file" gives the note "odd file". The line is then cut at the
        // '#' before its words are parsed.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            const auto start = line.find_first_not_of(" #", hash);
            row.note = start == std::string::npos ? "" : line.substr(start);
            line.erase(hash);
        }
        std::istringstream words(line);
        // Blank and comment-only lines have no first word and are skipped.
        if (!(words >> row.group)) {
            continue;
        }
        // A missing package or pattern leaves that field empty; only a row with no expectation
        // tokens at all is rejected.
        words >> row.package >> row.pattern;
        for (std::string token; words >> token;) {
            row.expected.push_back(token);
        }
        if (row.expected.empty()) {
            throw std::runtime_error("manifest row without an expectation: " + line);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> groups() {
    std::vector<std::string> names;
    for (const Row& row : readManifest()) {
        // The linear search keeps each group at the position where it first appears.
        if (std::find(names.begin(), names.end(), row.group) == names.end()) {
            names.push_back(row.group);
        }
    }
    return names;
}

std::vector<Input> inputsOf(const std::string& group) {
    std::vector<Input> inputs;
    std::set<std::string> claimed;
    for (const Row& row : readManifest()) {
        if (row.group != group) {
            continue;
        }
        const std::vector<std::string> files = expand(row);
        // A row that matches nothing still yields one input, with an empty path, so its
        // expectations are reported and fail instead of vanishing.
        if (files.empty()) {
            inputs.push_back({row, row.pattern, ""});
        }
        for (const std::string& file : files) {
            // The key is package/file, so a file matched by two rows of the group is checked only
            // under the first of them.
            if (claimed.insert(row.package + "/" + file).second) {
                inputs.push_back({row, file, cacheDir() + "/files/" + row.package + "/" + file});
            }
        }
    }
    return inputs;
}

} // namespace OmbrixTest::RealWorld
