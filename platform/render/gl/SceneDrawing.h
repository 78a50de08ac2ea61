#pragma once
#include <vector>

#include "platform/render/DrawItem.h"
#include "platform/render/gl/LinePass.h"

struct Bounds;
class Camera;
class QuadBatch;
class Scene;
class TextureCache;

// Turns the scene's drawable components into draws: mesh renderers into draw items, sprites and 3D
// text, the interface canvases and the debug overlay.
class SceneDrawing {
public:
    SceneDrawing(QuadBatch& quads, TextureCache& textures) : _quads(quads), _textures(textures) {}

    // The enabled mesh renderers' draws; with a view, only those whose box it can see.
    static void CollectMeshes(Scene& scene, const glm::mat4* viewProjection, std::vector<DrawItem>& items);
    static bool InView(const glm::mat4& viewProjection, const Bounds& box);
    // Sprites and world texts by sorting order, depth tested against the meshes.
    void DrawWorld(Scene& scene, const Camera& camera);
    void DrawInterface(Scene& scene, int width, int height);
    // The debug-drawing service's lines, spheres and labels over the picture. Returns the line draws made
    // (quads count their own).
    int DrawDebugShapes(Scene& scene, const Camera& camera, int width, int height);

    struct OverlayFigures {
        float fps = 0.0f;
        float frameMs = 0.0f;
        int drawCalls = 0;
        int crowdDrawCalls = 0;
        int batchedMeshes = 0;
        int runners = 0;
    };
    void DrawOverlay(const OverlayFigures& figures, int width, int height);

private:
    QuadBatch& _quads;
    TextureCache& _textures;
    LinePass _lines;
};
