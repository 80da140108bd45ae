/*
 * Adds goals to a battle and checks the condition and reward rows that the builders make of them.
 * Labels are compared by their raw string, with the colour codes still in it, so the tests see
 * exactly which part of a sentence is coloured. The functions that add rows append to a list, so
 * the tests clear it between calls, whereas the two functions that fill whole lists rebuild them.
 * The sentences come from the string table and have to be set before a row is built. The last test
 * covers the form title of an invasion stage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleGoalFixture.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "SealedBundle.h"
#include "builders/GoalBuilders.h"
#include "controls/CGroupRepeater.h"
#include "ports/IProfileDots.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

// A colour constant is an opening code placed before the text, and "]" closes it. That is why the
// expected strings are written as colour, text and a closing bracket.
const std::string kGreen = kGoalDoneColour;
const std::string kRed = kGoalNotDoneColour;

// Returns one raw string per row, in row order. A list that is not a vertical group repeater gives
// an empty vector, and a row without the label gives "<no label>", so the two can be told apart.
std::vector<std::string> RowTexts(const CElement* list, const char* label = "lbl_condition") {
    std::vector<std::string> texts;
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    if (rows == nullptr) return texts;
    for (const CGroupRepeaterItem* row : rows->GetItems()) {
        const auto* text = dynamic_cast<const CLabel*>(row->FindElement(label));
        texts.push_back(text != nullptr ? text->GetStringValue() : "<no label>");
    }
    return texts;
}

}  // namespace

// Adds the strings for goal kinds and cities to the battle fixture. In the tests, target 101 is
// shown as Ashford, 201 as Brackwater and 301 as Corvel.
class GoalRowTest : public BattleGoalTest {
protected:
    void SetUp() override {
        BattleGoalTest::SetUp();
        SetString("sign_comma", ", ");
        SetString("goal_condition_401", "Hold these cities:");
        SetString("goal_condition_411", "Defeat:");
        SetString("city_name_1001", "Ashford");
        SetString("city_name_2001", "Brackwater");
        SetString("city_name_3001", "Corvel");
    }
    // A goal of kind 1000, whose sentence is the stage's own text.
    CBattleGoalInfo* Sentence(int id, const std::string& text, bool finished) {
        // The key contains the battle's current stage id, so the stage must not change between
        // this call and the building of the row. Using the same id again replaces the sentence.
        SetString("stage_" + std::to_string(battle->GetRefStageId()) + "_goal_" + std::to_string(id), text);
        return AddGoal(id, CBattleGoalInfo::kCategoryMaster, 1000, 0, finished);
    }
};

TEST_F(GoalRowTest, MarkersColourThePartThatMatches) {
    // The shown member is a std::string because it is joined from the colour constants, while text
    // keeps the markers as the string table would hold them.
    struct SCase {
        const char* text;
        bool finished;
        std::string shown;
    };
    // A finished goal colours what stands between {8} and {9}, an unfinished one what stands
    // between {10} and {11}. The other part stays as plain text and only its markers go, so "the
    // ford" appears twice in both results. A pair may occur more than once, and a sentence without
    // markers is left as it is.
    const SCase cases[] = {
        {"Hold {8}the ford{9}{10}the ford{11} now", true, "Hold " + kGreen + "the ford]the ford now"},
        {"Hold {8}the ford{9}{10}the ford{11} now", false, "Hold the ford" + kRed + "the ford] now"},
        {"Twice {8}a{9} and {8}b{9}{10}c{11}", true, "Twice " + kGreen + "a] and " + kGreen + "b]c"},
        {"No markers at all", true, "No markers at all"},
        {"No markers at all", false, "No markers at all"},
    };
    ASSERT_NE(OpenForm("form_goal_lists_demo"), nullptr);
    CElement* label = harness->Find("lbl_main_goal_title");
    for (const SCase& c : cases) {
        const CBattleGoalInfo* goal = Sentence(900, c.text, c.finished);
        // Both colours are passed in, and the goal's finished flag decides which of the two is
        // used.
        FormatGoalRow(goal, label, kGreen, kRed);
        EXPECT_EQ(dynamic_cast<CLabel*>(label)->GetStringValue(), c.shown) << c.text << " " << c.finished;
    }
    // A sentence far longer than the old 511-character buffers stays whole.
    const std::string longText(3000, 'x');
    // The result must have the opening code, all 3000 characters and the closing bracket, so a cut
    // at either end would fail the comparison.
    FormatGoalRow(Sentence(901, "{8}" + longText + "{9}", true), label, kGreen, kRed);
    EXPECT_EQ(dynamic_cast<CLabel*>(label)->GetStringValue(), kGreen + longText + "]");
}

TEST_F(GoalRowTest, TargetGroupsListTheirNamesInTheirColours) {
    ASSERT_NE(OpenForm("form_goal_lists_demo"), nullptr);
    CElement* root = harness->Find("gbox_condition");
    CElement* list = harness->Find("rpt_victory_condition");
    // Two goals of the same kind 401, one finished and one not, so a single row has to carry both
    // colours.
    std::vector<CBattleGoalInfo*> cities = {AddGoal(901, 0, 401, 101, true),
                                            AddGoal(902, 0, 401, 201, false)};

    // The group gives two rows: the heading of the kind, then the target names joined with the
    // comma string. Each name has the colour of its own goal.
    AddGoalGroupRows(kernel, cities, root, list, kGreen, kRed);
    EXPECT_EQ(RowTexts(list),
              (std::vector<std::string>{"Hold these cities:", kGreen + "Ashford], " + kRed + "Brackwater]"}));
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    // Rows are laid out alone; the whole form's layout wraps them the same.
    root->DoLayout();
    for (const CGroupRepeaterItem* row : rows->GetItems()) {
        EXPECT_FLOAT_EQ(row->GetHeight(),
                        dynamic_cast<const CLabel*>(row->FindElement("lbl_condition"))->GetTextHeight());
        EXPECT_GT(row->GetHeight(), 0.0f);
    }

    // The conquest victory's variant: one row, the first name, then a green ellipsis.
    dynamic_cast<CVGroupRepeater*>(list)->ClearItems();
    // Here the heading and the name share a row. Brackwater is not listed; the ellipsis stands for
    // it and is green although that goal is not finished.
    AddConquestGoalGroupRows(kernel, cities, root, list, kGreen, kRed);
    EXPECT_EQ(RowTexts(list),
              (std::vector<std::string>{"Hold these cities:" + kGreen + "Ashford]" + kGreen + "...]"}));
    // With "cn" the ellipsis has six dots in place of three. The language is read at the time of
    // the call, so the list is built again after the change.
    kernel->GetSettings().SetString("Language", "cn");
    dynamic_cast<CVGroupRepeater*>(list)->ClearItems();
    AddConquestGoalGroupRows(kernel, cities, root, list, kGreen, kRed);
    EXPECT_EQ(RowTexts(list),
              (std::vector<std::string>{"Hold these cities:" + kGreen + "Ashford]" + kGreen + "......]"}));
    // Puts the language back, because the checks below run on the same kernel.
    kernel->GetSettings().SetString("Language", "en");

    // An unknown target adds no name but keeps its separator; a lone goal has no ellipsis.
    dynamic_cast<CVGroupRepeater*>(list)->ClearItems();
    // Target 999 has no city. Its name is left out but the separator is still written, so the row
    // starts with a comma.
    AddGoalGroupRows(kernel, {AddGoal(903, 0, 401, 999, true), AddGoal(904, 0, 401, 301, true)}, root, list,
                     kGreen, kRed);
    EXPECT_EQ(RowTexts(list).back(), ", " + kGreen + "Corvel]");
    dynamic_cast<CVGroupRepeater*>(list)->ClearItems();
    // With a single goal nothing is left out, so no ellipsis follows the name.
    AddConquestGoalGroupRows(kernel, {cities.front()}, root, list, kGreen, kRed);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"Hold these cities:" + kGreen + "Ashford]"}));
}

TEST_F(GoalRowTest, GroupsComePlainKindsFirstThenTargetsEachAscending) {
    ASSERT_NE(OpenForm("form_goal_lists_demo"), nullptr);
    CElement* root = harness->Find("gbox_condition");
    CElement* list = harness->Find("rpt_victory_condition");
    SetString("goal_condition_20", "Keep {8}morale{9}{10}morale{11}");
    SetString("country_2", "Rivermark");
    // The goals are added in mixed order: kinds 401 and 411 have targets, kinds 20 and 1000 are
    // plain sentences. The rows must come out as 20, 1000, 401, 411, so the kind decides and not
    // the order of adding.
    const std::vector<CBattleGoalInfo*> goals = {
        AddGoal(901, 0, 401, 201, false), AddGoal(902, 0, 411, 2, true),   AddGoal(903, 0, 401, 101, true),
        AddGoal(904, 0, 20, 0, true),     Sentence(905, "Survive", false), Sentence(906, "Win fast", true)};
    AddGroupedGoalRows(kernel, root, list, goals);
    // Goal 901 stands before 903 in the list, so Brackwater comes before Ashford although its
    // target number is higher. Sorting applies to the kinds and not to the goals within one.
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{
                                  "Keep " + kGreen + "morale]morale",
                                  // One row per plain kind, its sentences joined.
                                  "Survive, Win fast",
                                  "Hold these cities:",
                                  // List order within the kind.
                                  kRed + "Brackwater], " + kGreen + "Ashford]",
                                  "Defeat:",
                                  kGreen + "Rivermark]",
                              }));
}

TEST_F(GoalRowTest, TheBranchTitleShowsAndCountsOnlyWithBranchGoals) {
    ASSERT_NE(OpenForm("form_goal_lists_demo"), nullptr);
    CElement* group = harness->Find("gbox_condition");
    CElement* branchTitle = harness->Find("lbl_branch_goal_title");
    // The row counts and heights below are exact, so the battle may hold only the goals added in
    // this test.
    RemoveAllGoals();
    Sentence(1, "Take the capital", false);
    // Sentence creates a main goal, and the category is changed afterwards, which moves it to the
    // failure list. This has to happen before the lists are filled.
    Sentence(2, "Lose every city", false)->SetCategory(CBattleGoalInfo::kCategoryFailure);

    // The two titles that are visible without branch goals. Subtracting them from the returned
    // height leaves the height of the rows.
    const float titles = harness->Find("lbl_main_goal_title")->GetHeight() +
                         harness->Find("lbl_failure_goal_title")->GetHeight();
    const float without = FillGoalLists(kernel, group, group, battle);
    EXPECT_FALSE(branchTitle->IsVisible());
    const float rows = without - titles;
    EXPECT_GT(rows, 0.0f);
    EXPECT_EQ(RowTexts(harness->Find("rpt_victory_condition")), std::vector<std::string>{"Take the capital"});
    EXPECT_EQ(RowTexts(harness->Find("rpt_victory_branch_condition")), std::vector<std::string>{});

    Sentence(3, "{8}Spare the village{9}", true)->SetCategory(CBattleGoalInfo::kCategoryBranch);
    // The second fill returns more than the first by the branch title and at least part of a row,
    // which is why the comparison adds the title's height and still expects a greater value.
    const float with = FillGoalLists(kernel, group, group, battle);
    EXPECT_TRUE(branchTitle->IsVisible());
    const auto branchRows = RowTexts(harness->Find("rpt_victory_branch_condition"));
    EXPECT_EQ(branchRows, std::vector<std::string>{kGreen + "Spare the village]"});
    EXPECT_GT(with, without + branchTitle->GetHeight()) << "the title and the row count once the title shows";
    EXPECT_EQ(RowTexts(harness->Find("rpt_victory_condition")).size(), 1u) << "filled again, not appended";
    // A null in place of the second element or of the battle gives height 0 and must not crash.
    EXPECT_FLOAT_EQ(FillGoalLists(kernel, group, nullptr, battle), 0.0f);
    EXPECT_FLOAT_EQ(FillGoalLists(kernel, group, group, nullptr), 0.0f);
}

TEST_F(GoalRowTest, MissionsListTheirRewardsInTheirOrder) {
    ASSERT_NE(OpenForm("form_mission_demo"), nullptr);
    CElement* list = harness->Find("rpt_mission");
    RemoveAllGoals();
    // The rewards are declared in the order in which the list shows them: coin, food, tech, mana,
    // feat.
    struct SMission {
        int id;
        int coin, food, tech, mana, feat;
        bool finished;
    };
    // Mission 11 has no rewards, 12 has all five and 13 has two that are not neighbours, so a
    // skipped zero must not leave an empty cell.
    for (const SMission& m : {SMission{11, 0, 0, 0, 0, 0, false}, SMission{12, 5, 6, 7, 8, 9, true},
                              SMission{13, 0, 0, 3, 0, 1, false}}) {
        Game::ProtoBuf::BattleGoalArgs args;
        args.set_id(m.id);
        args.set_category(CBattleGoalInfo::kCategoryMission);
        args.set_condition(1000);
        args.set_rewardcoin(m.coin);
        args.set_rewardfood(m.food);
        args.set_rewardtech(m.tech);
        args.set_rewardmana(m.mana);
        args.set_rewardfeat(m.feat);
        args.set_inited(true);
        args.set_finished(m.finished);
        auto goal = std::make_unique<CBattleGoalInfo>(*battle, m.id);
        goal->LoadFromArgs(args);
        goal->SetOrderIndex(m.id);
        // The battle takes over the goal here, so the local pointer is empty afterwards and must
        // not be used again.
        battle->AddGoal(std::move(goal));
    }
    FillMissionList(kernel, list);
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(list);
    ASSERT_EQ(rows->GetItems().size(), 3u);
    // A reward of 0 gives no cell. For mission 13 the tech value 3 and the feat value 1 therefore
    // become cells 0 and 1.
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
        {},
        {{"ui_ico_coin.png", "5"},
         {"ui_ico_food.png", "6"},
         {"ui_ico_tech.png", "7"},
         {"ui_ico_mana.png", "8"},
         {"ui_ico_feat.png", "9"}},
        {{"ui_ico_tech.png", "3"}, {"ui_ico_feat.png", "1"}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const CElement* row = rows->GetItems()[i];
        // Index 1 is mission 12, the only finished one, so the tick may show in that row alone.
        EXPECT_EQ(row->FindElement("img_ok")->IsVisible(), i == 1) << i;
        EXPECT_EQ(row->FindElement("lbl_mission_title")->GetText(),
                  kernel->GetTextSystem()->GetString(("mission_title_0_" + std::to_string(11 + i)).c_str()));
        const auto* rewards = dynamic_cast<const CRepeater*>(row->FindElement("rpt_mission_reward"));
        // The number of cells is asserted first, since the loop below reads them by index.
        ASSERT_EQ(rewards->GetItemCount(), static_cast<int>(expected[i].size())) << i;
        for (size_t k = 0; k < expected[i].size(); ++k) {
            const CElement* cell = rewards->GetItem(static_cast<int>(k));
            EXPECT_EQ(
                dynamic_cast<const CImage*>(cell->FindElement("img_mission_reward_icon"))->GetSourceName(),
                expected[i][k].first);
            EXPECT_EQ(
                dynamic_cast<const CLabel*>(cell->FindElement("lbl_mission_reward_value"))->GetStringValue(),
                expected[i][k].second);
        }
    }
    // The same three missions are filled in again. Six rows would mean that the list was appended
    // to and not rebuilt.
    FillMissionList(kernel, list);
    EXPECT_EQ(rows->GetItems().size(), 3u) << "rebuilt";
}

namespace {

// Stands in for the empire entity in the kernel, so that a test can choose the invading country.
// The remaining methods return fixed values that the title does not depend on.
class CFakeEmpire : public IEntity, public IEmpireDots {
public:
    // Country id that the test sets directly; 0 means that there is no invader.
    int invader = 0;
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void GetFacilityTypes(std::vector<int>& /*out*/) const override {}
    bool IsLegendClicked(int /*chapterId*/) const override { return false; }
    int GetInvaderCountry() const override { return invader; }
};

}  // namespace

