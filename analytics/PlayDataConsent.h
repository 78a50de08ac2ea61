#pragma once
#include <optional>

class Scene;

// The player's answer to sharing play data, kept in the preference store as `AnalyticsConsent` (1 yes,
// 0 no, absent: not asked yet), and handed to the analytics client: until a yes nothing is sent; a no
// empties the outbox and forgets the install's random player number.
namespace PlayDataConsent {
inline constexpr const char* Key = "AnalyticsConsent";
inline constexpr const char* PlayerKey = "AnalyticsPlayer";

// All three work on the scene's preference store and analytics client.
std::optional<bool> Stored(Scene& scene);
// Stores the answer at once and applies it.
void Set(Scene& scene, bool yes);
// Gives the client the stored answer and the player number (made on first use, unless the answer is no).
void Apply(Scene& scene);
} // namespace PlayDataConsent
