/*
 * Grades a tap against the last marker and shows the grade as a coloured word for a limited time.
 * OnFrame searches the scene until it finds the direction manager and subscribes OnTap to it;
 * OnTap then sets the word and a countdown, which later frames run down. The text's enabled flag
 * doubles as the sign that a word is showing.
 */
#include "ui/TapFeedback.h"

#include <algorithm>

#include "crowd/MarkerArrow.h"
#include "crowd/PlayerDirectionManager.h"
#include "crowd/TapTiming.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(TapFeedback) {
    type.Field("_word", &TapFeedback::_word)
        .Field("_seconds", &TapFeedback::_seconds)
        .Field("_fade", &TapFeedback::_fade)
        .Field("_goodColor", &TapFeedback::_goodColor)
        .Field("_missColor", &TapFeedback::_missColor);
}

const std::string& TapFeedback::Shown() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const Text* word = _word.Get();
    return word && word->Enabled() ? word->GetText() : none;
}

void TapFeedback::OnTap() {
    Text* word = _word.Get();
    const ChangeDirectionInfoProvider* marker = _directions ? _directions->LastMarker() : nullptr;
    const MarkerArrow* arrow = marker ? marker->GetComponent<MarkerArrow>() : nullptr;
    const auto centre = TapTiming::CrowdCentre(GetScene());
    // Checked before the word is touched, so a tap that cannot be graded leaves an earlier word
    // running.
    if (!word || !arrow || !centre) return;
    const TapTiming::Grade grade = arrow->Grade(arrow->DistancePast(*centre));
    word->SetText(TapTiming::Word(grade));
    const bool hit = grade == TapTiming::Grade::Good || grade == TapTiming::Grade::Perfect;
    // Replaces the whole colour, including an alpha lowered by the previous fade.
    word->SetColor(hit ? _goodColor : _missColor);
    word->SetEnabled(true);
    _left = _seconds;
}

void TapFeedback::OnFrame() {
    if (!_directions) {
        // The crowd's managers live in the scene; subscribe once they are there.
        _directions = GetScene().FindFirst<PlayerDirectionManager>();
        if (_directions) _tapSubscription = _directions->TapEvent.Listen(this, &TapFeedback::OnTap);
        if (_word) _word->SetEnabled(false);
    }
    Text* word = _word.Get();
    if (!word || !word->Enabled()) return;
    // Unscaled time keeps the word's duration the same during slow motion.
    _left -= GetScene().GetTime().unscaledDeltaTime;
    if (_left <= 0.0f) {
        word->SetEnabled(false);
        return;
    }
    glm::vec4 color = word->Color();
    // With a fade of 0.3, alpha stays 1 until 0.3 s are left and is 0.5 at 0.15 s. The floor of
    // 0.001 avoids dividing by zero when the fade is 0.
    color.w = std::clamp(_left / std::max(_fade, 1e-3f), 0.0f, 1.0f);
    word->SetColor(color);
}
