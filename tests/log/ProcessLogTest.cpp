#include "support/SelfProcess.hpp"
#include "support/TempDir.hpp"
#include "support/files/FileContents.hpp"

#include <Ombrix/log/Log.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using OmbrixTest::readFile;

constexpr const char* logAtExitVariable = "OMBRIX_TEST_LOG_AT_EXIT";

// With the variable set, logs after every static destructor has run, the engine library's
// included however it is linked.
void logAtExitIfAsked() {
    if (std::getenv(logAtExitVariable) != nullptr) {
        Ombrix::gLogger->log(Ombrix::Info, "logged after static destruction");
    }
}

#ifdef _WIN32
// MinGW's runtime calls destructor functions before the static destructors. It runs exit
// handlers last in, first out, though: one registered before any static object is built runs
// after all of their destructors.
__attribute__((constructor(101))) void logAtExitLast() {
    std::atexit(logAtExitIfAsked);
}
#else
// The runtime calls destructor functions after every static destructor.
__attribute__((destructor)) void logAtExitLast() {
    logAtExitIfAsked();
}
#endif

// What a line printed to stderr ends with on disk: Windows' text streams write CR LF.
#ifdef _WIN32
const std::string lineEnd = "\r\n";
#else
const std::string lineEnd = "\n";
#endif

class ProcessLogTest : public ::testing::Test {
protected:
    // Starts this test program again in `dir`, running no test, and returns its exit status.
    int runSelfInDir(const std::string& variable = {}) {
        return self.run("--gtest_list_tests", variable);
    }

    const OmbrixTest::TempDir temp;
    const std::filesystem::path& dir = temp.get();
    const OmbrixTest::SelfProcess self{dir};
};

TEST_F(ProcessLogTest, LogFileIsCreatedAfreshBeforeMain) {
    OmbrixTest::writeFile(dir / "ombrix.log", "left over from an earlier run\n");
    EXPECT_EQ(runSelfInDir(), 0);
    EXPECT_EQ(readFile(dir / "ombrix.log"), "");
}

TEST_F(ProcessLogTest, UnopenableLogEndsTheProgramWithAMessage) {
    const auto expectRefused = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NE(runSelfInDir(), 0);
        EXPECT_EQ(self.errors(), "LOGGER: Unable to open an output stream." + lineEnd);
        EXPECT_EQ(self.output(), "");
    };
    std::filesystem::create_directory(dir / "ombrix.log");
    expectRefused("directory");
    // A named pipe nobody reads would hold the program before main for ever. Linux only:
    // Windows has no named pipes in its file system (mkfifo).
#ifndef _WIN32
    std::filesystem::remove_all(dir / "ombrix.log");
    ASSERT_EQ(mkfifo((dir / "ombrix.log").c_str(), 0600), 0);
    expectRefused("pipe without a reader");
#endif
}

// Linux only: Windows has no named pipes in its file system (mkfifo).
#ifndef _WIN32
TEST_F(ProcessLogTest, NamedPipeWithAReaderServesAsTheLog) {
    ASSERT_EQ(mkfifo((dir / "ombrix.log").c_str(), 0600), 0);
    const int reader = ::open((dir / "ombrix.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(runSelfInDir(std::string(logAtExitVariable) + "=1"), 0) << self.errors();

    // The child has gone: what it wrote waits in the pipe, then comes the end of file.
    std::string received;
    std::array<char, 4096> buffer{};
    for (ssize_t got; (got = ::read(reader, buffer.data(), buffer.size())) > 0;) {
        received.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(reader);
    EXPECT_EQ(received.substr(std::min<std::size_t>(received.size(), 10)),
              "[INFO] logged after static destruction\n");
}
#endif

TEST_F(ProcessLogTest, LineLoggedAfterStaticDestructionReachesTheFile) {
    EXPECT_EQ(runSelfInDir(std::string(logAtExitVariable) + "=1"), 0) << self.errors();
    const std::string text = readFile(dir / "ombrix.log");
    EXPECT_EQ(text.substr(std::min<std::size_t>(text.size(), 10)),
              "[INFO] logged after static destruction\n");
}

TEST(ProcessLog, GlobalLoggerExistsBeforeAnyTestRuns) {
    EXPECT_NE(Ombrix::gLogger, nullptr);
}

} // namespace
