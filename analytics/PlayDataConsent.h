#pragma once
#include <optional>

// The player's answer to sharing play data, kept in the preference store as `AnalyticsConsent` (1 yes,
// 0 no, absent: not asked yet), and handed to the analytics client: until a yes nothing is sent; a no
// empties the outbox and forgets the install's random player number.
namespace PlayDataConsent {
inline constexpr const char* Key = "AnalyticsConsent";
inline constexpr const char* PlayerKey = "AnalyticsPlayer";

std::optional<bool> Stored();
// Stores the answer at once and applies it.
void Set(bool yes);
// Gives the client the stored answer and the player number (made on first use, unless the answer is no).
void Apply();
} // namespace PlayDataConsent
