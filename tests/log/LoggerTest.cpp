/*
 * Checks what FileLogger puts on disk: each line is a ten-character "[HH:MM:SS]" local-time stamp,
 * the level's tag and the message, then one line feed. Each test gets a fresh temporary folder
 * from the fixture and reads the file back with readFile while the logger is still open, so the
 * tests rely on every line being written out before log() returns. Further tests cover opening
 * (truncation, unopenable paths), named pipes with and without a reader, threads logging at once,
 * and the tag that levelTag gives each level, in range or not.
 */
#include "support/TempDir.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/log/FileLogger.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Ombrix::FileLogger;
using Ombrix::LogLevel;
using OmbrixTest::readFile;

// The local-time stamps of every second from `before` to `after`.
std::set<std::string> stampsBetween(std::time_t before, std::time_t after) {
    // A set rather than one value, because the clock may pass a second boundary between `before`
    // and `after`; the range is inclusive, so before == after still gives one stamp.
    std::set<std::string> stamps;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &t);
#else
        localtime_r(&t, &local);
#endif
        // "[HH:MM:SS]" is 10 characters plus the terminating NUL, so 16 leaves room.
        char text[16];
        std::strftime(text, sizeof text, "[%H:%M:%S]", &local);
        stamps.insert(text);
    }
    return stamps;
}

bool looksLikeStamp(const std::string& stamp) {
    // Hours 00 to 23, minutes and seconds 00 to 59; a function-local static, so it is built once
    // even when several threads call this at the same time.
    static const std::regex shape(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\])");
    return std::regex_match(stamp, shape);
}

class FileLoggerTest : public ::testing::Test {
protected:
    // Declared before `dir` and `path`, which are built from it, because members are initialised
    // in declaration order.
    const OmbrixTest::TempDir temp;
    const std::filesystem::path& dir = temp.get();
    const std::filesystem::path path = dir / "test.log";
};

TEST_F(FileLoggerTest, LineIsStampTagMessageAndOneLineFeed) {
    FileLogger logger(path.string());
    logger.log(Ombrix::Info, "Demo Game initialized.");
    const std::string text = readFile(path);
    EXPECT_TRUE(std::regex_match(
        text,
        std::regex(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\]\[INFO\] Demo Game initialized\.\n)")))
        << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(FileLoggerTest, EveryLineIsOnDiskBeforeLogReturns) {
    FileLogger logger(path.string());
    logger.log(Ombrix::Error, "first");
    // The stamp takes 10 characters; the first line is 10 + 14 = 24 long, so the second stamp
    // starts at 24 and its tag at 34.
    EXPECT_EQ(readFile(path).substr(10), "[ERROR] first\n");
    logger.log(Ombrix::Fatal, "second");
    EXPECT_EQ(readFile(path).substr(34), "[FATAL] second\n");
}

TEST_F(FileLoggerTest, StampIsTheCurrentLocalTime) {
    FileLogger logger(path.string());
    const std::time_t before = std::time(nullptr);
    logger.log(Ombrix::Info, "now");
    const std::time_t after = std::time(nullptr);
    const std::string stamp = readFile(path).substr(0, 10);
    // Exactly one match: the stamp read back lies in the window of seconds that log() was called
    // within.
    EXPECT_EQ(stampsBetween(before, after).count(stamp), 1u) << stamp;
}

TEST_F(FileLoggerTest, StampFollowsTheClockFromLineToLine) {
    FileLogger logger(path.string());
    std::vector<std::set<std::string>> expected;
    for (int line = 0; line < 2; ++line) {
        if (line > 0) {
            // Over one second, so the two lines cannot fall in the same second and their stamps
            // must differ.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        const std::time_t before = std::time(nullptr);
        logger.log(Ombrix::Info, "tick");
        expected.push_back(stampsBetween(before, std::time(nullptr)));
    }
    std::istringstream lines(readFile(path));
    std::vector<std::string> stamps;
    for (std::string line; std::getline(lines, line);) {
        stamps.push_back(line.substr(0, 10));
    }
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_NE(stamps[0], stamps[1]);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_EQ(expected[i].count(stamps[i]), 1u) << "line " << i << ": " << stamps[i];
    }
}

// Taking a stamp directly, outside log(), while other threads log and take theirs.
TEST_F(FileLoggerTest, StampCanBeTakenFromAnyThread) {
    FileLogger logger(path.string());
    std::atomic<int> malformed{0};
    // Three of these run (two threads and the calling thread) alongside one logging thread;
    // malformed stamps are counted atomically and checked once all threads have joined.
    const auto take = [&] {
        for (int i = 0; i < 20000; ++i) {
            if (!looksLikeStamp(logger.timestamp())) {
                ++malformed;
            }
        }
    };
    const auto log = [&] {
        for (int i = 0; i < 2000; ++i) {
            logger.log(Ombrix::Info, "line");
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(take);
    threads.emplace_back(take);
    threads.emplace_back(log);
    take();
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(malformed, 0);
}

TEST_F(FileLoggerTest, MessagesAreWrittenUnchanged) {
    FileLogger logger(path.string());
    logger.log(Ombrix::Info, "");
    logger.log(Ombrix::Error, "Compile log: 0:1(1): error\n0:2(1): error");
    const std::string text = readFile(path);
    // The first line is a 10-character stamp plus "[INFO] \n", 18 in all, so the second stamp
    // occupies characters 18 to 27; the message's own line feed stays as it is, with no stamp or
    // tag added after it.
    const std::string expected =
        "[INFO] \n" + text.substr(18, 10) + "[ERROR] Compile log: 0:1(1): error\n0:2(1): error\n";
    EXPECT_EQ(text.substr(10), expected);
}

TEST_F(FileLoggerTest, OpeningTruncatesAnExistingFile) {
    OmbrixTest::writeFile(path, "a previous run\n");
    FileLogger logger(path.string());
    // The file is emptied by construction alone, before anything is logged.
    EXPECT_EQ(readFile(path), "");
}

TEST_F(FileLoggerTest, UnopenablePathThrowsWithTheLoggerMessage) {
    std::vector<const char*> names = {"directory"};
    std::filesystem::create_directory(dir / "directory");
    // A named pipe nobody reads would block the opening for ever. Linux only: Windows has no
    // named pipes in its file system (mkfifo).
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    names.push_back("pipe");
#endif
    for (const char* name : names) {
        SCOPED_TRACE(name);
        try {
            FileLogger logger((dir / name).string());
            // Reached only if the constructor returned, which for these paths is itself the
            // failure.
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "LOGGER: Unable to open an output stream.");
        }
    }
}

// Linux only: Windows has no named pipes in its file system (mkfifo), and no SIGPIPE.
#ifndef _WIN32
// As with `mkfifo ombrix.log; cat ombrix.log &` before the program starts.
TEST_F(FileLoggerTest, NamedPipeWithAReaderCarriesEveryLine) {
    const auto pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // O_NONBLOCK lets this open succeed without waiting for a writer, so the logger's open
    // afterwards finds a reader present.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::unique_ptr<FileLogger> logger;
    try {
        logger = std::make_unique<FileLogger>(pipe.string());
    } catch (const std::runtime_error& error) {
        ::close(reader);
        // FAIL returns from the test, so the reader is closed first.
        FAIL() << error.what();
    }

    // More than the pipe holds at once, so the reader drains it while lines are written.
    constexpr int lineCount = 3000;
    std::string received;
    std::thread cat([reader, &received] {
        ::fcntl(reader, F_SETFL, 0);
        std::array<char, 4096> buffer{};
        for (ssize_t got; (got = ::read(reader, buffer.data(), buffer.size())) > 0;) {
            received.append(buffer.data(), static_cast<std::size_t>(got));
        }
    });
    for (int i = 0; i < lineCount; ++i) {
        // Each line is 10 + 7 + 64 + 1 = 82 bytes, 246,000 bytes over the 3000 lines.
        logger->log(Ombrix::Info, std::string(64, 'p'));
    }
    logger.reset(); // the reader's end of file
    cat.join();
    ::close(reader);

    std::istringstream lines(received);
    const std::regex shape(R"(\[\d\d:\d\d:\d\d\]\[INFO\] p{64})");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_TRUE(std::regex_match(line, shape)) << "line " << count << ": " << line;
    }
    EXPECT_EQ(count, lineCount);
}

TEST_F(FileLoggerTest, ReaderLeavingThePipeCostsLinesNotTheProcess) {
    const auto pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FileLogger logger(pipe.string());
    logger.log(Ombrix::Info, "read");
    std::array<char, 64> buffer{};
    // Proves the first line reached the pipe before the reader leaves.
    EXPECT_GT(::read(reader, buffer.data(), buffer.size()), 0);
    ::close(reader);

    // With SIGPIPE's default action the first of these would end the test program.
    logger.log(Ombrix::Info, "lost");
    logger.log(Ombrix::Info, "lost too");

    // log() must not leave SIGPIPE blocked in this thread's mask, nor leave one pending that would
    // be delivered once it is unblocked.
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGPIPE), 0) << "the thread's signal mask was not given back";
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
}
#endif

