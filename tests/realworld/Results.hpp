#pragma once

#include <fstream>
#include <string>

namespace OmbrixTest::RealWorld {

/// What one ctest test saw, one line per input and expectation, for
/// tools/reliability/realworld-table.sh. A line saying the outcome is unknown goes out before each
/// check, so that a check which crashes or hangs until ctest's timeout still leaves its row in the
/// table.
class Results {
public:
    /// Starts the file `name`.tsv afresh in the results folder.
    explicit Results(const std::string& name);

    struct Line {
        std::string group;
        std::string package;
        std::string pattern;
        std::string input;
        std::string note;
        std::string expected;
    };

    void begin(const Line& line);
    void end(const Line& line, bool asExpected, const std::string& seen);

private:
    void write(const Line& line, const std::string& verdict, const std::string& seen);

    std::ofstream out;
};

/// Ends the process when its resident set passes `limitBytes`: a loader that reads an endless
/// device must not take the shared machine's memory while it waits for ctest's timeout.
void guardMemory(long long limitBytes);

} // namespace OmbrixTest::RealWorld
