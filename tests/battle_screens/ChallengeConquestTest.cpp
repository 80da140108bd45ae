/*
 * Checks the challenge options of a conquest twice over: first the bare toggle rule on plain data,
 * then the same rule through the real dialogs of a loaded battle. The battle tests share a start
 * that loads the stage and taps an area to bring up the faction choice, and each goes on from that
 * choice's buttons. One follows the options from their defaults through scoring and clearing to
 * the battle that receives them. The others cover the paid erasing of a recorded score and the
 * ladder screen. The start must come first in each of these tests, since it creates the harness
 * and sets the HUD that they use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegisterEntityCreators.h"
#include "ScreenCheck.h"
#include "battle_screens/BattleStrategyFixture.h"
#include "conquest/CSceneChallConquestBuffSelect.h"
#include "conquest/CSceneChallConquestTotalReward.h"
#include "corps/CCorps.h"
#include "data/ConquestTables.h"
#include "model/faction/CBattleFactionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "support/SkipOrFail.h"

namespace {

using TSelection = CSceneChallConquestBuffSelect::TSelection;

// The option toggle's rules on a group with a default (1) and without (2).
TEST(ChallengeOptionRules, AGroupsChosenOptionAgainRestoresItsDefaultOrDropsTheGroup) {
    // Group 1 falls back to option 101 and group 2 has no entry, so choosing a chosen option again
    // can be tried on both kinds of group.
    const TSelection defaults = {{1, 101}};
    struct SCase {
        const char* what;
        TSelection before;
        int group;
        int option;
        int result;
        TSelection after;
    };
    // The result tells what happened: 0 a group was added, 1 its option was replaced, 2 the
    // default came back, 3 the group was removed. With {1: 102} chosen, toggling 102 again finds
    // 101 in the defaults and gives 2; toggling 201 again in group 2 finds no default and gives 3.
    const SCase cases[] = {
        {"a new group is selected", {{1, 101}}, 2, 201, 0, {{1, 101}, {2, 201}}},
        {"another option replaces", {{1, 102}}, 1, 103, 1, {{1, 103}}},
        {"the default replaced by an option", {{1, 101}}, 1, 102, 1, {{1, 102}}},
        {"the chosen one again restores the default", {{1, 102}}, 1, 102, 2, {{1, 101}}},
        {"without a default the group goes", {{1, 101}, {2, 201}}, 2, 201, 3, {{1, 101}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Toggle edits the selection in place, so it works on a copy and the table stays constant.
        TSelection selection = c.before;
        EXPECT_EQ(CSceneChallConquestBuffSelect::Toggle(selection, defaults, c.group, c.option), c.result);
        EXPECT_EQ(selection, c.after);
    }
}

// The border war's west takes the challenge: the faction choice offers it
// and the ladder, the options add up to the score that opens the start,
// and the start hands the chosen options to the battle with the side.
class ChallengeConquest : public BattleStrategyFixture {
protected:
    static constexpr const char* kBorderWar = "battle/battle6.btlx";
    static constexpr int kBorderWarStage = 7;

    // Loads the stage and leaves the faction choice open. The waits go in order: the HUD has to
    // exist before m_hud can be set, and the controller has to report its start before the map is
    // tapped.
    void StartChoice() {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        UseTableScreens(BattleScreenNames());
        // Registered by name apart from the battle's own screens; TearDown has to forget the same
        // two lists.
        UseTableScreens({CSceneChallConquestBuffSelect::kName, CSceneChallConquestTotalReward::kName});
        // The tracker is one instance for the whole process, so touches left by an earlier test
        // are dropped before this one taps.
        knTouchTracker::GetInstance().Clear();
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) {
                RegisterEntityCreators(factory);
                RegisterMapCreators(factory);
            },
            true);
        CVarSet arguments;
        CVarSet::AddString(arguments, kBorderWar);
        CVarSet::AddInt(arguments, kBorderWarStage);
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        // Controller() may still be null in the first frames, hence the check inside the
        // condition. Both waits give up after 600 steps and fail the test instead of hanging.
        ASSERT_TRUE(m_harness->StepUntil(
            [this] { return Controller() != nullptr && Controller()->IsStarted(); }, 600));
        Wait(1500);
        TapArea(101);
        Wait(500);
    }
    void TearDown() override {
        BattleStrategyFixture::TearDown();
        ForgetTableScreens(BattleScreenNames());
        ForgetTableScreens({CSceneChallConquestBuffSelect::kName, CSceneChallConquestTotalReward::kName});
    }
    // Null when the dialog is not open, so the tests use it both to reach the dialog and to prove
    // that it has closed.
    CSceneChallConquestBuffSelect* Options() const {
        return dynamic_cast<CSceneChallConquestBuffSelect*>(
            m_harness->GetManager()->FindScene(CSceneChallConquestBuffSelect::kName));
    }
    // False for a missing element as well as for a greyed one; only a true result proves that the
    // button is there.
    bool Enabled(const char* name) const {
        const CElement* element = m_harness->Find(name);
        return element != nullptr && element->IsEnabled();
    }
};

TEST_F(ChallengeConquest, TheOptionsAddUpAndTheStartTakesThemIntoTheBattle) {
    StartChoice();
    // Can only be asked after StartChoice, which creates the harness. The pictures and screen
    // checks below are what this test wants a device for.
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    ASSERT_TRUE(Visible("btn_chall_conquest_ok"));
    ASSERT_TRUE(Visible("btn_chall_total_score_reward"));
    // Faults of both screens are collected and reported together at the end, so a fault on the
    // first does not hide those on the second.
    std::vector<std::string> faults;
    for (const std::string& fault : CheckScreen(*m_harness, *m_hud)) faults.push_back("choice: " + fault);
    ASSERT_TRUE(Click("btn_chall_conquest_ok"));
    Wait(500);
    CSceneChallConquestBuffSelect* options = Options();
    ASSERT_NE(options, nullptr);
    // The defaults: group 1's Score-0 option; nothing scored, no start.
    EXPECT_EQ(options->GetSelection(), (TSelection{{1, 101}}));
    EXPECT_EQ(options->GetScore(), 0);
    EXPECT_FALSE(Enabled("btn_challenge"));
    ASSERT_TRUE(options->ToggleOption(102));
    ASSERT_TRUE(options->ToggleOption(201));
    // 102 has taken the place of 101 in group 1 and 201 has added group 2; together they score 50,
    // and a score above 0 enables the start.
    EXPECT_EQ(options->GetScore(), 50);
    EXPECT_TRUE(Enabled("btn_challenge"));
    // A replace keeps the old icon beside the new effect.
    ASSERT_TRUE(options->ToggleOption(103));
    // 103 replaces 102 within group 1 while 201 stays, so the total moves from 50 to 70: 103 is
    // worth 20 more than 102.
    EXPECT_EQ(options->GetScore(), 70);
    Wait(300);
    Shoot("challenge_options");
    for (const std::string& fault : CheckScreen(*m_harness, *options)) faults.push_back("options: " + fault);
    // The clear goes back to the defaults.
    ASSERT_TRUE(Click("btn_clear_select"));
    EXPECT_EQ(options->GetSelection(), (TSelection{{1, 101}}));
    // The clear removed group 2 altogether, so 202 enters as a new group beside the default 101.
    ASSERT_TRUE(options->ToggleOption(202));
    ASSERT_TRUE(Click("btn_challenge"));
    Wait(500);
    // Looked up again instead of using the earlier pointer, which must not be followed once its
    // scene has closed.
    EXPECT_EQ(Options(), nullptr);
    ASSERT_NE(Battle()->GetPlayerFaction(), nullptr);
    EXPECT_EQ(Battle()->GetPlayerFaction()->GetCountryId(), 1);
    std::vector<int> taken;
    for (const SChallConquestBuffSetting* option : Battle()->GetChallengeOptions())
        taken.push_back(option->Id);
    // The default counts as a chosen option too: 101 reaches the battle although the player never
    // tapped it after the clear.
    EXPECT_EQ(taken, (std::vector<int>{101, 202}));
    std::string lines;
    for (const std::string& fault : faults) lines += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
}

TEST_F(ChallengeConquest, APaidResetErasesTheRecordedScore) {
    StartChoice();
    CCorps* corps = GetCurrentCorps(Kernel());
    ASSERT_NE(corps, nullptr);
    // The score has to be on record before the dialog opens, because the reset button is enabled
    // only when there is something to erase.
    corps->SetChallengeScore(kBorderWarStage, 1, 80);
    corps->SetGold(1000);
    ASSERT_TRUE(Click("btn_chall_conquest_ok"));
    Wait(500);
    CSceneChallConquestBuffSelect* options = Options();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(Enabled("btn_challenge_reset"));
    ASSERT_TRUE(options->ConfirmReset());
    // The reset costs 100: 1000 before, 900 after.
    EXPECT_EQ(corps->GetGold(), 900);
    EXPECT_EQ(corps->GetChallConquestScore(kBorderWarStage, 1), 0);
    EXPECT_FALSE(Enabled("btn_challenge_reset"));
    // Without the gold nothing is paid or erased.
    corps->SetChallengeScore(kBorderWarStage, 1, 80);
    // 50 is below the price of 100, so the confirmation returns false and the recorded 80
    // survives.
    corps->SetGold(50);
    EXPECT_FALSE(options->ConfirmReset());
    EXPECT_EQ(corps->GetChallConquestScore(kBorderWarStage, 1), 80);
}

TEST_F(ChallengeConquest, TheLadderOpensFromTheFactionChoice) {
    StartChoice();
    if (!m_harness->HasDevice()) MF_SKIP_OR_FAIL("no headless EGL context: " << m_harness->GetDeviceError());
    ASSERT_TRUE(Click("btn_chall_total_score_reward"));
    Wait(500);
    auto* ladder = dynamic_cast<CSceneChallConquestTotalReward*>(
        m_harness->GetManager()->FindScene(CSceneChallConquestTotalReward::kName));
    ASSERT_NE(ladder, nullptr);
    // The ladder must show the stage being played, 7, which it learns from the faction choice that
    // opened it.
    EXPECT_EQ(ladder->GetConquestId(), kBorderWarStage);
}

}  // namespace
