/*
 * Opens the battle's dialog screens through the scene harness, drives them with clicks, taps and
 * waited time, and checks what they show and what they change in the controller, the battle, the
 * kernel's entities and the scene manager. The fixture holds one running battle, and tests that
 * open a screen once per case call Restart first in each case, so that modes and open screens do
 * not carry over. Whatever a screen is to reflect, such as auto mode, game mode, stage, stored
 * settings or logs, is put in place before Open. Time moves through Step, Wait and the harness's
 * own calls, so the waits are chosen to fall just before and just after a screen's timers.
 */
#include <memory>
#include <string>
#include <vector>

#include "CEntityAI.h"
#include "anim/CGuideSystem.h"
#include "battle/CSceneBattleAutoOption.h"
#include "battle/CSceneBattleChoice.h"
#include "battle/CSceneBattleField.h"
#include "battle/CSceneBattleNotice.h"
#include "battle/CSceneBattlePause.h"
#include "battle/CSceneBattleReport.h"
#include "battle/CSceneBattleReportRogue.h"
#include "battle/CSceneBattleRound.h"
#include "battle/CSceneBattleTalk.h"
#include "battle_screens/BattleScreenFixture.h"
#include "builders/BuilderTools.h"
#include "data/ConquestTables.h"
#include "model/events/CBattleEventInfo.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "spine/SkeletonDrawable.h"

namespace {

// Game modes as SetGameMode takes them; the tests below also pass 0 for the campaign and 1 for a
// conquest as plain numbers.
constexpr int kRogueMode = 4;
constexpr int kArenaMode = 6;

class BattleDialogsTest : public BattleScreenTest {
protected:
    template <class T>
    T* Screen(const char* name) const {
        return dynamic_cast<T*>(Manager()->FindScene(name));
    }
    // The talk's arguments: (key, general, right) per line, then the no-bars flag.
    static void TalkArguments(CVarSet& arguments, int lines, bool noBars) {
        // Even lines are spoken from the left with the first text, odd lines from the right with
        // the second. Two lines give seven arguments, three for each line and the flag; zero lines
        // leave the flag alone.
        for (int i = 0; i < lines; ++i) {
            CVarSet::AddString(arguments, i % 2 == 0 ? "battle_talk_1" : "battle_talk_2");
            CVarSet::AddInt(arguments, 1001);
            CVarSet::AddBool(arguments, i % 2 == 1);
        }
        CVarSet::AddBool(arguments, noBars);
    }
};

// While it is open the notice holds the controller paused, and it must give the pause back when
// its timer closes it, or the automatic battle would stand still.
TEST_F(BattleDialogsTest, TheRoundNoticeClosesItselfOnceInAutoModeAndSizesByTheBottomPanel) {
    struct SRow {
        const char* name;
        bool bottom;
        float height;
    };
    // The bottom panel accounts for 55 units of the form's height: 658 with it, 603 without.
    const SRow rows[] = {{"with the bottom panel", true, 658.0f}, {"without", false, 603.0f}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Set before Open, because the height is checked straight after opening with no further
        // step in between.
        Battle()->SetAssetVisible(row.bottom);
        m_controller->SetAutoMode(true);
        ASSERT_TRUE(m_controller->IsAutoMode());
        CSceneBase* notice = m_harness->Open(CSceneBattleRound::kName);
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(notice->GetForm(), nullptr);
        EXPECT_FLOAT_EQ(notice->GetForm()->GetHeight(), row.height);
        EXPECT_EQ(Visible("group_bottom"), row.bottom);
        EXPECT_TRUE(m_controller->IsPaused());
        // The two waits bracket the timer: still open after 1.3 seconds, gone by 1.7. A change to
        // the notice's duration has to stay between them or move both.
        m_harness->Wait(1.3f);
        EXPECT_TRUE(IsOpen(CSceneBattleRound::kName));
        m_harness->Wait(0.4f);
        EXPECT_FALSE(IsOpen(CSceneBattleRound::kName));
        EXPECT_FALSE(m_controller->IsPaused());
    }
}

TEST_F(BattleDialogsTest, TheRoundNoticeWaitsForThePlayerInManualModeAndClosesOnOk) {
    m_controller->SetAutoMode(false);
    ASSERT_NE(m_harness->Open(CSceneBattleRound::kName), nullptr);
    EXPECT_EQ(Items("repeater_incomes"), 3);
    // Two seconds is longer than the 1.7 by which the automatic notice is gone, so a timer running
    // in manual mode would show here.
    m_harness->Wait(2.0f);
    ASSERT_TRUE(IsOpen(CSceneBattleRound::kName));
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    m_harness->Wait(0.2f);
    EXPECT_FALSE(IsOpen(CSceneBattleRound::kName));
}

TEST_F(BattleDialogsTest, TheTalkTakesTriplesAndAFlagElseShowsAnEmptyFormThatATapCloses) {
    struct SRow {
        const char* name;
        int lines;
        // Two arguments only: a line without its side and no flag.
        bool broken;
        // Lines still waiting after the first has been taken for display: three lines leave 2, one
        // line leaves 0.
        size_t queued;
    };
    const SRow rows[] = {{"one line", 1, false, 0},
                         {"three lines", 3, false, 2},
                         {"the flag alone", 0, false, 0},
                         {"two arguments", 0, true, 0}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        CVarSet arguments;
        if (row.broken) {
            CVarSet::AddString(arguments, "battle_talk_1");
            CVarSet::AddInt(arguments, 1001);
        } else {
            // With the no-bars flag the first line starts at once, so the content label can be
            // checked right after Open. Sliding bars would delay it.
            TalkArguments(arguments, row.lines, true);
        }
        auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Open(CSceneBattleTalk::kName, arguments));
        ASSERT_NE(talk, nullptr);
        EXPECT_EQ(talk->GetLinesLeft(), row.queued);
        // A broken argument list and a list without lines end alike: no content label, and one tap
        // anywhere closes the form instead of leaving the battle stuck behind it.
        const bool empty = row.broken || row.lines == 0;
        EXPECT_EQ(talk->GetContentLabel() == nullptr, empty);
        if (empty) {
            Tap(10.0f, 10.0f);
            m_harness->Wait(0.2f);
            EXPECT_FALSE(IsOpen(CSceneBattleTalk::kName));
        }
    }
}

