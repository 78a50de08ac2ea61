#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class Scene;

// A device that can vibrate. The game reaches its scene's through Haptics::Of(scene).
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int64_t milliseconds) = 0;

    // The scene's device; one that does nothing until a backend is installed in that scene.
    static Haptics& Of(Scene& scene);
    // Installs a backend in the scene (null goes back to doing nothing) and returns the previous one.
    static std::shared_ptr<Haptics> Install(Scene& scene, std::shared_ptr<Haptics> backend);
};

// Does nothing: for machines without a vibrating device.
class NoHaptics : public Haptics {
public:
    void Vibrate(int64_t) override {}
};

// Remembers every request: for tests and headless runs.
class RecordingHaptics : public Haptics {
public:
    void Vibrate(int64_t milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<int64_t> pulses;
};
