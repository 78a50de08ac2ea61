#include "ui/WinTextController.h"

#include "core/Random.h"
#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(WinTextController) {
    type.Field("_winText", &WinTextController::_winText);
    type.Field("_orderInLayer", &WinTextController::_orderInLayer);
    type.Field("_winTexts", &WinTextController::_winTexts);
    type.Button("ShowText", &WinTextController::ShowText);
}

void WinTextController::OnCreated() {
    if (_winText) _winText->SetSortingOrder(_orderInLayer);
}

void WinTextController::ShowText() {
    // An empty list has nothing to show: the win goes on without a text.
    if (_winTexts.empty() || !_winText) return;
    const int index = Random::Range(0, static_cast<int>(_winTexts.size()));
    _winText->SetText(_winTexts[index]);
    _winText->SetEnabled(true);
    // A pulse still running ends at its rest scale first, so repeated wins do not grow the text.
    _pulse.Kill(true);
    _pulse = Tweens::LocalScale(GetTransform(), glm::vec3(1.3f), 0.5f).SetLoops(2, LoopType::Yoyo);
}

void WinTextController::HideText() {
    if (_winText) _winText->SetEnabled(false);
}
