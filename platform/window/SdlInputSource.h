#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"

// Touches and keys from SDL events: fingers as touches, the left mouse button as a touch, Space as a
// touch at the screen's centre. Positions are drawable pixels with the origin at the bottom left.
// A press and release inside one frame still reports Began, then Ended in the next frame.
class SdlInputSource : public InputSource {
public:
    // The drawable size in pixels and the window-to-pixel scale for mouse coordinates.
    void SetScreen(int width, int height, float pixelScale);
    void Handle(const SDL_Event& event);
    void Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>& keysDown) override;

private:
    enum class Device { Finger, Mouse, Space };
    struct Contact {
        Device device;
        SDL_FingerID finger = 0;
        Touch touch;
        bool endRequested = false;
    };
    Contact* Find(Device device, SDL_FingerID finger);
    void Press(Device device, SDL_FingerID finger, glm::vec2 position);
    void MoveTo(Device device, SDL_FingerID finger, glm::vec2 position);
    void Release(Device device, SDL_FingerID finger, glm::vec2 position);
    int FreeId() const;
    glm::vec2 FromMouse(int x, int y) const;

    std::vector<Contact> _contacts; // in the order they touched
    std::set<std::string> _keys;
    int _width = 540, _height = 960;
    float _scale = 1.0f;
};
