/*
 * Pulses the view's scale; the first call builds the tween and later calls replay it while it is
 * still active.
 */
#include "crowd/MultiplierAnimController.h"

#include "platform/tween/Tweens.h"

WR_REGISTER_COMPONENT(MultiplierAnimController) {
    type.Field("_view", &MultiplierAnimController::_view)
        .Button("PlayFeedback", &MultiplierAnimController::PlayFeedback);
}

void MultiplierAnimController::OnCreated() {
    if (GameObject* view = _view.Get()) _initialScale = view->GetTransform().LocalScale();
    // An absolute scale, not a factor applied to the initial one.
    _animScale = glm::vec3(1.3f);
}

void MultiplierAnimController::PlayFeedback() {
    GameObject* view = _view.Get();
    if (!view) return;
    if (!_animTween.IsActive()) {
        _animTween = Tweens::LocalScale(view->GetTransform(), _animScale, 0.1f)
                         .SetLoops(2, LoopType::Yoyo)
                         .SetAutoKill(false);
        return;
    }
    // Starting from the stored scale keeps a pulse that interrupts another from beginning at a
    // half-grown size.
    _animTween.ChangeValues(_initialScale, _animScale);
    _animTween.Restart(true);
}
