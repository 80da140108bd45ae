#include "SceneEvent.h"
#include "builders/LocalText.h"
#include "daily/CEntityAchievement.h"
#include "data/SBag.h"
#include "empire/CSceneSweep.h"
#include "empire/EmpireCastleFixture.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "widgets/CRepeater.h"

namespace {

namespace pb = Game::ProtoBuf;

// Demo chapters: 1 a daily chapter (three a day, item 1201 each), 91 one
// without sweeps, 301 the expedition chapter of city 1004 (two a day, free).
// The new empire's castle allows three sweeps a day in all.
constexpr int kDaily = 1;
constexpr int kNoSweeps = 91;
constexpr int kExpedition = 301;
constexpr int kExpeditionCity = 1004;

int g_raisedChapter = 0;
void OnEmpireEvent(CKernel*, const char*, void* data, void*) {
    g_raisedChapter = data != nullptr ? *static_cast<int*>(data) : -1;
}

class EmpireSweepTest : public EmpireCastleTest {
protected:
    CEntityDailyTask& Tasks() const { return *Game().Entity<CEntityDailyTask>(CEntityDailyTask::kName); }
    CSceneSweep* OpenSweep(int chapter) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, chapter);
        CVarSet::AddInt(arguments, kExpeditionCity);
        return OpenScreen<CSceneSweep>(CSceneSweep::kName, arguments);
    }
    void GiveTokens(int count) {
        SBag tokens;
        tokens.AddByType(1201, count);
        Corps().ApplyBag(tokens);
    }
    // Sweeps made today as a save brings them.
    void LoadSweeps(const std::vector<std::pair<int, int>>& counts, int64_t day) {
        pb::ProgressArgs progress;
        Tasks().Save(&progress);
        progress.clear_dailysweep();
        for (const auto& [chapter, times] : counts) {
            pb::DailySweepArgs* sweep = progress.add_dailysweep();
            sweep->set_chapterid(chapter);
            sweep->set_endtime(day);
            sweep->set_ntimes(times);
        }
        Tasks().Load(progress);
    }
    // Closes the reward pop-up a sweep shows.
    void CloseReward() {
        ASSERT_TRUE(Game().IsOpen("SceneTaskReward"));
        Game()->GetManager()->CloseScene("SceneTaskReward");
        Game()->Wait(0.5f);
        ASSERT_FALSE(Game().IsOpen("SceneTaskReward"));
    }
    std::string Times(int left) const { return PublicMethod::FormatLocal(Kernel(), "sweep_times", {left}); }
    std::string ChapterTimes(int left) const {
        return PublicMethod::FormatLocal(Kernel(), "sweep_times_chapter", {left});
    }
    static constexpr int64_t kDay = CFrontHarness::kNoon / 86400;
};

// The button follows both counts: the chapter's and the day's of all chapters.
TEST_F(EmpireSweepTest, TheSweepButtonNeedsTheChapterAndTheDayToHaveSweepsLeft) {
    struct SCase {
        const char* name;
        int chapter;
        std::vector<std::pair<int, int>> made;
        int dayLeft, chapterLeft;
        bool enabled;
    };
    const SCase cases[] = {
        {"nothing swept yet", kDaily, {}, 3, 3, true},
        {"one sweep of the chapter", kDaily, {{kDaily, 1}}, 2, 2, true},
        {"the chapter's count used", kExpedition, {{kExpedition, 2}}, 1, 0, false},
        {"another chapter used the day's total", kExpedition, {{kDaily, 3}}, 0, 2, false},
        {"a chapter without sweeps", kNoSweeps, {}, 3, 0, false},
    };
    for (const SCase& c : cases) {
        LoadSweeps(c.made, kDay);
        ASSERT_NE(OpenSweep(c.chapter), nullptr) << c.name;
        EXPECT_EQ(Game().TextOf("lbl_times"), Times(c.dayLeft)) << c.name;
        EXPECT_EQ(Game().TextOf("lbl_times_chapter"), ChapterTimes(c.chapterLeft)) << c.name;
        EXPECT_EQ(Enabled("btn_sweep"), c.enabled) << c.name;
        CloseAll();
    }
}

// The chapter refuses once its count is used, though the day has sweeps left.
TEST_F(EmpireSweepTest, TheChapterRefusesWhenItsCountIsUsed) {
    LoadSweeps({{kExpedition, 2}}, kDay);
    SBag bag;
    EXPECT_EQ(Tasks().Sweep(kExpedition, &bag), CEntityDailyTask::kNoSweepsLeft);
    EXPECT_TRUE(bag.IsEmpty());
}

