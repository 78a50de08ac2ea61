// Feeds arbitrary bytes to the data-file loader as a scene file. A bad file must end in a LoadError and
// leave the scene empty; anything else (a crash, another exception, a hang, unbounded memory) is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/scene/Scene.h"

namespace {
std::string ScratchFile() {
    char path[] = "/tmp/wr-fuzz-scene-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) std::abort();
    ::close(fd);
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = ScratchFile();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
    Scene scene;
    try {
        SceneFile::Load(scene, file);
    } catch (const LoadError&) {
        if (!scene.Objects().empty()) std::abort(); // a failed load leaves nothing behind
        return 0;
    }
    // A good scene also runs its first frames.
    for (int i = 0; i < 3; ++i)
        scene.RunFixedFrame();
    return 0;
}
