/*
 * Sets up a play, decides when it is over and writes out its results. Start builds the input
 * before loading the scene and starts analytics last; the first failure ends it with a message and
 * an exit status in _status. While the run goes on ShouldStop compares the scene's clock,
 * recording and report with the options. Finish relies on the input and options that Start stored,
 * so it belongs after a successful Start.
 */
#include "app/PlaySession.h"

#include <fstream>
#include <iostream>

#include "app/RunReport.h"
#include "app/SceneSetup.h"
#include "app/UsageError.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsConfig.h"
#include "platform/app/DataDir.h"
#include "platform/audio/AudioService.h"
#include "platform/data/Prefab.h"
#include "platform/scene/Scene.h"
#ifndef __EMSCRIPTEN__
#include "platform/analytics/native/AnalyticsUploader.h"
#else
class AnalyticsUploader {};
#endif

namespace {
// How long the end of a run waits for the last events to go out: short, so that quitting never waits on
// the endpoint; what is left goes on the next run.
constexpr std::chrono::milliseconds FinalUploadWait{300};
} // namespace

// Both are defined here and not in the header, where AnalyticsUploader is only declared and its
// unique_ptr could not be destroyed.
PlaySession::PlaySession() = default;
PlaySession::~PlaySession() = default;

bool PlaySession::StartAnalytics(Scene& scene) {
    AnalyticsConfig config;
    std::string error;
    if (!LoadAnalyticsConfig(Assets::Root(scene) / "analytics.json", config, error)) {
        std::cerr << "wobble-road: " << error << "\n";
        return false;
    }
    // The command line replaces the configured address before the check, so whichever one is used
    // gets checked.
    if (!_options.analyticsUrl.empty()) config.url = _options.analyticsUrl;
    if (!CheckAnalyticsUrl(config.url, error)) {
        std::cerr << "wobble-road: --analytics-url: " << error << "\n";
        return false;
    }
    _analytics = AnalyticsClient::Shared(scene);
    _analytics->Initialize(DataDir::Get(scene));
#ifdef __EMSCRIPTEN__
    _analytics->SetPlatform("page"); // the page's own script uploads
#else
    // Without an endpoint no uploader exists, and Finish then has nothing to wait for.
    if (!config.url.empty()) _uploader = std::make_unique<AnalyticsUploader>(*_analytics, config);
#endif
    return true;
}

bool PlaySession::Start(Scene& scene, const RunOptions& options, InputSource* window) {
    _options = options;
    PlayScript script;
    std::string error;
    if (!options.tapsFile.empty() && !ReadTapsFile(options.tapsFile, script, error)) {
        _status = UsageError("--taps", error);
        return false;
    }
    // Presses from the command line are appended after those of the taps file, so both can be used
    // in one run.
    for (const std::string& text : options.presses) {
        PlayScript::Press press;
        if (!ParsePress(text, press, error)) {
            _status = UsageError("--press", error);
            return false;
        }
        script.presses.push_back(press);
    }
    auto autoplayer = options.autoplay
                          ? std::make_unique<Autoplayer>(!options.stopAtOutcome, options.tapAtArrows)
                          : nullptr;
    _input = std::make_unique<GameInput>(scene, window, std::move(script), std::move(autoplayer));
    // The scene gets a raw pointer while this session owns the object, so the session must live
    // for as long as the scene reads input.
    scene.Service<Input>().SetSource(_input.get());
    // Called only so that the service exists: ShouldStop merely looks for it and treats a missing
    // report as a level that has not ended.
    scene.Service<RunReport>();
    if (!options.audioOut.empty() && !scene.Service<AudioService>().RecordTo(options.audioOut, error)) {
        std::cerr << "wobble-road: " << error << "\n";
        _status = 1;
        return false;
    }
    if (!LoadGameScene(scene, options)) {
        _status = 2;
        return false;
    }
    if (!StartAnalytics(scene)) {
        _status = 2;
        return false;
    }
    return true;
}

bool PlaySession::ShouldStop(const Scene& scene) const {
    const Time& time = scene.GetTime();
    if (_options.frames && time.frameCount >= *_options.frames) return true;
    // The small allowance covers rounding in the clock: 1.9999999999 counts as 2 seconds instead
    // of costing one more frame.
    if (_options.seconds && time.time + 1e-9 >= *_options.seconds) return true;
    // A recording that cannot go on ends the run at once, with the reason (see Finish).
    if (const auto* audio = scene.FindService<AudioService>(); audio && audio->RecordingFailed()) return true;
    const auto* report = scene.FindService<RunReport>();
    return _options.stopAtOutcome && report && report->Ended();
}

bool PlaySession::Finish(Scene& scene) {
    // A failure only clears this flag and the steps go on, so an unwritable taps file does not
    // cost the run its report.
    bool ok = true;
#ifndef __EMSCRIPTEN__
    if (_uploader) _uploader->Stop(FinalUploadWait);
#endif
    if (auto* audio = scene.FindService<AudioService>(); audio && !audio->FinishRecording()) {
        std::cerr << "wobble-road: " << audio->RecordingError() << "\n";
        ok = false;
    }
    if (!_options.recordTapsFile.empty() && !WriteTapsFile(_options.recordTapsFile, _input->Recorded())) {
        std::cerr << "wobble-road: cannot write " << _options.recordTapsFile << "\n";
        ok = false;
    }
    if (!_options.reportFile.empty()) {
        // Built only now, so it describes the scene as it stands at the end of the run.
        const std::string line = scene.Service<RunReport>().ToJson();
        if (_options.reportFile == "-") {
            std::cout << line << std::endl;
        } else {
            std::ofstream out(_options.reportFile, std::ios::trunc);
            out << line << "\n";
            if (!out) {
                std::cerr << "wobble-road: cannot write " << _options.reportFile << "\n";
                ok = false;
            }
        }
    }
    return ok;
}
