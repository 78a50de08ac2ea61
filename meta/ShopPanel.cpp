/*
 * Keeps the rows of a shop card in step with the look catalogue and turns clicks on them into
 * purchases and changes of the worn look. OnStart ties each item to the look at the same index,
 * and the click handlers pass that index on to Rewards, which decides. The handlers leave the rows
 * alone: Refresh redraws them at start, on opening and when Rewards fires ChangedEvent. The
 * message line runs separately, with Say writing it and OnAfterFrame showing or hiding it by its
 * age.
 */
#include "meta/ShopPanel.h"

#include "meta/Looks.h"
#include "meta/Rewards.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

WR_REGISTER_COMPONENT(ShopPanel) {
    type.Field("_open", &ShopPanel::_open)
        .Field("_dialog", &ShopPanel::_dialog)
        .Field("_close", &ShopPanel::_close)
        .Field("_items", &ShopPanel::_items)
        .Field("_message", &ShopPanel::_message)
        .Field("_refusedColor", &ShopPanel::_refusedColor)
        .Field("_boughtColor", &ShopPanel::_boughtColor)
        .Field("_messageTime", &ShopPanel::_messageTime)
        .Button("Open", &ShopPanel::Open)
        .Button("Close", &ShopPanel::Close);
}

namespace {
// Gives null when the child is absent, so callers test the result and an item may leave out parts.
template <class T> T* Part(GameObject& item, const char* name) {
    Transform* t = item.GetTransform().Find(name);
    return t ? t->GetGameObject().GetComponent<T>() : nullptr;
}
} // namespace

void ShopPanel::OnStart() {
    if (Button* b = _open.Get()) _openClicked = b->ClickedEvent.Listen(this, &ShopPanel::Open);
    if (Button* b = _close.Get()) _closeClicked = b->ClickedEvent.Listen(this, &ShopPanel::Close);
    _changed = GetScene().Service<Rewards>().ChangedEvent.Listen(this, &ShopPanel::Refresh);
    const int looks = static_cast<int>(Looks::All().size());
    // Stops at the shorter list, so an index handed to Buy or Wear is always within the catalogue:
    // with 5 items and 3 looks, items 3 and 4 get no handlers.
    for (int i = 0; i < static_cast<int>(_items.size()) && i < looks; ++i) {
        GameObject* item = _items[static_cast<size_t>(i)].Get();
        if (!item) continue;
        if (Button* buy = Part<Button>(*item, "Buy"))
            _itemClicks.push_back(buy->ClickedEvent.Listen(Delegate<>::Lambda([this, i] { Buy(i); })));
        if (Button* wear = Part<Button>(*item, "Wear"))
            _itemClicks.push_back(wear->ClickedEvent.Listen(Delegate<>::Lambda([this, i] { Wear(i); })));
    }
    Refresh();
}

void ShopPanel::Open() {
    // An age far past `_messageTime` counts as expired, so a message from the last visit does not
    // reappear.
    _messageAge = 1e9f;
    Refresh();
    if (_dialog) _dialog->SetActive(true);
}

void ShopPanel::Close() {
    if (_dialog) _dialog->SetActive(false);
}

// `look` indexes the catalogue unchecked and relies on the bound in OnStart.
void ShopPanel::Buy(int look) {
    Rewards& rewards = GetScene().Service<Rewards>();
    const RunnerLookInfo& info = Looks::All()[static_cast<size_t>(look)];
    // A failed purchase of a look that is already owned stays silent; only an unowned one gets the
    // refusal.
    if (rewards.Buy(look))
        Say(info.name + " is yours!", _boughtColor);
    else if (!rewards.Owns(look))
        Say("Not enough coins! " + info.name + " costs " + std::to_string(info.price) + ".", _refusedColor);
}

void ShopPanel::Wear(int look) {
    GetScene().Service<Rewards>().Wear(look);
}

void ShopPanel::Say(const std::string& text, const glm::vec4& color) {
    if (!_message) return;
    _message->SetText(text);
    _message->SetColor(color);
    _messageAge = 0.0f;
}

void ShopPanel::OnAfterFrame() {
    // Unscaled time lets the message expire even while game time is slowed or stopped.
    _messageAge += GetScene().GetTime().unscaledDeltaTime;
    if (_message) _message->GetGameObject().SetActive(_messageAge < _messageTime);
}

void ShopPanel::Refresh() {
    const Rewards& rewards = GetScene().Service<Rewards>();
    const auto& looks = Looks::All();
    for (size_t i = 0; i < _items.size() && i < looks.size(); ++i) {
        GameObject* item = _items[i].Get();
        if (!item) continue;
        const int look = static_cast<int>(i);
        const bool owned = rewards.Owns(look), worn = rewards.Worn() == look;
        if (Image* swatch = Part<Image>(*item, "Swatch")) swatch->SetColor(looks[i].body);
        if (Text* name = Part<Text>(*item, "Name")) name->SetText(looks[i].name);
        if (Text* extra = Part<Text>(*item, "Extra")) extra->SetText(looks[i].extras);
        if (Button* buy = Part<Button>(*item, "Buy")) {
            // Unowned shows Buy, owned but not worn shows Wear, and worn shows the mark.
            buy->GetGameObject().SetActive(!owned);
            if (Text* price = Part<Text>(buy->GetGameObject(), "Label"))
                price->SetText(std::to_string(looks[i].price));
        }
        if (Button* wear = Part<Button>(*item, "Wear")) wear->GetGameObject().SetActive(owned && !worn);
        if (Text* mark = Part<Text>(*item, "Worn")) mark->GetGameObject().SetActive(worn);
    }
}
