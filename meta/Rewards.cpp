/*
 * Loads the player's coins, looks, bar and gift into memory once, then changes them through
 * methods that write to the preference store before they raise their events. Everything that gives
 * a look goes through Own, and everything that puts one on after loading goes through SetWorn, so
 * storing, painting and notifying stay together. Coins enter through Earn and leave through Buy,
 * which keep the balance between 0 and MaxCoins.
 */
#include "meta/Rewards.h"

#include <spdlog/spdlog.h>
#include <sstream>

#include "meta/Looks.h"
#include "platform/clock/Clock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"

namespace {

// An integer key within [low, high]; a value of another kind or out of range is ignored with a warning.
std::optional<int32_t> StoredInt(PreferenceStore& prefs, const char* key, int64_t low, int64_t high) {
    if (!prefs.HasKey(key)) return std::nullopt;
    // The default doubles as the sign of a value that is not an integer. It lies below the lower
    // bound of 0 that the callers here pass, so no acceptable value is mistaken for it.
    const int32_t missing = INT32_MIN;
    const int32_t value = prefs.GetInt(key, missing);
    if (value == missing) {
        spdlog::warn("preferences: {} is not a whole number; ignored", key);
        return std::nullopt;
    }
    if (value < low || value > high) {
        spdlog::warn("preferences: {} is {}, outside {}..{}; ignored", key, value, low, high);
        return std::nullopt;
    }
    return value;
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}
} // namespace

// Load has to run first, since it decides which look is worn and therefore which colours are
// painted.
Rewards::Rewards(Scene& scene) : SceneService(scene) {
    Load();
    Looks::PaintMaterials(scene, _worn);
}

void Rewards::Load() {
    PreferenceStore& prefs = PreferenceStore::Of(GetScene());
    const auto& looks = Looks::All();
    _coins = StoredInt(prefs, CoinsKey, 0, MaxCoins).value_or(0);
    _bar = StoredInt(prefs, LookBarKey, 0, 99).value_or(0);

    _owned.assign(looks.size(), false);
    // The first look is owned whatever the store says, so there is always a look to fall back on
    // and the bar starts filling towards look 1 at the earliest.
    _owned[0] = true;
    if (prefs.HasKey(SkinsOwnedKey)) {
        // A control character serves as the default, so a value of the wrong kind can be told from
        // a real list.
        const std::string missing = "\x01";
        const std::string list = prefs.GetString(SkinsOwnedKey, missing);
        if (list == missing) {
            spdlog::warn("preferences: {} is not a list of looks; ignored", SkinsOwnedKey);
        } else {
            std::stringstream entries(list);
            for (std::string entry; std::getline(entries, entry, ',');) {
                // Spaces around an id are dropped, so "mint, sky" names two looks. An empty entry,
                // as between two commas, is passed over without a warning.
                const int look = Looks::IndexOf(Trimmed(entry));
                if (look >= 0)
                    _owned[static_cast<size_t>(look)] = true;
                else if (!Trimmed(entry).empty())
                    spdlog::warn("preferences: {} names an unknown look \"{}\"; ignored", SkinsOwnedKey,
                                 Trimmed(entry));
            }
        }
    }
    // This has to follow the owned list, because a worn look counts only if it is owned. Otherwise
    // _worn keeps its initial 0, the first look.
    if (prefs.HasKey(SkinKey)) {
        const std::string id = prefs.GetString(SkinKey, "");
        const int look = Looks::IndexOf(id);
        if (look < 0)
            spdlog::warn("preferences: {} names an unknown look \"{}\"; ignored", SkinKey, id);
        else if (!_owned[static_cast<size_t>(look)])
            spdlog::warn("preferences: {} names the look \"{}\", which is not owned; ignored", SkinKey, id);
        else
            _worn = look;
    }

    _today = DailyGift::DayNumber(Clock::Of(GetScene()).Now());
    std::optional<int64_t> lastDay;
    if (auto stored = StoredInt(prefs, GiftDayKey, 0, INT32_MAX)) lastDay = *stored;
    const int streak = StoredInt(prefs, GiftStreakKey, 0, INT32_MAX).value_or(0);
    _gift = DailyGift::OfferFor(lastDay, streak, _today);
    if (_gift.forgetStoredDay) {
        spdlog::warn("preferences: {} lies {} days ahead of today; ignored, gifts start again tomorrow",
                     GiftDayKey, *lastDay - _today);
        // Storing today with streak 0 means no gift today, and tomorrow finds a gift dated the day
        // before: the streak becomes 0 + 1, so it offers day 1.
        prefs.SetInt(GiftDayKey, static_cast<int32_t>(_today));
        prefs.SetInt(GiftStreakKey, 0);
    }
}

