/*
 * Turns files of analytics event lines into a level funnel and prints it as a table or as JSON.
 * RunAnalyticsReport drives the work: ReadFunnel takes each file line by line through LineReader,
 * sorts out what cannot be used, and gathers tallies in two maps, one by level index and one by
 * player. Where a player stopped and whether they returned is settled after the last file, since
 * one player's events may be spread over several. FunnelTable and FunnelJson then format the
 * finished report without changing it.
 */
#include "app/AnalyticsReport.h"

#include "platform/analytics/EventLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace {
// Lines named one by one on the warnings; the rest are only counted.
constexpr int NamedBadLines = 20;
// Levels and days past these are not a real player's: dropped and counted.
constexpr long long MaxLevelIndex = 2147483647;
// 36600 days, itself still accepted; the bound also lets a day fit an int.
constexpr int MaxDays = 100 * 366;

// Reads a file line by line with no line held longer than EventLine::MaxBytes; gzip input is read through
// zlib (plain files pass through unchanged).
class LineReader {
public:
    explicit LineReader(const std::string& file) {
#ifndef __EMSCRIPTEN__
        _file = gzopen(file.c_str(), "rb");
#else
        _in.open(file, std::ios::binary);
#endif
    }
    ~LineReader() {
#ifndef __EMSCRIPTEN__
        if (_file) gzclose(_file);
#endif
    }
    // The reader owns its file handle and closes it in the destructor, so a copy would close the
    // same handle twice.
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    bool IsOpen() const {
#ifndef __EMSCRIPTEN__
        return _file != nullptr;
#else
        return _in.is_open();
#endif
    }
    // False at the end. `overlong` says the line was cut (its text is then empty).
    bool Next(std::string& line, bool& overlong) {
        line.clear();
        overlong = false;
        // Tells a last line without a newline from the real end: "ab" at the end of the file is
        // returned once, and the next call, reading nothing, gives false.
        bool any = false;
        for (int c; (c = Get()) >= 0;) {
            any = true;
            if (c == '\n') return true;
            if (overlong) continue;
            // A line of exactly MaxBytes is kept; one more byte marks it overlong. The rest is
            // still read up to its newline, so the next call starts on the next line and line
            // numbers stay right.
            if (line.size() == EventLine::MaxBytes) {
                overlong = true;
                line.clear();
                continue;
            }
            line.push_back(static_cast<char>(c));
        }
        return any;
    }

private:
    int Get() {
#ifndef __EMSCRIPTEN__
        return gzgetc(_file);
#else
        return _in.get();
#endif
    }
#ifndef __EMSCRIPTEN__
    gzFile _file = nullptr;
#else
    std::ifstream _in;
#endif
};

// The index of "Level_<index>", or false for another identifier.
bool LevelIndex(const std::string& id, long long& index) {
    if (id.rfind("Level_", 0) != 0) return false;
    const char* begin = id.data() + 6;
    const char* end = id.data() + id.size();
    // The whole rest must be a number: "Level_7" gives 7, while "Level_7x", "Level_" and a number
    // too large for long long are refused. "Level_-3" is accepted as -3, which leaves the range
    // check to the caller.
    auto [ptr, ec] = std::from_chars(begin, end, index);
    return ec == std::errc() && ptr == end && begin != end;
}

// What one player did, merged over all files. A player with nothing but fails keeps furthest at -1
// and is not counted as having stopped anywhere.
struct Player {
    long long furthest = -1; // the highest level index started
    std::set<long long> completed;
    std::set<int> days;
};

std::string Percent(double share) {
    char buffer[16];
    // A share of 0.256 gives "25.6%".
    std::snprintf(buffer, sizeof buffer, "%.1f%%", share * 100.0);
    return buffer;
}
} // namespace

