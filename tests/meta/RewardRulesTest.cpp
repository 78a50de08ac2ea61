/*
 * Tests the rules for coins and looks through the Rewards service: earning up to a cap, win
 * payouts, buying, wearing and the unlock bar. Each test writes a preference file, calls Start()
 * to load it and checks both return values and stored state. Start() replaces the scene, so a
 * Rewards reference from an earlier call must not be used after it.
 */
#include "MetaFixture.h"

#include "meta/Looks.h"

namespace {

TEST_F(MetaFixture, CoinsStopAtTheCapAndNeverWrap) {
    WritePrefs(R"({ "Coins": 999999990 })");
    Rewards& rewards = Start();
    // Earn returns what was really credited: from 999999990 only 9 of the 100 fit under the cap of
    // 999999999.
    EXPECT_EQ(rewards.Earn(100, "win"), 9);
    EXPECT_EQ(rewards.Coins(), Rewards::MaxCoins);
    // At the cap, adding this amount to the balance before limiting it would overflow. The
    // negative amount below must not take coins away either.
    EXPECT_EQ(rewards.Earn(INT64_MAX, "win"), 0);
    EXPECT_EQ(rewards.Earn(-50, "win"), 0);
    EXPECT_EQ(rewards.Coins(), Rewards::MaxCoins);
    EXPECT_EQ(Prefs().GetInt(Rewards::CoinsKey), Rewards::MaxCoins);
}

TEST_F(MetaFixture, AWinPaysABaseAndAtLeastTenARunner) {
    for (int level : {0, 2, 19, 500}) {
        EXPECT_GT(Rewards::WinCoins(level, 0), 0) << level;
        for (int runners : {1, 7, 40})
            EXPECT_GE(Rewards::WinCoins(level, runners), Rewards::WinCoins(level, 0) + 10 * runners);
    }
    EXPECT_GT(Rewards::WinCoins(5, 10), Rewards::WinCoins(0, 10)); // later levels pay more
}

struct BuyCase {
    int coins;
    int look;
    bool bought;
    int coinsAfter;
};

// A buy takes the price and puts the look on; one that costs more than the coins held is refused,
// with the refusal told and the balance untouched. Both survive a restart.
TEST_F(MetaFixture, BuyingALookTakesItsPriceOrIsRefused) {
    const int mint = Looks::IndexOf("mint"), price = Looks::All()[static_cast<size_t>(mint)].price;
    // The rows sit around the price: one coin short is refused, the exact price leaves 0, and 30
    // more leaves 30.
    const BuyCase cases[] = {{price - 1, mint, false, price - 1},
                             {price, mint, true, 0},
                             {price + 30, mint, true, 30},
                             {0, mint, false, 0}};
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.coins);
        WritePrefs("{ \"Coins\": " + std::to_string(c.coins) + " }");
        Rewards& rewards = Start();
        // No look has index -1, so it stands for no refusal having been told.
        int refused = -1;
        Subscription listening =
            rewards.RefusedEvent.Listen(Delegate<int32_t>::Lambda([&](int32_t l) { refused = l; }));
        EXPECT_EQ(rewards.Buy(c.look), c.bought);
        EXPECT_EQ(refused, c.bought ? -1 : c.look);
        EXPECT_EQ(rewards.Coins(), c.coinsAfter);
        // Released before Start() destroys the scene whose rewards it listens to.
        listening.Reset();
        Rewards& again = Start();
        EXPECT_EQ(again.Coins(), c.coinsAfter);
        EXPECT_EQ(again.Owns(c.look), c.bought);
        EXPECT_EQ(again.Worn(), c.bought ? c.look : 0);
    }
}

TEST_F(MetaFixture, OnlyOwnedLooksCanBeWornAndOwnedOnesAreNotSoldTwice) {
    WritePrefs(R"({ "Coins": 5000, "SkinsOwned": "sunny,mint" })");
    Rewards& rewards = Start();
    EXPECT_FALSE(rewards.Wear(Looks::IndexOf("gold")));
    EXPECT_FALSE(rewards.Buy(Looks::IndexOf("mint")));
    EXPECT_EQ(rewards.Coins(), 5000);
    EXPECT_TRUE(rewards.Wear(Looks::IndexOf("mint")));
    EXPECT_EQ(Prefs().GetString(Rewards::SkinKey), "mint");
    // Indexes outside the list of looks are refused like any other buy that cannot be made.
    EXPECT_FALSE(rewards.Buy(-1));
    EXPECT_FALSE(rewards.Buy(99));
}

// Five wins fill the bar and unlock the next look not owned, in shop order; with every look owned the
// bar stays.
TEST_F(MetaFixture, TheLookBarUnlocksTheNextLookEveryFiveWins) {
    WritePrefs(R"({ "SkinsOwned": "sunny,mint" })");
    Rewards& rewards = Start();
    // Each win adds 20 percent and returns -1 while nothing is unlocked. The fifth would reach
    // 100, so it returns the new look and the bar starts again at 0.
    for (int win = 1; win < 5; ++win) {
        EXPECT_EQ(rewards.AdvanceBar(), -1);
        EXPECT_EQ(rewards.BarPercent(), 20 * win);
    }
    EXPECT_EQ(rewards.AdvanceBar(), Looks::IndexOf("berry"));
    EXPECT_EQ(rewards.BarPercent(), 0);
    EXPECT_EQ(Start().Owns(Looks::IndexOf("berry")), true);

    std::string all;
    for (const auto& look : Looks::All())
        all += look.id + ",";
    // The joined list ends in a comma, which loading has to accept. With no look left to unlock,
    // the stored 60 neither grows nor resets.
    WritePrefs("{ \"SkinsOwned\": \"" + all + "\", \"LookProgress\": 60 }");
    Rewards& full = Start();
    EXPECT_EQ(full.BarLook(), -1);
    EXPECT_EQ(full.AdvanceBar(), -1);
    EXPECT_EQ(full.BarPercent(), 60);
}

} // namespace
