#include "crowd/MarkerArrow.h"

#include "core/Maths.h"
#include "crowd/ChangeDirectionInfoProvider.h"

WR_REGISTER_COMPONENT(MarkerArrow) {
    type.Field("_arrow", &MarkerArrow::_arrow);
}

void MarkerArrow::OnCreated() {
    const auto* provider = GetComponent<ChangeDirectionInfoProvider>();
    GameObject* arrow = _arrow.Get();
    if (!provider || !arrow) return;
    const ChangeDirectionData& turn = provider->GetChangeDirectionData();
    const float heading = turn.isLeft ? -turn.angle : turn.angle;
    arrow->GetTransform().SetLocalRotation(Maths::Euler({0.0f, heading - 90.0f, 0.0f}));
}
