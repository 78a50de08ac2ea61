/*
 * Runs the game without a window by stepping fixed frames until the session says to stop.
 */
#include "app/HeadlessRunner.h"

#include "app/PlaySession.h"
#include "app/UsageError.h"
#include "platform/scene/Scene.h"

int RunHeadless(const RunOptions& options) {
    // At least one stop condition is required, or the loop below might never end.
    if (!options.frames && !options.seconds && !options.stopAtOutcome)
        return UsageError("--headless", "needs --frames N, --seconds S or --until-outcome");
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return session.Status();
    while (!session.ShouldStop(scene))
        scene.RunFixedFrame();
    return session.Finish(scene) ? 0 : 1;
}
