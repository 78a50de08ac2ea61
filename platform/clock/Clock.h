#pragma once
#include <locale>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock/LocalDateTime.h"

class Scene;

// The device's clock and culture: the local date and time, and the culture's general date-and-time text
// (its short date, then its long time, no fraction of a second) written and read back.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
    virtual std::string FormatGeneral(const LocalDateTime& value) const = 0;
    // Empty when the text is not a date and time in this culture.
    virtual std::optional<LocalDateTime> ParseGeneral(const std::string& text) const = 0;

    // The scene's clock: the system's until another is installed in that scene.
    static Clock& Of(Scene& scene);
    // Installs a clock in the scene (null goes back to the system's) and returns the previous one.
    static std::shared_ptr<Clock> Install(Scene& scene, std::shared_ptr<Clock> clock);
};

// The real clock, in the user's locale (the environment's, std::locale("")); the classic locale when the
// environment names one that does not exist.
class SystemClock : public Clock {
public:
    SystemClock();
    explicit SystemClock(const std::locale& culture) : _culture(culture) {}
    LocalDateTime Now() const override;
    std::string FormatGeneral(const LocalDateTime& value) const override;
    std::optional<LocalDateTime> ParseGeneral(const std::string& text) const override;

private:
    std::locale _culture;
};

// A clock for tests: the time is set by hand; the culture writes "M/D/YYYY HH:MM:SS".
class FakeClock : public Clock {
public:
    explicit FakeClock(LocalDateTime now = {}) : now(now) {}
    LocalDateTime Now() const override { return now; }
    std::string FormatGeneral(const LocalDateTime& value) const override;
    std::optional<LocalDateTime> ParseGeneral(const std::string& text) const override;

    LocalDateTime now;
};
