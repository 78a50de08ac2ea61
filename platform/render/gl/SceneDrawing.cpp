#include "platform/render/gl/SceneDrawing.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/gl/QuadBatch.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/scene/Scene.h"

namespace {
std::string Fixed(float value, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}
} // namespace

void SceneDrawing::CollectMeshes(Scene&, std::vector<DrawItem>&) {}

void SceneDrawing::DrawWorld(Scene&, const Camera&) {}

void SceneDrawing::DrawInterface(Scene&, int, int) {}

int SceneDrawing::DrawDebugShapes(Scene&, const glm::mat4&) {
    return 0;
}

void SceneDrawing::DrawOverlay(const OverlayFigures& f, int width, int height) {
    const float scale = std::max(1.0f, height / 960.0f);
    const float line = 22.0f * scale, size = 18.0f * scale, pad = 8.0f * scale;
    const std::string lines[] = {
        "FPS " + Fixed(f.fps, 0) + "   " + Fixed(f.frameMs, 1) + " ms",
        "Draw calls " + std::to_string(f.drawCalls) + "   crowd " + std::to_string(f.crowdDrawCalls) + " (" +
            std::to_string(f.batchedMeshes) + " meshes)",
        "Runners " + std::to_string(f.runners),
    };
    const int count = static_cast<int>(std::size(lines));
    _quads.Begin(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f), false);
    const glm::vec2 min{pad, height - pad - count * line - pad};
    const glm::vec2 max{pad + 330.0f * scale, height - pad};
    _quads.RoundedRect(min, max, 6.0f * scale, {0.0f, 0.0f, 0.0f, 0.55f});
    for (int i = 0; i < count; ++i) {
        const float top = max.y - pad - i * line;
        _quads.Text(lines[i], {min.x + pad, top - line}, {max.x - pad, top}, size, {1.0f, 1.0f, 1.0f, 1.0f},
                    QuadBatch::Align::Start);
    }
    _quads.End();
}