TEST_F(BattleDialogsTest, ATapCompletesTheTypingAndTheNextAdvances) {
    CVarSet arguments;
    TalkArguments(arguments, 2, true);
    auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Open(CSceneBattleTalk::kName, arguments));
    ASSERT_NE(talk, nullptr);
    // Holds at once because the bars stand; with sliding bars the typing would not have begun yet.
    ASSERT_TRUE(talk->HasStarted());
    CLabel* content = talk->GetContentLabel();
    ASSERT_NE(content, nullptr);
    const std::string full = PublicMethod::Localise(GetKernel(), "battle_talk_1");
    // One frame types only part of the text, which is what makes the next tap a completing tap and
    // not an advancing one.
    m_harness->Step();
    EXPECT_NE(content->GetStringValue(), full);
    // Between the bars, where nothing of the form lies: still the talk's own tap.
    Tap(667.0f, 375.0f);
    ASSERT_TRUE(IsOpen(CSceneBattleTalk::kName));
    EXPECT_EQ(content->GetStringValue(), full);
    // The first tap finishes the text without using up the line: one line is still queued, and the
    // advance timer starts again at the completed hold. The second tap takes the queue from 1 to
    // 0.
    EXPECT_EQ(talk->GetLinesLeft(), 1u);
    EXPECT_FLOAT_EQ(talk->GetAdvanceTimer(), CSceneBattleTalk::kCompletedHold);
    Tap(10.0f, 10.0f);
    EXPECT_EQ(talk->GetLinesLeft(), 0u);
    // The second line was built with its side flag set, so the speaker's box changes from left to
    // right.
    EXPECT_TRUE(Visible("gbox_right"));
    EXPECT_FALSE(Visible("gbox_left"));
}

