#include "platform/data/FileBuilder.h"
#include "platform/io/BoundedFile.h"

namespace DataDetail {
namespace {
// Data files are small; anything bigger is not one of ours (or is a device that never ends).
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
// Arrays and objects nested deeper than any data file needs.
constexpr int MaxNesting = 200;

std::string ReadWhole(const std::filesystem::path& file, const std::string& shownName) {
    try {
        return ReadBoundedFile(file, MaxFileBytes);
    } catch (const std::runtime_error& e) {
        throw LoadError(shownName + ": " + e.what());
    }
}
} // namespace

Json ParseFile(const std::filesystem::path& file, const std::string& shownName) {
    const std::string text = ReadWhole(file, shownName);
    const Json::parser_callback_t limitDepth = [&shownName](int depth, Json::parse_event_t, Json&) {
        if (depth > MaxNesting)
            throw LoadError(shownName + ": nested deeper than " + std::to_string(MaxNesting) + " levels");
        return true;
    };
    try {
        return Json::parse(text, limitDepth);
    } catch (const Json::parse_error& e) {
        throw LoadError(shownName + ": syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const Json::exception& e) {
        // Numbers beyond a double (1e400) and the like.
        throw LoadError(shownName + ": " + e.what());
    }
}
} // namespace DataDetail
