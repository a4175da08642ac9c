#pragma once

namespace Ombrix::detail {

/// Whether this thread may call GL: an OpenGL context is current and GLEW has loaded its entry
/// points. Every loader and every owner of GL objects asks here, and only here, before its
/// first GL call: before Application::run has made the context (a game's initialize(), a state
/// built early) or after it is gone, a GL call would crash.
[[nodiscard]] bool hasGlContext();

/// The reason a loader gives when hasGlContext() is false.
inline constexpr const char* noGlContext = "no OpenGL context yet: load in loadContent() or later";

} // namespace Ombrix::detail
