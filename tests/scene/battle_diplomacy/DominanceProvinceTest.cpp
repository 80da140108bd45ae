// The dominance grade, option and job dialogs and the province dialog on the
// demo conquest battle.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleDialogTools.h"
#include "battle/diplomacy/CSceneDominanceGrade.h"
#include "battle/diplomacy/CSceneDominanceGradeOption.h"
#include "battle/diplomacy/CSceneDominanceJob.h"
#include "battle/diplomacy/CSceneProvinceBuff.h"
#include "command/BattleStateCommands.h"
#include "controls/CGroupRepeater.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/TroopTables.h"
#include "scene/battle_diplomacy/DiplomacyFixture.h"

namespace {

// The greyed and the short texts on the dark panels.
constexpr uint32_t kGrey = BattleDialogs::kPanelDim;
constexpr uint32_t kShort = BattleDialogs::kPanelShort;

class DominanceTest : public DiplomacyDialogTest {
protected:
    // Raises the player's power until the grade of the id is reached.
    void ReachGrade(int gradeId) {
        // Power climbs from 0 in steps of 100 up to 4900 and stops at the first match, so a grade
        // must span at least one step to be found. The band from 400 to 900 is entered at 400. If
        // the grade already fits, the power is left alone.
        for (int power = 0; power < 5000 && player->GetDominanceGrade()->Id != gradeId; power += 100) {
            player->SetBaseDominancePower(power);
            player->UpdateDominanceGrade();
        }
        ASSERT_EQ(player->GetDominanceGrade()->Id, gradeId);
    }
    // Gives null when no grade list is open. Rows are looked up anew on each call, so call it
    // again after a refresh instead of keeping an element.
    CElement* GradeItem(int index) const {
        auto* list = dynamic_cast<CRepeater*>(harness->Find("rpt_grade"));
        return list != nullptr ? list->GetItem(index) : nullptr;
    }
    // One colour per description row, in row order. Comparing the whole vector checks the number
    // of rows along with their colours.
    std::vector<uint32_t> DescColours(CElement* item) const {
        std::vector<uint32_t> colours;
        auto* rows = dynamic_cast<CVGroupRepeater*>(item->FindElement("rpt_desc"));
        for (CGroupRepeaterItem* row : rows->GetItems())
            colours.push_back(row->FindElement("lbl_option")->GetColor());
        return colours;
    }
};

// The top grade has no next threshold, its UpPower being below 1, so text and bar use the 900 at
// which the grade before it ends. A power of 450 would fill half the bar.
TEST_F(DominanceTest, TheTopGradeMeasuresThePowerAgainstThePreviousGrade) {
    ReachGrade(3);
    ASSERT_LT(player->GetDominanceGrade()->UpPower, 1);
    SetString("dominance_grade_3", "Grade three");
    ASSERT_NE(harness->Open(CSceneDominanceGrade::kName), nullptr);
    // The shown figure is the total from GetPower, not the base power that ReachGrade sets.
    const int power = player->GetPower();
    EXPECT_EQ(Text("lbl_upgrade_info"), std::to_string(power) + "/900");
    const float full = harness->Find("gbox_bar_info")->GetWidth();
    // The share is capped at 1, so a power of 950 fills the bar exactly and does not run past its
    // frame.
    EXPECT_FLOAT_EQ(harness->Find("gbox_bar_mask")->GetWidth(), full * std::min(power / 900.0f, 1.0f));
    EXPECT_EQ(Text("lbl_cur_grade_name"), "Grade three");
}

TEST_F(DominanceTest, AGradeAboveTheCurrentIsGreyAndCannotBeChosen) {
    ASSERT_EQ(player->GetDominanceGrade()->Id, 1);
    ASSERT_NE(harness->Open(CSceneDominanceGrade::kName), nullptr);
    CElement* reached = GradeItem(0);
    CElement* above = GradeItem(1);
    ASSERT_NE(above, nullptr);
    // The reached grade has two description rows and the one above it three; a change to the demo
    // table changes these counts.
    EXPECT_EQ(DescColours(reached), std::vector<uint32_t>(2, 0xff000000u));
    EXPECT_EQ(DescColours(above), std::vector<uint32_t>(3, kGrey));
    CElement* button = above->FindElement("btn_option");
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(dynamic_cast<CLabel*>(button->FindElement("lbl_option"))->GetText(), Local("click_to_select"));
    EXPECT_EQ(button->FindElement("lbl_option")->GetColor(), kGrey);
    EXPECT_TRUE(reached->FindElement("btn_option")->IsEnabled());

    // Only the reached grade opens its options; a choice is pushed and shown.
    ASSERT_TRUE(ClickElement(above->FindElement("btn_option")));
    EXPECT_EQ(harness->GetManager()->FindScene(CSceneDominanceGradeOption::kName), nullptr);
    ASSERT_TRUE(ClickElement(reached->FindElement("btn_option")));
    ASSERT_NE(harness->GetManager()->FindScene(CSceneDominanceGradeOption::kName), nullptr);
    // OK stays disabled until an option is picked, so the dialog cannot push a choice that was not
    // made.
    EXPECT_FALSE(harness->Find("btn_ok")->IsEnabled());
    ASSERT_TRUE(ClickElement(ItemChild("rpt_option", 1, "btn_option")));
    // The second background marks the chosen option and the first the others. Both rows are
    // checked, since picking one must leave the other unmarked.
    EXPECT_EQ(dynamic_cast<CImage*>(ItemChild("rpt_option", 0, "img_itembg"))->GetSourceName(),
              "expedition_buff_itembg1.png");
    EXPECT_EQ(dynamic_cast<CImage*>(ItemChild("rpt_option", 1, "img_itembg"))->GetSourceName(),
              "expedition_buff_itembg2.png");
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleChooseDominanceOptionCommand::kType});
    // The click only queues the choice. The model, and with it the label in the grade list,
    // changes when the command runs.
    RunCommands();
    harness->Wait(0.3f);
    // The argument is the grade id, the result the option's index counted from 0: index 1 is the
    // second option, the one named by buff_name_11002.
    EXPECT_EQ(player->GetDominanceOption(1), 1);
    CElement* label = GradeItem(0)->FindElement("btn_option")->FindElement("lbl_option");
    EXPECT_EQ(dynamic_cast<CLabel*>(label)->GetText(), Local("buff_name_11002"));
}

