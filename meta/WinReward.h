#pragma once
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/audio/AudioService.h"
#include "platform/data/Reflection.h"

class Button;
class Image;
class RectTransform;
class Slider;
class Text;

// A win's reward: at the win it pays the coins (stored at once, so a run that ends there keeps them) and
// steps the bar towards the next look. When the win panel shows, the coins count up with a sound per
// step, fly to the panel's coin counter, then the bar fills ("New look 40%"); a full bar reveals the
// unlocked look with a button that puts it on. Animations run in unscaled time.
class WinReward : public Component {
    WR_COMPONENT(WinReward)

    void OnStart() override;
    void OnAfterFrame() override;

private:
    void OnWin(int32_t levelIndex);
    void OnWear();
    void Begin();
    void Animate(float t);
    void Finish();
    void ShowBar(float percent);
    glm::vec2 CanvasPoint(const RectTransform& of, const RectTransform& in) const;

    Ref<Text> _amount; // "+120"; the panel counts as shown while this is
    std::vector<Ref<RectTransform>> _flyCoins;
    Ref<RectTransform> _counterTarget; // where the coins land
    Ref<Slider> _bar;
    Ref<Text> _barText;
    Ref<GameObject> _newLook; // the reveal: swatch, name and the button that puts the look on
    Ref<Text> _newLookText;
    Ref<Image> _newLookSwatch;
    Ref<Button> _wear;
    std::string _coinSound = "sounds/coin.wav";
    int _steps = 10;
    float _stepTime = 0.07f;
    float _flyTime = 0.55f;
    float _flyStagger = 0.06f;
    float _barTime = 0.6f;

    Subscription _won, _wearClicked;
    AudioService::ClipId _coin = -1;
    int32_t _paid = 0;
    int _barFrom = 0, _barTo = 0, _unlocked = -1;
    bool _shown = false, _running = false;
    float _time = 0.0f;
    int _stepsPlayed = 0, _landed = 0;
    glm::vec2 _swatchSize{0.0f};
};
