#pragma once
#include <vector>

#include "core/Event.h"
#include "platform/data/Reflection.h"

class Button;
class Text;

// The shop: a button on the start screen opens a card that lists every look with its colour, its extras
// and its price. A look not owned has a buy button (refused with a red "Not enough coins!" when the coins
// held are fewer than its price), an owned one a button that puts it on, the worn one reads "WORN".
// Item N of `_items` is the look N of the catalogue; each item holds Swatch, Name, Extra, Buy (with a
// Label), Wear and Worn.
class ShopPanel : public Component {
    WR_COMPONENT(ShopPanel)

    void OnStart() override;
    void OnAfterFrame() override;
    void Open();
    void Close();

private:
    void Buy(int look);
    void Wear(int look);
    void Refresh();
    void Say(const std::string& text, const glm::vec4& color);

    Ref<Button> _open;
    Ref<GameObject> _dialog;
    Ref<Button> _close;
    std::vector<Ref<GameObject>> _items;
    Ref<Text> _message;
    glm::vec4 _refusedColor{0.9f, 0.15f, 0.2f, 1.0f};
    glm::vec4 _boughtColor{0.13f, 0.6f, 0.27f, 1.0f};
    float _messageTime = 1.8f;

    Subscription _openClicked, _closeClicked, _changed;
    std::vector<Subscription> _itemClicks;
    float _messageAge = 1e9f;
};
