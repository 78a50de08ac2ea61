#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The level funnel of analytics events: per level, starts, completions, fails, the completion rate and the
// share of players who stopped there (their furthest level, never completed); then the day-1 and day-7
// return of the players first seen on their first day.
struct LevelFunnel {
    std::string level; // "Level_<index>"
    int starts = 0;
    int completions = 0;
    int fails = 0;
    int stoppedPlayers = 0;
    double CompletionRate() const { return starts ? static_cast<double>(completions) / starts : 0.0; }
};

struct FunnelReport {
    std::vector<LevelFunnel> levels; // by level index
    int events = 0;                  // distinct events read
    int duplicates = 0;              // events read again under the same event id (a batch sent twice)
    int badLines = 0;                // lines that are not a JSON object, too long or nested too deep
    int droppedLevels = 0;           // progression events with a negative or absurd level index
    int droppedDays = 0;             // days since the first start that are negative or absurd
    int players = 0;                 // players with a progression event
    int firstDayPlayers = 0;         // players seen on the day of their first start
    int dayOneReturns = 0;           // ... of whom came back the next day
    int daySevenReturns = 0;         // ... and seven days after
    double StoppedShare(const LevelFunnel& level) const {
        return players ? static_cast<double>(level.stoppedPlayers) / players : 0.0;
    }
};

// Reads outboxes or an endpoint's NDJSON files, plain or gzipped. False with a message when a file cannot
// be read; a line that is not a JSON object (or is over 64 KiB or nested too deep) is counted, and the
// first 20 are named on `warnings`.
bool ReadFunnel(const std::vector<std::string>& files, FunnelReport& report, std::string& error,
                std::ostream& warnings);
std::string FunnelTable(const FunnelReport& report);
std::string FunnelJson(const FunnelReport& report);
// `wobble-road analytics-report FILE... [--format json]`: 1 when no events were found or most lines were
// unreadable.
int RunAnalyticsReport(const std::vector<std::string>& files, const std::string& format);
