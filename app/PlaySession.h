#pragma once
#include <memory>

#include "app/GameInput.h"
#include "app/RunOptions.h"

class Scene;
class AnalyticsClient;
class AnalyticsUploader;

// What every run shares: the scene loaded with its input (window, script, autoplay), the report and the
// tap recording. Windowed and headless runs differ only in how they step frames.
class PlaySession {
public:
    PlaySession();
    ~PlaySession();
    // Loads the game scene; false (with a message printed) when the options or the scene are bad.
    // The exit status for that case is in Status().
    bool Start(Scene& scene, const RunOptions& options, InputSource* window);
    int Status() const { return _status; }
    bool ShouldStop(const Scene& scene) const;
    // Every touch that began so far, as `--record-taps` writes them.
    const std::vector<std::string>& Recorded() const { return _input->Recorded(); }
    // Writes the report and the recorded taps as asked; false when a file could not be written.
    bool Finish(Scene& scene);

private:
    // Reads the analytics settings and, natively, starts the upload of the scene's outbox when an
    // endpoint is set.
    bool StartAnalytics(Scene& scene);

    RunOptions _options;
    // The scene's client, kept while the uploader's worker may use it (whichever of the two goes last).
    std::shared_ptr<AnalyticsClient> _analytics;
    std::unique_ptr<AnalyticsUploader> _uploader;
    std::unique_ptr<GameInput> _input;
    int _status = 0;
};
