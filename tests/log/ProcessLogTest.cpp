#include "engine/log/Log.hpp"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a line printed to stderr ends with on disk: Windows' text streams write CR LF.
#ifdef _WIN32
const std::string lineEnd = "\r\n";
#else
const std::string lineEnd = "\n";
#endif

std::filesystem::path ownExecutable() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

// The exit status of a finished std::system command, or -1 if it did not exit normally.
int exitStatus(int status) {
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

class ProcessLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ombrix-process-log-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Starts this test program again in `dir`, listing no test, and returns its exit status.
    int runSelfInDir() {
#ifdef _WIN32
        const std::string command = "cd /d \"" + dir.string() + "\" && \"" +
                                    ownExecutable().string() +
                                    "\" --gtest_list_tests >out.txt 2>err.txt";
#else
        const std::string command = "cd '" + dir.string() + "' && '" + ownExecutable().string() +
                                    "' --gtest_list_tests >out.txt 2>err.txt";
#endif
        return exitStatus(std::system(command.c_str()));
    }

    std::filesystem::path dir;
};

TEST_F(ProcessLogTest, LogFileIsCreatedAfreshBeforeMain) {
    {
        std::ofstream old(dir / "ombrix.log");
        old << "left over from an earlier run\n";
    }
    EXPECT_EQ(runSelfInDir(), 0);
    EXPECT_EQ(readFile(dir / "ombrix.log"), "");
}

TEST_F(ProcessLogTest, UnopenableLogEndsTheProgramWithAMessage) {
    std::filesystem::create_directory(dir / "ombrix.log");
    EXPECT_NE(runSelfInDir(), 0);
    EXPECT_EQ(readFile(dir / "err.txt"), "LOGGER: Unable to open an output stream." + lineEnd);
    EXPECT_EQ(readFile(dir / "out.txt"), "");
}

TEST(ProcessLog, GlobalLoggerExistsBeforeAnyTestRuns) {
    EXPECT_NE(Ombrix::gLogger, nullptr);
}

} // namespace
