/*
 * Generates one level as JSON text with a summary of its contents, and parses ranges of level
 * numbers. The summary goes to standard error so that standard output holds nothing but the JSON
 * when it is piped.
 */
#include "app/GenerateTool.h"

#include <charconv>
#include <fstream>
#include <iostream>

#include "levelgen/LevelGenerator.h"

int RunGenerate(int number, uint64_t seed, const std::string& outFile) {
    LevelGen::Summary s;
    const std::string text = LevelGen::Generate(number, seed, &s).dump(1) + "\n";
    if (outFile.empty() || outFile == "-") {
        std::cout << text;
    } else {
        std::ofstream out(outFile, std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << "wobble-road generate: cannot write " << outFile << "\n";
            return 2;
        }
    }
    std::cerr << "level " << number << " (" << s.theme << "): " << s.corners << " corners (" << s.corners45
              << " of 45 degrees, " << s.shortStretches << " short stretches), road " << s.width
              << " wide and " << s.length << " long, " << s.gates << " gates (" << s.bonusGates
              << " x3 or +N), " << s.blocks << " blocks, " << s.spinners << " spinning bars; shape "
              << s.signature << "\n";
    return 0;
}

// "3-7" gives 3 and 7, "5" gives 5 twice, and "-5" fails because nothing stands before the dash.
// The outputs may already be written when the result is false.
bool ParseLevelRange(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    const std::string a = text.substr(0, dash);
    const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
    auto number = [](const std::string& t, int& out) {
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // Requiring the parse to end at the last character rejects "3x" and the "3-4" left over
        // from "2-3-4".
        return !t.empty() && ec == std::errc() && end == t.data() + t.size() && out >= 1;
    };
    return number(a, first) && number(b, last) && first <= last;
}