int32_t Rewards::WinCoins(int32_t levelIndex, int runners) {
    const int32_t level = std::clamp(levelIndex, 0, 40);
    // Level index 3 with 12 runners pays 25 + 15 + 120 = 160. The clamps cap the sum at 1,000,225,
    // well within 32 bits.
    return 25 + 5 * level + 10 * std::clamp(runners, 0, 100000);
}

int32_t Rewards::Earn(int64_t amount, const std::string& source) {
    if (amount <= 0) return 0;
    // The amount is cut to the room left, compared in 64 bits before it is narrowed: with
    // 999,999,990 coins held, earning 40 adds 9. At the cap nothing is added and no event is
    // raised.
    const int32_t added = static_cast<int32_t>(std::min<int64_t>(amount, MaxCoins - _coins));
    if (added <= 0) return 0;
    _coins += added;
    _earnedThisRun += added;
    PreferenceStore::Of(GetScene()).SetInt(CoinsKey, _coins);
    CoinsEarnedEvent.Raise(added, source);
    ChangedEvent.Raise();
    return added;
}

bool Rewards::Owns(int look) const {
    return look >= 0 && look < static_cast<int>(_owned.size()) && _owned[static_cast<size_t>(look)];
}

bool Rewards::Buy(int look) {
    const auto& looks = Looks::All();
    if (look < 0 || look >= static_cast<int>(looks.size()) || Owns(look)) return false;
    const int32_t price = looks[static_cast<size_t>(look)].price;
    if (price > _coins) {
        RefusedEvent.Raise(look);
        return false;
    }
    // The price is at most the balance here, so the result cannot be negative. CoinsSpentEvent
    // goes out before the look is owned, and Own and SetWorn each raise ChangedEvent, so a
    // listener to the first of those sees the look owned but not yet worn.
    _coins -= price;
    PreferenceStore::Of(GetScene()).SetInt(CoinsKey, _coins);
    CoinsSpentEvent.Raise(price, looks[static_cast<size_t>(look)].id);
    Own(look, "shop");
    SetWorn(look);
    return true;
}

bool Rewards::Wear(int look) {
    if (!Owns(look)) return false;
    SetWorn(look);
    return true;
}

// The bar fills towards the first look not owned, in catalogue order, so buying that look in the
// shop moves the target on while the percentage stays.
int Rewards::BarLook() const {
    for (size_t i = 0; i < _owned.size(); ++i)
        if (!_owned[i]) return static_cast<int>(i);
    return -1;
}

int Rewards::AdvanceBar() {
    const int look = BarLook();
    if (look < 0) return -1;
    _bar += BarPerWin;
    if (_bar < 100) {
        PreferenceStore::Of(GetScene()).SetInt(LookBarKey, _bar);
        return -1;
    }
    // The bar restarts at 0 and any surplus is dropped: 80 + 20 and 95 + 20 both unlock the look
    // and leave 0.
    _bar = 0;
    PreferenceStore::Of(GetScene()).SetInt(LookBarKey, _bar);
    Own(look, "bar");
    return look;
}

bool Rewards::TakeGift() {
    if (_gift.day <= 0) return false;
    const DailyGift::Offer gift = _gift;
    // The offer is cleared before any event goes out, so a listener that calls TakeGift again gets
    // false. The day stored is the one worked out in Load, even if midnight has passed since.
    _gift = {};
    PreferenceStore& prefs = PreferenceStore::Of(GetScene());
    prefs.SetInt(GiftDayKey, static_cast<int32_t>(_today));
    prefs.SetInt(GiftStreakKey, gift.day);
    // What is reported is what was really added, which is less than the offer when the balance is
    // near MaxCoins.
    const int32_t added = Earn(gift.coins, "gift");
    GiftTakenEvent.Raise(added, gift.day);
    return true;
}

void Rewards::Own(int look, const std::string& how) {
    _owned[static_cast<size_t>(look)] = true;
    StoreOwned();
    LookUnlockedEvent.Raise(Looks::All()[static_cast<size_t>(look)].id, how);
    ChangedEvent.Raise();
}

void Rewards::StoreOwned() const {
    std::string list;
    for (size_t i = 0; i < _owned.size(); ++i)
        if (_owned[i]) list += (list.empty() ? "" : ",") + Looks::All()[i].id;
    // The whole list is rewritten each time, in catalogue order: owning looks 0 and 2 stores
    // "sunny,berry".
    PreferenceStore::Of(GetScene()).SetString(SkinsOwnedKey, list);
}

void Rewards::SetWorn(int look) {
    _worn = look;
    PreferenceStore::Of(GetScene()).SetString(SkinKey, Looks::All()[static_cast<size_t>(look)].id);
    Looks::PaintMaterials(GetScene(), look);
    ChangedEvent.Raise();
}