TEST_F(DominanceTest, TheOptionDialogFollowsItsLongestTextWithinItsBounds) {
    struct SCase {
        std::string text;
        float width;
    };
    // The two texts hit both bounds: a short name leaves the form at its least width of 560, and
    // 300 wide letters are held at 760.
    const SCase cases[] = {{"Short", 560.0f}, {std::string(300, 'W'), 760.0f}};
    for (const SCase& c : cases) {
        // The text is set before the dialog opens, because the form takes its width from the
        // strings it finds then.
        SetString("buff_name_11002", c.text);
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        CSceneBase* dialog = harness->Open(CSceneDominanceGradeOption::kName, arguments);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->GetForm()->GetWidth(), c.width) << c.text.size();
        harness->GetManager()->CloseScene(CSceneDominanceGradeOption::kName);
        // Gives the closed dialog time to go before the next round opens one under the same name.
        harness->Wait(0.3f);
    }
}

TEST_F(DominanceTest, AFullJobListMasksEveryFreeJob) {
    // The test rests on a grade with room for one job, so a single general fills the list.
    ASSERT_EQ(player->GetDominanceGrade()->JobCount, 1);
    const int general = 1001;
    ASSERT_NE(player->AddGeneral(general), nullptr);
    // Job id 2 is row 1, as rows count from 0. Rows 0 and 2 are therefore the free jobs checked
    // below.
    player->AddDominanceJob(2)->GeneralId = general;
    ASSERT_NE(harness->Open(CSceneDominanceJob::kName), nullptr);
    EXPECT_EQ(Text("lbl_window_title"), Local("dominance_job") + "(1/1)");
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ItemChild("rpt_job", i, "img_mask")->IsVisible());
        EXPECT_FALSE(ItemChild("rpt_job", i, "btn_select_general")->IsVisible());
        EXPECT_TRUE(dynamic_cast<CImage*>(ItemChild("rpt_job", i, "img_diplomacy_power_back"))->IsGray());
        EXPECT_EQ(ItemChild("rpt_job", i, "lbl_job_item_desc")->GetColor(), kGrey);
    }
    EXPECT_TRUE(ItemChild("rpt_job", 1, "btn_general_head")->IsVisible());

    // Giving the job up frees the list again.
    ASSERT_TRUE(ClickElement(ItemChild("rpt_job", 1, "btn_remove_general")));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleCancelDominanceJobCommand::kType});
    // Running the command must refresh the open dialog by itself: the title goes from (1/1) to
    // (0/1) and the free jobs can be chosen again.
    RunCommands();
    EXPECT_EQ(Text("lbl_window_title"), Local("dominance_job") + "(0/1)");
    EXPECT_TRUE(ItemChild("rpt_job", 0, "btn_select_general")->IsVisible());
}

