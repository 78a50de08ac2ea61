/*
 * Rebuilds the frame's touches and keys from the polled source, then adds whatever was injected
 * since the last read.
 */
#include "platform/input/Input.h"

#include "platform/scene/Scene.h"

// A second call before the next read replaces the first.
void Input::Inject(std::vector<Touch> touches, std::set<std::string> keys) {
    _injected = std::move(touches);
    _injectedKeys = std::move(keys);
    _hasInjected = true;
}

void Input::OnReadInput() {
    _touches.clear();
    _keysDown.clear();
    if (_source) _source->Poll(GetScene().GetTime().frameCount, _touches, _keysDown);
    if (_hasInjected) {
        _touches.insert(_touches.end(), _injected.begin(), _injected.end());
        _keysDown.insert(_injectedKeys.begin(), _injectedKeys.end());
        _injected.clear();
        _injectedKeys.clear();
        _hasInjected = false;
    }
    // With no touches the pointer keeps its last position.
    if (!_touches.empty()) _pointer = _touches[0].position;
}
