#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ombrix {

class Shader;

namespace detail {

class RenderContext;

/// A game's fragment stage linked with the engine's vertex stage over the batch's vertices, and
/// how a batch draws through it.
class BatchShader {
public:
    /// Compiles and links `fragmentSource` with the engine's vertex stage; empty after the one
    /// Error line (the compile or link log) on failure.
    [[nodiscard]] static std::shared_ptr<Shader> build(const std::string& fragmentSource);
    /// Whether `shader` came from build() and linked.
    [[nodiscard]] static bool drawsBatches(const Shader& shader);
    /// Makes the program current with the context's matrix and binds its textures to their
    /// units. Each unit's earlier binding is added to `saved` (unit, texture) the first time
    /// the flush touches it, so that the flush can put them back.
    static void use(Shader& shader, RenderContext& context,
                    std::vector<std::pair<int, int>>& saved);
};

} // namespace detail
} // namespace Ombrix
