/*
 * Looks up and swaps a scene's vibration device through one service that both functions share.
 */
#include "platform/haptics/Haptics.h"

#include "platform/scene/SceneOwned.h"

namespace {
using Device = SceneOwned<Haptics, NoHaptics>;
}

Haptics& Haptics::Of(Scene& scene) {
    // The returned reference owns nothing, so fetch it again after an Install.
    return scene.Service<Device>().Get();
}

std::shared_ptr<Haptics> Haptics::Install(Scene& scene, std::shared_ptr<Haptics> backend) {
    return scene.Service<Device>().Install(std::move(backend));
}
