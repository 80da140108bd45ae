/*
 * Checks the player's saved state through the stores that hold it: stage progress, the conquest
 * log and ranking, and the corps' wallet. Each test builds its own scene harness, adds one entity
 * to its kernel, then sets state through setters or by loading a protobuf progress record, and
 * reads it back through queries. The order matters: the stage and conquest stores are looked up by
 * name after Progress has been added. Two tests also swap in small Chapter and Stage tables before
 * loading a record, because the result of a load depends on those tables as well as on the saved
 * status.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CKernel.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IPlayerWallet.h"
#include "ports/IProfileDots.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityProgress.h"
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

    // Looks the store up by the literal name and by the query interface. The writes below go
    // through the concrete store and the reads through this pointer, so both must reach the same
    // object.
    const auto* chapters = dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage"));
    ASSERT_NE(chapters, nullptr);
    stage->SetChapterUnlocked(4, true);
    stage->SetChapterStageCleared(4, 2, true);
    EXPECT_TRUE(chapters->IsChapterUnlocked(4));
    EXPECT_FALSE(chapters->IsChapterUnlocked(5));
    EXPECT_TRUE(chapters->IsChapterStageCleared(4, 2));
    EXPECT_FALSE(chapters->IsChapterStageCleared(4, 1));
    // The cleared flag can be taken back, so the setter has to remove a mark as well as add one.
    stage->SetChapterStageCleared(4, 2, false);
    EXPECT_FALSE(chapters->IsChapterStageCleared(4, 2));

    CEntityConquest::TLog log;
    log.set_id(7);
    log.set_conquestid(2);
    auto* item = log.add_items();
    item->set_behaviortype(3);
    item->add_behaviorargs(40);
    conquest->SetLog(log);
    // Storing a log does not select it. The current log stays null until its id is set, and an id
    // with no stored log, such as 8 below, also gives null rather than an empty log.
    EXPECT_EQ(conquest->GetCurrentLog(), nullptr);
    conquest->SetCurrentLogId(7);
    ASSERT_NE(conquest->GetCurrentLog(), nullptr);
    EXPECT_EQ(conquest->GetCurrentLog()->conquestid(), 2);
    EXPECT_EQ(conquest->GetLog(8), nullptr);
    // Each argument reads as the name its behaviour type says it stands for.
    knStringTable& strings = kernel->GetTextSystem()->GetStringTable();
    strings.SetString("conquest_behavior_1", "{0} is no more");
    strings.SetString("conquest_behavior_10", "{0} took {1}");
    // The placeholders go by index, not by position: {2} stands before {1} here. Arguments 4, 5, 3
    // become country_4, country_5 and agreement_name_3, giving "Westmark tore the alliance with
    // Southfen".
    strings.SetString("conquest_behavior_21", "{0} tore the {2} with {1}");
    strings.SetString("conquest_behavior_30", "{0} rose to {1}");
    // This key exists so that the type 3 case below proves something: the text stays empty because
    // the type is unknown, not because the table has no string for it.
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
    // Colour markup goes round country names only. In the coloured type 10 case, argument 4 is
    // wrapped as a country while argument 40, a city, stays plain. The same number can therefore
    // read differently depending on the type and the argument's place.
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
    // Bit 40 lies outside a 32-bit int, so the check fails if the mask is narrowed anywhere
    // between setter and getter. The shift starts from int64_t for the same reason.
    conquest->SetClaimedRankingMask(int64_t{1} << 40);
    conquest->SetSyncedValues(100, 120);
    // Both outputs start at 0 and expect different values, so a query that leaves one unset or
    // swaps the two is caught.
    int before = 0;
    int after = 0;
    ranking->GetRankingSyncValues(before, after);
    EXPECT_EQ(ranking->GetRankingValue(), 120);
    EXPECT_EQ(ranking->GetClaimedRankingMask(), int64_t{1} << 40);
    EXPECT_EQ(before, 100);
    EXPECT_EQ(after, 120);
}

// The reward box and the battle's end ask the stage for the goal rows still
// to earn. The demo stage 1 has a row per star goal: 10 medals and 100 gold,
// 50 gold, and 5 medals with one item 1101; its repeat rate is 0.5.
TEST(ProfileStoresTest, TheStageRewardsAreTheGoalRowsNotYetEarned) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName));
    ASSERT_NE(stage, nullptr);
    constexpr int kWon = CEntityStage::kClearedBit;
    // A mask of 0 asks for every row, so asking for none needs a value of its own.
    constexpr int kNoGoal = CEntityStage::kNoGoalMask;
    using TCountries = std::vector<std::pair<int, int>>;
    // A country of -1 or 0 reads the goals earned from the stage's own status; a positive one
    // reads them from that country's record, and a country without a record has earned nothing.
    // The found field is the return value expected from the query.
    struct SCase {
        const char* name;
        int stageId;
        int status;
        TCountries countries;
        int mask;
        int country;
        bool found;
        int medals, gold, items;
    };
    // Medals and items come from the rows still to earn, but a won stage gives 50 gold whichever
    // rows are left: that is 100 at the rate 0.5, not half of the 150 total. For the mask and
    // country together, mask 0x3 asks for rows 0 and 1, and country 5 has earned row 0. Only row 1
    // is left, which holds no medals or items, so the bag has just the 50 gold.
    const SCase cases[] = {
        {"open: every row", 1, 0, {}, 0, -1, true, 15, 150, 1},
        {"the mask picks rows 0 and 2", 1, 0, {}, 0x5, -1, true, 15, 100, 1},
        {"won with goal 0: the others, gold at the repeat rate", 1, kWon | 0x1, {}, 0, -1, true, 5, 50, 1},
        {"every goal earned: the repeat gold alone", 1, kWon | 0x7, {}, 0, -1, true, 0, 50, 0},
        {"a country that earned nothing yet: every row", 1, kWon | 0x7, {}, 0, 5, true, 15, 50, 1},
        {"the country's own bits", 1, kWon | 0x7, {{5, 0x3}}, 0, 5, true, 5, 50, 1},
        {"another country's bits do not count", 1, kWon | 0x7, {{6, 0x7}}, 0, 5, true, 15, 50, 1},
        {"the mask and the country together", 1, kWon | 0x7, {{5, 0x1}}, 0x3, 5, true, 0, 50, 0},
        {"no country: the stage's bits", 1, kWon | 0x4, {{5, 0x0}}, 0, 0, true, 10, 50, 0},
        {"no goal asked for: nothing on an open stage", 1, 0, {}, kNoGoal, 0, true, 0, 0, 0},
        {"no goal asked for: the repeat gold once won", 1, kWon, {}, kNoGoal, 0, true, 0, 50, 0},
        {"a locked stage", 3, -1, {}, 0, -1, false, 0, 0, 0},
        {"no such stage", 99, 0, {}, 0, -1, false, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ProtoBuf::ProgressArgs progress;
        Game::ProtoBuf::StageArgs* element = progress.add_stages();
        element->set_id(c.stageId);
        element->set_status(c.status);
        for (const auto& [country, bits] : c.countries) {
            Game::ProtoBuf::ItemArgs* record = element->add_countryrecords();
            record->set_id(country);
            record->set_count(bits);
        }
        stage->Load(progress);
        SBag bag;
        // Leftovers go in first to show that the query clears the bag. Without that, the first
        // case would count 22 medals instead of 15. The cases that return false expect zeros too,
        // so the bag must be emptied even when there is no reward.
        bag.AddByType(1, 7);
        bag.AddByType(1102, 2);
        EXPECT_EQ(stage->GetStageRewards(c.stageId, c.mask, c.country, bag), c.found);
        EXPECT_EQ(bag.GetCounter(1), c.medals);
        EXPECT_EQ(bag.GetCounter(2), c.gold);
        int items = 0;
        // Medals and gold are read from counters, while this list must hold nothing but item 1101;
        // a currency entry here would fail the check.
        for (const SIntTriple& item : bag.Items) {
            EXPECT_EQ(item.Id, 1101) << "the bag is cleared first";
            items += item.Count;
        }
        EXPECT_EQ(items, c.items);
    }
}

// A saved lock gives way to the table: a stage the table opens is open
// whatever its record says; other locked stages wait for their previous ones.
TEST(ProfileStoresTest, ASavedLockOfAStageTheTableOpensIsOpen) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName));
    ASSERT_NE(stage, nullptr);
    CDataSystem& data = *kernel->GetDataSystem();
    {
        CSealedBundle bundle("mf_saved_lock");
        bundle.WriteTable("Chapter", R"([{"Id": 1, "BaseId": 1, "Type": 1, "Difficulty": 1}])");
        // Stage 3 has both the Unlocked flag and a previous stage that is not cleared, so it shows
        // that the flag wins. Stage 4 has neither, and an empty list of previous stages must not
        // count as a condition met.
        bundle.WriteTable("Stage", R"([{"Id": 1, "BaseId": 1, "ChapterId": 1, "Unlocked": true},
                                       {"Id": 2, "BaseId": 2, "ChapterId": 1, "PreviousIds": [1]},
                                       {"Id": 3, "BaseId": 3, "ChapterId": 1, "Unlocked": true, "PreviousIds": [2]},
                                       {"Id": 4, "BaseId": 4, "ChapterId": 1}])");
        ASSERT_TRUE(ReloadTable(data, "Chapter"));
        ASSERT_TRUE(ReloadTable(data, "Stage"));
        // Linking waits until both tables are reloaded, since stage rows name their chapter and
        // their previous stages by id.
        data.LinkTables();
    }
    CPackedBundle::Use(CPackedBundle::GetRoot());
    const struct {
        const char* name;
        int stageId;
        int loaded;
    } cases[] = {
        {"the table opens it, its previous stage not cleared", 3, 0},
        {"its previous stage not cleared", 2, -1},
        {"no previous stage and not opened by the table", 4, -1},
    };
    // The three locked records go into one load, so they are judged side by side. Stage 1 has no
    // record and is not cleared, which keeps stage 2 at -1, while stage 3 goes from -1 to 0, open
    // with no goals earned.
    Game::ProtoBuf::ProgressArgs progress;
    for (const auto& c : cases) {
        Game::ProtoBuf::StageArgs* element = progress.add_stages();
        element->set_id(c.stageId);
        element->set_status(-1);
    }
    stage->Load(progress);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stage->GetStatus(c.stageId), c.loaded);
    }
}

// A rogue stage's run marks it done with its first goal's bit; earlier
// builds wrote the second goal's bit, which a rogue stage's record gives up
// on loading while a campaign stage keeps it as the goal it earned.
TEST(ProfileStoresTest, TheDoneMarkIsTheFirstGoalAndOldRogueMarksMove) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName));
    ASSERT_NE(stage, nullptr);
    CDataSystem& data = *kernel->GetDataSystem();
    {
        CSealedBundle bundle("mf_done_mark");
        bundle.WriteTable("Chapter", R"([{"Id": 1, "BaseId": 1, "Type": 1, "Difficulty": 1},
                                         {"Id": 90, "BaseId": 90, "Type": 9, "Difficulty": 1}])");
        // Stages 2 and 3 belong to the type 9 chapter and stage 1 to the type 1 chapter. Stages 1
        // and 2 are stored with the same status below, so only the chapter can explain their
        // different results.
        bundle.WriteTable("Stage", R"([{"Id": 1, "BaseId": 1, "ChapterId": 1, "Unlocked": true},
                                       {"Id": 2, "BaseId": 2, "ChapterId": 90, "Unlocked": true},
                                       {"Id": 3, "BaseId": 3, "ChapterId": 90, "Unlocked": true}])");
        ASSERT_TRUE(ReloadTable(data, "Chapter"));
        ASSERT_TRUE(ReloadTable(data, "Stage"));
        data.LinkTables();
    }
    CPackedBundle::Use(CPackedBundle::GetRoot());
    constexpr int kWon = CEntityStage::kClearedBit;
    struct SCase {
        const char* name;
        int stageId;
        int stored;
        int loaded;
    };
    const SCase cases[] = {
        {"a campaign stage keeps its second goal", 1, kWon | 0x2, kWon | 0x2},
        {"a rogue stage's old mark moves", 2, kWon | 0x2, kWon | 0x1},
        {"a rogue stage already marked stays", 3, kWon | 0x1, kWon | 0x1},
    };
    Game::ProtoBuf::ProgressArgs progress;
    for (const SCase& c : cases) {
        Game::ProtoBuf::StageArgs* element = progress.add_stages();
        element->set_id(c.stageId);
        element->set_status(c.stored);
    }
    stage->Load(progress);
    // Saving and loading once more shows that the moved mark is stable: kWon | 0x2 becomes kWon |
    // 0x1 on the first load and must come through the second unchanged.
    Game::ProtoBuf::ProgressArgs saved;
    stage->Save(&saved);
    stage->Load(saved);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stage->GetStatus(c.stageId), c.loaded);
    }
    // A fresh run's mark: cleared with the first goal, the second still to earn.
    progress.Clear();
    // Stage 3 already held kWon | 0x1 from the cases above, so the empty record is loaded first;
    // otherwise the check below would pass even if MarkStageDone did nothing.
    stage->Load(progress);
    stage->MarkStageDone(3);
    EXPECT_EQ(stage->GetStatus(3), kWon | 0x1);
}

// The furthest open stage of the campaign chapters, as the statistics, the
// cloud record and the chapter screen read it.
TEST(ProfileStoresTest, TheProgressStageIsTheLargestOpenCampaignStage) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    ASSERT_NE(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()), nullptr);
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName));
    ASSERT_NE(stage, nullptr);
    using TStatuses = std::vector<std::pair<int, int>>;
    struct SCase {
        const char* name;
        TStatuses statuses;
        int progress;
    };
    // A status of -1 is locked, 0 is open and 0x101 or 0x107 is cleared. In the last case stage 6
    // has the larger id but is locked, so the answer falls back to 2.
    const SCase cases[] = {
        // Stage 7 opens from the start too, but belongs to no campaign chapter.
        {"a fresh profile: the first stage", {}, 1},
        {"the next chapter's first stage open", {{1, 0x101}, {2, 0x101}, {3, 0x101}, {4, 0}}, 4},
        {"a cleared stage counts as open", {{5, 0x101}, {6, 0x107}}, 6},
        {"a locked later stage does not", {{2, 0}, {6, -1}}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ProtoBuf::ProgressArgs progress;
        for (const auto& [id, status] : c.statuses) {
            Game::ProtoBuf::StageArgs* element = progress.add_stages();
            element->set_id(id);
            element->set_status(status);
        }
        // The same store serves all the cases, and the expected stage drops from 6 to 2 at the
        // end, so each load has to replace the earlier progress rather than add to it.
        stage->Load(progress);
        EXPECT_EQ(stage->GetProgressStageId(), c.progress);
    }
}

// The corps grants a whole bag; amounts past the int range stop at its end.
TEST(ProfileStoresTest, TheCorpsGrantsAWholeBag) {
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    // The static_cast keeps a null result null, so the assert below still catches an entity that
    // was not added.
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
    // The bag is applied twice to show that amounts add up and that applying does not use the bag
    // up: 50 + 50 gold, 2 + 2 medals, 3 + 3 items. A total of 150 gold would mean that the bag
    // applied before the corps existed had been kept for later.
    wallet->ApplyBag(bag);
    wallet->ApplyBag(bag);
    EXPECT_EQ(wallet->GetGold(), 100);
    EXPECT_EQ(wallet->GetMedal(), 4);
    EXPECT_EQ(wallet->GetItemCount(1201), 6);
    EXPECT_EQ(wallet->GetItemTotalCount(1201), 6);

    SBag huge;
    // The corps already holds 100 gold, so adding INT_MAX goes past the int range. The sum has to
    // be limited without wrapping to a negative number, which would end at 0 instead of the
    // maximum.
    huge.AddByType(2, INT_MAX);
    wallet->ApplyBag(huge);
    EXPECT_EQ(wallet->GetGold(), CCorps::kMaxMoney) << "the corps keeps gold within 0..9,999,999";
}