bool ReadFunnel(const std::vector<std::string>& files, FunnelReport& report, std::string& error,
                std::ostream& warnings) {
    report = FunnelReport{};
    // Shared by all files, so an event found in two of them still counts once.
    std::set<std::string> seen;
    // Keyed by number, so Level_2 comes before Level_10 in the report; sorted as text they would
    // change places.
    std::map<long long, LevelFunnel> levels;
    std::map<std::string, Player> players;
    const auto bad = [&](const std::string& file, int number, const char* why) {
        if (++report.badLines <= NamedBadLines)
            warnings << "wobble-road: " << file << ": line " << number << ": " << why << ", skipped\n";
    };
    for (const std::string& file : files) {
        LineReader in(file);
        if (!in.IsOpen()) {
            error = file + ": cannot open the file";
            return false;
        }
        std::string line;
        bool overlong = false;
        for (int number = 1; in.Next(line, overlong); ++number) {
            if (overlong) {
                bad(file, number, "longer than 64 KiB");
                continue;
            }
            // Blank lines count neither as events nor as bad lines.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (EventLine::NestingDepth(line) > EventLine::MaxDepth) {
                bad(file, number, "nested too deep");
                continue;
            }
            // With exceptions turned off, broken text gives a discarded value, which is not an
            // object, so it ends in the same branch as valid JSON of another kind, such as a bare
            // number.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_object()) {
                bad(file, number, "not a JSON object");
                continue;
            }
            // A missing field and one that is not a string both read as empty.
            const auto text = [&](const char* key) {
                const auto it = event.find(key);
                return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            // A batch sent twice carries the same event ids: count each event once.
            const std::string eventId = text("eventId");
            // Events without an id cannot be compared, so they count each time they are read.
            if (!eventId.empty() && !seen.insert(eventId).second) {
                ++report.duplicates;
                continue;
            }
            // Counted before the type is checked, so coin, look and gift events are in this total
            // though they add nothing to the funnel.
            ++report.events;
            if (text("type") != "progression") continue;
            long long index = 0;
            if (!LevelIndex(text("id"), index)) continue;
            if (index < 0 || index > MaxLevelIndex) {
                ++report.droppedLevels;
                continue;
            }
            // Events from before player numbers existed: each session counts as a player.
            std::string who = text("player");
            // The prefix keeps a session from being merged with a player of the same text. Events
            // that have neither field all fall under one "session:" entry.
            if (who.empty()) who = "session:" + text("session");
            Player& player = players[who];
            LevelFunnel& level = levels[index];
            // Built from the parsed number, so "Level_007" and "Level_7" share one row and one
            // name.
            level.level = "Level_" + std::to_string(index);
            const std::string status = text("status");
            if (status == "start") {
                ++level.starts;
                player.furthest = std::max(player.furthest, index);
            } else if (status == "complete") {
                ++level.completions;
                player.completed.insert(index);
                player.furthest = std::max(player.furthest, index);
            } else if (status == "fail") {
                ++level.fails;
            }
            const auto days = event.find("days");
            // An absent or non-integer value is passed over without being counted as dropped.
            if (days != event.end() && days->is_number_integer()) {
                const long long day = days->get<long long>();
                if (day >= 0 && day <= MaxDays)
                    player.days.insert(static_cast<int>(day));
                else
                    ++report.droppedDays;
            }
        }
    }
    if (report.badLines > NamedBadLines)
        warnings << "wobble-road: " << report.badLines - NamedBadLines << " more unreadable lines skipped\n";
    for (const auto& [who, player] : players) {
        // Someone who started levels 0, 1 and 2 but completed 0 and 1 stopped at Level_2. Someone
        // who completed their furthest level stopped nowhere, so the stopped shares need not add
        // up to 100%.
        if (player.furthest >= 0 && !player.completed.count(player.furthest)) {
            LevelFunnel& level = levels[player.furthest];
            level.level = "Level_" + std::to_string(player.furthest);
            ++level.stoppedPlayers;
        }
        // Returns are measured among players with an event on day 0, and the day must match
        // exactly: days 0 and 2 count as neither a day 1 nor a day 7 return.
        if (player.days.count(0)) {
            ++report.firstDayPlayers;
            report.dayOneReturns += player.days.count(1) ? 1 : 0;
            report.daySevenReturns += player.days.count(7) ? 1 : 0;
        }
    }
    report.players = static_cast<int>(players.size());
    for (auto& [index, level] : levels)
        report.levels.push_back(level);
    return true;
}

