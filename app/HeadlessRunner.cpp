#include "app/HeadlessRunner.h"

#include <filesystem>
#include <iostream>

#include "app/SceneSetup.h"
#include "platform/scene/Scene.h"

int RunHeadless(const RunOptions& options) {
    const int64_t maxFrames = options.frames.value_or(-1);
    const double maxSeconds = options.seconds.value_or(-1.0);
    if (maxFrames < 0 && maxSeconds < 0) {
        std::cerr << "wobble-road: --headless needs --frames N or --seconds S\n";
        return 1;
    }
    Scene scene;
    if (!LoadGameScene(scene, options)) return 2;
    const Time& time = scene.GetTime();
    while ((maxFrames < 0 || time.frameCount < maxFrames) &&
           (maxSeconds < 0 || time.time + 1e-9 < maxSeconds))
        scene.RunFixedFrame();
    return 0;
}