TEST_F(FileLoggerTest, TwoThreadsNeverMixALine) {
    constexpr int linesPerThread = 5000;
    {
        FileLogger logger(path.string());
        auto writer = [&logger](char letter) {
            const std::string message(64, letter);
            for (int i = 0; i < linesPerThread; ++i) {
                logger.log(Ombrix::Info, message);
            }
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
    }
    std::istringstream lines(readFile(path));
    // Any line holding letters from both threads, or cut short, fails the match.
    const std::regex shape(R"(\[\d\d:\d\d:\d\d\]\[INFO\] (a{64}|b{64}))");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_TRUE(std::regex_match(line, shape)) << "line " << count << ": " << line;
    }
    EXPECT_EQ(count, 2 * linesPerThread);
}

struct TagCase {
    int level;
    const char* tag;
};

class LevelTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(LevelTagTest, LevelGivesItsTag) {
    EXPECT_EQ(Ombrix::Logger::levelTag(GetParam().level), GetParam().tag);
}

// Levels 0 to 5 have their own tags; 6 and anything beyond either end read as unknown.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelTagTest,
                         ::testing::Values(TagCase{0, " "}, TagCase{1, "[INFO] "},
                                           TagCase{2, "[WARNING] "}, TagCase{3, "[DEBUG] "},
                                           TagCase{4, "[ERROR] "}, TagCase{5, "[FATAL] "},
                                           TagCase{6, "[UNKNOWN] "}, TagCase{100, "[UNKNOWN] "},
                                           TagCase{-1, "[UNKNOWN] "}));

TEST_F(FileLoggerTest, OutOfRangeLevelIsLoggedAsUnknown) {
    FileLogger logger(path.string());
    logger.log(static_cast<LogLevel>(-1), "odd");
    logger.log(Ombrix::Plain, "plain");
    const std::string text = readFile(path);
    // "[UNKNOWN] odd\n" is 14 characters, so the whole first line is 24 and the second line's text
    // starts at 34.
    EXPECT_EQ(text.substr(10, 14), "[UNKNOWN] odd\n");
    EXPECT_EQ(text.substr(34), " plain\n");
}

} // namespace
