#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Scripted input for a run: frames at which a touch begins, and screen buttons pressed at given frames.
struct PlayScript {
    std::set<int64_t> tapFrames;
    struct Press {
        std::string button; // play, next, shop, buy-3, gift, ... (see ButtonPath)
        int64_t frame = 0;
    };
    std::vector<Press> presses;
};

// One entry per line ("#" starts a comment): a frame number for a tap on the game, or NAME@FRAME for a
// press of a screen button. False with a message naming the file and line.
bool ReadTapsFile(const std::string& file, PlayScript& script, std::string& error);
// "NAME@FRAME". False with a message for an unknown button or a bad frame.
bool ParsePress(const std::string& text, PlayScript::Press& press, std::string& error);
// A screen button a script can press, by name. A name ending in "-N" stands for N = 1 .. `count` (the
// shop's cards), and the "{N}" of its path for the same number.
struct PressButton {
    const char* name;
    const char* path;
    const char* what; // where it is, for --help
    int count = 0;
};
// Every button ParsePress accepts, in the order --help lists them.
const std::vector<PressButton>& PressButtons();
// The scene path of a named screen button, or "" for an unknown name; and the name of a path.
std::string ButtonPath(const std::string& name);
std::string ButtonName(const std::string& path);
class GameObject;
class Scene;
// The scene object of a named screen button, or null.
GameObject* FindButtonObject(Scene& scene, const std::string& name);
// Writes one entry per line; false when the file cannot be written.
bool WriteTapsFile(const std::string& file, const std::vector<std::string>& entries);
