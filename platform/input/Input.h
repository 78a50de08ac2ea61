#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/SceneService.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame; positions are pixels with the origin at the bottom left.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Where input comes from: the window (SDL events), a script of taps, or an automatic player.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills this frame's touches and keys; called once per frame before anything else runs.
    virtual void Poll(int64_t frame, std::vector<Touch>& touches, std::set<std::string>& keysDown) = 0;
};

// The scene's input state for the current frame.
class Input : public SceneService {
public:
    using SceneService::SceneService;

    void SetSource(InputSource* source) { _source = source; }
    void SetScreenSize(int width, int height) { _screen = {width, height}; }
    glm::ivec2 ScreenSize() const { return _screen; }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches[index]; }
    const std::vector<Touch>& Touches() const { return _touches; }
    // A key (SDL key name, e.g. "A", "Space", "F3") that went down this frame.
    bool GetKeyDown(const std::string& key) const { return _keysDown.count(key) > 0; }
    glm::vec2 PointerPosition() const { return _pointer; }

    // Tests and tools may inject a frame's input directly.
    void Inject(std::vector<Touch> touches, std::set<std::string> keys = {});

    void OnReadInput() override;

private:
    InputSource* _source = nullptr;
    std::vector<Touch> _touches;
    std::vector<Touch> _injected;
    std::set<std::string> _keysDown, _injectedKeys;
    bool _hasInjected = false;
    glm::vec2 _pointer{0.0f};
    glm::ivec2 _screen{540, 960};
};
