/*
 * Keeps the current haptics device in a function-local static, built on first use.
 */
#include "platform/haptics/Haptics.h"

namespace {
std::unique_ptr<Haptics>& Current() {
    static std::unique_ptr<Haptics> current = std::make_unique<NoHaptics>();
    return current;
}
} // namespace

Haptics& Haptics::Get() {
    return *Current();
}

// A reference taken earlier from Get() stays valid only while the returned pointer is kept alive.
std::unique_ptr<Haptics> Haptics::Install(std::unique_ptr<Haptics> backend) {
    std::unique_ptr<Haptics> previous = std::move(Current());
    Current() = backend ? std::move(backend) : std::make_unique<NoHaptics>();
    return previous;
}
