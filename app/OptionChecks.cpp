/*
 * Builds the CLI11 checks that main attaches to its options. Each returns an empty string to
 * accept a value and a message quoting the input to refuse it; the text itself is left unchanged,
 * although CLI11 would let a check rewrite it. The number checks insist that the whole text is
 * used up. The window, level range and press checks call the parsers that later produce the real
 * values, so a text accepted here is read by the same rules afterwards.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "app/GenerateTool.h"
#include "app/PlayScript.h"
#include "app/WindowRunner.h"

CLI::Validator WholeNumberFrom(int64_t lowest, int64_t highest) {
    const std::string range = "from " + std::to_string(lowest) + " to " + std::to_string(highest);
    // The bounds and the message text are captured by value, because CLI11 calls the lambda long
    // after this function has returned.
    return CLI::Validator(
        [lowest, highest, range](std::string& text) -> std::string {
            int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars stops at the first character that does not fit, so "12x" parses as 12 and
            // is refused only by ptr != end. Empty text and values beyond 64 bits are reported
            // through ec.
            if (ec != std::errc() || ptr != end || value < lowest || value > highest)
                return "expected a whole number " + range + ", got " + text;
            return "";
        },
        "INT " + range);
}

CLI::Validator UnsignedWholeNumber() {
    const std::string range = "from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max());
    return CLI::Validator(
        [range](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
            // wrapping round to the largest value.
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || ptr != end)
                return "expected a whole number " + range + ", got " + text;
            return "";
        },
        "INT " + range);
}

CLI::Validator NumberFrom(double lowest, double highest) {
    // std::to_string writes six decimals, so 1e9 becomes "1000000000.000000". Stripping zeros
    // stops at the point, which protects the zeros before it; the point is then dropped, leaving
    // "1000000000".
    auto shown = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    const std::string range = "from " + shown(lowest) + " to " + shown(highest);
    return CLI::Validator(
        [lowest, highest, range](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // strtod also accepts "inf" and "nan". The isfinite test is needed for the latter,
            // since NaN compares false with both bounds and would otherwise pass.
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
                value < lowest || value > highest)
                return "expected a number " + range + ", got " + text;
            return "";
        },
        "NUMBER " + range);
}

CLI::Validator ExistingFile() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::error_code ec;
            // The error_code overload reports a failed lookup as false instead of throwing, so a
            // missing path gets the message below like a folder does.
            if (std::filesystem::is_regular_file(text, ec)) return "";
            return "expected an existing file, got " + text;
        },
        "FILE");
}

CLI::Validator OneOf(std::vector<std::string> words) {
    std::string listed;
    // Joins the words for the message: {"table", "json"} gives "table or json", and three words
    // give "a, b or c".
    for (size_t i = 0; i < words.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return CLI::Validator(
        [words, listed](std::string& text) -> std::string {
            for (const std::string& w : words)
                if (text == w) return "";
            return "expected " + listed + ", got " + text;
        },
        listed);
}

CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Needed only as outputs for the parser and then dropped; main parses the accepted
            // text again.
            int width = 0, height = 0;
            if (ParseWindowSize(text, width, height)) return "";
            return "expected WxH from 1x1 to 16384x16384, e.g. 540x960; got " + text;
        },
        "WxH");
}

CLI::Validator LevelRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int first = 0, last = 0;
            if (ParseLevelRange(text, first, last)) return "";
            return "expected A-B or A, level numbers from 1 with A <= B; got " + text;
        },
        "A-B");
}

CLI::Validator Press() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            PlayScript::Press press;
            std::string error;
            // ParsePress words its own message, which for an unknown button lists the valid names.
            return ParsePress(text, press, error) ? "" : error;
        },
        "NAME@FRAME");
}
