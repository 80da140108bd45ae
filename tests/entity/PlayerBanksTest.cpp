/*
 * Drives the general bank, the troop bank and the queue of reward pop-ups on a scene harness. The
 * first two tests fill banks by hand with rows of the harness's data system. The third registers
 * screens of its own under the scene names the queue opens; they write their arguments to one
 * shared list, so that list shows what was opened and in which order. The queue advances only
 * after the open scene is gone, Update has run and the harness has stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CKernel.h"
#include "CSceneManager.h"
#include "SceneHarness.h"
#include "corps/CPlayerBanks.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/TroopTables.h"

namespace {

// The reward screen as the pop-up queue sees it: a screen of that name
// that remembers its arguments.
class CRewardScreen : public CSceneTestHost {
public:
    // Static, since the registry creates the screens and the test never holds them. It also
    // outlives a test, which is why the queue test clears it first.
    static inline std::vector<std::vector<int>> opened;
    std::string GetSceneName() const override { return CPlayerBanks::kRewardScene; }
    bool OnEntry(const IVarSet& arguments) override {
        std::vector<int> values;
        EXPECT_STREQ(arguments.GetString(0), "");
        // Argument 0 is read as text above, so the ints start at 1.
        for (int i = 1; i < arguments.GetCount(); ++i) values.push_back(arguments.GetInt(i));
        opened.push_back(values);
        return CSceneTestHost::OnEntry(CVarSet());
    }
};

// A celebration after the rewards: its name and int arguments, in the order opened.
template <const char* const* Name>
class CPopupScreen : public CSceneTestHost {
public:
    // Name is the address of a pointer, hence the dereference.
    std::string GetSceneName() const override { return *Name; }
    bool OnEntry(const IVarSet& arguments) override {
        std::vector<int> values;
        for (int i = 0; i < arguments.GetCount(); ++i) values.push_back(arguments.GetInt(i));
        // Goes to the reward screen's list rather than one of its own; separate lists would lose
        // the order between the kinds of screen.
        CRewardScreen::opened.push_back(values);
        return CSceneTestHost::OnEntry(CVarSet());
    }
};
// Named constants because the template needs the address of an object with static storage; a
// string literal is not allowed as a template argument.
constexpr const char* kGeneralPopup = CPlayerBanks::kNewGeneralScene;
constexpr const char* kTroopPopup = CPlayerBanks::kNewTroopScene;

}  // namespace

TEST(PlayerBanksTest, GeneralBankKeepsOrderReplacesByIdAndHidesRemoved) {
    CSceneHarness harness;
    const CDataSystem& data = *harness.GetKernel()->GetDataSystem();
    CGeneralBank bank;
    ASSERT_NE(bank.AddGeneral(std::make_unique<CBankGeneralInfo>(data, 1002)), nullptr);
    ASSERT_NE(bank.AddGeneral(std::make_unique<CBankGeneralInfo>(data, 1001)), nullptr);
    // A refused general comes back as null and does not count: the bank still holds two below.
    EXPECT_EQ(bank.AddGeneral(std::make_unique<CBankGeneralInfo>(data, 999999)), nullptr);
    CBankGeneralInfo* again = bank.AddGeneral(std::make_unique<CBankGeneralInfo>(data, 1002));
    EXPECT_EQ(bank.GetCount(), 2);
    EXPECT_EQ(bank.GetGeneral(1002), again);

    again->SetLocked(true);
    std::vector<CBankGeneralInfo*> shown;
    bank.GetGenerals(shown, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetGeneralId(), 1001);
    std::vector<CBankGeneralInfo*> all;
    bank.GetGenerals(all, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetGeneralId(), 1002);
    // Taken again, a general is unlocked.
    EXPECT_EQ(bank.GetOrCreateGeneral(data, 1002), again);
    EXPECT_FALSE(again->IsRemoved());

    // Title upgrades need the next title's souls from the bank's counter.
    again->SetTitleId(1);
    EXPECT_FALSE(again->CanUpgradeTitle());
    // The counter belongs to the bank and reaches generals already in it: 1002 has 1000 souls from
    // here on, any other id 0.
    bank.SetSoulCounter([](int id) { return id == 1002 ? 1000 : 0; });
    EXPECT_TRUE(again->CanUpgradeTitle());
}

TEST(PlayerBanksTest, TroopStoreGivesStoredRowsElseLevelZeroOfUnlockedTroops) {
    CSceneHarness harness;
    const CDataSystem& data = *harness.GetKernel()->GetDataSystem();
    CTroopBank troops;
    EXPECT_TRUE(troops.IsUnlocked(CTroopBank::kFirstTroopId));
    // 11101 is not unlocked in a fresh bank, so there is not even a level 0 row for it.
    EXPECT_EQ(GetUpgradedTroopSetting(data, &troops, 11101), nullptr);
    const STroopLevelSetting* first = GetUpgradedTroopSetting(data, &troops, CTroopBank::kFirstTroopId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Level, 0);
    ASSERT_TRUE(troops.SetTroopLevel(data, 11101, 2));
    EXPECT_EQ(GetUpgradedTroopSetting(data, &troops, 11101)->Level, 2);
    EXPECT_FALSE(troops.SetTroopLevel(data, 999, 1));
    // Without a bank there is no row, although the bank above now holds level 2 for this troop.
    EXPECT_EQ(GetUpgradedTroopSetting(data, nullptr, 11101), nullptr);
}

TEST(PlayerBanksTest, RewardPopUpsWaitForTheOpenOne) {
    CSceneHarness harness;
    auto& registry = harness.GetManager()->GetRegistry();
    registry.Register(CPlayerBanks::kRewardScene, std::make_unique<CSceneCreator<CRewardScreen>>());
    registry.Register(kGeneralPopup, std::make_unique<CSceneCreator<CPopupScreen<&kGeneralPopup>>>());
    registry.Register(kTroopPopup, std::make_unique<CSceneCreator<CPopupScreen<&kTroopPopup>>>());
    CRewardScreen::opened.clear();
    CPlayerBanks banks(harness.GetKernel());
    SBag first;
    first.AddByType(2, 100);
    first.AddByType(1201, 2);
    first.AddByType(3, 1001);
    SBag second;
    second.AddByType(4, 11101);
    SBag empty;

    banks.ShowBagReward(first);
    banks.ShowBagReward(second);
    // Queues nothing: the count of 3 below has no place for it.
    banks.ShowBagReward(empty);
    harness.Step();
    ASSERT_EQ(CRewardScreen::opened.size(), 1u);
    // Pairs in the bag's display order: 1201 twice, type 2 as 1002 with its 100, type 3 as 1013
    // followed by the general's id instead of a count.
    EXPECT_EQ(CRewardScreen::opened[0], (std::vector<int>{1201, 2, 1002, 100, 1013, 1001}));
    // The general's celebration, the second bag and its troop's hint wait.
    EXPECT_EQ(banks.GetPendingRewardCount(), 3);
    banks.Update();
    harness.Step();
    EXPECT_EQ(CRewardScreen::opened.size(), 1u);

    // Each closes in turn and the next one opens: the general (mode 0), the
    // second bag, then its troop (kind 1).
    const std::vector<std::pair<std::string, std::vector<int>>> next = {
        {kGeneralPopup, {0, 1001}}, {CPlayerBanks::kRewardScene, {11101, 1}}, {kTroopPopup, {1, 11101}}};
    std::string open = CPlayerBanks::kRewardScene;
    for (const auto& [name, arguments] : next) {
        SCOPED_TRACE(name);
        harness.GetManager()->CloseScene(open);
        // The closed scene has to be gone before Update, which opens nothing while a pop-up is
        // still up.
        ASSERT_TRUE(harness.StepUntil([&] { return harness.GetManager()->FindScene(open) == nullptr; }));
        banks.Update();
        harness.Step();
        ASSERT_NE(harness.GetManager()->FindScene(name), nullptr);
        EXPECT_EQ(CRewardScreen::opened.back(), arguments);
        open = name;
    }
    EXPECT_EQ(CRewardScreen::opened.size(), 4u);
    EXPECT_EQ(banks.GetPendingRewardCount(), 0);

    // Applying a bag takes its generals into the bank and unlocks its troop.
    banks.ApplyBag(*harness.GetKernel()->GetDataSystem(), first);
    banks.ApplyBag(*harness.GetKernel()->GetDataSystem(), second);
    EXPECT_NE(banks.GetGeneralBank().GetGeneral(1001), nullptr);
    EXPECT_TRUE(banks.GetTroopBank().IsUnlocked(11101));
}