// The talk's bars rest on the form's top and foot, whether they slide in or
// stand at once, and stay there from line to line: the lines are read on the
// bottom bar, not on the map.
TEST_F(BattleDialogsTest, TheTalkBarsRestAtTheTopAndTheFootOfTheScreen) {
    for (bool noBars : {false, true}) {
        SCOPED_TRACE(noBars ? "standing bars" : "sliding bars");
        Restart();
        CVarSet arguments;
        TalkArguments(arguments, 2, noBars);
        auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Open(CSceneBattleTalk::kName, arguments));
        ASSERT_NE(talk, nullptr);
        // Covers the slide, the pause after it and a small margin, so that the sliding bars have
        // come to rest. The standing bars need none of it but share the same checks.
        m_harness->Wait(CSceneBattleTalk::kBarTime + CSceneBattleTalk::kBarPause + 0.2f);
        const CElement* form = talk->GetForm();
        const CElement* top = talk->FindElement("img_top_back");
        const CElement* bottom = talk->FindElement("gbox_bottom_back");
        ASSERT_NE(form, nullptr);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        const SGuiRect screen = form->GetScreenBounds();
        EXPECT_NEAR(top->GetScreenBounds().y, screen.y, 0.5f);
        // The bar's lower edge, y plus height, is compared with the form's, as a bar of the wrong
        // height or offset would leave a gap at the foot.
        EXPECT_NEAR(bottom->GetScreenBounds().y + bottom->GetScreenBounds().h, screen.y + screen.h, 0.5f);
        // Between two lines the bars stay where they are.
        Tap(10.0f, 10.0f);
        Tap(10.0f, 10.0f);
        m_harness->Step();
        // Of the two taps the first completes the typing and the second advances. An empty queue
        // proves the second line is showing, without which the repeated position checks would say
        // nothing new.
        ASSERT_EQ(talk->GetLinesLeft(), 0u);
        EXPECT_NEAR(top->GetScreenBounds().y, screen.y, 0.5f);
        EXPECT_NEAR(bottom->GetScreenBounds().y + bottom->GetScreenBounds().h, screen.y + screen.h, 0.5f);
    }
}

TEST_F(BattleDialogsTest, InAutoModeEachLineStaysForItsTypingAndOneSecond) {
    m_controller->SetAutoMode(true);
    CVarSet arguments;
    TalkArguments(arguments, 2, true);
    auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Open(CSceneBattleTalk::kName, arguments));
    ASSERT_NE(talk, nullptr);
    // The expected typing time is the length of the localised text over the typing speed, so the
    // test follows a change of either without new numbers.
    const float typing = static_cast<float>(PublicMethod::Localise(GetKernel(), "battle_talk_1").size()) /
                         CSceneBattleTalk::kTypingSpeed;
    // The timer is set to the typing time plus one second, less the frame that has already run by
    // now; the tolerance absorbs small differences in stepping.
    EXPECT_NEAR(talk->GetAdvanceTimer(), typing + 1.0f - CSceneHarness::kFrame, 0.1f);
    // Stops 0.2 seconds short of the line's end. The next wait reaches typing plus 1.2 seconds,
    // 0.2 past it, when the second line must have been taken.
    m_harness->Wait(typing + 0.8f);
    EXPECT_EQ(talk->GetLinesLeft(), 1u);
    m_harness->Wait(0.4f);
    EXPECT_EQ(talk->GetLinesLeft(), 0u);
}

TEST_F(BattleDialogsTest, ThePauseMenuAsksAndLeavesByMode) {
    struct SRow {
        const char* name;
        int mode;
        bool replay;
        const char* button;
        // Id of the question the button raises. 0 means the button acts without asking; -1 means
        // the row checks only the restart button's state and clicks nothing.
        int box;
        bool restartEnabled;
        // Scene the manager is told to change to, empty when the menu must not ask for a change.
        const char* leavesFor;
        // Screen that must be open over the battle afterwards, empty for none.
        const char* opens;
    };
    const SRow rows[] = {
        // Ended as won: the rogue result.
        {"rogue restart", kRogueMode, false, "btn_restart", 36, true, "", "SceneBattleVictoryRogue"},
        {"rogue restart of a replay", kRogueMode, true, "btn_restart", -1, false, "", ""},
        {"rogue exit", kRogueMode, false, "btn_exit", 0, true, "SceneRogue", ""},
        // The arena's own leave is its result screen's.
        {"arena exit", kArenaMode, false, "btn_exit", 36, true, "", ""},
        // Leaving asks first.
        {"campaign exit", 0, false, "btn_exit", CSceneBattlePause::kLeaveBox, true, "SceneCampaignMain", ""},
        {"campaign restart", 0, false, "btn_restart", 33, true, "SceneBattleGame", ""},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Mode and replay flag go in before the menu opens, since the restart button's state is
        // read from it right away. A rogue replay is the one row where restart is disabled.
        Battle()->SetGameMode(row.mode);
        m_controller->SetReplay(row.replay);
        ASSERT_NE(m_harness->Open(CSceneBattlePause::kName), nullptr);
        const CElement* restart = Find("btn_restart");
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->IsEnabled(), row.restartEnabled);
        if (row.box < 0) continue;
        ASSERT_TRUE(m_harness->Click(row.button));
        m_harness->Step();
        if (row.box == 0) {
            EXPECT_TRUE(m_harness->GetBoxes().empty());
        } else {
            // Exactly one question is up and no scene change is pending until it is answered. For
            // the campaign restart that is box 33, then OK, then a change to the battle scene.
            ASSERT_EQ(m_harness->GetBoxes().size(), 1u);
            EXPECT_EQ(m_harness->GetBoxes()[0].id, row.box);
            EXPECT_TRUE(Manager()->GetChangeTarget().empty());
            ASSERT_TRUE(m_harness->Click("btn_ok"));
            m_harness->Wait(0.3f);
            // The rows with box 36 end by closing the menu and not by a scene change. In the arena
            // row OK leaves the target empty and opens nothing from this table.
            if (row.box == 36) {
                EXPECT_FALSE(IsOpen(CSceneBattlePause::kName));
            }
        }
        EXPECT_EQ(Manager()->GetChangeTarget(), row.leavesFor);
        if (*row.opens != '\0') {
            EXPECT_TRUE(IsOpen(row.opens));
        }
    }
}

