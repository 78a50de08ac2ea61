/*
 * Draws a scene with OpenGL once per frame in OnRender: gathered and submitted meshes are prepared
 * once, drawn into a shadow map from the light, then drawn lit to the screen. Particles and world
 * drawing follow, then the interface and the optional overlay. Without a camera the screen is
 * still cleared and the interface drawn, but nothing of the world. GPU objects are created on the
 * first rendered frame and then kept, so OnRender and ReadPixels need a current GL context.
 * Counters gathered along the way become the statistics that the next frame's overlay shows.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include "platform/debug/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/PngFile.h"
#include "platform/render/gl/MeshPass.h"
#include "platform/render/gl/ParticlePass.h"
#include "platform/render/gl/QuadBatch.h"
#include "platform/data/Prefab.h"
#include "platform/render/gl/SceneDrawing.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/scene/Scene.h"

namespace {
constexpr int DefaultShadowMapSize = 2048;
}

// Owns the GL objects. Its members compile shaders and its constructor calls GL, so it can be
// created only with a current context, and its destructor needs that context too.
struct Renderer::Gpu {
    GlProgram lit{Shaders::LitVertex, Shaders::LitFragment};
    GlProgram depth{Shaders::DepthVertex, Shaders::DepthFragment};
    MeshPass meshes;
    ParticlePass particles;
    TextureCache textures;
    FontAtlas font;
    std::unique_ptr<QuadBatch> quads;
    std::unique_ptr<SceneDrawing> drawing;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = DefaultShadowMapSize;

    explicit Gpu(const std::filesystem::path& assets) : textures(assets) {
        if (!font.Load())
            spdlog::warn("font {} cannot be read: no text is drawn", FontAtlas::DefaultFontPath);
        quads = std::make_unique<QuadBatch>(font);
        drawing = std::make_unique<SceneDrawing>(*quads, textures);
        glGenTextures(1, &shadowMap);
        // This call leaves the shadow map bound, which the parameter calls below rely on.
        AllocateShadowMap(DefaultShadowMapSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, sampling returns the result of a depth test instead of the stored
        // depth, and linear filtering can soften the shadow edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has only a depth attachment, so colour drawing and reading are switched
        // off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // (Re)allocates the shadow map's storage; the framebuffer keeps the same texture attached.
    void AllocateShadowMap(int size) {
        // OnRender compares this size with the requested one to decide on reallocation. Filter and
        // comparison settings belong to the texture object and survive a new allocation.
        shadowSize = size;
        glBindTexture(GL_TEXTURE_2D, shadowMap);
#ifdef __EMSCRIPTEN__
        // OpenGL ES takes a 24-bit depth texture only as unsigned integers.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
#endif
    }
    ~Gpu() {
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
    }

    // An orthographic light frustum around the part of the world the camera looks at, snapped to
    // whole shadow-map texels so that shadows do not shimmer while the camera moves.
    static glm::mat4 LightViewProjection(const glm::vec3& direction, const glm::vec3& eye,
                                         const glm::vec3& forward, float distance, int mapSize) {
        // Half the shadow distance becomes the half-width of the box. A distance of 40 gives a
        // radius of 20, a centre 16 units ahead of the eye and, on a 2048 map, texels about 0.02
        // units wide.
        const float radius = std::max(distance * 0.5f, 1.0f);
        // A look-at matrix degenerates when up is parallel to the view direction, so a nearly
        // vertical light uses z instead.
        const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 rotation = glm::lookAtLH(glm::vec3(0.0f), direction, up);
        glm::vec3 center = glm::vec3(rotation * glm::vec4(eye + forward * radius * 0.8f, 1.0f));
        const float texel = 2.0f * radius / float(mapSize);
        // Snapping happens in light space, where x and y run along the map's texels. The box then
        // moves only in whole texel steps.
        center.x = std::floor(center.x / texel) * texel;
        center.y = std::floor(center.y / texel) * texel;
        // The centre lands at depth 3 * radius, the middle of the 0 to 6 * radius range, which
        // leaves room for casters between the light and the visible area.
        const glm::mat4 view =
            glm::translate(glm::mat4(1.0f), -center + glm::vec3(0, 0, radius * 3.0f)) * rotation;
        return glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 6.0f) * view;
    }
};

// The debug shapes and the frame capture come first, so they are recorded before this draws them and
// outlive it as the scene ends.
Renderer::Renderer(Scene& scene) : SceneService(scene), _debug(scene.Service<DebugDraw>()) {
    scene.Service<FrameCapture>().SetWriter(this);
}
Renderer::~Renderer() = default;

void Renderer::SetViewport(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void Renderer::SetShadowMapSize(int size) {
    // The new size takes effect at the next OnRender. Zero is clamped to 256 here; only an unset
    // zero keeps the default size.
    _shadowMapSize = std::clamp(size, 256, 4096);
}

void Renderer::SetOverlayVisible(bool visible) {
    _overlay = visible;
    _debug.SetOverlay(visible);
}

void Renderer::SetFrameTiming(float framesPerSecond, float frameMilliseconds) {
    _fps = framesPerSecond;
    _frameMs = frameMilliseconds;
}

void Renderer::OnRender() {
    if (!_enabled) return;
    // Creation waits until here so that a renderer can exist before it has anything to draw with.
    if (!_gpu) _gpu = std::make_unique<Gpu>(Assets::Root(GetScene()));
    Gpu& gpu = *_gpu;
    if (_shadowMapSize && gpu.shadowSize != _shadowMapSize) gpu.AllocateShadowMap(_shadowMapSize);
    Scene& scene = GetScene();
    const RenderStats previous = _stats; // the overlay shows the last complete frame
    _stats = {};
    gpu.quads->ResetCounters();

    const Camera* camera = Camera::Main(scene);
    std::vector<DrawItem> items;
    const glm::mat4 cameraViewProjection = camera ? camera->ViewProjection() : glm::mat4(1.0f);
    SceneDrawing::CollectMeshes(scene, camera ? &cameraViewProjection : nullptr, items);
    // Submitted items join before Prepare, so they go through the same passes as the scene's
    // meshes. They last for one drawn frame, as the list is cleared at the end.
    for (DrawItem& item : _submitted)
        items.push_back(std::move(item));
    gpu.meshes.Prepare(items, _stats);

    const Light* light = scene.FindFirst<Light>();
    // A default Light supplies colours, fog and shadow settings when the scene has none.
    const Light defaults;
    const Light& L = light ? *light : defaults;
    const glm::vec3 lightDirection =
        light ? light->Direction() : glm::normalize(glm::vec3(0.35f, -0.8f, 0.45f));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    const glm::vec4 clear = camera ? camera->ClearColor() : glm::vec4(0.55f, 0.8f, 1.0f, 1.0f);
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    // glClear respects the depth mask: with writes off, the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        const Transform& ct = camera->GetTransform();
        const glm::mat4 viewProjection = camera->ViewProjection();
        const glm::mat4 lightViewProjection = Gpu::LightViewProjection(
            lightDirection, ct.Position(), ct.Forward(), L.ShadowDistance(), gpu.shadowSize);
        const bool shadows = L.ShadowStrength() > 0.0f;
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
            glViewport(0, 0, gpu.shadowSize, gpu.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // The offset pushes stored depths slightly away from the light, so that lit surfaces
            // do not shadow themselves through rounding.
            glPolygonOffset(1.5f, 2.0f);
            gpu.depth.Use();
            gpu.depth.Set("uViewProjection", lightViewProjection);
            gpu.meshes.Draw(gpu.depth, true, true, [](const Material&, bool) { return true; });
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, _width, _height);
        }
        // The shadow pass is counted apart: meshDrawCalls covers only the lit passes, while
        // drawCalls takes both. Ten shadow draws and fourteen lit ones give 14 and 24.
        const int shadowDraws = gpu.meshes.DrawCalls();
        gpu.meshes.ResetCounters();

        GlProgram& lit = gpu.lit;
        lit.Use();
        lit.Set("uViewProjection", viewProjection);
        lit.Set("uLightViewProjection", lightViewProjection);
        lit.Set("uLightDirection", lightDirection);
        lit.Set("uLightColor", L.Color());
        lit.Set("uAmbient", L.Ambient());
        lit.Set("uShadowStrength", L.ShadowStrength());
        lit.Set("uShadows", shadows ? 1 : 0);
        lit.Set("uEye", ct.Position());
        lit.Set("uFogColor", glm::vec3(L.FogColor()));
        lit.Set("uFogRange", glm::vec2(L.FogStart(), L.FogEnd()));
        lit.Set("uFogOn", L.FogEnabled() ? 1.0f : 0.0f);
        lit.Set("uTexture", 0);
        lit.Set("uShadowMap", 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gpu.shadowMap);
        // Unit 0 must be active again, or the bind callback's glBindTexture would replace the
        // shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);
        auto bind = [&](const Material& m, bool) {
            lit.Set("uColor", m.color);
            lit.Set("uUnlit", m.unlit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, gpu.textures.Get(m.texture).id);
            return true;
        };
        gpu.meshes.Draw(lit, true, false, bind);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the opaque depth drawn before them, but do not
        // write their own, so they cannot hide one another.
        glDepthMask(GL_FALSE);
        gpu.meshes.Draw(lit, false, false, bind);
        glDepthMask(GL_TRUE);
        _stats.meshDrawCalls = gpu.meshes.DrawCalls();
        _stats.batchedDrawCalls = gpu.meshes.BatchDrawCalls();
        // This assigns rather than adds, so it has to come before the later additions to
        // drawCalls.
        _stats.drawCalls = shadowDraws + _stats.meshDrawCalls;

        _stats.particles = gpu.particles.Draw(scene, viewProjection, ct.Right(), ct.Up(), _stats.drawCalls);
        gpu.drawing->DrawWorld(scene, *camera);
    }

    gpu.drawing->DrawInterface(scene, _width, _height);
    if (_overlay) {
        if (camera) _stats.drawCalls += gpu.drawing->DrawDebugShapes(scene, *camera, _width, _height);
        SceneDrawing::OverlayFigures figures{
            _fps, _frameMs, previous.drawCalls, previous.batchedDrawCalls, previous.batchedMeshes, 0};
        for (const auto& object : scene.Objects())
            if (object->CompareTag("Player") && object->ActiveInHierarchy() && !object->IsDestroying())
                ++figures.runners;
        gpu.drawing->DrawOverlay(figures, _width, _height);
    }
    // The quad counter has run since ResetCounters at the start of the frame, so it is added only
    // after the interface and overlay are drawn.
    _stats.drawCalls += gpu.quads->DrawCalls();
    gpu.meshes.ReleaseUnused();
    _submitted.clear();
    glBindVertexArray(0);
}

std::vector<unsigned char> Renderer::ReadPixels(int& width, int& height) const {
    width = _width;
    height = _height;
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer holds the frame only until the buffers are swapped, so pixels must be read
    // before that.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads rows from the bottom; images are stored from the top.
    const size_t row = size_t(width) * 4;
    // Only half the rows are visited, since each swap settles two. With a height of 5, rows 0 and
    // 4 and rows 1 and 3 trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                         pixels.begin() + (height - 1 - y) * row);
    return pixels;
}

bool Renderer::WritePng(const std::filesystem::path& file) {
    int w = 0, h = 0;
    const std::vector<unsigned char> pixels = ReadPixels(w, h);
    // The leading :: picks the free function; the member of the same name would otherwise hide it.
    return ::WritePng(file, w, h, pixels);
}