TEST_F(DominanceTest, AJobWithoutAbilityListsTheGeneralsFactionSkills) {
    const int general = 1001;
    ASSERT_NE(player->AddGeneral(general), nullptr);
    const auto& generals = kernel->GetDataSystem()->GetGeneralTable().Map;
    ASSERT_TRUE(generals.count(general));
    const std::vector<int>& skills = generals.at(general)->SkillIds;
    int factionSkills = 0;
    for (int skill : skills) {
        const auto& table = kernel->GetDataSystem()->GetSkillTable().Map;
        // Skill ids without a table entry are passed over, and so are skills with another ObjType,
        // as the job dialog lists only those on the faction.
        if (table.count(skill) && table.at(skill)->ObjType == 1) {
            ++factionSkills;
            // The two placeholders stand where the highlight begins and ends. The dialog fills {0}
            // with "[#3A4C55#" and {1} with "]", which gives the "[#3A4C55#skill]" expected below.
            SetString("skill_desc_" + std::to_string(skill), "{0}skill{1}");
        }
    }
    ASSERT_GT(factionSkills, 0) << "the demo general has a skill on its faction";
    SetString("dominance_job_active", "active");
    auto* job = player->AddDominanceJob(2);
    job->GeneralId = general;
    job->Enabled = true;
    ASSERT_NE(harness->Open(CSceneDominanceJob::kName), nullptr);
    auto* rows = dynamic_cast<CVGroupRepeater*>(ItemChild("rpt_job", 1, "rpt_buff"));
    std::vector<std::string> texts;
    for (CGroupRepeaterItem* row : rows->GetItems())
        texts.push_back(dynamic_cast<CLabel*>(row->FindElement("lbl_buff_desc"))->GetStringValue());
    // The active line comes first, followed by one row for each faction skill counted above.
    std::vector<std::string> expected = {"active"};
    for (int i = 0; i < factionSkills; ++i) expected.push_back("[#3A4C55#skill]");
    EXPECT_EQ(texts, expected);
}

