#pragma once

#include <string>

namespace Ombrix {

class Shader;

namespace detail {

/// What the programs of sprites, text and batches share: vertices of x, y, u, v floats, the
/// sampler "tex0" and the window projection "MVP".
///
/// Builds `shader` from `vertexFile` and `fragmentFile` with "vertexPosition" bound to 0 and
/// "vertexTexCoords" to 1 (besides any binding made before), reading the fragment file only
/// once the vertex file compiled and linking only once both did; then makes the program
/// current with "tex0" on texture unit 0. Logs at Fatal and throws std::runtime_error with
/// `failure`, followed by the file that failed and the working directory, when a file fails,
/// or by the files when the link fails. Needs the GL context.
void buildQuadProgram(Shader& shader, const std::string& vertexFile,
                      const std::string& fragmentFile, const std::string& failure);

/// Describes the bound array buffer to the bound vertex array as 16-byte vertices: attribute 0
/// the position (x, y), attribute 1 the texture coordinate (u, v).
void describeQuadVertices();

/// Makes the program of `shader` current and gives its "MVP" the projection of the current
/// window size; does nothing while the shader has no program.
void uploadProjection(Shader& shader);

} // namespace detail
} // namespace Ombrix
