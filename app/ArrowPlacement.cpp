/*
 * Moves marker arrows in the level sources to fit the tap windows of a report. PlaceArrows finds
 * the source for each level of the report and passes both to PlaceInSource, which pairs windows
 * with markers by position, changes the parsed source in memory and writes it back only when every
 * window has passed. Sources are handled one by one, so a failure leaves the earlier ones
 * rewritten and listed in the result.
 */
#include "app/ArrowPlacement.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/data/Prefab.h"

namespace {
using ordered = nlohmann::ordered_json;

constexpr float DefaultArrowAhead = 6.5f; // the marker template's

// Keeps two decimals, so 6.789 is stored as 6.79.
double Rounded(double v) {
    return std::round(v * 100.0) / 100.0;
}

// The pointer leads into the given object, so edits through it change the document; adding or
// removing children can invalidate it.
ordered* FindChild(ordered& object, const std::string& name) {
    if (!object.contains("children")) return nullptr;
    for (ordered& child : object["children"])
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

// The marker entry's MarkerArrow override, made when missing.
ordered& ArrowComponent(ordered& marker) {
    // A missing "components" is created as null here; the loop then runs zero times and push_back
    // turns it into an array.
    ordered& components = marker["components"];
    for (ordered& c : components)
        if (c.value("type", "") == "MarkerArrow") return c;
    components.push_back({{"type", "MarkerArrow"}});
    return components.back();
}

bool PlaceInSource(const nlohmann::json& level, const std::string& source) {
    const std::string where = "wobble-road bake --arrows: " + source + ": ";
    std::ifstream in(source);
    if (!in) {
        std::cerr << where << "cannot read\n";
        return false;
    }
    ordered root;
    try {
        root = ordered::parse(in);
    } catch (const ordered::exception& e) {
        std::cerr << where << e.what() << "\n";
        return false;
    }
    ordered* markers = FindChild(root, "Markers");
    const nlohmann::json& windows = level.at("windows");
    // Position is the only link between a window and its marker, so the counts must agree.
    if (!markers || !markers->contains("children") || (*markers)["children"].size() != windows.size()) {
        std::cerr << where << "its markers do not match the " << windows.size() << " taps of the report\n";
        return false;
    }
    for (size_t k = 0; k < windows.size(); ++k) {
        const nlohmann::json& w = windows[k];
        const double speed = w.value("arrow_speed", 0.0);
        // Returning here leaves the source file untouched, because writing comes after the loop.
        if (w.at("arrow").get<int64_t>() < 0 || speed <= 0.0) {
            std::cerr << where << "tap " << k + 1 << " has no arrow figures; run the check again\n";
            return false;
        }
        // A window the scan did not close on both sides has no known middle: its arrow stays.
        if (w.at("capped").get<bool>()) continue;
        const double earliest = w.at("earliest").get<double>(), latest = w.at("latest").get<double>();
        const double centre = (earliest + latest) / 2.0;
        ordered& arrow = ArrowComponent((*markers)["children"][k]);
        const double ahead = arrow.value("_arrowAhead", DefaultArrowAhead);
        // The shift is added to the value in the source, so the report must have been measured on
        // that same source. With earliest 40, latest 60, arrow 45 and speed 0.1, the centre is 50:
        // an arrow at 6.5 moves by 0.5 to 7.0, and the window reaches 1.0 before and after it.
        arrow["_arrowAhead"] = Rounded(ahead + (centre - w.at("arrow").get<double>()) * speed);
        arrow["_windowBefore"] = Rounded((centre - earliest) * speed);
        arrow["_windowAfter"] = Rounded((latest - centre) * speed);
    }
    // Opening truncates the file, so this waits until all windows are applied. The ordered JSON
    // type keeps the keys in their original order.
    std::ofstream out(source, std::ios::trunc);
    out << root.dump(1) << "\n";
    if (!out) {
        std::cerr << where << "cannot write\n";
        return false;
    }
    return true;
}
} // namespace

bool PlaceArrows(const std::string& reportFile, std::vector<std::string>& changed) {
    nlohmann::json report;
    try {
        std::ifstream in(reportFile);
        if (!in) {
            std::cerr << "wobble-road bake --arrows: cannot read " << reportFile << "\n";
            return false;
        }
        report = nlohmann::json::parse(in);
        for (const nlohmann::json& level : report.at("levels")) {
            // levels/NAME.json is built from levels/src/NAME.json.
            const std::string asset = level.at("template").get<std::string>();
            const size_t slash = asset.rfind('/');
            // The last slash must be the one right after "levels", which refuses names in deeper
            // folders.
            if (asset.rfind("levels/", 0) != 0 || slash != std::string("levels").size()) {
                std::cerr << "wobble-road bake --arrows: level " << level.at("level")
                          << ": no level source for \"" << asset << "\"\n";
                return false;
            }
            const std::string source = "levels/src/" + asset.substr(slash + 1);
            if (!PlaceInSource(level, (Assets::Root() / source).string())) return false;
            changed.push_back(source);
        }
    } catch (const nlohmann::json::exception& e) {
        std::cerr << "wobble-road bake --arrows: " << reportFile << ": " << e.what() << "\n";
        return false;
    }
    return true;
}
