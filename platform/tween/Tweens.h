#pragma once
#include <concepts>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <type_traits>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"

// Creators of the tweens the game uses. Tweens of a transform stop untouched once its object is gone.
namespace Tweens {

// A tween of any value through a getter and a setter (float, double, 3- and 4-vectors, rotations). With a
// link the tween stops, untouched, once that object is destroyed.
template <class V>
Tween To(Scene& scene, std::type_identity_t<std::function<V()>> getter,
         std::type_identity_t<std::function<void(V)>> setter, V end, float duration,
         const Object* link = nullptr) {
    auto tween = std::make_shared<TweenDetail::ValueTween<V>>(
        std::move(getter), [set = std::move(setter)](const V& v) { set(v); }, end);
    tween->duration = duration;
    tween->SetLink(link);
    return scene.Service<TweenManager>().Add(std::move(tween));
}

// The local rotation, from its value when the tween starts to `end`, along the shortest arc.
Tween LocalRotate(Transform& transform, const glm::quat& end, float duration);
Tween LocalScale(Transform& transform, const glm::vec3& end, float duration);
// Moves the world (or local) position by `offset` in total. Blendable: it adds its own change every update,
// so several such moves on one object add up and none of them overwrites the others.
Tween BlendableMoveBy(Transform& transform, const glm::vec3& offset, float duration);
Tween BlendableLocalMoveBy(Transform& transform, const glm::vec3& offset, float duration);

namespace Detail {
template <class T>
concept HasAlphaProperty = requires(T& t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasGetAlpha = requires(T& t, float a) {
    { t.GetAlpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasAlphaMember = requires(T& t) {
    { t.alpha } -> std::convertible_to<float>;
};

template <class T> float ReadAlpha(T& t) {
    if constexpr (HasAlphaProperty<T>)
        return static_cast<float>(t.Alpha());
    else if constexpr (HasGetAlpha<T>)
        return static_cast<float>(t.GetAlpha());
    else
        return static_cast<float>(t.alpha);
}
template <class T> void WriteAlpha(T& t, float a) {
    if constexpr (HasAlphaProperty<T> || HasGetAlpha<T>)
        t.SetAlpha(a);
    else
        t.alpha = a;
}
} // namespace Detail

template <class T>
concept AlphaTarget = Detail::HasAlphaProperty<T> || Detail::HasGetAlpha<T> || Detail::HasAlphaMember<T>;

// The alpha of anything with `Alpha()`/`GetAlpha()` and `SetAlpha(float)`, or a `float alpha` member (an
// image, a text, a colour holder). A target that is a scene object or component links the tween to itself.
template <AlphaTarget T> Tween Alpha(Scene& scene, T& target, float end, float duration) {
    const Object* link = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) link = &target;
    T* t = &target;
    return To<float>(
        scene, [t] { return Detail::ReadAlpha(*t); }, [t](float a) { Detail::WriteAlpha(*t, a); }, end,
        duration, link);
}
template <AlphaTarget T>
requires std::is_base_of_v<Component, T> Tween Alpha(T& component, float end, float duration) {
    return Alpha(component.GetScene(), component, end, duration);
}

} // namespace Tweens
