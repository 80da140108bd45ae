/*
 * Provides a fake corps with gold, medals and item counts, and a fixture that registers it with
 * the kernel before the tables load. Tests set its fields directly and read back the grants it
 * received.
 */
#pragma once

#include <map>
#include <memory>

#include "BuilderFixture.h"
#include "data/SBag.h"
#include "ports/IPlayerWallet.h"

// A corps of the test's own: gold, medals and item counts, with the grants
// it was given.
class CFakeCorps : public CFakePlayer, public IPlayerWallet {
public:
    int gold = 0;
    int medals = 0;
    std::map<int, int> items;
    std::map<int, int> totals;
    std::vector<SBag> applied;

    bool HasCorps() const override { return hasPlayer; }
    int GetGold() const override { return gold; }
    int GetMedal() const override { return medals; }
    int GetItemCount(int itemId) const override {
        const auto found = items.find(itemId);
        return found != items.end() ? found->second : 0;
    }
    // Falls back to the plain item count unless a test sets a separate total.
    int GetItemTotalCount(int itemId) const override {
        const auto found = totals.find(itemId);
        return found != totals.end() ? found->second : GetItemCount(itemId);
    }
    // Counter 2 is gold and counter 1 is medals; items in the bag are recorded but not added to
    // the counts.
    void ApplyBag(const SBag& bag) override {
        applied.push_back(bag);
        gold += bag.GetCounter(2);
        medals += bag.GetCounter(1);
    }
};

// The builder fixture with the fake corps as "Multiplayer".
class WalletTest : public BuilderTest {
protected:
    // Owned by the kernel; player points to the same object.
    CFakeCorps* corps = nullptr;

    void SetUp() override {
        harness = std::make_unique<CSceneHarness>(std::function<void(CEntityFactory&)>{}, false);
        kernel = harness->GetKernel();
        ASSERT_NE(kernel, nullptr);
        corps = static_cast<CFakeCorps*>(kernel->AddEntity("Multiplayer", std::make_unique<CFakeCorps>()));
        player = corps;
        LoadFixtureTables();
    }
};