// The reward's cards: gold, medals, the other items, then each chance.
TEST_F(EmpireSweepTest, TheRewardListsTheBagThenTheChances) {
    ASSERT_NE(OpenSweep(kExpedition), nullptr);
    auto* list = dynamic_cast<CRepeater*>(Game()->Find("rpt_items"));
    ASSERT_NE(list, nullptr);
    const struct {
        int item;
        std::string count, rate;
    } expected[] = {
        {1002, "300", ""},
        {1001, "10", ""},
        {1201, "1", ""},
        {1101, "1", PublicMethod::FormatLocal(Kernel(), "reward_rate", {30})},
    };
    ASSERT_EQ(list->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        CElement* cell = list->GetItem(i);
        const CElement* box = PublicMethod::FindChild(cell, "gbox_item");
        ASSERT_NE(box, nullptr) << i;
        EXPECT_TRUE(box->IsVisible()) << i;
        const CElement* button = PublicMethod::FindChild(box, "btn_get_item");
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetTag(), expected[i].item) << i;
        EXPECT_EQ(PublicMethod::FindChild(box, "lbl_count")->GetText(), expected[i].count) << i;
        const CElement* rate = PublicMethod::FindChild(cell, "lbl_rate");
        ASSERT_NE(rate, nullptr) << i;
        EXPECT_EQ(rate->IsVisible(), !expected[i].rate.empty()) << i;
        if (!expected[i].rate.empty()) {
            EXPECT_EQ(rate->GetText(), expected[i].rate) << i;
        }
    }
}

// An expedition sweep pays the bag, counts for the achievement, tells the
// empire and is there after a restart; the last one disables the button.
TEST_F(EmpireSweepTest, AnExpeditionSweepPaysCountsAndIsKept) {
    ASSERT_TRUE(AddSceneEventSubscriber("SceneEvent_EmpireEventChanged", OnEmpireEvent, nullptr));
    g_raisedChapter = 0;
    ASSERT_NE(OpenSweep(kExpedition), nullptr);
    EXPECT_TRUE(Shown("lbl_reset_expedition"));
    EXPECT_TRUE(Shown("btn_reset_expedition"));
    const int gold = Corps().GetGold();
    const int tokens = Corps().GetItemCount(1201);
    ASSERT_TRUE(Game().Press("btn_sweep"));
    EXPECT_EQ(Corps().GetGold(), gold + 300);
    EXPECT_EQ(Corps().GetItemCount(1201), tokens + 1);
    EXPECT_EQ(g_raisedChapter, kExpedition);
    const auto* achievements = Game().Entity<CEntityAchievement>(CEntityAchievement::kName);
    ASSERT_NE(achievements->GetChain(1, 61), nullptr);
    EXPECT_EQ(achievements->GetChain(1, 61)->step, 1);
    EXPECT_EQ(Game().TextOf("lbl_times_chapter"), ChapterTimes(1));
    EXPECT_EQ(Game().TextOf("lbl_times"), Times(2));
    CloseReward();
    ASSERT_TRUE(Game().Press("btn_sweep"));
    EXPECT_FALSE(Enabled("btn_sweep"));
    EXPECT_EQ(Corps().GetGold(), gold + 600);
    RemoveSceneEventSubscriber("SceneEvent_EmpireEventChanged", OnEmpireEvent, nullptr);

    Start();
    EXPECT_EQ(Tasks().GetSweepTimes(kExpedition), 2);
    EXPECT_EQ(Game().Entity<CEntityAchievement>(CEntityAchievement::kName)->GetChain(1, 61)->step, 2);
    ASSERT_NE(OpenSweep(kExpedition), nullptr);
    EXPECT_FALSE(Enabled("btn_sweep"));
}

// A daily chapter neither counts for the achievement nor shows the reset.
TEST_F(EmpireSweepTest, ADailySweepLeavesTheExpeditionAlone) {
    GiveTokens(2);
    ASSERT_NE(OpenSweep(kDaily), nullptr);
    EXPECT_FALSE(Shown("lbl_reset_expedition"));
    EXPECT_FALSE(Shown("btn_reset_expedition"));
    ASSERT_TRUE(Game().Press("btn_sweep"));
    CloseReward();
    EXPECT_EQ(Corps().GetItemCount(1201), 1);
    EXPECT_EQ(Tasks().GetSweepTimes(kDaily), 1);
    const auto* chain = Game().Entity<CEntityAchievement>(CEntityAchievement::kName)->GetChain(1, 61);
    EXPECT_EQ(chain != nullptr ? chain->step : 0, 0);
}

