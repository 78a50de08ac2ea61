#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/scene/Scene.h"

namespace SingletonDetail {
std::string ClassName(const std::type_info& type); // demangled, without namespace
}

// Base of the scene-wide managers: `Instance(scene)` finds the one T in the scene or creates it. What it
// keeps (the instance found, the lock, the destroyed flag) belongs to that scene.
template <class T> class Singleton : public Component {
public:
    static T& Instance(Scene& scene) {
        Slot& s = scene.Local<Slot>();
        // Re-entrant: creating T runs its created moment, which may look up T or a manager that does.
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (T* live = s.instance.Get();
            live && !live->IsDestroying() && !live->GetGameObject().IsDestroying())
            return *live;
        s.instance = scene.FindFirst<T>();
        if (scene.FindAll<T>().size() > 1) return *s.instance;
        if (!s.instance) {
            GameObject& object = scene.CreateObject("(singleton) " + SingletonDetail::ClassName(typeid(T)));
            object.SetPersistent(true);
            T& created = object.AddComponent<T>();
            scene.CreateNow(created); // also while a load holds creation back
            s.instance = &created;
        }
        return *s.instance;
    }

    // True once a T of this scene was destroyed, whether the scene is going or only the T; it never goes
    // back. Nothing in the game reads it: it lets a caller skip a lookup during teardown.
    static bool IsDestroy(Scene& scene) { return scene.Local<Slot>().destroyed; }

    // Derived classes that declare their own destroyed moment replace this one.
    void OnDestroyed() override {
        Scene& scene = GetScene();
        scene.Local<Slot>().destroyed = true;
    }

private:
    struct Slot {
        Ref<T> instance;
        std::recursive_mutex lock;
        bool destroyed = false;
    };
};
