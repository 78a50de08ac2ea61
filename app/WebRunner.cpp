// The page's runner: the same play as the windowed one, stepped by the browser's animation frames.
#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <chrono>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <spdlog/spdlog.h>

#include "app/DrawScale.h"
#include "app/PlaySession.h"
#include "app/RunOptions.h"
#include "app/UsageError.h"
#include "app/WebRunner.h"
#include "app/WindowRunner.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/WavFile.h"
#include "platform/data/Prefab.h"
#include "platform/haptics/WebHaptics.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/window/SdlInputSource.h"
#include "platform/window/Window.h"
#include "sound/SoundRecipes.h"

namespace {
using Clock = std::chrono::steady_clock;

// Fixed steps a scripted run makes per animation frame, as the page's `speed` option asks (1 to 16).
EM_JS(int, WebStepsPerFrame, (), { return Module.wobbleStepsPerFrame || 1; });
// Tells the page the run is over and how it ended.
EM_JS(void, WebRunEnded, (int status), {
    if (Module.onRunEnded) Module.onRunEnded(status);
});
// Tells the page that a frame was drawn (the first one hides the loading bar) and at what scale.
EM_JS(void, WebFrameDrawn, (int frame, float drawScale), {
    if (Module.onFrameDrawn) Module.onFrameDrawn(frame, drawScale);
});
// A headless run's progress: frames done and, when the run has a length, its frames in all (else 0).
EM_JS(void, WebRunProgress, (double done, double total), {
    if (Module.onRunProgress) Module.onRunProgress(done, total);
});

constexpr const char* CanvasId = "#canvas";

// Everything a frame needs lives on the heap: the stack of the function that started the main loop is
// reused while frames run.
struct WebRun {
    RunOptions options;
    Window window; // outlives the scene, whose renderer holds GL objects
    std::unique_ptr<Scene> scene;
    SdlInputSource source;
    PlaySession session;
    bool scripted = false; // one fixed step per frame, so the run is reproducible
    int stepsPerFrame = 1;
    bool hidden = false;
    Clock::time_point last = Clock::now();
    std::unique_ptr<DrawScale> drawScale;
    float deviceRatio = 0.0f;
};
WebRun* gRun = nullptr;

// Sizes the canvas's drawing buffer to its CSS size at the draw scale and returns that size and the
// pixels per CSS pixel. SDL sizes the buffer at the full device pixel ratio when the page resizes, and
// reports its own idea of the size; this runs before every frame is drawn, so the larger size never
// reaches the screen, and the frame uses the buffer's real size.
struct CanvasSize {
    int width = 1, height = 1;
    float pixelScale = 1.0f;
};
CanvasSize FitCanvas(WebRun& run, float frameSeconds) {
    const float ratio = float(emscripten_get_device_pixel_ratio());
    if (!run.drawScale || ratio != run.deviceRatio) {
        run.deviceRatio = ratio;
        run.drawScale = std::make_unique<DrawScale>(ratio);
    } else if (run.drawScale->FrameTook(frameSeconds)) {
        spdlog::info("drawing at {:.2f} pixels per CSS pixel, shadow map {}", run.drawScale->Scale(),
                     run.drawScale->ShadowMapSize());
    }
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CanvasId, &cssWidth, &cssHeight);
    const int width = std::max(1, int(std::lround(cssWidth * run.drawScale->Scale())));
    const int height = std::max(1, int(std::lround(cssHeight * run.drawScale->Scale())));
    int current[2] = {};
    emscripten_get_canvas_element_size(CanvasId, &current[0], &current[1]);
    if (current[0] != width || current[1] != height)
        emscripten_set_canvas_element_size(CanvasId, width, height);
    run.scene->Service<Renderer>().SetShadowMapSize(run.drawScale->ShadowMapSize());
    return {width, height, cssWidth > 0 ? float(width / cssWidth) : run.drawScale->Scale()};
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!gRun) return EM_FALSE;
    gRun->hidden = event->hidden;
    // Time spent hidden is not game time: the next frame measures from now.
    if (!gRun->hidden) gRun->last = Clock::now();
    return EM_FALSE;
}

void End(int status) {
    emscripten_cancel_main_loop();
    if (!gRun->session.Finish(*gRun->scene)) status = 1;
    PreferenceStore::Of(*gRun->scene).Save();
    WebRunEnded(status);
}

