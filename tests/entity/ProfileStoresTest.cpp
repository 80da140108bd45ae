#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "CCorps.h"
#include "CEntityMultiplayer.h"
#include "CEntityProgress.h"
#include "CKernel.h"
#include "SceneHarness.h"
#include "data/SBag.h"
#include "ports/IPlayerWallet.h"
#include "ports/IProfileDots.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "systems/CTextSystem.h"

// The profile makes its Stage and Conquest stores; the screens reach them
// by name through the queries they read.
TEST(ProfileStoresTest, StageAndConquestStoresAnswerTheScreensQueries) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName));
    auto* conquest = dynamic_cast<CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName));
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(conquest, nullptr);

    const auto* chapters = dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage"));
    ASSERT_NE(chapters, nullptr);
    stage->SetChapterUnlocked(4, true);
    stage->SetChapterStageCleared(4, 2, true);
    EXPECT_TRUE(chapters->IsChapterUnlocked(4));
    EXPECT_FALSE(chapters->IsChapterUnlocked(5));
    EXPECT_TRUE(chapters->IsChapterStageCleared(4, 2));
    EXPECT_FALSE(chapters->IsChapterStageCleared(4, 1));
    stage->SetChapterStageCleared(4, 2, false);
    EXPECT_FALSE(chapters->IsChapterStageCleared(4, 2));
    SBag bag;
    bag.AddByType(2, 10);
    EXPECT_FALSE(stage->GetStageRewards(99, 0, -1, bag)) << "no such stage";
    EXPECT_TRUE(bag.IsEmpty()) << "the bag is cleared first";
    // The demo stage 1 gives its first reward group on the first clear and
    // that group at its repeat rate (0.5) after.
    ASSERT_TRUE(stage->GetStageRewards(1, 0, 0, bag));
    const int firstGold = bag.GetCounter(2);
    EXPECT_GT(firstGold, 0);
    EXPECT_TRUE(stage->RecordStage(1, 0, 0));
    EXPECT_FALSE(stage->RecordStage(1, 0, 0)) << "a clear again is not the first";
    ASSERT_TRUE(stage->GetStageRewards(1, 0, 0, bag));
    EXPECT_EQ(bag.GetCounter(2), firstGold / 2);

    CEntityConquest::TLog log;
    log.set_id(7);
    log.set_conquestid(2);
    auto* item = log.add_items();
    item->set_behaviortype(3);
    item->add_behaviorargs(40);
    conquest->SetLog(log);
    EXPECT_EQ(conquest->GetCurrentLog(), nullptr);
    conquest->SetCurrentLogId(7);
    ASSERT_NE(conquest->GetCurrentLog(), nullptr);
    EXPECT_EQ(conquest->GetCurrentLog()->conquestid(), 2);
    EXPECT_EQ(conquest->GetLog(8), nullptr);
    // Each argument reads as the name its behaviour type says it stands for.
    knStringTable& strings = kernel->GetTextSystem()->GetStringTable();
    strings.SetString("conquest_behavior_1", "{0} is no more");
    strings.SetString("conquest_behavior_10", "{0} took {1}");
    strings.SetString("conquest_behavior_21", "{0} tore the {2} with {1}");
    strings.SetString("conquest_behavior_30", "{0} rose to {1}");
    strings.SetString("conquest_log_3", "old key");
    strings.SetString("country_4", "Westmark");
    strings.SetString("country_5", "Southfen");
    strings.SetString("city_name_40", "Ashford");
    strings.SetString("agreement_name_3", "alliance");
    strings.SetString("dominance_grade_2", "Duke");
    struct SLogCase {
        int type;
        std::vector<int> args;
        bool coloured;
        const char* text;
    };
    const SLogCase logCases[] = {
        {1, {4}, false, "Westmark is no more"},
        {1, {4}, true, "[#3A4C55#Westmark] is no more"},
        {10, {4, 40}, false, "Westmark took Ashford"},
        {10, {4, 40}, true, "[#3A4C55#Westmark] took Ashford"},
        {21, {4, 5, 3}, false, "Westmark tore the alliance with Southfen"},
        {30, {5, 2}, false, "Southfen rose to Duke"},
        // A type the log does not know has no text, whatever the table holds.
        {3, {40}, true, ""},
    };
    for (const SLogCase& c : logCases) {
        SCOPED_TRACE(c.type);
        CEntityConquest::TLogItem entry;
        entry.set_behaviortype(c.type);
        for (int value : c.args) entry.add_behaviorargs(value);
        EXPECT_EQ(conquest->FormatConquestLogItem(entry, c.coloured), c.text);
    }

    const auto* ranking = dynamic_cast<const IConquestRanking*>(kernel->GetEntity("Conquest"));
    ASSERT_NE(ranking, nullptr);
    conquest->SetRankingValue(120);
    conquest->SetClaimedRankingMask(int64_t{1} << 40);
    conquest->SetSyncedValues(100, 120);
    int before = 0;
    int after = 0;
    ranking->GetRankingSyncValues(before, after);
    EXPECT_EQ(ranking->GetRankingValue(), 120);
    EXPECT_EQ(ranking->GetClaimedRankingMask(), int64_t{1} << 40);
    EXPECT_EQ(before, 100);
    EXPECT_EQ(after, 120);
}

// The corps grants a whole bag; amounts past the int range stop at its end.
TEST(ProfileStoresTest, TheCorpsGrantsAWholeBag) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    auto* multiplayer = static_cast<CEntityMultiplayer*>(
        kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
    ASSERT_NE(multiplayer, nullptr);
    IPlayerWallet* wallet = multiplayer;
    EXPECT_FALSE(wallet->HasCorps());
    SBag bag;
    bag.AddByType(2, 50);
    bag.AddByType(1, 2);
    bag.AddByType(1201, 3);
    wallet->ApplyBag(bag);
    EXPECT_EQ(wallet->GetGold(), 0) << "nothing without a corps";

    multiplayer->InitPlayerCorps();
    ASSERT_TRUE(wallet->HasCorps());
    wallet->ApplyBag(bag);
    wallet->ApplyBag(bag);
    EXPECT_EQ(wallet->GetGold(), 100);
    EXPECT_EQ(wallet->GetMedal(), 4);
    EXPECT_EQ(wallet->GetItemCount(1201), 6);
    EXPECT_EQ(wallet->GetItemTotalCount(1201), 6);

    SBag huge;
    huge.AddByType(2, INT_MAX);
    wallet->ApplyBag(huge);
    EXPECT_EQ(wallet->GetGold(), CCorps::kMaxMoney) << "the corps keeps gold within 0..9,999,999";
}
