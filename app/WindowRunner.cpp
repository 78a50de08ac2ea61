#include "app/WindowRunner.h"

#include <chrono>
#include <iostream>
#include <regex>
#include <spdlog/spdlog.h>
#include <thread>

#include "app/PlaySession.h"
#include "app/StepClock.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/capture/FrameCapture.h"
#include "platform/haptics/SdlRumbleHaptics.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/window/SdlInputSource.h"
#include "platform/window/Window.h"

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    static const std::regex pattern(R"((\d{1,5})[xX](\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

#ifndef __EMSCRIPTEN__ // the page has its own runner (WebRunner.cpp)
namespace {
using Clock = std::chrono::steady_clock;

bool SaveFrame(Renderer& renderer, const std::filesystem::path& file) {
    int w = 0, h = 0;
    const auto pixels = renderer.ReadPixels(w, h);
    if (WritePng(file, w, h, pixels)) return true;
    std::cerr << "wobble-road: cannot write the screenshot " << file << "\n";
    return false;
}

double SecondsNow() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

int RunWindowed(const RunOptions& options) {
    Window window; // outlives the scene, whose renderer holds GL objects
    std::string error;
    if (!window.Open("Wobble Road", options.windowWidth, options.windowHeight, error)) {
        std::cerr << "wobble-road: cannot open the window: " << error << "\n";
        return 1;
    }
    Scene scene;
    SdlInputSource source;
    Input& input = scene.Service<Input>();
    auto updateSize = [&] {
        int w = 0, h = 0;
        window.DrawableSize(w, h);
        input.SetScreenSize(w, h);
        source.SetScreen(w, h, window.PixelScale());
        return std::pair{w, h};
    };
    updateSize();
    // A screenshot run is a reproducible picture, not a play session: it stays silent and still.
    if (options.screenshot.empty()) {
        auto device = std::make_unique<SdlAudioDevice>();
        std::string audioError;
        if (device->Start(AudioService::SampleRate, audioError))
            scene.Service<AudioService>().AttachDevice(std::move(device));
        else
            spdlog::info("no sound device{}; playing silently",
                         audioError.empty() ? "" : " (" + audioError + ")");
        Haptics::Install(scene, std::make_unique<SdlRumbleHaptics>());
    }
    Renderer& renderer = scene.Service<Renderer>();
    renderer.SetOverlayVisible(options.debugOverlay);
    PlaySession session;
    if (!session.Start(scene, options, &source)) return session.Status();

    // A screenshot run draws every step as fast as it can, so the picture is reproducible. A play runs
    // the same fixed steps as a headless run, paced by real time, so the frame a touch begins in (and
    // the one `--record-taps` writes) is the step it fell in, and a recording replays headless.
    const bool shooting = !options.screenshot.empty();
    const Time& time = scene.GetTime();
    StepClock steps(time.fixedDeltaTime,
                    std::max(1, static_cast<int>(time.maximumDeltaTime / time.fixedDeltaTime)));
    steps.Start(SecondsNow());
    auto last = Clock::now();
    double fpsWindow = 0.0;
    int fpsFrames = 0;
    bool running = true;
    int status = 0;
    while (running) {
        if (!shooting)
            std::this_thread::sleep_for(std::chrono::duration<double>(steps.UntilNext(SecondsNow())));
        bool screenshotKey = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F3) renderer.ToggleOverlay();
                if (e.key.keysym.sym == SDLK_F12) screenshotKey = true;
            }
            // Touches go to the first step of this frame: the earliest one that can see them.
            source.Handle(e);
        }
        if (!running) break;
        const auto [w, h] = updateSize();
        renderer.SetViewport(w, h);

        const int due = shooting ? 1 : steps.Due(SecondsNow());
        if (due == 0) continue; // woken early: nothing new to show
        const auto now = Clock::now();
        fpsWindow += std::chrono::duration<double>(now - last).count();
        last = now;
        if (++fpsFrames >= 30) {
            renderer.SetFrameTiming(float(fpsFrames / fpsWindow), float(fpsWindow / fpsFrames * 1000.0));
            fpsWindow = 0.0;
            fpsFrames = 0;
        }
        for (int i = 0; i < due && running; ++i) {
            renderer.SetEnabled(i + 1 == due); // only the last step of a shown frame is drawn
            scene.RunFrame(time.fixedDeltaTime);
            running = !session.ShouldStop(scene);
        }
        renderer.SetEnabled(true);

        // The frame just drawn is still in the back buffer: the capture reads it before the swap.
        if (screenshotKey)
            scene.Service<FrameCapture>().Capture("ScreenShots/f12-" + std::to_string(time.frameCount) + "_" +
                                                  std::to_string(w) + "x" + std::to_string(h) + ".png");
        if (!running && shooting) {
            if (!SaveFrame(renderer, options.screenshot)) status = 1;
            const RenderStats& s = renderer.Stats();
            std::cout << "render: draw calls " << s.drawCalls << ", mesh draws " << s.meshDrawCalls
                      << ", crowd draws " << s.batchedDrawCalls << " (" << s.batchedMeshes << " meshes), "
                      << s.triangles << " triangles, " << s.particles << " particles\n";
        }
        window.Swap();
    }
    if (!session.Finish(scene)) status = 1;
    PreferenceStore::Of(scene).Save();
    Haptics::Install(scene, nullptr); // close the controller while SDL is still up
    return status;
}
#endif
