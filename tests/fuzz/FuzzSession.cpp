#include "fuzz/FuzzSession.hpp"

#include "support/GlContext.hpp"

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace OmbrixFuzz {

FuzzSession& FuzzSession::get() {
    static FuzzSession session;
    return session;
}

FuzzSession::FuzzSession() {
    // Millions of throw-away shaders must not fill the user's shader cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    try {
        OmbrixTest::GlContext::get();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no OpenGL context: %s\n", error.what());
        std::abort();
    }
    char scratch[] = "/tmp/ombrix-fuzz-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(OMBRIX_DATA_DIR) != 0) {
        std::perror("fuzz set-up");
        std::abort();
    }
    directory = scratch;
}

FuzzSession::~FuzzSession() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

const std::string& FuzzSession::write(const std::uint8_t* data, std::size_t size,
                                      const std::string& extension) {
    path = directory + "/input" + extension;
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
    std::fprintf(stderr, "invariant broken: %s\nlog:\n", what.c_str());
    for (const auto& line : capture.lines()) {
        std::fprintf(stderr, "  %s\n", line.c_str());
    }
    std::abort();
}

unsigned texturesLeftBy(const std::function<void()>& action) {
    GLuint before = 0;
    glGenTextures(1, &before);
    glDeleteTextures(1, &before);
    action();
    GLuint after = 0;
    glGenTextures(1, &after);
    glDeleteTextures(1, &after);
    unsigned alive = 0;
    for (GLuint name = std::min(before, after); name < after; ++name) {
        alive += glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return alive;
}

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

} // namespace OmbrixFuzz
