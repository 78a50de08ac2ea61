#pragma once

// GLSL 3.30 core sources of the renderer's programs.
namespace Shaders {
extern const char* const LitVertex;
extern const char* const LitFragment;
extern const char* const DepthVertex;
extern const char* const DepthFragment;
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
extern const char* const QuadVertex;
extern const char* const QuadFragment;
extern const char* const LineVertex;
extern const char* const LineFragment;
} // namespace Shaders
