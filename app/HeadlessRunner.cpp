/*
 * Steps a session until it asks to stop and turns the result into an exit status, refusing to
 * start without a stopping condition because the loop has no other end.
 */
#include "app/HeadlessRunner.h"

#include <iostream>

#include "app/PlaySession.h"
#include "platform/scene/Scene.h"

int RunHeadless(const RunOptions& options) {
    if (!options.frames && !options.seconds && !options.stopAtOutcome) {
        std::cerr << "wobble-road: --headless needs --frames N, --seconds S or --until-outcome\n";
        return 1;
    }
    Scene scene;
    PlaySession session;
    if (!session.Start(scene, options, nullptr)) return session.Status();
    while (!session.ShouldStop(scene))
        scene.RunFixedFrame();
    return session.Finish(scene) ? 0 : 1;
}
