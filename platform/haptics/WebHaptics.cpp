/*
 * Passes positive durations, capped at 60000 ms, to a JavaScript hook on Module.
 */
#ifdef __EMSCRIPTEN__
#include "platform/haptics/WebHaptics.h"

#include <algorithm>
#include <emscripten.h>

namespace {
// A page that defines no wobbleVibrate hook gets no vibration and no error.
EM_JS(void, PageVibrate, (int milliseconds), {
    if (Module.wobbleVibrate) Module.wobbleVibrate(milliseconds);
});
} // namespace

void WebHaptics::Vibrate(int64_t milliseconds) {
    // The same bound as a controller's rumble.
    if (milliseconds > 0) PageVibrate(static_cast<int>(std::min<int64_t>(milliseconds, 60000)));
}
#endif
