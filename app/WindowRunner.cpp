#include "app/WindowRunner.h"

#include <chrono>
#include <iostream>
#include <regex>
#include <spdlog/spdlog.h>
#include <thread>

#include "app/PlaySession.h"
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

// Keeps the frame rate at the scene's target (60 when unset) even where vsync does not block.
class FramePacer {
public:
    void Wait(int targetFrameRate) {
        const auto period = std::chrono::duration<double>(1.0 / (targetFrameRate > 0 ? targetFrameRate : 60));
        _next += std::chrono::duration_cast<Clock::duration>(period);
        const auto now = Clock::now();
        if (_next > now)
            std::this_thread::sleep_until(_next);
        else if (now - _next > std::chrono::milliseconds(100))
            _next = now; // fell far behind (a hitch): start afresh instead of racing to catch up
    }

private:
    Clock::time_point _next = Clock::now();
};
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
        Haptics::Install(std::make_unique<SdlRumbleHaptics>());
    }
    Renderer& renderer = scene.Service<Renderer>();
    renderer.SetOverlayVisible(options.debugOverlay);
    PlaySession session;
    if (!session.Start(scene, options, &source)) return session.Status();

    const bool shooting = !options.screenshot.empty();
    const Time& time = scene.GetTime();
    FramePacer pacer;
    auto last = Clock::now();
    double fpsWindow = 0.0;
    int fpsFrames = 0;
    bool running = true;
    int status = 0;
    while (running) {
        bool screenshotKey = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
                if (e.key.keysym.sym == SDLK_F3) renderer.ToggleOverlay();
                if (e.key.keysym.sym == SDLK_F12) screenshotKey = true;
            }
            source.Handle(e);
        }
        if (!running) break;
        const auto [w, h] = updateSize();
        renderer.SetViewport(w, h);

        const auto now = Clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        fpsWindow += real;
        if (++fpsFrames >= 30) {
            renderer.SetFrameTiming(float(fpsFrames / fpsWindow), float(fpsWindow / fpsFrames * 1000.0));
            fpsWindow = 0.0;
            fpsFrames = 0;
        }
        // A screenshot run is reproducible: one fixed step per frame, as headless runs.
        scene.RunFrame(shooting ? time.fixedDeltaTime : real);

        // The frame just drawn is still in the back buffer: the capture reads it before the swap.
        if (screenshotKey)
            scene.Service<FrameCapture>().Capture("ScreenShots/f12-" + std::to_string(time.frameCount) + "_" +
                                                  std::to_string(w) + "x" + std::to_string(h) + ".png");
        if (session.ShouldStop(scene)) {
            if (shooting && !SaveFrame(renderer, options.screenshot)) status = 1;
            if (shooting) {
                const RenderStats& s = renderer.Stats();
                std::cout << "render: draw calls " << s.drawCalls << ", mesh draws " << s.meshDrawCalls
                          << ", crowd draws " << s.batchedDrawCalls << " (" << s.batchedMeshes << " meshes), "
                          << s.triangles << " triangles, " << s.particles << " particles\n";
            }
            running = false;
        }
        window.Swap();
        if (!shooting) pacer.Wait(time.targetFrameRate);
    }
    if (!session.Finish(scene)) status = 1;
    PreferenceStore::Get().Save();
    Haptics::Install(nullptr); // close the controller while SDL is still up
    return status;
}
#endif
