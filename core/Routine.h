/*
 * Passes a coroutine's wishes to whoever steps it through two fields of the promise: `co_await` on
 * Wait or EndOfFrame writes them, and the owner reads them with Kind() and Seconds() once Resume()
 * returns. No time is measured here; the owner must do that and call Resume() again when the wait
 * is over.
 */
#pragma once
#include "core/Coroutine.h"
#include <exception>
#include <utility>

// A deferred routine: a coroutine that runs in steps, each ending with `co_await Wait(seconds)` (scaled game
// time) or `co_await EndOfFrame()`. The scene resumes it; destroying the Routine destroys the coroutine.
class Routine {
public:
    enum class WaitKind { None, Seconds, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body does not run on creation; the first Resume() takes it to its first wait.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so Done() and Kind() can still read
        // it and Reset() can destroy it.
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            // The old coroutine must go before its handle is overwritten, or its frame would leak.
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // An empty or moved-from Routine counts as done, so resuming it does nothing.
    bool Done() const { return !_handle || _handle.done(); }
    // Runs the next step; afterwards Kind() and Seconds() tell what it waits for.
    void Resume() {
        if (Done()) return;
        // Cleared first, so that a step which finishes the coroutine leaves None and not the
        // previous step's wait.
        _handle.promise().wait = WaitKind::None;
        _handle.resume();
    }
    WaitKind Kind() const { return _handle ? _handle.promise().wait : WaitKind::None; }
    float Seconds() const { return _handle ? _handle.promise().seconds : 0.0f; }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    coro::coroutine_handle<promise_type> _handle;
};

struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = Routine::WaitKind::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = Routine::WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};
