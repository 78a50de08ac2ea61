/*
 * Builds CLI11 validators that accept an option's text by returning an empty string and refuse it
 * by returning a message. The lambdas run later, during parsing, so they capture their bounds and
 * range text by value.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

CLI::Validator WholeNumberFrom(int64_t lowest, int64_t highest) {
    const std::string range = "from " + std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [lowest, highest, range](std::string& text) -> std::string {
            int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // Parsing stops at the first character that is not a digit, so "12x" yields 12 but
            // leaves ptr short of the end and is refused.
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
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || ptr != end)
                return "expected a whole number " + range + ", got " + text;
            return "";
        },
        "INT " + range);
}

CLI::Validator NumberFrom(double lowest, double highest) {
    // std::to_string prints six decimals: 0.0 goes from "0.000000" to "0." to "0", and the point
    // keeps the zeros of 1000000000 from being trimmed.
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
            // strtod also reads "inf" and "nan"; NaN would pass both bound comparisons, hence
            // isfinite.
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) ||
                value < lowest || value > highest)
                return "expected a number " + range + ", got " + text;
            return "";
        },
        "NUMBER " + range);
}
