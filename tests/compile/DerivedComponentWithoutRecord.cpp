// Built by a test that expects the compile to fail: a component derived from a registered one without
// WR_COMPONENT of its own would inherit its base's recorded moments and never have its own called. With
// WR_OWN_RECORD defined it declares one, and the same file compiles.
#include "platform/data/Reflection.h"
#include "platform/scene/GameObject.h"

class RecordedBase : public Component {
    WR_COMPONENT(RecordedBase)
    void OnFrame() override {}
};

class DerivedComponent : public RecordedBase {
#ifdef WR_OWN_RECORD
    WR_COMPONENT(DerivedComponent)
#else
public:
#endif
    void OnPhysicsStep() override {}
};

Component& AddDerivedComponent(GameObject& object) {
    return object.AddComponent<DerivedComponent>();
}
