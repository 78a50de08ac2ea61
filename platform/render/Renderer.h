#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/FrameCapture.h"
#include "platform/render/DrawItem.h"
#include "platform/scene/SceneService.h"

class DebugDraw;

// The forward renderer: draws the scene's main camera view (shadowed, lit and fogged meshes, particles,
// 3D text), then the interface and the debug overlay, into the current GL context's default framebuffer.
// Created only by the windowed runner: it needs a current OpenGL 3.3 core context. It is the scene's
// frame writer, so screen captures save what it drew.
class Renderer : public SceneService, public FrameWriter {
public:
    explicit Renderer(Scene& scene);
    ~Renderer() override;

    void SetViewport(int width, int height);
    // The shadow map's side in texels (2048 until set; the page lowers it with its drawing resolution).
    void SetShadowMapSize(int size);
    // Extra items drawn with the next frame only (tools, tests).
    void Submit(DrawItem item) { _submitted.push_back(std::move(item)); }
    const RenderStats& Stats() const { return _stats; }

    void ToggleOverlay() { SetOverlayVisible(!_overlay); }
    // The overlay also turns the recording of debug shapes on and off.
    void SetOverlayVisible(bool visible);
    bool OverlayVisible() const { return _overlay; }
    // Real frame rate and frame time shown by the overlay.
    void SetFrameTiming(float framesPerSecond, float frameMilliseconds);
    // While off, frames are stepped but not drawn (a page running several steps per shown frame).
    void SetEnabled(bool enabled) { _enabled = enabled; }

    void OnRender() override;

    // The last drawn frame as RGBA rows from the top.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;
    bool WritePng(const std::filesystem::path& file) override;

private:
    struct Gpu;

    std::unique_ptr<Gpu> _gpu;
    DebugDraw& _debug;
    std::vector<DrawItem> _submitted;
    RenderStats _stats;
    int _width = 540, _height = 960;
    bool _overlay = false;
    bool _enabled = true;
    int _shadowMapSize = 0; // 0: as the renderer starts
    float _fps = 0.0f, _frameMs = 0.0f;
};
