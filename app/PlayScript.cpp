/*
 * Turns the text form of scripted input into a PlayScript and translates between short button
 * names and scene paths. ReadTapsFile passes lines with an '@' to ParsePress and treats the rest
 * as frame numbers, while ParsePress asks ButtonPath, so an unknown button is refused while
 * reading and not in the middle of a run. ButtonPath tries the fixed table first and then the
 * numbered shop buttons; ButtonName searches the same two sources backwards.
 */
#include "app/PlayScript.h"

#include <charconv>
#include <fstream>
#include <map>

#include "platform/scene/Scene.h"

namespace {
// Built on the first call and then shared by reference, so the find and end iterators compared in
// ButtonPath come from the same map.
const std::map<std::string, std::string>& Buttons() {
    static const std::map<std::string, std::string> buttons{
        {"play", "Canvas/MainPanel/Play"},
        {"next", "Canvas/LevelUpPanel/Next"},
        {"replay", "Canvas/HudPanel/Replay"},
        {"restart", "Canvas/GameOverPanel/Restart"},
        {"tap-to-start", "Canvas/HudPanel/TapToStart"},
        {"settings", "Canvas/MainPanel/Gear"},
        {"sound", "Canvas/SettingsPanel/Dialog/Card/Sound"},
        {"music", "Canvas/SettingsPanel/Dialog/Card/Music"},
        {"vibration", "Canvas/SettingsPanel/Dialog/Card/Vibration"},
        {"share-data", "Canvas/SettingsPanel/Dialog/Card/Share"},
        {"close-settings", "Canvas/SettingsPanel/Dialog/Card/Close"},
        {"consent-yes", "Canvas/MainPanel/Consent/Yes"},
        {"consent-no", "Canvas/MainPanel/Consent/No"},
        {"shop", "Canvas/MainPanel/Shop"},
        {"close", "Canvas/ShopPanel/Dialog/Card/Close"},
        {"gift", "Canvas/MainPanel/GiftPanel/Card/Take"},
        {"wear-new", "Canvas/LevelUpPanel/Reward/LookBar/NewLook/Wear"}};
    return buttons;
}

// Use the frame only when this returns true: "12a" stores 12 and "-3" stores -3 before being
// refused. Empty text is refused as well.
bool ParseFrame(const std::string& text, int64_t& frame) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, frame);
    return ec == std::errc() && ptr == end && frame >= 0;
}

// Dropping '\r' lets files with Windows line ends read the same as others.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
} // namespace

// Stops at the first bad line, and entries read before it stay in the script, so a caller should
// discard the script on false.
bool ReadTapsFile(const std::string& file, PlayScript& script, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot open the file";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and the whole line is kept. Trimming comes after the cut,
        // so "play@10 # start" becomes "play@10". Blank lines are skipped but still counted, which
        // keeps the line numbers in messages right.
        const std::string text = Trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        const std::string where = file + ": line " + std::to_string(number) + ": ";
        if (text.find('@') != std::string::npos) {
            PlayScript::Press press;
            if (!ParsePress(text, press, error)) {
                error = where + error;
                return false;
            }
            script.presses.push_back(press);
            continue;
        }
        int64_t frame = 0;
        if (!ParseFrame(text, frame)) {
            error = where + "expected a frame number or NAME@FRAME, got \"" + text + "\"";
            return false;
        }
        // A set, so repeated frames count once and their order in the file does not matter;
        // presses keep both their order and their repeats.
        script.tapFrames.insert(frame);
    }
    return true;
}

bool ParsePress(const std::string& text, PlayScript::Press& press, std::string& error) {
    const size_t at = text.find('@');
    // The first '@' splits the text, so "play@5@6" fails on the frame "5@6", and a space after the
    // '@' fails too.
    if (at == std::string::npos || !ParseFrame(text.substr(at + 1), press.frame)) {
        error = "--press wants NAME@FRAME, e.g. play@10; got \"" + text + "\"";
        return false;
    }
    press.button = text.substr(0, at);
    if (ButtonPath(press.button).empty()) {
        error = "--press: unknown button \"" + press.button +
                "\" (play, next, replay, restart, tap-to-start, settings, sound, music, vibration, "
                "share-data, close-settings, consent-yes, consent-no, shop, buy-N, wear-N, close, gift, wear-new)";
        return false;
    }
    return true;
}

namespace {
// The shop's looks are numbered from 1, as its cards stand: buy-N and wear-N.
constexpr int ShopLooks = 8;

std::string ShopItemButton(const std::string& name) {
    for (const char* kind : {"buy-", "wear-"}) {
        const std::string prefix = kind;
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        int n = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // Comparing with the number written back refuses "buy-03", which would parse as 3 but
        // build a path ending in "Look03/Buy". Each look thus has one spelling per kind: "buy-3"
        // gives ".../Items/Look3/Buy".
        if (ec != std::errc() || ptr != digits.data() + digits.size() || n < 1 || n > ShopLooks ||
            digits != std::to_string(n))
            return "";
        return "Canvas/ShopPanel/Dialog/Card/Items/Look" + digits + (prefix == "buy-" ? "/Buy" : "/Wear");
    }
    return "";
}
} // namespace

std::string ButtonPath(const std::string& name) {
    auto it = Buttons().find(name);
    return it == Buttons().end() ? ShopItemButton(name) : it->second;
}

GameObject* FindButtonObject(Scene& scene, const std::string& name) {
    const std::string path = ButtonPath(name);
    // The first part names the root object and the rest is searched below it: "Canvas" and then
    // "MainPanel/Play". An unknown name gives an empty path without a slash, and so null.
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return nullptr;
    GameObject* root = scene.FindObject(path.substr(0, slash));
    Transform* t = root ? root->GetTransform().Find(path.substr(slash + 1)) : nullptr;
    return t ? &t->GetGameObject() : nullptr;
}

std::string ButtonName(const std::string& path) {
    for (const auto& [name, buttonPath] : Buttons())
        if (buttonPath == path) return name;
    // Shop paths are not in the table, so each possible name is built and its path compared.
    for (int n = 1; n <= ShopLooks; ++n)
        for (const char* kind : {"buy-", "wear-"}) {
            const std::string name = kind + std::to_string(n);
            if (ShopItemButton(name) == path) return name;
        }
    return "";
}

bool WriteTapsFile(const std::string& file, const std::vector<std::string>& entries) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& e : entries)
        out << e << "\n";
    // A failed open leaves the stream in a failed state in which the writes do nothing, so this
    // one test covers that case too.
    return static_cast<bool>(out);
}
