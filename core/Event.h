#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// A callable that compares by what it is bound to: the same member function of the same object,
// the same free function, or a copy of the same lambda binding.
template <class... Args> class Delegate {
public:
    Delegate() = default;

    template <class T> static Delegate Bind(T* object, void (T::*method)(Args...)) {
        Delegate d;
        d._call = [object, method](Args... args) { (object->*method)(args...); };
        d._object = object;
        static_assert(sizeof(method) <= sizeof(d._method));
        std::memcpy(d._method, &method, sizeof(method));
        return d;
    }

    static Delegate Function(void (*fn)(Args...)) {
        Delegate d;
        d._call = fn;
        d._object = reinterpret_cast<const void*>(fn);
        return d;
    }

    // A lambda binding: equal only to copies of the returned delegate.
    template <class F> static Delegate Lambda(F&& fn) {
        Delegate d;
        d._call = std::forward<F>(fn);
        d._identity = std::make_shared<char>();
        d._object = d._identity.get();
        return d;
    }

    void operator()(Args... args) const { _call(args...); }
    bool operator==(const Delegate& other) const {
        return _object == other._object && std::memcmp(_method, other._method, sizeof(_method)) == 0;
    }

private:
    std::function<void(Args...)> _call;
    const void* _object = nullptr;
    unsigned char _method[2 * sizeof(void*)] = {};
    std::shared_ptr<char> _identity;
};

// A multicast callback list. Raising calls the list as it stood when the raise began, so handlers may
// subscribe or unsubscribe (themselves or others) while it runs.
template <class... Args> class Event {
public:
    using Handler = Delegate<Args...>;

    void Subscribe(const Handler& handler) { _handlers.push_back(handler); }
    template <class T> void Subscribe(T* object, void (T::*method)(Args...)) {
        Subscribe(Handler::Bind(object, method));
    }

    // Removes the last added occurrence of the handler, if any.
    void Unsubscribe(const Handler& handler) {
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            if (*it == handler) {
                _handlers.erase(std::next(it).base());
                return;
            }
        }
    }
    template <class T> void Unsubscribe(T* object, void (T::*method)(Args...)) {
        Unsubscribe(Handler::Bind(object, method));
    }

    void Raise(Args... args) const {
        if (_handlers.empty()) return;
        const std::vector<Handler> snapshot = _handlers;
        for (const Handler& h : snapshot)
            h(args...);
    }

    size_t SubscriberCount() const { return _handlers.size(); }
    void Clear() { _handlers.clear(); }

private:
    std::vector<Handler> _handlers;
};
