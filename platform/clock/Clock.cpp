/*
 * Keeps one replaceable clock per scene and turns dates into text and back. Of() and Install() go
 * through the same scene service, so both see the same holder. SystemClock fixes its locale when
 * constructed, and its formatting and parsing share that locale and one pattern; both parsers give
 * an empty result unless the whole text is a valid date.
 */
#include "platform/clock/Clock.h"

#include "platform/scene/SceneOwned.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <spdlog/spdlog.h>
#include <sstream>

namespace {
using Device = SceneOwned<Clock, SystemClock>;

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        spdlog::warn("the environment's locale is not installed; dates use the classic locale");
        return std::locale::classic();
    }
}

// The culture's general date-and-time pattern: short date, then long time.
constexpr const char* GeneralPattern = "%x %X";
} // namespace

Clock& Clock::Of(Scene& scene) {
    return scene.Service<Device>().Get();
}

std::shared_ptr<Clock> Clock::Install(Scene& scene, std::shared_ptr<Clock> clock) {
    return scene.Service<Device>().Install(std::move(clock));
}

SystemClock::SystemClock() : _culture(UserLocale()) {}

LocalDateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string SystemClock::FormatGeneral(const LocalDateTime& value) const {
    std::tm t{};
    t.tm_year = value.year - 1900;
    t.tm_mon = value.month - 1;
    t.tm_mday = value.day;
    t.tm_hour = value.hour;
    t.tm_min = value.minute;
    t.tm_sec = value.second;
    t.tm_isdst = -1;
    std::ostringstream out;
    out.imbue(_culture);
    out << std::put_time(&t, GeneralPattern);
    return out.str();
}

std::optional<LocalDateTime> SystemClock::ParseGeneral(const std::string& text) const {
    std::tm t{};
    // Zero lies outside 1..31, so a day the parse leaves unset cannot pass for the first of the
    // month.
    t.tm_mday = 0;
    std::istringstream in(text);
    in.imbue(_culture);
    in >> std::get_time(&t, GeneralPattern);
    // Tested before trailing space is skipped, as skipping at the end of the text can itself set
    // the fail bit.
    if (in.fail()) return std::nullopt;
    in >> std::ws;
    if (!in.eof()) return std::nullopt;
    // Two-digit years read as years of the 1900s by some libraries: the 2000s are meant below 69.
    if (t.tm_year >= 0 && t.tm_year < 69) t.tm_year += 100;
    LocalDateTime value{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    if (!value.IsValid()) return std::nullopt;
    return value;
}

std::string FakeClock::FormatGeneral(const LocalDateTime& v) const {
    char buffer[48];
    // Only the year and the time are padded: 5 March 2024, 14:07:09 gives "3/5/2024 14:07:09".
    std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %02d:%02d:%02d", v.month, v.day, v.year, v.hour,
                  v.minute, v.second);
    return buffer;
}

std::optional<LocalDateTime> FakeClock::ParseGeneral(const std::string& text) const {
    LocalDateTime v;
    int consumed = 0;
    // The %n stores how many characters were read and does not count among the six conversions;
    // comparing it with the length refuses text left over after the seconds.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%n", &v.month, &v.day, &v.year, &v.hour, &v.minute,
                    &v.second, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()) || !v.IsValid())
        return std::nullopt;
    return v;
}
