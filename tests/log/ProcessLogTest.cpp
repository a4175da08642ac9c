#include "support/SelfProcess.hpp"
#include "support/TempDir.hpp"
#include "support/files/FileContents.hpp"

#include "engine/log/Log.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using OmbrixTest::readFile;

constexpr const char* logAtExitVariable = "OMBRIX_TEST_LOG_AT_EXIT";

// With the variable set, logs after every static destructor has run, the engine library's
// included however it is linked: the runtime calls destructor functions after all of those.
__attribute__((destructor)) void logAtExitIfAsked() {
    if (std::getenv(logAtExitVariable) != nullptr) {
        Ombrix::gLogger->log(Ombrix::Info, "logged after static destruction");
    }
}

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

// A named pipe nobody reads would hold the program before main for ever.
TEST_F(ProcessLogTest, UnopenableLogEndsTheProgramWithAMessage) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe without a reader" : "directory");
        std::filesystem::remove_all(dir / "ombrix.log");
        if (pipe) {
            ASSERT_EQ(mkfifo((dir / "ombrix.log").c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(dir / "ombrix.log");
        }
        EXPECT_NE(runSelfInDir(), 0);
        EXPECT_EQ(self.errors(), "LOGGER: Unable to open an output stream.\n");
        EXPECT_EQ(self.output(), "");
    }
}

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
