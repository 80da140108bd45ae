/*
 * Drives the victory and failure screens of the campaign, arena, rogue and conquest modes over a
 * running battle and checks what they show and where they lead. A test sets up the battle first
 * (mode, score, round, goals or log), then opens a screen, because the screen takes its content
 * from that state. Victory screens are busy until their title has loaded and half a second has
 * passed, so most tests wait for idle before they read or click. Leaving is judged by the scene
 * manager's change target and arguments. Tests that walk a table call Restart for each row, so
 * that no state passes from one row to the next.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "battle/CSceneBattleFailure.h"
#include "battle/CSceneBattleFailureConquest.h"
#include "battle/CSceneBattleVictory.h"
#include "battle/CSceneBattleVictoryConquest.h"
#include "battle/CSceneBattleVictoryRogue.h"
#include "battle_screens/BattleScreenFixture.h"
#include "builders/BuilderTools.h"
#include "builders/GoalBuilders.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "profile/CEntityConquest.h"
#include "widgets/CScrollViewer.h"

namespace {

constexpr int kArenaMode = 6;
constexpr int kRogueMode = 4;
// The campaign has no constant here: the tables write its mode as 0.
constexpr int kConquestMode = 1;

class ResultScreensTest : public BattleScreenTest {
protected:
    // Gives null when the screen is not open or is of another type. The rogue and conquest screens
    // are reached through the same base class by passing their names.
    CSceneBattleVictory* Victory(const std::string& name = CSceneBattleVictory::kName) const {
        return dynamic_cast<CSceneBattleVictory*>(Manager()->FindScene(name));
    }
    // Until the reward has been shown (the title loaded and 0.5 s passed).
    bool WaitUntilIdle(const std::string& name = CSceneBattleVictory::kName) {
        // The screen is looked up again at each step instead of being held, so one that closes
        // meanwhile counts as not idle and the wait ends in false.
        return m_harness->StepUntil(
            [this, name] { return Victory(name) != nullptr && !Victory(name)->IsBusy(); });
    }
    // A missing uniform gives -1, outside the tint's range of 0 to 1, so it cannot pass for a real
    // value.
    float Adjust() const {
        const knGlobalUniform* value = knGlobalUniforms::GetInstance().Find("u_adjust");
        return value != nullptr ? value->values[0] : -1.0f;
    }
};

// The controller's own end of the battle opens our screens, and "btn_close"
// leaves for the screen the controller's ExitBattle names.
TEST_F(ResultScreensTest, TheControllersEndOfBattleOpensTheResultAndItsCloseLeaves) {
    struct SRow {
        int status;
        const char* screen;
        const char* leavesFor;
        int stageArgument;
    };
    // Stage 1 of the demo: won goes on to stage 2, lost back to stage 1.
    const SRow rows[] = {
        {CBattleGameController::kStatusVictory, "SceneBattleVictory", "SceneCampaignMain", 2},
        {CBattleGameController::kStatusFailure, "SceneBattleFailure", "SceneCampaignMain", 1}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.screen);
        // Battle() and m_controller are read again after this, as the restart puts a new battle in
        // place of the finished one.
        Restart();
        Battle()->SetStatus(row.status);
        ASSERT_TRUE(m_harness->StepUntil([&] { return IsOpen(row.screen); }, 300));
        m_harness->Step();
        CSceneBase* top = m_harness->Top();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetName(), row.screen);
        EXPECT_TRUE(row.status == CBattleGameController::kStatusVictory
                        ? dynamic_cast<CSceneBattleVictory*>(top) != nullptr
                        : dynamic_cast<CSceneBattleFailure*>(top) != nullptr);
        EXPECT_TRUE(m_controller->IsPaused());
        // One second outlasts the half second in which a victory screen ignores its buttons.
        m_harness->Wait(1.0f);
        ASSERT_TRUE(m_harness->Click("btn_close"));
        EXPECT_EQ(Manager()->GetChangeTarget(), row.leavesFor);
        // The stage screen's (0, stage id).
        ASSERT_EQ(Manager()->GetChangeArguments().GetCount(), 2);
        EXPECT_EQ(Manager()->GetChangeArguments().GetInt(0), 0);
        EXPECT_EQ(Manager()->GetChangeArguments().GetInt(1), row.stageArgument);
    }
}

TEST_F(ResultScreensTest, TheArenaEndShowsTheFinishWithScoreAndArenaButtonsOnly) {
    Battle()->SetGameMode(kArenaMode);
    Battle()->SetScore(321);
    SBag bag;
    // The bag is not empty, so the zero reward rows checked below come from the arena mode and not
    // from a lack of items.
    bag.AddByType(1001, 3);
    ASSERT_NE(OpenResult(CSceneBattleVictory::kName, bag), nullptr);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Image("img_victory_title"), "ui_rst_finish.png");
    EXPECT_TRUE(Visible("gbox_arena_btns"));
    EXPECT_TRUE(Visible("gbox_arena_score"));
    // Searched for as a part, since the label may hold other text around the number.
    EXPECT_NE(Text("lbl_arena_score").find("321"), std::string::npos);
    EXPECT_FALSE(Visible("btn_close"));
    EXPECT_FALSE(Visible("group_goal"));
    EXPECT_EQ(Items("rpt_goal"), 0);
    EXPECT_EQ(Items("rpt_get_items"), 0);
    EXPECT_FALSE(Visible("lbl_quit"));
    EXPECT_NE(SkeletonOf("skel_anim").find("effect_ui30"), std::string::npos);
}

TEST_F(ResultScreensTest, TheTitleSkeletonFollowsModeAndGoals) {
    struct SRow {
        const char* name;
        const char* screen;
        int mode;
        bool allGoalsDone;
        const char* effect;
    };
    const SRow rows[] = {
        {"campaign", CSceneBattleVictory::kName, 0, false, "effect_ui13"},
        {"arena", CSceneBattleVictory::kName, kArenaMode, false, "effect_ui30"},
        {"rogue, goals open", CSceneBattleVictoryRogue::kRogueName, kRogueMode, false, "effect_ui30"},
        {"rogue, goals done", CSceneBattleVictoryRogue::kRogueName, kRogueMode, true, "effect_ui13"},
        {"conquest", CSceneBattleVictoryConquest::kConquestName, kConquestMode, false, "effect_ui13"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        Battle()->SetGameMode(row.mode);
        std::vector<CBattleGoalInfo*> goals;
        Battle()->GetGoals(goals);
        // Goals are set both ways, finished or open, so the outcome does not depend on how the
        // stage begins. The assert after it confirms that the battle agrees before the screen is
        // opened.
        for (CBattleGoalInfo* goal : goals) goal->SetFinished(row.allGoalsDone);
        ASSERT_EQ(Battle()->AreAllGoalsDone(), row.allGoalsDone);
        ASSERT_NE(OpenResult(row.screen, SBag(), 0), nullptr);
        // The skeleton's description is searched for the effect name. For the rogue mode the goals
        // decide: open gives effect_ui30, done gives effect_ui13.
        EXPECT_NE(SkeletonOf("skel_anim").find(row.effect), std::string::npos) << SkeletonOf("skel_anim");
    }
}

TEST_F(ResultScreensTest, ButtonsWaitHalfASecondFromTheTitlesLoad) {
    SBag bag;
    ASSERT_NE(OpenResult(CSceneBattleVictory::kName, bag), nullptr);
    ASSERT_TRUE(Victory()->IsBusy());
    EXPECT_FALSE(Visible("gbox_content"));
    // The event is raised directly while the content is still hidden, so the empty target below
    // shows that the screen itself turns it away.
    m_harness->Raise(2, "btn_close");
    m_harness->Step();
    EXPECT_TRUE(Manager()->GetChangeTarget().empty());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(Visible("gbox_content"));
    EXPECT_TRUE(Visible("lbl_quit"));
    // The same button now leaves, which shows that the earlier refusal came from the timing and
    // not from the button.
    ASSERT_TRUE(m_harness->Click("btn_close"));
    EXPECT_EQ(Manager()->GetChangeTarget(), "SceneCampaignMain");
}

TEST_F(ResultScreensTest, TheTitleLoopsWaitOnceCastHasRun) {
    ASSERT_NE(OpenResult(CSceneBattleVictory::kName, SBag()), nullptr);
    ASSERT_TRUE(WaitUntilIdle());
    // Idle comes half a second after the title's load, which may be before its first animation
    // ends; the extra second lets the looping one take over.
    m_harness->Wait(1.0f);
    const auto* title = dynamic_cast<const CSkeletonAnimation*>(Find("skel_anim"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsLoop());
}

TEST_F(ResultScreensTest, ARewardWiderThanTheStripScrollsWithTheRightArrowUntilItsEnd) {
    SBag bag;
    // Eight entries of one type with amounts 1 to 8 stay eight separate rows, enough to overflow
    // the strip of 900.
    for (int i = 1; i <= 8; ++i) bag.AddByType(1001, i);
    ASSERT_NE(OpenResult(CSceneBattleVictory::kName, bag), nullptr);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(Items("rpt_get_items"), 8);
    auto* strip = dynamic_cast<CScrollViewer*>(Find("sclv_reward"));
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->GetWidth(), 900.0f);
    // The arrows are read after a step here and again after the scroll, so that the screen has had
    // a chance to bring them up to date.
    m_harness->Step();
    EXPECT_TRUE(Visible("img_arrow_right"));
    EXPECT_FALSE(Visible("img_arrow_left"));
    strip->ScrollToEnd(0, true);
    m_harness->Step();
    EXPECT_FALSE(Visible("img_arrow_right"));
    EXPECT_TRUE(Visible("img_arrow_left"));
}

// Quitting midway: the log's line, the conquest ended and its save gone.
TEST_F(ResultScreensTest, QuittingTheConquestMidwayLogsItAndRemovesItsSave) {
    Battle()->SetGameMode(kConquestMode);
    // A stage that keeps a save (the first ten do not).
    Battle()->SetRefStageId(500);
    // The entity is moved into the kernel, which owns it from here on; conquest is a borrowed
    // pointer for setting the log and reading it back.
    auto* conquest = dynamic_cast<CEntityConquest*>(
        GetKernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
    ASSERT_NE(conquest, nullptr);
    CEntityConquest::TLog log;
    log.set_id(7);
    conquest->SetLog(log);
    // Log 7 has to be both stored and current: quitting writes its line to the current log.
    conquest->SetCurrentLogId(7);
    // The name is built from mode and stage id, so both are set before this. An empty name would
    // mean that the stage keeps no save.
    const std::string save =
        CBattleGameController::GetBattleSaveFileName(kConquestMode, Battle()->GetRefStageId());
    ASSERT_FALSE(save.empty());
    ASSERT_TRUE(m_controller->AutoSave(false));
    // The save has to be on disk first, or its absence after quitting would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(m_folder.File(save)));
    ASSERT_NE(OpenResult(CSceneBattleVictoryConquest::kConquestName, SBag(),
                         CSceneBattleVictoryConquest::kMidwayResult),
              nullptr);
    ASSERT_TRUE(WaitUntilIdle(CSceneBattleVictoryConquest::kConquestName));
    ASSERT_TRUE(m_harness->Click("btn_quit"));
    EXPECT_EQ(Battle()->GetStatus(), CBattleGameController::kStatusEnded);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File(save)));
    // The log was stored without items, so a count of one shows that quitting added a single line.
    ASSERT_EQ(conquest->GetLog(7)->items_size(), 1);
    EXPECT_EQ(conquest->GetLog(7)->items(0).behaviortype(), 41);
    EXPECT_EQ(conquest->GetLog(7)->items(0).behaviorargs(0), Battle()->GetPlayerFaction()->GetCountryId());
    // Stage 500 is in no table: back to the main screen.
    EXPECT_EQ(Manager()->GetChangeTarget(), "SceneMain");
}

TEST_F(ResultScreensTest, ConquestMidwayContinueResumesAndQuitEndsTheConquest) {
    struct SRow {
        const char* button;
        int status;
        bool leaves;
    };
    const SRow rows[] = {{"btn_continue", CBattleGameController::kStatusPlaying, false},
                         {"btn_quit", CBattleGameController::kStatusEnded, true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.button);
        Restart();
        Battle()->SetGameMode(kConquestMode);
        // The midway result is asked for by the last argument; it selects the group with the
        // continue and quit buttons instead of the final one.
        ASSERT_NE(OpenResult(CSceneBattleVictoryConquest::kConquestName, SBag(),
                             CSceneBattleVictoryConquest::kMidwayResult),
                  nullptr);
        ASSERT_TRUE(WaitUntilIdle(CSceneBattleVictoryConquest::kConquestName));
        EXPECT_TRUE(Visible("group_result_midway"));
        EXPECT_FALSE(Visible("group_result_final"));
        // The battle stands still while the choice is open, which gives the later check for
        // continue its meaning: that button has to lift the pause.
        EXPECT_TRUE(m_controller->IsPaused());
        ASSERT_TRUE(m_harness->Click(row.button));
        m_harness->Step();
        EXPECT_EQ(Battle()->GetStatus(), row.status);
        // Continue leaves the target empty and closes the screen, while quit names a target; the
        // negation covers both rows.
        EXPECT_EQ(Manager()->GetChangeTarget().empty(), !row.leaves);
        if (!row.leaves) {
            EXPECT_FALSE(IsOpen(CSceneBattleVictoryConquest::kConquestName));
            EXPECT_FALSE(m_controller->IsPaused());
        }
    }
}

TEST_F(ResultScreensTest, FailureReasonsPutTheRoundLimitFirstThenTheFallThenTheGoals) {
    struct SRow {
        const char* name;
        bool outOfRounds;
        bool playerBeaten;
    };
    const SRow rows[] = {{"out of rounds, also beaten", true, true},
                         {"beaten", false, true},
                         {"alive, rounds left", false, false}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Reaching the last round is enough to count as out of rounds: the current round is set
        // equal to the maximum, not past it.
        if (row.outOfRounds) Battle()->SetCurrentRound(Battle()->GetMaxRound());
        if (row.playerBeaten) Battle()->GetPlayerFaction()->MarkFailed();
        ASSERT_NE(OpenResult(CSceneBattleFailure::kName, SBag()), nullptr);
        std::vector<CBattleGoalInfo*> failures;
        Battle()->GetFailureGoals(&failures);
        // The third row needs at least one failure goal, both to have rows to count and because
        // failures[0] is read below.
        ASSERT_FALSE(failures.empty());
        auto* rowsOf = dynamic_cast<CRepeater*>(Find("rpt_goal"));
        ASSERT_NE(rowsOf, nullptr);
        if (row.outOfRounds || row.playerBeaten) {
            // Running out of rounds or being beaten replaces the goal list by a single reason.
            ASSERT_EQ(rowsOf->GetItemCount(), 1);
            const auto* label = dynamic_cast<CLabel*>(rowsOf->GetItem(0)->FindElement("lbl_str"));
            // The first row sets both conditions and expects the round text, which fixes the order
            // of precedence.
            const char* expected = row.outOfRounds ? "goal_failed_by_round" : "goal_failed_by_player";
            EXPECT_EQ(label->GetStringValue(), PublicMethod::Localise(GetKernel(), expected));
        } else {
            ASSERT_EQ(rowsOf->GetItemCount(), static_cast<int>(failures.size()));
            const auto* label = dynamic_cast<CLabel*>(rowsOf->GetItem(0)->FindElement("lbl_str"));
            // A met failure condition shows red, an unmet one green.
            EXPECT_EQ(label->GetStringValue(),
                      PublicMethod::GetGoalRowText(*failures[0], "[#A9210C#", "[#148E0F#"));
        }
    }
}

TEST_F(ResultScreensTest, TheSepiaTintFadesInOverOneSecondAndGoesWithTheScreen) {
    // Opened without any step in between, so the tint can be read at its starting value of 0.
    ASSERT_NE(Manager()->OpenScene(CSceneBattleFailure::kName, CVarSet()), nullptr);
    CEffectSystem* effects = GetKernel()->GetEffectSystem();
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->IsEffectEnabled("effect_sepia"));
    EXPECT_FLOAT_EQ(Adjust(), 0.0f);
    m_harness->Wait(0.5f);
    EXPECT_NEAR(Adjust(), 0.5f, 0.1f);
    // 0.5 s and 0.6 s make 1.1 s, past the end of the fade, so the value has to stop at exactly 1
    // and not run on to 1.1.
    m_harness->Wait(0.6f);
    EXPECT_FLOAT_EQ(Adjust(), 1.0f);
    Manager()->CloseScene(CSceneBattleFailure::kName);
    // The screen needs a moment to close; the tint and the pause are checked after it has gone.
    m_harness->Wait(0.3f);
    EXPECT_FALSE(IsOpen(CSceneBattleFailure::kName));
    EXPECT_FALSE(effects->IsEffectEnabled("effect_sepia"));
    EXPECT_FALSE(m_controller->IsPaused());
}

TEST_F(ResultScreensTest, RetryRestartsAtOnceEvenDuringTheTitle) {
    ASSERT_NE(OpenResult(CSceneBattleFailure::kName, SBag()), nullptr);
    // No wait comes before this: retry on the failure screen is not held back as the close button
    // of the victory screen is. It leads to the battle scene itself.
    m_harness->Raise(2, "btn_retry");
    m_harness->Step();
    EXPECT_EQ(Manager()->GetChangeTarget(), "SceneBattleGame");
}

}  // namespace

namespace {

// A result screen whose form is missing leaves with its result instead of
// leaving the player on a paused battle under no screen.
TEST_F(ResultScreensTest, AResultScreenWithoutItsFormLeavesWithItsResult) {
    struct SRow {
        const char* screen;
        const char* leavesFor;
        int argument;
    };
    // Won campaign and conquest screens lead on to stage 2, lost ones back to stage 1; the rogue
    // screen passes a single 1.
    const SRow rows[] = {
        {CSceneBattleVictory::kName, "SceneCampaignMain", 2},
        {CSceneBattleVictoryConquest::kConquestName, "SceneCampaignMain", 2},
        {CSceneBattleVictoryRogue::kRogueName, "SceneRogue", 1},
        {CSceneBattleFailure::kName, "SceneCampaignMain", 1},
        {CSceneBattleFailureConquest::kName, "SceneCampaignMain", 1},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.screen);
        Restart();
        // The layouts without the result screens' file.
        CGuiManager* gui = CGuiManager::PeekInstance();
        ASSERT_NE(gui, nullptr);
        // The new file list takes effect with LoadLayouts, so both calls come before the screen is
        // opened.
        gui->SetLayoutFiles({"layout.xml"});
        gui->LoadLayouts();
        // Opening still returns a screen although it has no form; the change of scene is already
        // requested when the call is back.
        ASSERT_NE(OpenResult(row.screen, SBag()), nullptr);
        EXPECT_EQ(Manager()->GetChangeTarget(), row.leavesFor);
        // The campaign's stage screen takes (0, stage id), the others their one argument.
        const CVarSet& arguments = Manager()->GetChangeArguments();
        // Made into a string because comparing two char pointers would compare addresses, not
        // text.
        const bool campaign = std::string(row.leavesFor) == "SceneCampaignMain";
        ASSERT_EQ(arguments.GetCount(), campaign ? 2 : 1);
        if (campaign) {
            EXPECT_EQ(arguments.GetInt(0), 0);
        }
        // The last argument is the one to compare in both shapes: index 1 of two for the campaign,
        // index 0 of one for the rogue mode.
        EXPECT_EQ(arguments.GetInt(arguments.GetCount() - 1), row.argument);
    }
}

}  // namespace

namespace {

// A title whose skeleton does not load: the reward and the content at once.
TEST_F(ResultScreensTest, WithoutATitleSkeletonTheContentComesAtOnce) {
    CDataSystem* data = GetKernel()->GetDataSystem();
    ASSERT_NE(data, nullptr);
    const std::string settings =
        R"(<skeletons><skeleton name="effect_ui13" skel="no_such_file" atlas="no_such_file"/></skeletons>)";
    // One char more than the text, for the terminating zero that std::copy does not write. The
    // loader receives ownership of the buffer.
    auto text = std::make_unique<char[]>(settings.size() + 1);
    std::copy(settings.begin(), settings.end(), text.get());
    text[settings.size()] = '\0';
    // Cleared first so that no earlier entry can supply effect_ui13, the campaign title's
    // skeleton; the entry loaded next names files that do not exist.
    data->ClearSkeletonSettings();
    data->LoadSkeletonSettings(std::move(text));
    ASSERT_NE(OpenResult(CSceneBattleVictory::kName, SBag()), nullptr);
    // One step and no wait for idle: with a title the screen would still be busy here for half a
    // second.
    m_harness->Step();
    EXPECT_FALSE(Victory()->IsBusy());
    EXPECT_TRUE(Visible("gbox_content"));
    EXPECT_TRUE(Visible("lbl_quit"));
}

}  // namespace

namespace {

// Each failure screen sounds the defeat once: the plain one on entry, the
// conquest's at the end of its title callback.
TEST_F(ResultScreensTest, EachFailureScreenSoundsTheDefeatOnce) {
    for (const char* screen : {CSceneBattleFailure::kName, CSceneBattleFailureConquest::kName}) {
        SCOPED_TRACE(screen);
        Restart();
        // Cleared after the restart, so that sounds from starting the battle are not counted.
        m_harness->ClearSounds();
        ASSERT_NE(Manager()->OpenScene(screen, CVarSet()), nullptr);
        // Long enough for the conquest screen's title callback to run, and for a second, unwanted
        // sound to be heard.
        m_harness->Wait(0.8f);
        int heard = 0;
        // Each match adds 1, so a defeat played twice gives 2 and fails just as silence does.
        for (const std::string& sound : m_harness->GetSounds())
            heard += sound.find("defeat.wav") != std::string::npos;
        EXPECT_EQ(heard, 1);
    }
}

}  // namespace

namespace {

// The rogue result: counts, the grade of the highest row the score reaches
// (unchanged below every row), and the buttons moved down under a reward.
TEST_F(ResultScreensTest, TheRogueResultGradesTheScoreAndMakesRoomForTheReward) {
    struct SRow {
        int score;
        const char* grade;
        bool reward;
    };
    // A score of 50 is below every grade row, so the image keeps its placeholder dot; 450 reaches
    // the row of grade 2. The second row also carries a reward.
    const SRow rows[] = {{50, "ui_ico_title_dot.png", false}, {450, "ui_battle_result_grade_2.png", true}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.score);
        Restart();
        Battle()->SetGameMode(kRogueMode);
        Battle()->SetScore(row.score);
        Battle()->SetCurrentRound(7);
        SBag bag;
        if (row.reward) bag.AddByType(1001, 2);
        ASSERT_NE(OpenResult(CSceneBattleVictoryRogue::kRogueName, bag), nullptr);
        EXPECT_EQ(Image("img_grade"), row.grade);
        EXPECT_EQ(Text("lbl_score"), std::to_string(row.score));
        EXPECT_EQ(Text("lbl_round"), "7");
        const CElement* buttons = Find("gbox_btns");
        ASSERT_NE(buttons, nullptr);
        // Compares two truths: the top margin is 640 with a reward and has to be something else
        // without one.
        EXPECT_EQ(buttons->GetMargin().top == 640.0f, row.reward);
    }
}

// A result screen gone before its title has loaded: the title's callbacks touch nothing.
TEST_F(ResultScreensTest, AClosedResultScreenIgnoresItsTitlesCallbacks) {
    ASSERT_NE(Manager()->OpenScene(CSceneBattleVictory::kName, CVarSet()), nullptr);
    // Removed with no step after opening, so the title cannot have finished; the second that
    // follows gives late callbacks time to arrive. An empty target shows that none of them left
    // the battle.
    Manager()->RemoveScene(CSceneBattleVictory::kName);
    m_harness->Wait(1.0f);
    EXPECT_FALSE(IsOpen(CSceneBattleVictory::kName));
    EXPECT_TRUE(Manager()->GetChangeTarget().empty());
}

}  // namespace

namespace {

// The final conquest result: the current log's score and grade when it is
// the stage's conquest, else 0 and grade 1; the challenge score when any.
TEST_F(ResultScreensTest, TheFinalConquestResultShowsItsLogsScoreAndGrade) {
    struct SRow {
        const char* name;
        int logConquest;
        const char* score;
        const char* grade;
    };
    // The demo stage plays conquest 0.
    const SRow rows[] = {{"the stage's log", 0, "777", "ui_battle_result_grade_4.png"},
                         {"another conquest's log", 9, "0", "ui_battle_result_grade_1.png"}};
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        Battle()->SetGameMode(kConquestMode);
        Battle()->SetCurrentRound(12);
        auto* conquest = dynamic_cast<CEntityConquest*>(
            GetKernel()->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
        ASSERT_NE(conquest, nullptr);
        CEntityConquest::TLog log;
        log.set_id(4);
        log.set_conquestid(row.logConquest);
        log.set_score(777);
        log.set_grade(4);
        conquest->SetLog(log);
        conquest->SetCurrentLogId(4);
        // The battle is given this object's address, so it has to stay alive while the screen is
        // opened and read.
        SChallConquestBuffSetting option;
        option.Score = 25;
        Battle()->SetChallengeOptions({&option});
        ASSERT_NE(OpenResult(CSceneBattleVictoryConquest::kConquestName, SBag(),
                             CSceneBattleVictoryConquest::kFinalResult),
                  nullptr);
        EXPECT_TRUE(Visible("group_result_final"));
        EXPECT_FALSE(Visible("group_result_midway"));
        // The path limits the search to the final group, so a label of the same name elsewhere on
        // the screen is not read by mistake.
        EXPECT_EQ(Text("group_result_final/lbl_score"), row.score);
        EXPECT_EQ(Image("group_result_final/img_grade"), row.grade);
        EXPECT_EQ(Text("group_result_final/lbl_round"), "12");
        EXPECT_NE(Text("group_result_final/lbl_chall_score").find("25"), std::string::npos);
    }
}

}  // namespace
