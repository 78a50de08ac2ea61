/*
 * Resolves which interface element a screen point reaches and turns finger touches into button
 * presses. Raycast walks the canvases' object trees from back to front and keeps the last element
 * containing the point; ButtonAt climbs from that element to a button. OnReadInput follows each
 * finger through _held from one call to the next and raises the presses once the frame's touches
 * are handled.
 */
#include "platform/ui/UiEventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// The RectTransform is required first because Raycast uses its rectangle without a null check. An
// Image or Text must also be a raycast target; an enabled Button needs no such mark.
bool TakesTouches(const GameObject& o) {
    if (!o.GetComponent<RectTransform>()) return false;
    if (auto* image = o.GetComponent<Image>(); image && image->Enabled() && image->RaycastTarget())
        return true;
    if (auto* text = o.GetComponent<Text>(); text && text->Enabled() && text->RaycastTarget()) return true;
    if (auto* button = o.GetComponent<Button>(); button && button->Enabled()) return true;
    return false;
}
} // namespace

UiEventSystem::UiEventSystem(Scene& scene) : SceneService(scene) {
    // Made first so that its input is read before the touches are handled here.
    scene.Service<Input>();
}

// Appends a parent before its children and siblings in order, which Raycast relies on to find the
// topmost. An inactive object drops its whole subtree.
void UiEventSystem::CollectTargets(GameObject& object, std::vector<GameObject*>& out) const {
    if (!object.ActiveSelf() || object.IsDestroying()) return;
    if (TakesTouches(object)) out.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        CollectTargets(child->GetGameObject(), out);
}

GameObject* UiEventSystem::Raycast(const glm::vec2& screenPoint) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : GetScene().FindAll<Canvas>()) {
        // A canvas nested under another is left out: the walk from the outer one covers its
        // elements, and listing it too would rank them by its own sort order.
        Transform* parent = c->GetTransform().Parent();
        if (c->Enabled() && (!parent || !parent->GetGameObject().GetComponentInParent<Canvas>()))
            canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    GameObject* hit = nullptr;
    for (Canvas* canvas : canvases) {
        std::vector<GameObject*> targets;
        CollectTargets(canvas->GetGameObject(), targets);
        for (GameObject* o : targets)
            if (o->GetComponent<RectTransform>()->ScreenRect().Contains(screenPoint)) hit = o;
    }
    return hit;
}

Button* UiEventSystem::ButtonAt(const glm::vec2& screenPoint) const {
    GameObject* hit = Raycast(screenPoint);
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
        // An enabled button that is not interactable still ends the climb, so OnReadInput checks
        // Interactable itself; a disabled one is passed over.
        if (auto* button = t->GetGameObject().GetComponent<Button>(); button && button->Enabled())
            return button;
        if (t->GetGameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool UiEventSystem::IsPointerOverUi() const {
    const Input& input = GetScene().Service<Input>();
    return input.TouchCount() > 0 && Raycast(input.GetTouch(0).position) != nullptr;
}

void UiEventSystem::OnReadInput() {
    const Input& input = GetScene().Service<Input>();
    std::map<int, Ref<Button>> still;
    std::vector<Button*> presses;
    for (const Touch& touch : input.Touches()) {
        auto it = _held.find(touch.fingerId);
        Ref<Button> held = it != _held.end() ? it->second : Ref<Button>();
        if (touch.phase == TouchPhase::Began) {
            if (held) held->SetPressed(false);
            Button* button = ButtonAt(touch.position);
            held = button && button->Interactable() ? button : nullptr;
        }
        // A touch that began off a button stays ignored, so sliding onto one does not press it.
        if (!held) continue;
        // Sliding off shows the button released but keeps it in _held, so sliding back before the
        // touch ends still makes a press.
        const bool over = ButtonAt(touch.position) == held.Get();
        switch (touch.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            held->SetPressed(over && held->Interactable());
            still[touch.fingerId] = held;
            break;
        case TouchPhase::Ended:
            held->SetPressed(false);
            if (over && held->Interactable()) presses.push_back(held.Get());
            break;
        case TouchPhase::Canceled:
            held->SetPressed(false);
            break;
        }
    }
    // A finger that vanished without ending releases its button.
    for (auto& [finger, button] : _held)
        if (!still.count(finger) && button) button->SetPressed(false);
    _held = std::move(still);
    // Raised last, so whatever a press sets off finds _held already updated.
    for (Button* b : presses)
        b->Press();
}
