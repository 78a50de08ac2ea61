#include "platform/render/gl/SceneDrawing.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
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

bool SceneDrawing::InView(const glm::mat4& viewProjection, const Bounds& box) {
    // Gribb-Hartmann planes of the clip volume; a box is out when it lies wholly behind one plane.
    const glm::mat4 t = glm::transpose(viewProjection);
    const glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                 t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        const float reach = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + p.w < -reach) return false;
    }
    return true;
}

void SceneDrawing::CollectMeshes(Scene& scene, const glm::mat4* viewProjection,
                                 std::vector<DrawItem>& items) {
    std::shared_ptr<Material> fallback;
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
        if (!r->Enabled()) continue;
        const MeshFilter* filter = r->GetMeshFilter();
        if (!filter || !filter->SharedMesh()) continue;
        if (viewProjection && !InView(*viewProjection, r->WorldBounds())) continue;
        std::shared_ptr<Material> material = r->SharedMaterial();
        if (!material) {
            if (!fallback) fallback = MaterialLibrary::Get().Find("Default");
            material = fallback;
        }
        items.push_back({filter->SharedMesh(), material, r->GetTransform().LocalToWorldMatrix(), true,
                         r->SortingOrder()});
    }
}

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