// Grade ids out of their table order: the grade of row 2 has a lower id than
// the grade of row 1.
class ShuffledGradeTest : public DominanceTest {
protected:
    // The tables are replaced before the battle exists, so that the player's grade is taken from
    // these rows from the start.
    void BeforeBattle() override {
        ReplaceTables({{"DominanceGrade", R"([
            {"Id": 1, "DownPower": 0, "UpPower": 400, "JobCount": 1, "OptionalBuffIds": [11001]},
            {"Id": 5, "DownPower": 400, "UpPower": 900, "JobCount": 2, "OptionalBuffIds": [11002]},
            {"Id": 3, "DownPower": 900, "UpPower": 0, "JobCount": 3, "OptionalBuffIds": [11003]}])"}});
    }
};

// At grade 5 a comparison of ids would count grade 3 as reached, since 3 is less than 5. By row it
// is not: grade 5 is row 1 and grade 3 is row 2.
TEST_F(ShuffledGradeTest, AGradeCountsAsReachedByItsRowAsTheCommandCountsIt) {
    ReachGrade(5);
    ASSERT_NE(harness->Open(CSceneDominanceGrade::kName), nullptr);
    struct SCase {
        int row;
        bool reached;
    };
    for (const SCase c : {SCase{0, true}, SCase{1, true}, SCase{2, false}}) {
        SCOPED_TRACE(c.row);
        CElement* button = GradeItem(c.row)->FindElement("btn_option");
        EXPECT_EQ(button->IsEnabled(), c.reached);
        // What the dialog offers, the command accepts.
        const int gradeId = GradeItem(c.row)->GetTag();
        // The command is built only to ask whether it could run and is not pushed. Each grade here
        // has a single buff, so option 0 is the one valid choice.
        EXPECT_EQ(CBattleChooseDominanceOptionCommand(*controller, gradeId, 0).CanExecute(), c.reached);
    }
    // Grade 3 lies above grade 5 in the table: touching it opens nothing.
    ASSERT_TRUE(ClickElement(GradeItem(2)->FindElement("btn_option")));
    EXPECT_EQ(harness->GetManager()->FindScene(CSceneDominanceGradeOption::kName), nullptr);
}

class ProvinceTest : public DiplomacyDialogTest {
protected:
    // The tag of a row is its province id. Without an open list the result is empty.
    std::vector<int> ListedProvinces() const {
        std::vector<int> ids;
        auto* list = dynamic_cast<CRepeater*>(harness->Find("rpt_province"));
        for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i)
            ids.push_back(list->GetItem(i)->GetTag());
        return ids;
    }
    // Turns a province id into its row. An id that is not listed gives the list's length, one past
    // the last row, so it must not be used to fetch an item.
    int IndexOf(int provinceId) const {
        const std::vector<int> ids = ListedProvinces();
        return static_cast<int>(std::find(ids.begin(), ids.end(), provinceId) - ids.begin());
    }
};

TEST_F(ProvinceTest, ProvincesAreListedByTheirStateForThePlayer) {
    // Province 3 goes to the player and 2 to the computer, so the expected order 4, 3, 1, 5, 2
    // follows the states and cannot be mistaken for an order by id.
    player->AddProvinceManager(3);
    computer->AddProvinceManager(2);
    ASSERT_NE(harness->Open(CSceneProvinceBuff::kName), nullptr);
    // Can be managed, managed, partly held, not held, managed by another;
    // the one without cities and the one of another conquest are left out.
    EXPECT_EQ(ListedProvinces(), (std::vector<int>{4, 3, 1, 5, 2}));
    EXPECT_TRUE(ItemChild("rpt_province", IndexOf(3), "gbox_self_used")->IsVisible());
    EXPECT_TRUE(ItemChild("rpt_province", IndexOf(2), "gbox_other_used")->IsVisible());
    EXPECT_FALSE(ItemChild("rpt_province", IndexOf(1), "gbox_can_use")->IsVisible());
    EXPECT_TRUE(ItemChild("rpt_province", IndexOf(4), "gbox_can_use")->IsVisible());
}

TEST_F(ProvinceTest, AnUnaffordableProvinceShowsItsPriceInRedAndCannotBeBought) {
    // One coin below the price of 300.
    player->SetCoin(299);
    ASSERT_NE(harness->Open(CSceneProvinceBuff::kName), nullptr);
    // Fixes province 4 as the first row, which the literal 0 in the lines below relies on.
    ASSERT_EQ(IndexOf(4), 0);
    EXPECT_EQ(dynamic_cast<CLabel*>(ItemChild("rpt_province", 0, "lbl_cost"))->GetStringValue(), "300");
    EXPECT_EQ(ItemChild("rpt_province", 0, "lbl_cost")->GetColor(), kShort);
    EXPECT_FALSE(ItemChild("rpt_province", 0, "btn_use")->IsEnabled());
}

