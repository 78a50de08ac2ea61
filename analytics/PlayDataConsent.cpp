/*
 * Keeps the stored answer and the analytics client in step. Set writes the answer and then runs
 * Apply, which reads it back through Stored, so a new answer and one from an earlier run take the
 * same path.
 */
#include "analytics/PlayDataConsent.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

namespace PlayDataConsent {

std::optional<bool> Stored(Scene& scene) {
    // Anything but 1 or 0 (an odd stored value) is no answer: the question comes again.
    const int32_t answer = PreferenceStore::Of(scene).GetInt(Key, -1);
    if (answer == 1 || answer == 0) return answer == 1;
    return std::nullopt;
}

void Set(Scene& scene, bool yes) {
    PreferenceStore::Of(scene).SetInt(Key, yes ? 1 : 0);
    Apply(scene);
}

void Apply(Scene& scene) {
    PreferenceStore& prefs = PreferenceStore::Of(scene);
    AnalyticsClient& client = AnalyticsClient::Of(scene);
    const std::optional<bool> answer = Stored(scene);
    // True for a stored no alone; an empty optional does not equal false and goes on below.
    if (answer == false) {
        // With the number deleted, a later yes finds none and makes a new one.
        prefs.DeleteKey(PlayerKey);
        client.SetPlayer("");
        client.SetConsent(AnalyticsConsent::No);
        return;
    }
    std::string player = prefs.GetString(PlayerKey, "");
    if (player.empty()) {
        player = NewAnalyticsPlayer();
        prefs.SetString(PlayerKey, player);
    }
    client.SetPlayer(player);
    // A no has already returned, so an answer present here is a yes.
    client.SetConsent(answer ? AnalyticsConsent::Yes : AnalyticsConsent::Unasked);
}

} // namespace PlayDataConsent
