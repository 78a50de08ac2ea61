/*
 * Collects SDL events into contacts and hands them out as touches once per poll. Handle translates
 * each event into a press, move or release of a contact, identified by its device and finger; Poll
 * reports the contacts, drops the finished ones and moves the others on to their next phase.
 * Events handled between two polls therefore merge into one phase per contact.
 */
#include "platform/window/SdlInputSource.h"

#include <algorithm>

void SdlInputSource::SetScreen(int width, int height, float pixelScale) {
    _width = width;
    _height = height;
    _scale = pixelScale;
}

// SDL's mouse y grows downwards in window units, while _height is already in pixels, so only the
// mouse values are scaled. With scale 2 and height 1920, (100, 200) becomes (200, 1520).
glm::vec2 SdlInputSource::FromMouse(int x, int y) const {
    return {float(x) * _scale, float(_height) - float(y) * _scale};
}

// Skips contacts that are ending, so a new press before the next Poll gets a contact of its own.
// The pointer goes into _contacts and is good only until that vector changes.
SdlInputSource::Contact* SdlInputSource::Find(Device device, SDL_FingerID finger) {
    for (Contact& c : _contacts)
        if (c.device == device && c.finger == finger && c.touch.phase != TouchPhase::Ended && !c.endRequested)
            return &c;
    return nullptr;
}

// Lowest id not in use, counting contacts that ended but are not yet polled, so one Poll never
// reports an id twice. With 0 and 2 taken it gives 1.
int SdlInputSource::FreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(_contacts.begin(), _contacts.end(),
                         [id](const Contact& c) { return c.touch.fingerId == id; }))
            return id;
}

void SdlInputSource::Press(Device device, SDL_FingerID finger, glm::vec2 position) {
    if (Find(device, finger)) return;
    Contact c{device, finger, {FreeId(), position, TouchPhase::Began}};
    _contacts.push_back(c);
}

void SdlInputSource::MoveTo(Device device, SDL_FingerID finger, glm::vec2 position) {
    Contact* c = Find(device, finger);
    if (!c) return;
    c->touch.position = position;
    // Began is left as it is, or the press would go unreported.
    if (c->touch.phase == TouchPhase::Stationary) c->touch.phase = TouchPhase::Moved;
}

void SdlInputSource::Release(Device device, SDL_FingerID finger, glm::vec2 position) {
    Contact* c = Find(device, finger);
    if (!c) return;
    c->touch.position = position;
    if (c->touch.phase == TouchPhase::Began)
        c->endRequested = true; // report the press first
    else
        c->touch.phase = TouchPhase::Ended;
}

void SdlInputSource::Handle(const SDL_Event& e) {
    const glm::vec2 centre{_width * 0.5f, _height * 0.5f};
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window with y downwards: y 0.25 at height
        // 960 becomes 720.
        const glm::vec2 p{e.tfinger.x * _width, (1.0f - e.tfinger.y) * _height};
        if (e.type == SDL_FINGERDOWN) Press(Device::Finger, e.tfinger.fingerId, p);
        if (e.type == SDL_FINGERMOTION) MoveTo(Device::Finger, e.tfinger.fingerId, p);
        if (e.type == SDL_FINGERUP) Release(Device::Finger, e.tfinger.fingerId, p);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches are skipped, or one finger would count as two
        // contacts.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            Press(Device::Mouse, 0, FromMouse(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            Release(Device::Mouse, 0, FromMouse(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) MoveTo(Device::Mouse, 0, FromMouse(e.motion.x, e.motion.y));
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        _keys.insert(SDL_GetKeyName(e.key.keysym.sym));
        if (e.key.keysym.sym == SDLK_SPACE) Press(Device::Space, 0, centre);
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_SPACE) Release(Device::Space, 0, centre);
        break;
    case SDL_WINDOWEVENT:
        // Contacts do not survive losing the window.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (Contact& c : _contacts)
                if (c.touch.phase != TouchPhase::Began) c.touch.phase = TouchPhase::Canceled;
        break;
    default:
        break;
    }
}

void SdlInputSource::Poll(int64_t, std::vector<Touch>& touches, std::set<std::string>& keysDown) {
    for (const Contact& c : _contacts)
        touches.push_back(c.touch);
    keysDown.insert(_keys.begin(), _keys.end());
    _keys.clear();
    // Finished contacts go after being reported once and before the loop below, which would turn
    // them back to Stationary. A press and release before one Poll gives Began now, Ended at the
    // next, and is then erased.
    std::erase_if(_contacts, [](const Contact& c) {
        return c.touch.phase == TouchPhase::Ended || c.touch.phase == TouchPhase::Canceled;
    });
    for (Contact& c : _contacts) {
        c.touch.phase = c.endRequested ? TouchPhase::Ended : TouchPhase::Stationary;
        c.endRequested = false;
    }
}