TEST_F(BattleDialogsTest, TheNoticeClosesOnAnyTapAndByItselfInAutoMode) {
    struct SRow {
        const char* name;
        bool autoMode;
        bool tap;
        bool closed;
    };
    const SRow rows[] = {{"manual, no tap", false, false, false},
                         {"manual, a tap", false, true, true},
                         {"auto, no tap", true, false, true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        m_controller->SetAutoMode(row.autoMode);
        ASSERT_NE(m_harness->Open(CSceneBattleNotice::kName), nullptr);
        EXPECT_TRUE(m_controller->IsPaused());
        if (row.tap) Tap(5.0f, 5.0f);
        // One wait serves all three rows: long enough for the automatic notice to close itself,
        // while the untouched manual one must still be there.
        m_harness->Wait(1.7f);
        EXPECT_EQ(!IsOpen(CSceneBattleNotice::kName), row.closed);
    }
}

// Builds the events a choice dialog is opened on. The dialog gets only their ids, so the events
// have to exist in the battle before Open.
class ChoiceTest : public BattleDialogsTest {
protected:
    // Two answer events of the texts, and a question event unless it is missing.
    void Ask(CVarSet& arguments, const std::string& first, const std::string& second, bool withQuestion) {
        const int ids[] = {901, 902, 903};
        const std::string texts[] = {"Which road?", first, second};
        // Without the question the loop starts at 1, so event 901 is never created, yet its id is
        // still passed below. That is how the dialog comes to meet an id the battle lacks.
        for (int i = withQuestion ? 0 : 1; i < 3; ++i) {
            CBattleEventInfo* event = CBattleEventInfo::Create(*Battle(), ids[i]);
            event->SetText(texts[i]);
            // Both answers start disabled and the question does not. Picking an answer and
            // confirming is what enables it, which the tests read back from the battle.
            event->SetDisabled(i > 0);
        }
        // The order matters: the question's id first, then the answers in the order of their rows.
        for (int id : ids) CVarSet::AddInt(arguments, id);
    }
    // A missing element gives -1, which no expected width equals, so the check fails with a
    // message instead of reading through null.
    float Width(const std::string& path) const {
        const CElement* element = Find(path);
        return element != nullptr ? element->GetWidth() : -1.0f;
    }
};

TEST_F(ChoiceTest, TheRowsFitTheLongerAnswerWithinFourToSixHundred) {
    struct SRow {
        const char* name;
        std::string answer;
        float label;
    };
    // The label's width is held between 400 and 600, and the rest is built on it: the short
    // answers give a button of 490 and a form of 560, the wide one 690 and 760.
    const SRow rows[] = {{"short answers", "North", 400.0f},
                         {"one very wide answer", std::string(120, 'W'), 600.0f}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        CVarSet arguments;
        Ask(arguments, row.answer, "South", true);
        CSceneBase* choice = m_harness->Open(CSceneBattleChoice::kName, arguments);
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(Items("rpt_items"), 2);
        EXPECT_FLOAT_EQ(Width("lbl_option"), row.label);
        EXPECT_FLOAT_EQ(Width("btn_option"), row.label + 90.0f);
        EXPECT_FLOAT_EQ(Width("img_itembg"), row.label + 90.0f);
        EXPECT_FLOAT_EQ(choice->GetForm()->GetWidth(), row.label + 160.0f);
        // Nothing is picked when the dialog opens, so it cannot be confirmed yet.
        EXPECT_FALSE(Find("btn_ok")->IsEnabled());
    }
}

TEST_F(ChoiceTest, OkEnablesThePickedAnswerAndLetsTheControllerGoOn) {
    // Switched off first, so that finding it on after OK shows that the confirmation turned it on.
    m_controller->SetAutoSaveEnabled(false);
    CVarSet arguments;
    Ask(arguments, "North", "South", true);
    auto* choice = dynamic_cast<CSceneBattleChoice*>(m_harness->Open(CSceneBattleChoice::kName, arguments));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(Text("lbl_question"), "Which road?");
    auto* rows = dynamic_cast<CRepeater*>(Find("rpt_items"));
    ASSERT_NE(rows, nullptr);
    // Event 2 is the click. It is sent with the second row's own button because both rows hold an
    // element of that name; row 1 stands for event 903.
    choice->DispatchGuiEvent(2, rows->GetItem(1)->FindElement("btn_option"), 0);
    EXPECT_EQ(choice->GetSelected(), 903);
    EXPECT_TRUE(Find("btn_ok")->IsEnabled());
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    m_harness->Wait(0.2f);
    EXPECT_FALSE(IsOpen(CSceneBattleChoice::kName));
    // Only the picked answer is enabled; the other stays disabled, so the battle goes on along one
    // branch.
    EXPECT_FALSE(Battle()->GetEvent(903)->IsDisabled());
    EXPECT_TRUE(Battle()->GetEvent(902)->IsDisabled());
    EXPECT_TRUE(m_controller->IsAutoSaveEnabled());
    EXPECT_FALSE(m_controller->IsPaused());
}

// The battle's data names a question it lacks: the dialog still asks, with
// an empty question, and OK still lets the controller go on.
TEST_F(ChoiceTest, AMissingQuestionShowsEmptyAndOkStillSetsTheFlag) {
    m_controller->SetAutoSaveEnabled(false);
    CVarSet arguments;
    Ask(arguments, "North", "South", false);
    ASSERT_NE(m_harness->Open(CSceneBattleChoice::kName, arguments), nullptr);
    EXPECT_EQ(Text("lbl_question"), "");
    EXPECT_EQ(Items("rpt_items"), 2);
    auto* choice = dynamic_cast<CSceneBattleChoice*>(m_harness->Top());
    ASSERT_NE(choice, nullptr);
    // No answer is picked here, and OK is disabled until one is, so the click event goes straight
    // to the screen and not through a harness click.
    choice->DispatchGuiEvent(2, Find("btn_ok"), 0);
    EXPECT_TRUE(m_controller->IsAutoSaveEnabled());
}

TEST_F(BattleDialogsTest, AStoredDiplomacyPlanOutsideTheThreeShowsPlanZero) {
    // 3 and -1 lie just outside the valid plans 0 to 2 on either side and both fall back to 0; 2
    // is the highest valid plan and must be kept.
    for (int stored : {3, -1, 2}) {
        SCOPED_TRACE(stored);
        Restart();
        GetKernel()->GetSettings().SetInt("DiplomacyPlan", stored);
        auto* options = dynamic_cast<CSceneBattleAutoOption*>(m_harness->Open(CSceneBattleAutoOption::kName));
        ASSERT_NE(options, nullptr);
        const int shown = stored == 2 ? 2 : 0;
        EXPECT_EQ(options->GetDiplomacyPlan(), shown);
        // The check mark has to follow the corrected plan, not the stored number, so the button's
        // name is built from the plan shown.
        EXPECT_EQ(Image("btn_diplomacy_plan_" + std::to_string(shown) + "/img_check"), "ui_bg_tab_1_sel.png");
    }
}

TEST_F(BattleDialogsTest, ConfirmedOptionsReachThePlayersOwnPreferences) {
    // The AI driver keeps the plans the dialog writes to, so the result is read there and not from
    // the dialog, which is closed by then.
    auto* ai = dynamic_cast<CEntityAI*>(m_controller->GetAIDriver());
    ASSERT_NE(ai, nullptr);
    auto* options = dynamic_cast<CSceneBattleAutoOption*>(m_harness->Open(CSceneBattleAutoOption::kName));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(m_harness->Click("btn_res_plan_build"));
    m_harness->Wait(0.2f);
    // The build plan has index 1 and starts on, so one click turns it off in the dialog's own copy
    // and in the button's label.
    EXPECT_FALSE(options->GetPlan(1));
    ASSERT_NE(Find("btn_res_plan_build/lbl_switch_state"), nullptr);
    EXPECT_EQ(Find("btn_res_plan_build/lbl_switch_state")->GetText(),
              PublicMethod::Localise(GetKernel(), "off"));
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    m_harness->Wait(0.2f);
    EXPECT_FALSE(IsOpen(CSceneBattleAutoOption::kName));
    // Plan 1 was switched and plan 0 was not. Checking both shows that OK carries each value to
    // its own place.
    EXPECT_EQ(ai->GetAutoPlans()[1], 0);
    EXPECT_EQ(ai->GetAutoPlans()[0], 1);
}

TEST_F(BattleDialogsTest, TheReportListsFinishedConquestsNewestFirst) {
    // The kernel takes ownership of the entity, and the test goes on with the pointer AddEntity
    // returns. It is filled before the report opens.
    auto* conquest = dynamic_cast<CEntityConquest*>(
        GetKernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
    ASSERT_NE(conquest, nullptr);
    // Log 2 is unfinished and must be left out, so the list is expected to hold 3 and then 1.
    const struct {
        int id;
        bool finished;
        int grade;
        int score;
    } logs[] = {{1, true, 3, 900}, {2, false, 2, 500}, {3, true, 0, 100}};
    for (const auto& row : logs) {
        CEntityConquest::TLog log;
        log.set_id(row.id);
        log.set_finished(row.finished);
        log.set_grade(row.grade);
        log.set_score(row.score);
        conquest->SetLog(log);
    }
    auto* report = dynamic_cast<CSceneBattleReport*>(m_harness->Open(CSceneBattleReport::kName));
    ASSERT_NE(report, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(Find("rpt_report_items"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2);
    // A row's tag carries the id of its log, and the report's selection is given as that id too:
    // it opens on log 3, in the first row.
    EXPECT_EQ(rows->GetItem(0)->GetTag(), 3);
    EXPECT_EQ(rows->GetItem(1)->GetTag(), 1);
    EXPECT_EQ(report->GetSelected(), 3);
    EXPECT_TRUE(rows->GetItem(0)->FindElement("img_sel")->IsVisible());
    EXPECT_FALSE(rows->GetItem(1)->FindElement("img_sel")->IsVisible());
    // Grade 0: no picture, no score; a log without items is at round 0.
    const auto* newest = rows->GetItem(0);
    EXPECT_EQ(dynamic_cast<const CImage*>(newest->FindElement("img_score"))->GetSourceName(), "");
    EXPECT_EQ(dynamic_cast<const CLabel*>(newest->FindElement("lbl_score"))->GetStringValue(), "");
    EXPECT_EQ(dynamic_cast<const CLabel*>(newest->FindElement("lbl_round"))->GetStringValue(), "0");
    EXPECT_EQ(dynamic_cast<const CImage*>(rows->GetItem(1)->FindElement("img_score"))->GetSourceName(),
              "ui_battle_result_grade_3.png");
    // Moving the selection must clear the mark on the old row as well as set it on the new one.
    report->Select(1);
    EXPECT_FALSE(rows->GetItem(0)->FindElement("img_sel")->IsVisible());
    EXPECT_TRUE(rows->GetItem(1)->FindElement("img_sel")->IsVisible());
}

TEST_F(BattleDialogsTest, TheRogueReportAddsARowPerLogAndSumsUpTheLast) {
    auto* rogue = dynamic_cast<CEntityRogue*>(
        GetKernel()->AddEntity(CEntityRogue::kName, std::make_unique<CEntityRogue>()));
    ASSERT_NE(rogue, nullptr);
    for (int i = 1; i <= 3; ++i) {
        CEntityRogue::TLog log;
        // The values grow with i so the logs can be told apart: the first has round 10 and score
        // 100, the third round 30 and score 300. Only the first is a win, at stage 3.
        log.set_victory(i == 1);
        log.set_stageid(i == 1 ? 3 : 0);
        log.set_round(i * 10);
        log.set_score(i * 100);
        rogue->AddLog(log);
    }
    ASSERT_NE(m_harness->Open(CSceneBattleReportRogue::kName), nullptr);
    EXPECT_EQ(Items("rpt_report_items"), 3);
    // The last of the list is the oldest: the won run of stage 3.
    EXPECT_EQ(Text("lbl_round"), "10");
    EXPECT_EQ(Text("lbl_score"), "100");
    EXPECT_EQ(Text("lbl_stage_name"), PublicMethod::Localise(GetKernel(), "stage_name_3"));
    // 100 reaches the first grade row.
    EXPECT_EQ(Image("img_grade"), "ui_battle_result_grade_1.png");
    EXPECT_NE(SkeletonOf("skel_anim").find("effect_ui13"), std::string::npos);
}

TEST_F(BattleDialogsTest, TheFieldsSoldiersFaceEachOtherAndKeepTheirOwnSkin) {
    ASSERT_NE(m_harness->Open(CSceneBattleField::kName), nullptr);
    // The soldiers may not be ready when Open returns, so the test steps up to 120 times until the
    // first mirrored one has its drawable and its negative scale. The checks below rely on that.
    ASSERT_TRUE(m_harness->StepUntil(
        [this] {
            const auto* right = dynamic_cast<const CSkeletonAnimation*>(Find("skam_30"));
            return right != nullptr && right->GetDrawable() != nullptr && right->GetAniScaleX() < 0.0f;
        },
        120));
    // Soldiers 29 and 30 stand on either side of the change in facing, so an off-by-one in the
    // split shows up here.
    const struct {
        const char* name;
        bool mirrored;
    } rows[] = {{"skam_0", false}, {"skam_29", false}, {"skam_30", true}, {"skam_32", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto* soldier = dynamic_cast<const CSkeletonAnimation*>(Find(row.name));
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->GetAniScaleX() < 0.0f, row.mirrored);
    }
    EXPECT_EQ(dynamic_cast<const CSkeletonAnimation*>(Find("skam_29"))->GetSkinName(), "Night");
}

// The tutorial's talk offers to leave the battle, or, while a guide runs, to skip it.
TEST_F(BattleDialogsTest, TheTutorialTalkOffersToLeaveOrSkipTheGuide) {
    struct SRow {
        const char* name;
        bool guide;
        const char* button;
    };
    const SRow rows[] = {{"tutorial stage", false, "btn_exit_guide"},
                         {"a guide runs", true, "btn_skip_guide"}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        Battle()->SetRefStageId(CSceneBattleTalk::kTutorialStage);
        auto* guide = dynamic_cast<CGuideSystem*>(GetKernel()->GetGuideSystem());
        ASSERT_NE(guide, nullptr);
        // This flag alone decides which of the two buttons is shown; the stage is the tutorial's
        // in both rows.
        guide->SetTutorialMode(row.guide);
        CVarSet arguments;
        TalkArguments(arguments, 1, true);
        ASSERT_NE(m_harness->Open(CSceneBattleTalk::kName, arguments), nullptr);
        EXPECT_EQ(Visible("btn_exit_guide"), !row.guide);
        EXPECT_EQ(Visible("btn_skip_guide"), row.guide);
        m_harness->Raise(2, row.button);
        m_harness->Step();
        // Both buttons ask before they act, so nothing is skipped or left until the confirmation's
        // own button is raised.
        ASSERT_TRUE(IsOpen("SceneConfirm"));
        // The guide's shade holds the touches; the button's click as the GUI raises it.
        m_harness->Raise(2, "btn_apply");
        m_harness->Wait(0.3f);
        if (row.guide) {
            // Skipping lifts the guide's shade, stops the movie exactly once and closes the talk,
            // while leaving in the other row goes through a scene change.
            EXPECT_FALSE(guide->IsShading());
            EXPECT_EQ(m_harness->GetMovie().stops, 1);
            EXPECT_FALSE(IsOpen(CSceneBattleTalk::kName));
        } else {
            // The tutorial stage is not a stage of the tables: back to the main screen.
            EXPECT_EQ(Manager()->GetChangeTarget(), "SceneMain");
        }
    }
}

// Conquest challenge options: a row per option that scores, the sum over all.
TEST_F(BattleDialogsTest, TheRoundNoticeListsTheScoringChallengeOptions) {
    SChallConquestBuffSetting scoring;
    scoring.Id = 71;
    scoring.Score = 30;
    scoring.BGLevel = 2;
    scoring.Icon = "ui_ico_coin";
    SChallConquestBuffSetting free;
    free.Id = 72;
    // A score of 0 keeps the option out of the list and adds nothing to the sum.
    free.Score = 0;
    SChallConquestBuffSetting second;
    second.Id = 73;
    second.Score = 12;
    Battle()->SetGameMode(1);
    // The null entry must be passed over too, so four entries give two rows.
    Battle()->SetChallengeOptions({&scoring, &free, nullptr, &second});
    ASSERT_NE(m_harness->Open(CSceneBattleRound::kName), nullptr);
    EXPECT_TRUE(Visible("group_condition_conquest"));
    EXPECT_FALSE(Visible("group_condition_campaign"));
    EXPECT_TRUE(Visible("group_challenge"));
    EXPECT_FALSE(Visible("group_normal"));
    EXPECT_TRUE(Visible("btn_conquest_victory_tips"));
    // 30 + 0 + 12 = 42. The number is searched for within the label, which may carry other text
    // around it.
    EXPECT_NE(Text("group_challenge/lbl_score").find("42"), std::string::npos);
    auto* rows = dynamic_cast<CRepeater*>(Find("rpt_items"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(rows->GetItem(0)->FindElement("btn_challenge_item")->GetTag(), 71);
    // The background level picks the picture by number: level 2 shows the second and hides the
    // first.
    EXPECT_TRUE(rows->GetItem(0)->FindElement("img_level_2")->IsVisible());
    EXPECT_FALSE(rows->GetItem(0)->FindElement("img_level_1")->IsVisible());
    EXPECT_EQ(dynamic_cast<const CImage*>(rows->GetItem(0)->FindElement("img_buff_icon"))->GetSourceName(),
              "ui_ico_coin.png");
    // The second row is option 73, not 72: the rows close up over the skipped entries.
    EXPECT_EQ(rows->GetItem(1)->FindElement("btn_challenge_item")->GetTag(), 73);
}

// Slid-in bars: taps wait for the first line; the same speaker is not drawn again.
TEST_F(BattleDialogsTest, TheBarsSlideInBeforeTheFirstLineAndTheSpeakerStays) {
    CVarSet arguments;
    // Both lines have the same general on the same side, unlike those of TalkArguments, because
    // this test needs a speaker that does not change.
    for (int i = 0; i < 2; ++i) {
        CVarSet::AddString(arguments, "battle_talk_1");
        CVarSet::AddInt(arguments, 1001);
        CVarSet::AddBool(arguments, false);
    }
    CVarSet::AddBool(arguments, false);
    auto* talk = dynamic_cast<CSceneBattleTalk*>(m_harness->Open(CSceneBattleTalk::kName, arguments));
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->HasStarted());
    Tap(10.0f, 10.0f);
    // The early tap is swallowed: it neither completes nor advances anything. One line is queued
    // because the first has already been taken.
    EXPECT_EQ(talk->GetLinesLeft(), 1u);
    EXPECT_TRUE(IsOpen(CSceneBattleTalk::kName));
    m_harness->Wait(0.9f);
    ASSERT_TRUE(talk->HasStarted());
    EXPECT_TRUE(Visible("gbox_left/img_top_fill"));
    auto* name = dynamic_cast<CLabel*>(Find("gbox_left/lbl_general_name"));
    ASSERT_NE(name, nullptr);
    const std::string speaker = name->GetStringValue();
    EXPECT_FALSE(speaker.empty());
    // A mark left in the label: if the next line drew the speaker again, the name would overwrite
    // it.
    name->SetString("changed");
    Tap(10.0f, 10.0f);
    Tap(10.0f, 10.0f);
    EXPECT_EQ(talk->GetLinesLeft(), 0u);
    EXPECT_EQ(name->GetStringValue(), "changed");
    // The end: the bars slide out, then the screen goes.
    Tap(10.0f, 10.0f);
    Tap(10.0f, 10.0f);
    // The first of the two taps completes the second line and the next ends the talk. The wait
    // then lets the bars slide out, after which the controller must be running again.
    m_harness->Wait(0.6f);
    EXPECT_FALSE(IsOpen(CSceneBattleTalk::kName));
    EXPECT_FALSE(m_controller->IsPaused());
}

TEST_F(BattleDialogsTest, AConfirmedBoxOfAnotherIdLeavesThePauseMenuAlone) {
    auto* pause = m_harness->Open(CSceneBattlePause::kName);
    ASSERT_NE(pause, nullptr);
    // The id of the answered box travels beside the event as a kernel property, so it must be set
    // before the event is sent. 16 is neither of the numbered questions, 33 and 36, that the menu
    // raises above.
    GetKernel()->SetIntProperty("MsgBoxId", 16, true);
    // The event must still return true, although the menu stays open and no scene change is asked
    // for.
    EXPECT_TRUE(pause->DispatchGuiEvent(15, nullptr, 10000));
    m_harness->Step();
    EXPECT_TRUE(IsOpen(CSceneBattlePause::kName));
    EXPECT_TRUE(Manager()->GetChangeTarget().empty());
}

}  // namespace
