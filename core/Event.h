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

// Ends one subscription when it goes, is reset or is assigned another. It holds the event weakly, so an
// event that went first leaves it with nothing to do. A component keeps one per event it listens to.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : _event(std::move(other._event)), _end(std::move(other._end)) {
        other._end = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _event = std::move(other._event);
            _end = std::move(other._end);
            other._end = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (_end && !_event.expired()) _end();
        _event.reset();
        _end = nullptr;
    }
    // True while the subscription holds and its event still exists.
    bool Active() const { return _end && !_event.expired(); }

private:
    template <class...> friend class Event;
    Subscription(std::weak_ptr<void> event, std::function<void()> end)
        : _event(std::move(event)), _end(std::move(end)) {}

    std::weak_ptr<void> _event;
    std::function<void()> _end;
};

// A multicast callback list. Raising calls the list as it stood when the raise began, so handlers may
// subscribe or unsubscribe (themselves or others) while it runs: one added during a raise hears the next
// raise only, and one whose subscription ended during the raise (or whose event went) is not called.
template <class... Args> class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    // A copy has the same handlers but a life of its own: subscriptions taken on the original end there.
    Event(const Event& other) { CopyHandlers(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            EndAll();
            CopyHandlers(other);
        }
        return *this;
    }
    ~Event() { EndAll(); }

    // Subscribes and returns the handle that ends it; keep the handle as long as the handler may run.
    [[nodiscard]] Subscription Listen(const Handler& handler) {
        Subscribe(handler);
        return Subscription(_alive, [this, handler] { Unsubscribe(handler); });
    }
    template <class T> [[nodiscard]] Subscription Listen(T* object, void (T::*method)(Args...)) {
        return Listen(Handler::Bind(object, method));
    }

    void Subscribe(const Handler& handler) { _handlers.push_back(std::make_shared<Entry>(handler)); }
    template <class T> void Subscribe(T* object, void (T::*method)(Args...)) {
        Subscribe(Handler::Bind(object, method));
    }

    // Removes the last added occurrence of the handler, if any.
    void Unsubscribe(const Handler& handler) {
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            if ((*it)->handler == handler) {
                (*it)->live = false;
                _handlers.erase(std::next(it).base());
                return;
            }
        }
    }
    template <class T> void Unsubscribe(T* object, void (T::*method)(Args...)) {
        Unsubscribe(Handler::Bind(object, method));
    }

    // Touches nothing of the event once a handler has run: a handler may destroy the event's owner.
    void Raise(Args... args) const {
        if (_handlers.empty()) return;
        const std::vector<std::shared_ptr<Entry>> snapshot = _handlers;
        for (const auto& entry : snapshot)
            if (entry->live) entry->handler(args...);
    }

    size_t SubscriberCount() const { return _handlers.size(); }
    void Clear() { EndAll(); }

private:
    // One subscription; a raise under way holds it and skips it once it has ended.
    struct Entry {
        explicit Entry(const Handler& h) : handler(h) {}
        Handler handler;
        bool live = true;
    };

    void EndAll() {
        for (const auto& entry : _handlers)
            entry->live = false;
        _handlers.clear();
    }
    void CopyHandlers(const Event& other) {
        for (const auto& entry : other._handlers)
            _handlers.push_back(std::make_shared<Entry>(entry->handler));
    }

    std::vector<std::shared_ptr<Entry>> _handlers;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};
