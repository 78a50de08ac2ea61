/*
 * Keeps one trauma value that InduceStress raises and OnFrame spends. Each frame the trauma
 * becomes a shake strength, which scales six noise channels into a local position and rotation,
 * and then it decays. With no trauma left, the object rests at its parent's origin, so its
 * placement belongs on the parent.
 */
#include "camera/ShakeableTransform.h"

#include <cmath>

#include "core/Maths.h"
#include "platform/random/RunRandom.h"
#include "platform/scene/Scene.h"

WR_REGISTER_COMPONENT(ShakeableTransform) {
    type.Field("frequency", &ShakeableTransform::frequency)
        .Field("maximumTranslationShake", &ShakeableTransform::maximumTranslationShake)
        .Field("maximumAngularShake", &ShakeableTransform::maximumAngularShake)
        .Field("recoverySpeed", &ShakeableTransform::recoverySpeed)
        .Field("traumaExponent", &ShakeableTransform::traumaExponent)
        .Field("_smallTrauma", &ShakeableTransform::_smallTrauma)
        .Field("_middleTrauma", &ShakeableTransform::_middleTrauma)
        .Field("_bigTrauma", &ShakeableTransform::_bigTrauma)
        .Field("trauma", &ShakeableTransform::trauma)
        .Button("AddSmallTrauma", &ShakeableTransform::AddSmallTrauma)
        .Button("AddMiddleTrauma", &ShakeableTransform::AddMiddleTrauma)
        .Button("AddBigTrauma", &ShakeableTransform::AddBigTrauma);
}

void ShakeableTransform::OnCreated() {
    seed = RunRandom::Of(GetScene()).Looks().Value();
}

void ShakeableTransform::InduceStress(float stress) {
    // Stresses add up but stop at 1, so repeated hits cannot push the shake past its full
    // strength.
    trauma = Maths::Clamp01(trauma + stress);
}

void ShakeableTransform::OnFrame() {
    // With the default exponent of 2, small traumas fade quickly: 0.4 shakes at only 0.16
    // strength.
    const float shake = std::pow(trauma, traumaExponent);
    const float t = static_cast<float>(GetTime().time);
    // Each channel reads its own row of the noise, one apart from the next, so the axes do not
    // move in step.
    const float px = PerlinNoise(seed + 0, (t + 10) * frequency);
    const float py = PerlinNoise(seed + 1, (t + 20) * frequency);
    const float pz = PerlinNoise(seed + 2, (t + 30) * frequency);
    // The -1 stands outside the product with the maximum: each axis runs from -shake to 0 by default.
    GetTransform().SetLocalPosition({shake * (2 * maximumTranslationShake.x * px - 1),
                                     shake * (2 * maximumTranslationShake.y * py - 1),
                                     shake * (2 * maximumTranslationShake.z * pz - 1)});
    const float rx = PerlinNoise(seed + 3, t * frequency);
    const float ry = PerlinNoise(seed + 4, t * frequency);
    const float rz = PerlinNoise(seed + 5, t * frequency);
    // Unlike the position, this is centred: noise of 0.5 gives no turn. A maximum of 2 at strength
    // 0.16 swings about 0.32 degrees either way.
    GetTransform().SetLocalRotation(Maths::Euler({shake * maximumAngularShake.x * (2 * rx - 1),
                                                  shake * maximumAngularShake.y * (2 * ry - 1),
                                                  shake * maximumAngularShake.z * (2 * rz - 1)}));
    // Decay is linear and comes after the pose is set. At 1.5 per second, a trauma of 0.45 is gone
    // in 0.3 s.
    trauma = Maths::Clamp01(trauma - recoverySpeed * GetTime().deltaTime);
}