TEST_F(ProvinceTest, BuyingAProvinceGoesThroughItsBoxAndRefreshesInPlace) {
    SetString("province_buff_use_tips", "Manage for %d?");
    ASSERT_NE(harness->Open(CSceneProvinceBuff::kName), nullptr);
    ASSERT_EQ(IndexOf(4), 0);
    // The test sets no coin of its own, so this also makes sure that the demo player can pay the
    // 300.
    ASSERT_TRUE(ItemChild("rpt_province", 0, "btn_use")->IsEnabled());
    ASSERT_TRUE(ClickElement(ItemChild("rpt_province", 0, "btn_use")));
    ASSERT_FALSE(harness->GetBoxes().empty());
    EXPECT_EQ(harness->GetBoxes().back().id, CSceneProvinceBuff::kBoxManage);
    EXPECT_EQ(harness->GetBoxes().back().text, "Manage for 300?");
    // The button belongs to the box. The command is pushed on this confirmation, not on the first
    // touch in the list.
    ASSERT_TRUE(harness->Click("btn_ok"));
    EXPECT_EQ(Pushed(), std::vector<int>{CBattleManageProvinceCommand::kType});
    RunCommands();
    EXPECT_EQ(player->GetProvinceManagers().count(4), 1u);
    // The bought province keeps its row although its state has changed; only the elements inside
    // the row are switched.
    EXPECT_EQ(IndexOf(4), 0);
    EXPECT_TRUE(ItemChild("rpt_province", 0, "gbox_self_used")->IsVisible());
    EXPECT_FALSE(ItemChild("rpt_province", 0, "gbox_can_use")->IsVisible());
}

TEST_F(ProvinceTest, GoalNamesFlowInLinesAndOnlyCitiesMoveTheMap) {
    SetString("province_buff_goal_city", "Cities:");
    // A name of 120 wide letters cannot fit beside the heading, which forces the line break
    // checked below.
    SetString("city_name_1001", std::string(120, 'M'));
    ASSERT_NE(harness->Open(CSceneProvinceBuff::kName), nullptr);
    CElement* goals = ItemChild("rpt_province", IndexOf(1), "gbox_goals");
    ASSERT_NE(goals, nullptr);
    ASSERT_EQ(goals->GetChildCount(), 3);
    // Heading, a name too long for the first line, and the last name.
    const auto& children = goals->GetChildren();
    // The children are stored in reverse of the reading order: the heading is at the back, the
    // long name in the middle and the last name at the front.
    const CElement* heading = children.back().get();
    const CElement* longName = children[1].get();
    // A city name has its city id as tag and the heading has 0, which is how a touch on the
    // heading is told apart from one on a city.
    EXPECT_EQ(heading->GetTag(), 0);
    EXPECT_EQ(longName->GetTag(), 1001);
    EXPECT_FLOAT_EQ(heading->GetY(), 0.0f);
    // Lines are 24 high, so the long name starts the second line at the left edge.
    EXPECT_FLOAT_EQ(longName->GetY(), 24.0f);
    EXPECT_FLOAT_EQ(longName->GetX(), 0.0f);
    // At least two lines are needed, and the height must be a whole number of lines: 48 or 72
    // pass, 60 does not.
    EXPECT_GE(goals->GetHeight(), 48.0f);
    EXPECT_FLOAT_EQ(std::fmod(goals->GetHeight(), 24.0f), 0.0f);
    // The comma is a child of the name it follows, and the last name has none.
    EXPECT_NE(longName->FindElement("lbl_goal_comma"), nullptr);
    EXPECT_EQ(children.front()->FindElement("lbl_goal_comma"), nullptr);
}

}  // namespace
