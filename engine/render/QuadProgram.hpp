#pragma once

#include <Ombrix/render/Shader.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace Ombrix::detail {

class RenderContext;

/// One of the render context's programs over quad vertices (x, y, u, v floats; the batch's
/// also a tint), with the sampler "tex0" on texture unit 0 and the context's projection × view
/// in "MVP". Built from its two files by its first use and never retried.
class QuadProgram {
public:
    struct Files {
        std::string vertex;
        std::string fragment;
        /// The Fatal line and error of a failed build.
        std::string failure;
        /// Binds "vertexTint" to attribute 2.
        bool tinted;
        /// Built again by later calls of build() while a failed one left it without a program.
        bool retried;
    };

    explicit QuadProgram(Files files) : files(std::move(files)) {}

    /// Builds the program unless a build was attempted before (or, when retried, unless it has a
    /// program), leaving it current. Logs at Fatal and throws std::runtime_error when a file or
    /// the link fails, followed by the file that failed and the working directory, or by both files
    /// when the link failed; true when this call built it.
    bool build();
    /// Builds if needed, makes the program current and gives it the context's matrix when it
    /// has not had it yet; 0 when its build failed before.
    unsigned int use(RenderContext& context);
    [[nodiscard]] Shader& shader() { return program; }

private:
    Files files;
    bool attempted = false;
    Shader program;
    int matrixLocation = -1;
    std::uint64_t uploaded = 0;
};

/// Describes the bound array buffer to the bound vertex array as 16-byte vertices: attribute 0
/// the position (x, y), attribute 1 the texture coordinate (u, v).
void describeQuadVertices();

} // namespace Ombrix::detail
