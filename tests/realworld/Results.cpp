/*
 * Each test gets its own tab-separated table in the results folder, one row per call. begin writes
 * a row marked "no", with a note that the test ended first, before a check runs. end then appends
 * a second row for the same Line with the real verdict and what was seen. guardMemory runs
 * separately: it starts a detached thread that polls /proc/self/statm every 20 ms and ends the
 * process once the resident set passes the limit.
 */
#include "realworld/Results.hpp"

#include "realworld/Manifest.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace OmbrixTest::RealWorld {

Results::Results(const std::string& name) {
    std::filesystem::create_directories(resultsDir());
    // trunc empties any table left by an earlier run, so only this run's rows are in the file.
    out.open(resultsDir() + "/" + name + ".tsv", std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write the results of " + name);
    }
}

void Results::begin(const Line& line) {
    write(line, "no", "no result: the test ended first (crash, memory guard or ctest timeout)");
}

void Results::end(const Line& line, bool asExpected, const std::string& seen) {
    write(line, asExpected ? "yes" : "no", seen);
}

void Results::write(const Line& line, const std::string& verdict, const std::string& seen) {
    const std::string fields[] = {line.group, line.package,  line.pattern, line.input,
                                  line.note,  line.expected, verdict,      seen};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        std::string field = fields[i];
        // Compile logs span lines; a row of the table cannot.
        std::replace_if(
            field.begin(), field.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
        out << (i == 0 ? "" : "\t") << field;
    }
    // endl flushes each row, so the row from begin is already in the file if the process dies
    // during the check.
    out << std::endl;
}

void guardMemory(long long limitBytes) {
    std::thread([limitBytes] {
        const long long page = sysconf(_SC_PAGESIZE);
        for (;;) {
            long long size = 0;
            long long resident = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                // If statm cannot be parsed, resident is reset to 0, so this pass never stops the
                // process.
                if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2) {
                    resident = 0;
                }
                std::fclose(statm);
            }
            // statm counts pages. For example, 25600 resident pages of 4096 bytes is 100 MiB,
            // which is compared with limitBytes.
            if (resident * page > limitBytes) {
                std::fprintf(stderr, "memory guard: resident set passed %lld MB, stopping\n",
                             limitBytes >> 20);
                // _Exit ends the process at once with status 1 and runs no destructors or atexit
                // handlers.
                std::_Exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }).detach();
}

} // namespace OmbrixTest::RealWorld
