/*
 * Runs the game's binary as a separate process and checks what a user of the command line sees:
 * usage errors, help text and exit statuses. The error test goes through a table of argument
 * lists, each with the beginning of the line it must produce. The help test compares three things
 * that have to agree: the button list, the parser for --press and the printed help. Files that the
 * arguments name lie in a temporary folder made for each test.
 */
#include <gtest/gtest.h>

#include "app/PlayScript.h"
#include "support/RunBinary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct CommandLine : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep parallel runs out of each other's folder. It is
        // cleared first because an earlier process with the same id may have left one behind.
        dir = fs::temp_directory_path() / ("wr-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Every usage error exits 2 with one line, nothing else on either stream, that starts by naming the option.
TEST_F(CommandLine, UsageErrorsExitTwoWithOneLineNamingTheOption) {
    const std::string taps = (dir / "taps.txt").string();
    std::ofstream(taps) << "12\nplay@x\n";
    const std::string outbox = (dir / "outbox.jsonl").string();
    // The file exists so that the bad --format is the only thing wrong in its case; `missing` is a
    // path at which nothing is created.
    std::ofstream(outbox) << "\n";
    const std::string missing = (dir / "missing.txt").string();
    // Each case should fail for one reason. The 20-digit seed is beyond the 64-bit range and must
    // be refused rather than wrapped, 3-1 is a range that runs backwards, and 5-6 is well formed
    // but lies below the first generated level, 21.
    const struct {
        std::vector<std::string> args;
        // Where the text stops right after the option, as for --autoplay, the rest of the message
        // is left open, so its wording may change without breaking the case.
        std::string starts; // the line's beginning: the program, the command if any, the option
    } cases[] = {
        {{"--frobnicate", "3"}, "wobble-road: --frobnicate: unknown option"},
        {{"-x"}, "wobble-road: -x: unknown option"},
        {{"stray"}, "wobble-road: stray: unexpected argument"},
        {{"--seed", "99999999999999999999"}, "wobble-road: --seed: expected a whole number"},
        {{"--frames", "-1"}, "wobble-road: --frames: expected a whole number"},
        {{"--frames"}, "wobble-road: --frames: needs a value"},
        {{"--frames", "1", "--frames", "2"}, "wobble-road: --frames: given more than once"},
        {{"--autoplay=maybe"}, "wobble-road: --autoplay: "},
        {{"--window", "540by960"}, "wobble-road: --window: expected WxH"},
        {{"--window", "0x960"}, "wobble-road: --window: expected WxH"},
        {{"--press", "bogus@3"}, "wobble-road: --press: unknown button \"bogus\""},
        {{"--press", "play"}, "wobble-road: --press: expected NAME@FRAME"},
        {{"--press", "buy-9@3"}, "wobble-road: --press: unknown button \"buy-9\""},
        {{"--headless", "--frames", "5", "--taps", taps}, "wobble-road: --taps: " + taps + ": line 2: "},
        {{"--taps", missing}, "wobble-road: --taps: expected an existing file"},
        {{"--headless"}, "wobble-road: --headless: needs --frames N"},
        {{"--screenshot", "x.png"}, "wobble-road: --screenshot: needs --frames"},
        {{"--headless", "--frames", "1", "--screenshot", "x.png"},
         "wobble-road: --headless: not with --screenshot"},
        {{"--analytics-url", "gopher://x/"}, "wobble-road: --analytics-url: "},
        {{"--levels", "1-2"}, "wobble-road: --levels: needs --check-levels"},
        {{"--generated", "21-22"}, "wobble-road: --generated: needs --check-levels"},
        {{"--check-levels", "--levels", "3-1"}, "wobble-road: --levels: expected A-B"},
        {{"--check-levels", "--levels", "x"}, "wobble-road: --levels: expected A-B"},
        {{"--check-levels", "--levels", "1", "--generated", "21"},
         "wobble-road: --levels: not with --generated"},
        {{"--check-levels", "--generated", "5-6"},
         "wobble-road: --generated: generated levels are numbers 21 on"},
        {{"generate"}, "wobble-road generate: number: missing"},
        {{"generate", "0"}, "wobble-road generate: number: expected a whole number from 1"},
        {{"generate", "3", "4"}, "wobble-road generate: 4: unexpected argument"},
        {{"generate", "3", "--seed", "-1"}, "wobble-road generate: --seed: expected a whole number"},
        {{"analytics-report"}, "wobble-road analytics-report: files: missing"},
        {{"analytics-report", missing}, "wobble-road analytics-report: files: expected an existing file"},
        {{"analytics-report", "--format", "xml", outbox},
         "wobble-road analytics-report: --format: expected table or json"},
        {{"bake", "--arrows", missing}, "wobble-road bake: --arrows: expected an existing file"},
        {{"bake-sounds", "--loud"}, "wobble-road bake-sounds: --loud: unknown option"},
    };
    for (const auto& c : cases) {
        // The data folder goes first, which keeps a run off the player's own data. It also means
        // that an option of the program must be accepted ahead of a command such as generate.
        std::vector<std::string> args{"--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = RunBinary(args);
        SCOPED_TRACE(c.starts);
        EXPECT_EQ(run.status, 2) << run.output;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.output.rfind(c.starts, 0), 0u) << run.output;
        // A single newline that is also the last character means exactly one complete line. A
        // usage text or a second message after it would fail here.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(run.output.back(), '\n') << run.output;
    }
}

TEST_F(CommandLine, HelpListsEveryButtonThePressParserTakesAndTheExitStatuses) {
    const RunResult help = RunBinary({"--help"}, false);
    ASSERT_EQ(help.status, 0) << help.output;
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(PressButtons().empty());
    for (const PressButton& b : PressButtons()) {
        // The name as the parser reads it, numbered ones with their first and last numbers.
        std::vector<std::string> pressed{b.name};
        if (b.count > 0) {
            // The last character of a numbered button's name is a placeholder for the number, so
            // the stem is all but that character. With a stem of "buy-" and a count of 4, buy-1
            // and buy-4 must parse and buy-5 must be refused.
            const std::string stem(b.name, std::string(b.name).size() - 1);
            pressed = {stem + "1", stem + std::to_string(b.count)};
            PlayScript::Press past;
            std::string error;
            EXPECT_FALSE(ParsePress(stem + std::to_string(b.count + 1) + "@1", past, error)) << b.name;
        }
        for (const std::string& name : pressed) {
            PlayScript::Press press;
            std::string error;
            EXPECT_TRUE(ParsePress(name + "@7", press, error)) << error;
            // The path found for a name must lead back to the same name, so no two of the names
            // tried here can share a path.
            EXPECT_EQ(ButtonName(ButtonPath(name)), name);
        }
        // The newline and two spaces in front and the two spaces behind match a whole name at the
        // start of a help line, not a mention in running text or the beginning of a longer name.
        EXPECT_NE(help.output.find("\n  " + std::string(b.name) + "  "), std::string::npos)
            << b.name << " is not listed:\n"
            << help.output;
    }
    // Statuses are looked up in the same layout, so a digit elsewhere in the help does not count.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  "})
        EXPECT_NE(help.output.find(status), std::string::npos) << help.output;

    // A command has help of its own, which must also exit 0 and describe the exit statuses.
    const RunResult commandHelp = RunBinary({"generate", "--help"}, false);
    EXPECT_EQ(commandHelp.status, 0) << commandHelp.output;
    EXPECT_NE(commandHelp.output.find("Exit status:"), std::string::npos) << commandHelp.output;
}

} // namespace
