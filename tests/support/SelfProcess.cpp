/*
 * Runs this same test executable again through std::system. The working directory is changed
 * first, so the redirections leave out.txt and err.txt in the chosen directory, and output and
 * errors read those files back. The executable's path comes from the module file name on Windows
 * and from /proc/self/exe elsewhere.
 */
#include "support/SelfProcess.hpp"

#include "support/files/FileContents.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <utility>

namespace OmbrixTest {
namespace {

std::filesystem::path ownExecutable() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    // The call returns the length it wrote, which trims the buffer to the path.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

} // namespace

SelfProcess::SelfProcess(std::filesystem::path directory) : directory(std::move(directory)) {}

int SelfProcess::run(const std::string& arguments, const std::string& variable) const {
    const std::string redirections = " " + arguments + " >out.txt 2>err.txt";
#ifdef _WIN32
    const std::string environment = variable.empty() ? "" : "set \"" + variable + "\" && ";
    const std::string command = "cd /d \"" + directory.string() + "\" && " + environment + "\"" +
                                ownExecutable().string() + "\"" + redirections;
    // On Windows the value of std::system is returned as it is.
    return std::system(command.c_str());
#else
    // A NAME=value prefix sets the variable for this one command only.
    const std::string command = "cd '" + directory.string() + "' && " + variable + " '" +
                                ownExecutable().string() + "'" + redirections;
    const int status = std::system(command.c_str());
    // Elsewhere std::system gives a wait status; a process ended by a signal yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

std::string SelfProcess::output() const {
    return readFile(directory / "out.txt");
}

std::string SelfProcess::errors() const {
    return readFile(directory / "err.txt");
}

} // namespace OmbrixTest