std::string FunnelTable(const FunnelReport& report) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %8s %11s %7s %10s %9s\n", "level", "starts", "completions",
                  "fails", "completed", "stopped");
    out += line;
    for (const LevelFunnel& level : report.levels) {
        // The column widths repeat those of the heading above and must change with them. The
        // strings made by Percent live until the call ends, so their c_str pointers hold for its
        // duration.
        std::snprintf(line, sizeof line, "%-12s %8d %11d %7d %10s %9s\n", level.level.c_str(), level.starts,
                      level.completions, level.fails, Percent(level.CompletionRate()).c_str(),
                      Percent(report.StoppedShare(level)).c_str());
        out += line;
    }
    // With 40 first-day players, 10 returns give "25.0%"; with none, a dash takes the place of a
    // division by zero.
    const auto share = [&](int n) {
        return report.firstDayPlayers ? Percent(static_cast<double>(n) / report.firstDayPlayers)
                                      : std::string("-");
    };
    out += "players " + std::to_string(report.players) + ", events " + std::to_string(report.events) + " (" +
           std::to_string(report.duplicates) + " sent twice, " + std::to_string(report.badLines) +
           " unreadable lines; dropped: " + std::to_string(report.droppedLevels) + " out-of-range levels, " +
           std::to_string(report.droppedDays) + " out-of-range days)\n";
    out += "return of the " + std::to_string(report.firstDayPlayers) +
           " players seen on their first day: day 1 " + share(report.dayOneReturns) + ", day 7 " +
           share(report.daySevenReturns) + "\n";
    return out;
}

std::string FunnelJson(const FunnelReport& report) {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelFunnel& level : report.levels)
        levels.push_back({{"level", level.level},
                          {"starts", level.starts},
                          {"completions", level.completions},
                          {"fails", level.fails},
                          {"completionRate", level.CompletionRate()},
                          {"stoppedShare", report.StoppedShare(level)},
                          {"stoppedPlayers", level.stoppedPlayers}});
    // Null says there were no first-day players, which 0 would confuse with nobody returning.
    // Shares are fractions here, 0.25 and not 25.
    const auto share = [&](int n) -> nlohmann::json {
        if (!report.firstDayPlayers) return nullptr;
        return static_cast<double>(n) / report.firstDayPlayers;
    };
    const nlohmann::json json = {{"levels", levels},
                                 {"players", report.players},
                                 {"events", report.events},
                                 {"duplicates", report.duplicates},
                                 {"badLines", report.badLines},
                                 {"droppedLevels", report.droppedLevels},
                                 {"droppedDays", report.droppedDays},
                                 {"firstDayPlayers", report.firstDayPlayers},
                                 {"dayOneReturn", share(report.dayOneReturns)},
                                 {"daySevenReturn", share(report.daySevenReturns)}};
    return json.dump();
}

int RunAnalyticsReport(const std::vector<std::string>& files, const std::string& format) {
    FunnelReport report;
    std::string error;
    if (!ReadFunnel(files, report, error, std::cerr)) {
        std::cerr << "wobble-road: " << error << "\n";
        return 1;
    }
    // Printed before the checks below, so the report appears even when the exit code is 1.
    // Messages go to the error stream and leave the output parseable. A format other than "json"
    // gives the table.
    std::cout << (format == "json" ? FunnelJson(report) + "\n" : FunnelTable(report));
    // A report from files that hold no events, or mostly unreadable lines, is no report.
    if (report.badLines > report.events) {
        // Equal counts still pass: 30 bad lines against 30 events is accepted, 31 is not. Events
        // sent twice are in neither number.
        std::cerr << "wobble-road: most lines are unreadable (" << report.badLines << " of "
                  << report.badLines + report.events << "): are these analytics outboxes?\n";
        return 1;
    }
    // Reached with no events only when there were no bad lines either, as with empty files; a
    // single bad line and no events ends in the branch above.
    if (report.events == 0) {
        std::cerr << "wobble-road: no analytics events found in the files given\n";
        return 1;
    }
    return 0;
}
