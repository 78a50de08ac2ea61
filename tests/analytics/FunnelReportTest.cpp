#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../ui/JsonScene.h"
#include "app/AnalyticsReport.h"
#include "support/RunBinary.h"
#include <zlib.h>

namespace {

std::string Event(const std::string& eventId, const std::string& player, const std::string& status, int level,
                  int days) {
    return nlohmann::json({{"type", "progression"},
                           {"status", status},
                           {"id", "Level_" + std::to_string(level)},
                           {"eventId", eventId},
                           {"player", player},
                           {"session", "s-" + player},
                           {"days", days}})
        .dump();
}

// Three players: a wins levels 0 and 1 and stops at 2 (back on day 1); b fails level 0 twice, then wins it
// and stops at 1 (back on day 7); c starts level 0 and leaves. One batch arrived twice, one line is broken.
TEST(FunnelReport, CountsEachEventOnceAndFindsWherePlayersStopped) {
    const std::filesystem::path dir = FreshDir("funnel");
    std::ofstream(dir / "a.ndjson") << Event("1", "a", "start", 0, 0) << "\n"
                                    << Event("2", "a", "complete", 0, 0) << "\n"
                                    << Event("3", "a", "start", 1, 0) << "\n"
                                    << Event("4", "a", "complete", 1, 0) << "\n"
                                    << Event("5", "a", "start", 2, 1) << "\n"
                                    << "{not json\n";
    std::ofstream(dir / "b.ndjson") << Event("3", "a", "start", 1, 0) << "\n"
                                    << Event("4", "a", "complete", 1, 0) << "\n"
                                    << Event("6", "b", "start", 0, 0) << "\n"
                                    << Event("7", "b", "fail", 0, 0) << "\n"
                                    << Event("8", "b", "start", 0, 0) << "\n"
                                    << Event("9", "b", "fail", 0, 0) << "\n"
                                    << Event("10", "b", "start", 0, 7) << "\n"
                                    << Event("11", "b", "complete", 0, 7) << "\n"
                                    << Event("12", "b", "start", 1, 7) << "\n"
                                    << Event("13", "c", "start", 0, 0) << "\n";
    FunnelReport report;
    std::string error;
    std::ostringstream warnings;
    ASSERT_TRUE(
        ReadFunnel({(dir / "a.ndjson").string(), (dir / "b.ndjson").string()}, report, error, warnings));
    EXPECT_NE(warnings.str().find("a.ndjson: line 6"), std::string::npos) << warnings.str();
    EXPECT_EQ(report.badLines, 1);
    EXPECT_EQ(report.duplicates, 2);
    EXPECT_EQ(report.events, 13);
    EXPECT_EQ(report.players, 3);

    ASSERT_EQ(report.levels.size(), 3u);
    const struct {
        const char* level;
        int starts, completions, fails, stopped;
    } expected[] = {{"Level_0", 5, 2, 2, 1}, {"Level_1", 2, 1, 0, 1}, {"Level_2", 1, 0, 0, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const LevelFunnel& level = report.levels[i];
        EXPECT_EQ(level.level, expected[i].level);
        EXPECT_EQ(level.starts, expected[i].starts) << level.level;
        EXPECT_EQ(level.completions, expected[i].completions) << level.level;
        EXPECT_EQ(level.fails, expected[i].fails) << level.level;
        EXPECT_EQ(level.stoppedPlayers, expected[i].stopped) << level.level;
    }
    EXPECT_DOUBLE_EQ(report.levels[0].CompletionRate(), 0.4);
    EXPECT_EQ(report.firstDayPlayers, 3);
    EXPECT_EQ(report.dayOneReturns, 1);
    EXPECT_EQ(report.daySevenReturns, 1);

    const nlohmann::json json = nlohmann::json::parse(FunnelJson(report));
    EXPECT_DOUBLE_EQ(json["levels"][0]["stoppedShare"].get<double>(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(json["dayOneReturn"].get<double>(), 1.0 / 3);
    const std::string table = FunnelTable(report);
    EXPECT_NE(table.find("Level_0             5           2       2      40.0%     33.3%"), std::string::npos)
        << table;
}

// Files that are not outboxes, through the command itself: each is refused or read without harm, the
// bad lines named (at most 20) and the status 1 when no events or mostly unreadable lines were found.
TEST(FunnelReport, HostileAndForeignFilesAreBoundedAndRefused) {
    const std::filesystem::path dir = FreshDir("funnel_hostile");
    const std::string good = Event("1", "a", "start", 0, 0) + "\n" + Event("2", "a", "complete", 0, 0) + "\n";
    std::string noise(200000, '\0');
    uint32_t x = 7;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    const struct {
        const char* name;
        std::string text;
        bool gzip;
        int status;
        const char* says;
    } cases[] = {
        {"deep", std::string(16 << 20, '[') + "\n" + good, false, 0, "line 1: longer than 64 KiB"},
        {"nested", std::string(5000, '[') + std::string(5000, ']') + "\n" + good, false, 0,
         "line 1: nested too deep"},
        {"gzipped", good, true, 0, "events 2"},
        {"random", noise, false, 1, "most lines are unreadable"},
        {"empty", "\n\n", false, 1, "no analytics events found"},
        {"absurd",
         Event("1", "a", "start", -3, 0) + "\n" + Event("2", "a", "start", 0, -9) + "\n" +
             Event("3", "a", "start", 1, 1 << 30) + "\n",
         false, 0, "dropped: 1 out-of-range levels, 2 out-of-range days"},
    };
    for (const auto& c : cases) {
        const std::string file = (dir / c.name).string();
        if (c.gzip) {
            gzFile out = gzopen(file.c_str(), "wb");
            gzwrite(out, c.text.data(), static_cast<unsigned>(c.text.size()));
            gzclose(out);
        } else {
            std::ofstream(file, std::ios::binary) << c.text;
        }
        const RunResult run = RunBinary({"analytics-report", file});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output.substr(0, 2000);
        size_t named = 0;
        for (size_t at = run.output.find("skipped"); at != std::string::npos;
             at = run.output.find("skipped", at + 1))
            ++named;
        EXPECT_LE(named, 21u) << c.name;
    }
}

TEST(FunnelReport, AFileThatCannotBeReadIsNamed) {
    FunnelReport report;
    std::string error;
    std::ostringstream warnings;
    EXPECT_FALSE(ReadFunnel({"/nonexistent/outbox.jsonl"}, report, error, warnings));
    EXPECT_NE(error.find("/nonexistent/outbox.jsonl"), std::string::npos);
}

} // namespace
