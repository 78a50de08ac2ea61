#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/scene/Scene.h"

namespace SingletonDetail {
std::string ClassName(const std::type_info& type); // demangled, without namespace
}

// Base of the scene-wide managers: `Instance()` finds the one T in the scene or creates it.
template <class T> class Singleton : public Component {
public:
    static T& Instance() {
        State& s = GetState();
        std::lock_guard<std::mutex> lock(s.lock);
        if (T* live = s.instance.Get(); live && !live->GetGameObject().IsDestroying()) return *live;
        Scene& scene = *Scene::Current();
        s.instance = scene.FindFirst<T>();
        if (scene.FindAll<T>().size() > 1) return *s.instance;
        if (!s.instance) {
            GameObject& object = scene.CreateObject("(singleton) " + SingletonDetail::ClassName(typeid(T)));
            object.SetPersistent(true);
            s.instance = &object.AddComponent<T>();
        }
        return *s.instance;
    }

    static bool IsDestroy() { return GetState().applicationIsQuitting; }

    // Derived classes that declare their own destroyed moment replace this one.
    void OnDestroyed() override { GetState().applicationIsQuitting = true; }

private:
    struct State {
        Ref<T> instance;
        std::mutex lock;
        bool applicationIsQuitting = false;
    };
    static State& GetState() {
        static State state;
        return state;
    }
};
