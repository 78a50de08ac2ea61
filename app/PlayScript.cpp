/*
 * Translates between the written form of scripted input, button names and scene paths. The table
 * in PressButtons is the single source: ButtonPath and ButtonName search it in opposite
 * directions, and FindButtonObject follows the resulting path through the scene. ReadTapsFile
 * fills a PlayScript line by line and hands presses to ParsePress, which also serves --press, so
 * both routes accept the same names. Parsing failures come back as false with a message in
 * `error`.
 */
#include "app/PlayScript.h"

#include <charconv>
#include <fstream>

#include "platform/scene/Scene.h"

namespace {
// The shop's looks are numbered from 1, as its cards stand: buy-N and wear-N.
constexpr int ShopLooks = 8;

// The sign test is needed because from_chars reads "-5" happily. `frame` may already be
// overwritten when this returns false, as with "5x", so callers must not use it then.
bool ParseFrame(const std::string& text, int64_t& frame) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, frame);
    return ec == std::errc() && ptr == end && frame >= 0;
}

std::string Trim(const std::string& s) {
    // The carriage return is in the set so that files with Windows line ends parse too. Once a
    // first non-blank character is found, the search for the last one cannot fail.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A numbered button's name or path for the number n: "buy-N" -> "buy-3", ".../Look{N}/Buy" ->
// ".../Look3/Buy".
std::string WithNumber(const std::string& pattern, const char* mark, int n) {
    std::string text = pattern;
    // Searches from the end, so in "buy-N" the trailing N is the one replaced. A text without the
    // mark comes back unchanged.
    const size_t at = text.rfind(mark);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(mark), std::to_string(n));
    return text;
}

// The number a name gives a numbered button ("buy-3" for "buy-N"), or 0 when it names none of its numbers.
int NumberIn(const std::string& name, const PressButton& button) {
    // Drops the final N, so "buy-N" leaves the prefix "buy-". This relies on numbered names ending
    // in that one letter.
    const std::string prefix(button.name, std::char_traits<char>::length(button.name) - 1);
    if (name.rfind(prefix, 0) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    int n = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Comparing with the number written out again refuses other spellings: "buy-03" parses as 3,
    // but "03" is not "3". Each button thus has exactly one name, and 0 is free to mean "no match"
    // because numbering starts at 1.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || n < 1 || n > button.count ||
        digits != std::to_string(n))
        return 0;
    return n;
}
} // namespace

const std::vector<PressButton>& PressButtons() {
    // Built once at the first call and kept for the life of the program, so the returned reference
    // stays valid. An entry without a count has count 0, which marks a plain button. A new button
    // needs only a row here to be parsed, found and listed.
    static const std::vector<PressButton> buttons{
        {"play", "Canvas/MainPanel/Play", "PLAY on the start screen"},
        {"next", "Canvas/LevelUpPanel/Next", "NEXT after a win"},
        {"replay", "Canvas/HudPanel/Replay", "RETRY during play"},
        {"restart", "Canvas/GameOverPanel/Restart", "TRY AGAIN after a loss"},
        {"tap-to-start", "Canvas/HudPanel/TapToStart", "the tap to start of a level"},
        {"settings", "Canvas/MainPanel/Gear", "the gear: opens the settings"},
        {"sound", "Canvas/SettingsPanel/Dialog/Card/Sound", "the settings' sound switch"},
        {"music", "Canvas/SettingsPanel/Dialog/Card/Music", "the settings' music switch"},
        {"vibration", "Canvas/SettingsPanel/Dialog/Card/Vibration", "the settings' vibration switch"},
        {"share-data", "Canvas/SettingsPanel/Dialog/Card/Share",
         "the settings' switch for sharing play data"},
        {"close-settings", "Canvas/SettingsPanel/Dialog/Card/Close", "closes the settings"},
        {"consent-yes", "Canvas/MainPanel/Consent/Yes", "yes to sharing play data"},
        {"consent-no", "Canvas/MainPanel/Consent/No", "no to sharing play data"},
        {"shop", "Canvas/MainPanel/Shop", "opens the shop"},
        {"buy-N", "Canvas/ShopPanel/Dialog/Card/Items/Look{N}/Buy", "buys the shop's N-th look (1 to 8)",
         ShopLooks},
        {"wear-N", "Canvas/ShopPanel/Dialog/Card/Items/Look{N}/Wear", "wears the shop's N-th look (1 to 8)",
         ShopLooks},
        {"close", "Canvas/ShopPanel/Dialog/Card/Close", "closes the shop"},
        {"gift", "Canvas/MainPanel/GiftPanel/Card/Take", "takes the daily gift"},
        {"wear-new", "Canvas/LevelUpPanel/Reward/LookBar/NewLook/Wear",
         "wears the look a win just unlocked"}};
    return buttons;
}

