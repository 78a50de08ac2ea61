#include <fstream>
#include <sstream>

#include "platform/data/FileBuilder.h"

namespace DataDetail {
Json ParseFile(const std::filesystem::path& file, const std::string& shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(shownName + ": cannot open the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        throw LoadError(shownName + ": syntax error at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}
} // namespace DataDetail
