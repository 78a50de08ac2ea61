#pragma once
#include <memory>

// Base of everything a weak Ref can point at: it owns a liveness token that dies with it.
class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<char>& LifeToken() const { return _life; }

private:
    friend class Scene;
    // Weak handles read as absent from now on, even while the memory is kept a little longer.
    void Expire() { _life.reset(); }

    std::shared_ptr<char> _life;
};

// A weak handle to a component or scene object; reads as absent once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U> Ref(const Ref<U>& other) { Set(other.Get()); }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Set(T* target) {
        _target = target;
        _life = target ? std::weak_ptr<char>(static_cast<const Object*>(target)->LifeToken())
                       : std::weak_ptr<char>();
    }
    T* _target = nullptr;
    std::weak_ptr<char> _life;
};