bool ReadTapsFile(const std::string& file, PlayScript& script, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot open the file";
        return false;
    }
    std::string line;
    // Counts blank and comment lines as well, so the number in a message matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a "#" find returns npos and substr keeps the whole line; "120 # jump" is cut to
        // "120".
        const std::string text = Trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        const std::string where = file + ": line " + std::to_string(number) + ": ";
        if (text.find('@') != std::string::npos) {
            PlayScript::Press press;
            if (!ParsePress(text, press, error)) {
                error = where + error;
                return false;
            }
            // Presses keep their file order and may repeat, whereas tap frames go into a set,
            // where a frame listed twice counts once.
            script.presses.push_back(press);
            continue;
        }
        int64_t frame = 0;
        if (!ParseFrame(text, frame)) {
            error = where + "expected a frame number or NAME@FRAME, got \"" + text + "\"";
            return false;
        }
        script.tapFrames.insert(frame);
    }
    return true;
}

bool ParsePress(const std::string& text, PlayScript::Press& press, std::string& error) {
    const size_t at = text.find('@');
    // Splits at the first "@", so a second one ends up in the frame part and makes it invalid.
    if (at == std::string::npos || !ParseFrame(text.substr(at + 1), press.frame)) {
        error = "expected NAME@FRAME, e.g. play@10; got \"" + text + "\"";
        return false;
    }
    press.button = text.substr(0, at);
    // An empty path is how ButtonPath says the name is unknown. That covers numbers out of range
    // too: "buy-9" fails because the table allows 8 looks.
    if (ButtonPath(press.button).empty()) {
        std::string names;
        for (const PressButton& b : PressButtons())
            names += (names.empty() ? "" : ", ") + std::string(b.name);
        error = "unknown button \"" + press.button + "\" (" + names + ")";
        return false;
    }
    return true;
}

std::string ButtonPath(const std::string& name) {
    for (const PressButton& b : PressButtons()) {
        if (b.count == 0 && name == b.name) return b.path;
        // A result of 0 from NumberIn lets the search go on. "wear-new" depends on this: it shares
        // the prefix of "wear-N", but "new" is no number, so its own later row is reached.
        if (const int n = b.count > 0 ? NumberIn(name, b) : 0) return WithNumber(b.path, "{N}", n);
    }
    return "";
}

GameObject* FindButtonObject(Scene& scene, const std::string& name) {
    const std::string path = ButtonPath(name);
    // An unknown name gives an empty path, which has no slash, so it ends here as null.
    const size_t slash = path.find('/');
    if (slash == std::string::npos) return nullptr;
    // Only the first part is looked up in the scene; the rest is found below that object.
    // "Canvas/MainPanel/Play" becomes "Canvas" and then "MainPanel/Play".
    GameObject* root = scene.FindObject(path.substr(0, slash));
    Transform* t = root ? root->GetTransform().Find(path.substr(slash + 1)) : nullptr;
    return t ? &t->GetGameObject() : nullptr;
}

std::string ButtonName(const std::string& path) {
    for (const PressButton& b : PressButtons()) {
        if (b.count == 0 && path == b.path) return b.name;
        // Tries each number in turn and compares the finished path, so ".../Look3/Buy" gives
        // "buy-3". For a plain button count is 0 and the loop does not run.
        for (int n = 1; n <= b.count; ++n)
            if (WithNumber(b.path, "{N}", n) == path) return WithNumber(b.name, "N", n);
    }
    return "";
}

bool WriteTapsFile(const std::string& file, const std::vector<std::string>& entries) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& e : entries)
        out << e << "\n";
    return static_cast<bool>(out);
}
