#include "ui/WinTextController.h"

#include "platform/random/RunRandom.h"
#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(WinTextController) {
    type.Field("_winText", &WinTextController::_winText);
    type.Field("_winTexts", &WinTextController::_winTexts);
    type.Field("_pulseScale", &WinTextController::_pulseScale);
    type.Button("ShowText", &WinTextController::ShowText);
}

void WinTextController::OnCreated() {
    if (_winText) _baseSize = _winText->FontSize();
}

void WinTextController::ShowText() {
    // An empty list has nothing to show: the win goes on without a text.
    Text* text = _winText.Get();
    if (_winTexts.empty() || !text) return;
    const int index = RunRandom::Of(GetScene()).Looks().Range(0, static_cast<int>(_winTexts.size()));
    text->SetText(_winTexts[index]);
    text->SetEnabled(true);
    // A pulse still running ends at once, so repeated wins start from the rest size.
    _pulse.Kill();
    text->SetFontSize(_baseSize);
    _pulse = Tweens::To<float>(
                 GetScene(), [text] { return text->FontSize(); },
                 [text](float size) { text->SetFontSize(size); }, _baseSize * _pulseScale, 0.5f, text)
                 .SetLoops(2, LoopType::Yoyo);
}

void WinTextController::HideText() {
    if (_winText) _winText->SetEnabled(false);
}