void Frame() {
    WebRun& run = *gRun;
    Scene& scene = *run.scene;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        run.source.Handle(e);
    if (run.hidden) return;
    const auto now = Clock::now();
    // A long stall (a breakpoint, a busy device) does not become one huge step.
    const float real = std::min(std::chrono::duration<float>(now - run.last).count(), 0.25f);
    const CanvasSize canvas = FitCanvas(run, std::chrono::duration<float>(now - run.last).count());
    run.last = now;
    const int w = canvas.width, h = canvas.height;
    scene.Service<Input>().SetScreenSize(w, h);
    run.source.SetScreen(w, h, canvas.pixelScale);
    Renderer& renderer = scene.Service<Renderer>();
    renderer.SetViewport(w, h);

    const Time& time = scene.GetTime();
    for (int i = 0; i < (run.scripted ? run.stepsPerFrame : 1); ++i) {
        // Only the last step of a frame is drawn.
        renderer.SetEnabled(i + 1 == run.stepsPerFrame || !run.scripted);
        scene.RunFrame(run.scripted ? time.fixedDeltaTime : real);
        if (run.session.ShouldStop(scene)) {
            End(0);
            return;
        }
    }
    WebFrameDrawn(int(time.frameCount), run.drawScale ? run.drawScale->Scale() : 1.0f);
}

// --- Headless: fixed frames in slices of about a frame's time, then the browser's turn.
struct HeadlessRun {
    Scene scene;
    PlaySession session;
    double totalFrames = 0;
};
HeadlessRun* gHeadless = nullptr;

void HeadlessSlice() {
    HeadlessRun& run = *gHeadless;
    const auto end = Clock::now() + std::chrono::milliseconds(12);
    do {
        if (run.session.ShouldStop(run.scene)) {
            emscripten_cancel_main_loop();
            const int status = run.session.Finish(run.scene) ? 0 : 1;
            PreferenceStore::Of(run.scene).Save();
            WebRunProgress(double(run.scene.GetTime().frameCount), run.totalFrames);
            WebRunEnded(status);
            return;
        }
        run.scene.RunFixedFrame();
    } while (Clock::now() < end);
    WebRunProgress(double(run.scene.GetTime().frameCount), run.totalFrames);
}
} // namespace

void SynthesiseWebSounds() {
    const std::filesystem::path dir = Assets::Root() / "sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const SoundRecipe& recipe : MakeGameSounds(AudioService::SampleRate)) {
        std::string error;
        if (!WriteWav(dir / (recipe.name + ".wav"), AudioService::SampleRate, recipe.samples, error))
            spdlog::warn("sound {} not made: {}", recipe.name, error);
    }
}

int RunWebHeadless(const RunOptions& options) {
    if (!options.frames && !options.seconds && !options.stopAtOutcome) {
        WebRunEnded(UsageError("--headless", "needs --frames N, --seconds S or --until-outcome"));
        return UsageErrorStatus;
    }
    gHeadless = new HeadlessRun;
    HeadlessRun& run = *gHeadless;
    if (!run.session.Start(run.scene, options, nullptr)) {
        WebRunEnded(run.session.Status());
        return run.session.Status();
    }
    const double fixed = run.scene.GetTime().fixedDeltaTime;
    if (options.frames) run.totalFrames = double(*options.frames);
    if (options.seconds && fixed > 0) {
        const double bySeconds = std::ceil(*options.seconds / fixed);
        run.totalFrames = run.totalFrames > 0 ? std::min(run.totalFrames, bySeconds) : bySeconds;
    }
    emscripten_set_main_loop(HeadlessSlice, 0, EM_FALSE);
    // Between slices the browser gets a turn without waiting for an animation frame (which a hidden
    // tab would not give).
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

int RunWindowed(const RunOptions& options) {
    gRun = new WebRun;
    WebRun& run = *gRun;
    run.options = options;
    std::string error;
    if (!run.window.Open("Wobble Road", options.windowWidth, options.windowHeight, error)) {
        std::cerr << "wobble-road: cannot open the window: " << error << "\n";
        return 1;
    }
    run.scene = std::make_unique<Scene>();
    Scene& scene = *run.scene;
    int w = 0, h = 0;
    run.window.DrawableSize(w, h);
    scene.Service<Input>().SetScreenSize(w, h);
    run.source.SetScreen(w, h, run.window.PixelScale());
    // Sound as in the window; the browser starts it at the page's first touch, click or key.
    auto device = std::make_unique<SdlAudioDevice>();
    std::string audioError;
    if (device->Start(AudioService::SampleRate, audioError))
        scene.Service<AudioService>().AttachDevice(std::move(device));
    else
        spdlog::warn("no sound: {}", audioError);
    scene.Service<Renderer>().SetOverlayVisible(options.debugOverlay);
    // Vibration through the browser, behind the same switch and limits as in the window.
    Haptics::Install(scene, std::make_unique<WebHaptics>());
    if (!run.session.Start(scene, options, &run.source)) return run.session.Status();
    run.scripted = !options.reportFile.empty() || !options.tapsFile.empty() || !options.presses.empty() ||
                   options.frames || options.seconds;
    run.stepsPerFrame = std::clamp(WebStepsPerFrame(), 1, 16);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // The browser calls Frame on each animation frame; main returns and the runtime stays.
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
#endif
