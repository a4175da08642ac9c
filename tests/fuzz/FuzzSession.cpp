#include "fuzz/FuzzSession.hpp"

#include "support/GlContext.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Where our own findings go. run.sh passes -close_fd_mask=2, which points fd 2 at /dev/null
// before the first input, so a copy of the real stderr is taken first.
FILE* reports = stderr;

// Memory-backed when the machine has it: every input is written once, and a disk busy with
// other builds must not stall a unit into a timeout.
std::filesystem::path scratchParent() {
    std::error_code error;
    const bool shm =
        std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0;
    return shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
}

} // namespace

// libFuzzer calls this before it handles its flags, so before it closes stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const int copy = dup(STDERR_FILENO);
    if (FILE* stream = copy >= 0 ? fdopen(copy, "w") : nullptr) {
        setvbuf(stream, nullptr, _IONBF, 0);
        reports = stream;
    }
    // libpng prints each warning straight to stderr: buffered, an input of thousands of bad
    // chunks costs a few system calls instead of two per chunk.
    setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    return 0;
}

namespace OmbrixFuzz {

FuzzSession& FuzzSession::get() {
    static FuzzSession session;
    return session;
}

FuzzSession::FuzzSession() : scratch(scratchParent()) {
    // Millions of throw-away shaders must not fill the user's shader cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    try {
        OmbrixTest::GlContext::get();
    } catch (const std::exception& error) {
        std::fprintf(reports, "no OpenGL context: %s\n", error.what());
        std::abort();
    }
    if (chdir(OMBRIX_DATA_DIR) != 0) {
        std::fprintf(reports, "fuzz set-up: %s\n", std::strerror(errno));
        std::abort();
    }
}

const std::string& FuzzSession::write(const std::uint8_t* data, std::size_t size,
                                      const std::string& extension) {
    path = scratch.file("input" + extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    expect(static_cast<bool>(out), "cannot write the scratch file " + path);
    capture.clear();
    return path;
}

void FuzzSession::expect(bool holds, const std::string& what) {
    if (holds) {
        return;
    }
    std::fprintf(reports, "invariant broken: %s\nlog:\n", what.c_str());
    for (const auto& line : capture.lines()) {
        std::fprintf(reports, "  %s\n", line.c_str());
    }
    std::abort();
}

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

} // namespace OmbrixFuzz
