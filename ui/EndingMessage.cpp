/*
 * Shows a message for a while after the catalogue's last level is completed. The first frame
 * subscribes to the completion event and hides the text. The event then fills in and shows the
 * text and starts the countdown in `_left`, which later frames run down in unscaled time until
 * they hide it again.
 */
#include "ui/EndingMessage.h"

#include "events/GameFlowEvents.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(EndingMessage) {
    type.Field("_message", &EndingMessage::_message)
        .Field("_format", &EndingMessage::_format)
        .Field("_seconds", &EndingMessage::_seconds);
}

void EndingMessage::OnLevelCompleted(int32_t levelIndex) {
    const int32_t levels = GetScene().Service<GameFlowEvents>().CatalogueCount();
    Text* message = _message.Get();
    // Level indices count from zero: with 20 levels only index 19 passes. An empty catalogue shows
    // nothing.
    if (levels <= 0 || !message || levelIndex != levels - 1) return;
    std::string text = _format;
    if (const size_t at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, std::to_string(levels));
    message->SetText(text);
    message->GetGameObject().SetActive(true);
    _left = _seconds;
}

void EndingMessage::OnFrame() {
    if (!_completedSubscription.Active()) {
        _completedSubscription = GetScene().Service<GameFlowEvents>().LevelCompletedEvent.Listen(
            this, &EndingMessage::OnLevelCompleted);
        if (Text* message = _message.Get()) message->GetGameObject().SetActive(false);
    }
    if (_left <= 0.0f) return;
    _left -= GetScene().GetTime().unscaledDeltaTime;
    if (_left <= 0.0f)
        if (Text* message = _message.Get()) message->GetGameObject().SetActive(false);
}
