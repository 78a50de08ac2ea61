// The page's runner: the same play as the windowed one, stepped by the browser's animation frames.
#ifdef __EMSCRIPTEN__
#include <chrono>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <spdlog/spdlog.h>

#include "app/PlaySession.h"
#include "app/WebRunner.h"
#include "app/WindowRunner.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/WavFile.h"
#include "platform/data/Prefab.h"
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
// Tells the page that a frame was drawn (the first one hides the loading bar).
EM_JS(void, WebFrameDrawn, (int frame), {
    if (Module.onFrameDrawn) Module.onFrameDrawn(frame);
});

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
};
WebRun* gRun = nullptr;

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
    PreferenceStore::Get().Save();
    WebRunEnded(status);
}

void Frame() {
    WebRun& run = *gRun;
    Scene& scene = *run.scene;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        run.source.Handle(e);
    if (run.hidden) return;
    int w = 0, h = 0;
    run.window.DrawableSize(w, h);
    scene.Service<Input>().SetScreenSize(w, h);
    run.source.SetScreen(w, h, run.window.PixelScale());
    Renderer& renderer = scene.Service<Renderer>();
    renderer.SetViewport(w, h);

    const auto now = Clock::now();
    // A long stall (a breakpoint, a busy device) does not become one huge step.
    const float real = std::min(std::chrono::duration<float>(now - run.last).count(), 0.25f);
    run.last = now;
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
    WebFrameDrawn(int(time.frameCount));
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
