#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A device that can vibrate. The game reaches the current one through Haptics::Get().
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int64_t milliseconds) = 0;

    // The process-wide device; one that does nothing until a backend is installed.
    static Haptics& Get();
    // Installs a backend (null goes back to doing nothing) and returns the previous one.
    static std::unique_ptr<Haptics> Install(std::unique_ptr<Haptics> backend);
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
