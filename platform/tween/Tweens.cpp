/*
 * Builds position, rotation and scale tweens from getter and setter lambdas, which To registers
 * with the scene's TweenManager. The lambdas hold a raw Transform pointer, so each tween is linked
 * to the transform's game object and must stop before that pointer dangles.
 */
#include "platform/tween/Tweens.h"

namespace Tweens {

namespace {
Scene& SceneOf(Transform& transform) {
    return transform.GetGameObject().GetScene();
}

Tween MoveBy(Transform& transform, const glm::vec3& offset, float duration, bool local) {
    Transform* t = &transform;
    // The offset applied so far; each update adds only the difference, so other moves keep their share.
    auto applied = std::make_shared<glm::vec3>(0.0f);
    // The tween runs over the applied offset, from zero to `offset`, not over the position itself.
    // Getter and setter share that offset through the shared_ptr.
    return To<glm::vec3>(
        SceneOf(transform), [applied] { return *applied; },
        [t, applied, local](glm::vec3 v) {
            // The difference must be taken before `applied` is overwritten. If v.x goes 0, 4, 7,
            // the position gains 4 and then 3.
            const glm::vec3 delta = v - *applied;
            *applied = v;
            if (local)
                t->SetLocalPosition(t->LocalPosition() + delta);
            else
                t->SetPosition(t->Position() + delta);
        },
        offset, duration, &transform.GetGameObject());
}
} // namespace

Tween LocalRotate(Transform& transform, const glm::quat& end, float duration) {
    Transform* t = &transform;
    return To<glm::quat>(
        SceneOf(transform), [t] { return t->LocalRotation(); }, [t](glm::quat q) { t->SetLocalRotation(q); },
        end, duration, &transform.GetGameObject());
}

Tween LocalScale(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>(
        SceneOf(transform), [t] { return t->LocalScale(); }, [t](glm::vec3 s) { t->SetLocalScale(s); }, end,
        duration, &transform.GetGameObject());
}

Tween BlendableMoveBy(Transform& transform, const glm::vec3& offset, float duration) {
    return MoveBy(transform, offset, duration, false);
}

Tween BlendableLocalMoveBy(Transform& transform, const glm::vec3& offset, float duration) {
    return MoveBy(transform, offset, duration, true);
}

} // namespace Tweens
