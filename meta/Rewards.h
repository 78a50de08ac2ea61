#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "core/Event.h"
#include "meta/DailyGift.h"
#include "platform/scene/SceneService.h"

// What a player keeps between levels and runs: coins, the runner looks owned and the one worn, the bar
// towards the next look and the daily gift. Read once from the preference store when the scene first
// asks, each stored value checked on its own (one that makes no sense is ignored with a warning naming
// its key; the others stay); every change is stored at once.
class Rewards : public SceneService {
public:
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* SkinKey = "Skin";
    static constexpr const char* SkinsOwnedKey = "SkinsOwned"; // look ids, comma-separated
    static constexpr const char* LookBarKey = "LookProgress";  // percent towards the next look
    static constexpr const char* GiftDayKey = "GiftDay";       // local day number of the last gift
    static constexpr const char* GiftStreakKey = "GiftStreak"; // its day in the streak
    static constexpr int32_t MaxCoins = 999'999'999;
    static constexpr int BarPerWin = 20; // percent

    explicit Rewards(Scene& scene);

    int32_t Coins() const { return _coins; }
    // Coins gained during this run (wins and gifts), for the run's report.
    int64_t EarnedThisRun() const { return _earnedThisRun; }
    // What a win pays: a base that grows with the level and 10 a runner that made it.
    static int32_t WinCoins(int32_t levelIndex, int runners);
    // Adds coins, never past MaxCoins; returns what was added.
    int32_t Earn(int64_t amount, const std::string& source);

    bool Owns(int look) const;
    int Worn() const { return _worn; }
    // Buys a look not owned yet and puts it on; refused (false, RefusedEvent) when the coins held are
    // fewer than its price. The balance never goes below zero.
    bool Buy(int look);
    // Puts on an owned look; false for one not owned.
    bool Wear(int look);

    // Percent towards the next look (0..99), and the look the bar fills towards (-1 when all are owned).
    int BarPercent() const { return _bar; }
    int BarLook() const;
    // One win's step on the bar; the look it unlocks when it reaches 100%, else -1.
    int AdvanceBar();

    // The gift offered today (day 0: none) and taking it; false when there is none to take.
    const DailyGift::Offer& TodaysGift() const { return _gift; }
    bool TakeGift();

    // Coins already held but still on their way to the counter (the win panel's flying coins).
    int32_t DisplayedCoins() const { return _coins - std::min(_unshown, _coins); }
    void HoldBackDisplay(int32_t amount) { _unshown = std::max(0, amount); }
    void ReleaseDisplay(int32_t amount) { _unshown = std::max(0, _unshown - amount); }

    Event<> ChangedEvent;                              // coins, owned or worn looks changed
    Event<int32_t, std::string> CoinsEarnedEvent;      // amount, source ("win", "gift")
    Event<int32_t, std::string> CoinsSpentEvent;       // amount, look id
    Event<std::string, std::string> LookUnlockedEvent; // look id, how ("bar", "shop")
    Event<int32_t, int32_t> GiftTakenEvent;            // coins, day of the streak
    Event<int32_t> RefusedEvent;                       // the look that costs more than the coins held

private:
    void Load();
    void Own(int look, const std::string& how);
    void StoreOwned() const;
    void SetWorn(int look);

    int32_t _coins = 0;
    int64_t _earnedThisRun = 0;
    std::vector<bool> _owned;
    int _worn = 0;
    int _bar = 0;
    int64_t _today = 0;
    DailyGift::Offer _gift;
    int32_t _unshown = 0;
};
