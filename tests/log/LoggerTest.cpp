#include "engine/log/FileLogger.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("ombrix-logger-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = dir / "test.log";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::filesystem::path path;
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
    std::set<std::string> expected;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &t);
#else
        localtime_r(&t, &local);
#endif
        char text[16];
        std::strftime(text, sizeof text, "[%H:%M:%S]", &local);
        expected.insert(text);
    }
    EXPECT_EQ(expected.count(stamp), 1u) << stamp;
}

TEST_F(FileLoggerTest, MessagesAreWrittenUnchanged) {
    FileLogger logger(path.string());
    logger.log(Ombrix::Info, "");
    logger.log(Ombrix::Error, "Compile log: 0:1(1): error\n0:2(1): error");
    const std::string text = readFile(path);
    const std::string expected =
        "[INFO] \n" + text.substr(18, 10) + "[ERROR] Compile log: 0:1(1): error\n0:2(1): error\n";
    EXPECT_EQ(text.substr(10), expected);
}

TEST_F(FileLoggerTest, OpeningTruncatesAnExistingFile) {
    {
        std::ofstream old(path);
        old << "a previous run\n";
    }
    FileLogger logger(path.string());
    EXPECT_EQ(readFile(path), "");
}

// A named pipe without a reader would block the opening for ever. Windows has no named pipes
// in its file system, so there only the directory is tried.
TEST_F(FileLoggerTest, UnopenablePathThrowsWithTheLoggerMessage) {
    std::vector<const char*> names = {"directory"};
    std::filesystem::create_directory(dir / "directory");
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    names.push_back("pipe");
#endif
    for (const char* name : names) {
        SCOPED_TRACE(name);
        try {
            FileLogger logger((dir / name).string());
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "LOGGER: Unable to open an output stream.");
        }
    }
}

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
    EXPECT_EQ(text.substr(10, 14), "[UNKNOWN] odd\n");
    EXPECT_EQ(text.substr(34), " plain\n");
}

} // namespace
