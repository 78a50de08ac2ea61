/*
 * Measures how deeply a JSON text nests in one pass, without parsing it; the scan ends as soon as
 * the depth passes the limit, so a result above the limit means only "too deep".
 */
#include "platform/analytics/EventLine.h"

#include <algorithm>

namespace EventLine {
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so \" doesn't end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace EventLine