// The reset button clears the city's expedition at once, without a question.
TEST_F(EmpireSweepTest, TheResetButtonClearsTheExpeditionAtOnce) {
    auto* expeditions = Game().Entity<CEntityExpedition>(CEntityExpedition::kName);
    CExpedition* expedition = expeditions->OpenExpedition(kExpeditionCity);
    ASSERT_NE(expedition, nullptr);
    // Demo row 101 is the city's start node.
    pb::ExpeditionNodeArgs* start = expedition->GetArgs().add_nodes();
    start->set_id(101);
    start->set_finished(true);
    expedition->GetArgs().set_leftresetcount(1);
    ASSERT_TRUE(expeditions->IsStarted(kExpeditionCity));
    ASSERT_NE(OpenSweep(kExpedition), nullptr);
    ASSERT_TRUE(Game().Press("btn_reset_expedition"));
    EXPECT_EQ(Top()->GetName(), CSceneSweep::kName) << "no question is asked";
    EXPECT_FALSE(expeditions->IsStarted(kExpeditionCity));
    EXPECT_EQ(expedition->GetArgs().leftresetcount(), 0);
}

// A sweep it cannot pay changes nothing.
TEST_F(EmpireSweepTest, ASweepItCannotPayChangesNothing) {
    ASSERT_NE(OpenSweep(kDaily), nullptr);
    const int gold = Corps().GetGold();
    ASSERT_TRUE(Game().Press("btn_sweep"));
    EXPECT_EQ(Corps().GetGold(), gold);
    EXPECT_EQ(Tasks().GetSweepTimes(kDaily), 0);
    EXPECT_EQ(Game().TextOf("lbl_times_chapter"), ChapterTimes(3));
}

// After midnight UTC the counts start again.
TEST_F(EmpireSweepTest, TheNextDayStartsTheCountsAgain) {
    LoadSweeps({{kExpedition, 2}}, kDay);
    Kernel()->SetServerTime(CFrontHarness::kNoon + 86400);
    ASSERT_NE(OpenSweep(kExpedition), nullptr);
    EXPECT_EQ(Game().TextOf("lbl_times_chapter"), ChapterTimes(2));
    EXPECT_EQ(Game().TextOf("lbl_times"), Times(3));
    EXPECT_TRUE(Enabled("btn_sweep"));
}

// The chance rolls of a seeded entity: about the chance in a hundred sweeps
// of 30% item 1101.
TEST_F(EmpireSweepTest, TheChanceItemsComeAboutAsOftenAsTheirChance) {
    Tasks().SetRandomSeed(7);
    int rolled = 0;
    for (int sweep = 0; sweep < 300; ++sweep) {
        LoadSweeps({}, kDay);
        SBag bag;
        ASSERT_EQ(Tasks().Sweep(kExpedition, &bag), CEntityDailyTask::kSwept);
        for (const SIntTriple& item : bag.Items) rolled += item.Id == 1101 ? item.Count : 0;
    }
    EXPECT_GT(rolled, 60);
    EXPECT_LT(rolled, 120);
}

// The weekly reset falls on Monday 00:00 UTC.
TEST(EmpireSweepClock, TheWeeklyResetIsMondayAtMidnight) {
    struct SCase {
        const char* name;
        int64_t time;
        int left;
    };
    // 1798416000 is Monday 2026-12-28 00:00 UTC.
    const SCase cases[] = {
        {"Monday at midnight", 1798416000, 604800},
        {"a second later", 1798416001, 604799},
        {"Sunday a minute before midnight", 1798416000 + 604800 - 60, 60},
        {"Friday noon", 1798804800, 2 * 86400 + 43200},
    };
    for (const SCase& c : cases) EXPECT_EQ(CSceneSweep::SecondsToWeeklyReset(c.time), c.left) << c.name;
}

// An unknown chapter leaves the screen empty.
TEST_F(EmpireSweepTest, AnUnknownChapterLeavesTheScreenEmpty) {
    ASSERT_NE(OpenSweep(9999), nullptr);
    auto* list = dynamic_cast<CRepeater*>(Game()->Find("rpt_items"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(Game().TextOf("lbl_times"), "");
}

}  // namespace