TEST_F(GoalRowTest, AnInvasionStageIsTitledByItsInvader) {
    {
        CSealedBundle bundle("mf_invasion");
        // Stage 1 belongs to chapter 40 of type 4, the invasion type in this test, and stage 2 to
        // chapter 41 of type 1. Switching the battle's stage id therefore switches between the two
        // cases.
        bundle.WriteTable("Stage", R"([{"Id": 1, "ChapterId": 40}, {"Id": 2, "ChapterId": 41}])");
        bundle.WriteTable("Chapter", R"([{"Id": 40, "Type": 4}, {"Id": 41, "Type": 1}])");
        // The tables are read again while the bundle is still in scope, and the active bundle is
        // set back to the root after the block.
        ASSERT_TRUE(ReloadTable(*kernel->GetDataSystem(), "Stage"));
        ASSERT_TRUE(ReloadTable(*kernel->GetDataSystem(), "Chapter"));
    }
    CPackedBundle::Use(CPackedBundle::GetRoot());
    SetString("invasion_stage_title", "The %s invade!");
    SetString("country_3", "Southfen");
    CSceneBase* host = OpenForm("form_goal_lists_demo");
    ASSERT_NE(host, nullptr);
    // The title before the first call, against which the two cases that must change nothing are
    // compared.
    const std::string before = host->GetForm()->GetText();
    battle->SetRefStageId(2);
    // The kernel takes ownership of the fake, and the returned pointer is kept to change the
    // invader later. The cast is valid because the entity was created as this type in the same
    // statement.
    auto* empire = static_cast<CFakeEmpire*>(kernel->AddEntity("Empire", std::make_unique<CFakeEmpire>()));
    // The invader is set while the stage is of the wrong type, so only the chapter type can be the
    // reason that the title stays. The next case reverses this, with the right chapter and no
    // invader.
    empire->invader = 3;
    SetInvasionStageTitle(kernel, battle, host);
    EXPECT_EQ(host->GetForm()->GetText(), before) << "not an invasion chapter";
    empire->invader = 0;
    battle->SetRefStageId(1);

    SetInvasionStageTitle(kernel, battle, host);
    EXPECT_EQ(host->GetForm()->GetText(), before) << "no invader";
    empire->invader = 3;
    // A null host has to be accepted without a crash. The call after it has the same state and a
    // real host, and puts the name of country 3 in place of %s.
    SetInvasionStageTitle(kernel, battle, nullptr);
    SetInvasionStageTitle(kernel, battle, host);
    EXPECT_EQ(host->GetForm()->GetText(), "The Southfen invade!");
}
