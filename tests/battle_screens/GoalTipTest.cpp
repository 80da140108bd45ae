/*
 * Opens six demo battles and, in five languages each, measures the goals popup against its own
 * frame. StartBattle builds a fresh harness for a battle and keeps the HUD in m_hud; SetLanguage
 * reloads the strings, and ShowPopup then opens the popup so that its lines are made in that
 * language. The test turns world positions into boxes, compares the text of each goal line with
 * the padded frame, and closes the popup before the next language. The harness is torn down after
 * each battle, so pointers taken from it must not be kept across battles.
 */
#include <gtest/gtest.h>

#include <string>

#include "CElement.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle_screens/BattleHudFixture.h"
#include "builders/TipBuilders.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneTip.h"
#include "systems/CTextSystem.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

// The goals popup of every demo battle in every language, laid out by the
// battle screen: every goal line lies inside the popup's frame.
class GoalTip : public BattleHudFixture {
protected:
    void StartBattle(const std::string& path) {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        // The tracker is a singleton and outlives the previous battle's harness, so it is emptied
        // before a new one starts.
        knTouchTracker::GetInstance().Clear();
        m_harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        CVarSet arguments;
        CVarSet::AddString(arguments, path.c_str());
        m_harness->Change(CSceneBattleGame::kName, arguments);
        // Two waits in turn: first for the HUD, whose pointer is kept, then for a battle whose
        // controller has started. Battle() is tested before Controller() is used.
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600)) << path;
        m_hud = FindHud();
        ASSERT_TRUE(
            m_harness->StepUntil([this] { return Battle() != nullptr && Controller()->IsStarted(); }, 600))
            << path;
    }
    void SetLanguage(const char* code) {
        // The setting has to be stored before the reload, which would otherwise build the strings
        // of the previous language.
        Kernel()->GetSettings().SetString("Language", code);
        Kernel()->GetTextSystem()->ReloadStrings();
    }
    // The popup as the battle screen shows it: campaigns open it from their
    // goals button; other modes lay out the same form through the same call.
    CSceneTip* ShowPopup() {
        // A missing button gives null here, and so does a popup that did not open, as the lookup
        // by name at the end finds nothing. The caller stops on null.
        CElement* button = m_hud->FindElement("btn_mission");
        if (button == nullptr) return nullptr;
        if (Battle()->GetGameMode() == 0) {
            EXPECT_TRUE(button->IsVisible());
            // A button takes no touch for a moment after its last click.
            m_harness->Wait(0.5f);
            m_harness->Click("btn_mission");
        } else if (CSceneTip* tip = PublicMethod::OpenTipScene(Kernel())) {
            CBattleHudTips::ShowCampaignGoalTip(tip, Battle(), button);
        }
        m_harness->Step();
        return dynamic_cast<CSceneTip*>(m_harness->GetManager()->FindScene(CSceneTip::kName));
    }
};

struct SBox {
    float left, top, right, bottom;
};

// Y grows downwards: bottom is top plus height.
SBox BoxOf(const CElement& element) {
    const knVec2 at = element.GetWorldPosition();
    return {at.x, at.y, at.x + element.GetWidth(), at.y + element.GetHeight()};
}

TEST_F(GoalTip, EveryGoalLineOfEveryDemoBattleLiesInsideTheFrame) {
    constexpr float kSlack = 0.01f;
    int campaigns = 0;
    for (const char* battle : {"battle1", "battle2", "battle3", "battle4", "battle5", "battle6"}) {
        StartBattle(std::string("battle/") + battle + ".btlx");
        // A failed ASSERT in StartBattle leaves that function alone, so the test has to stop
        // itself before it uses a half-built battle.
        if (HasFatalFailure()) return;
        if (Battle()->GetGameMode() == 0) {
            ++campaigns;
            // Campaigns open the popup by a real click on the HUD, so the player's turn has to
            // come first.
            ASSERT_TRUE(WaitPlayerTurn(2400));
        }
        for (const char* language : {"cn", "en", "ja", "ko", "tw"}) {
            SCOPED_TRACE(std::string(battle) + " " + language);
            SetLanguage(language);
            CSceneTip* tip = ShowPopup();
            ASSERT_NE(tip, nullptr);
            const CElement* form = tip->GetForm();
            const CElement* title = form->FindElement("lbl_main_goal_title");
            ASSERT_NE(title, nullptr);
            const SBox frame = BoxOf(*form);
            // The room above the first title is the frame's padding on every side.
            const float padding = BoxOf(*title).top - frame.top;
            // The frame's border is 16 wide at every size.
            EXPECT_GE(padding, 16.0f) << "clear of the frame's border";
            int lines = 0;
            for (const char* list :
                 {"rpt_victory_condition", "rpt_victory_branch_condition", "rpt_failure_condition"}) {
                const auto* rows = dynamic_cast<const CVGroupRepeater*>(form->FindElement(list));
                // Null covers both a missing list and an element of another type.
                ASSERT_NE(rows, nullptr);
                for (const CGroupRepeaterItem* row : rows->GetItems()) {
                    const auto* label = dynamic_cast<const CLabel*>(row->FindElement("lbl_condition"));
                    ASSERT_NE(label, nullptr);
                    EXPECT_FALSE(label->GetStringValue().empty());
                    const SBox box = BoxOf(*label);
                    // The text's height is used, not the label's, so a text that runs out of its
                    // label is still measured to its real end.
                    const float bottom = box.top + label->GetTextHeight();
                    // With a frame from 100 to 400 and the title at 120, padding is 20: a line may
                    // start at 119.99 and its text may end at 380.01.
                    EXPECT_GE(box.top, frame.top + padding - kSlack) << label->GetStringValue();
                    EXPECT_GE(box.left, frame.left + padding - kSlack) << label->GetStringValue();
                    EXPECT_LE(box.left + label->GetTextWidth(true), frame.right - padding + kSlack)
                        << label->GetStringValue();
                    EXPECT_LE(bottom, frame.bottom - padding + kSlack) << label->GetStringValue();
                    ++lines;
                }
            }
            // Without this, a popup with three empty lists would pass, since the checks above
            // would not run.
            EXPECT_GE(lines, 1);
            m_harness->GetManager()->CloseScene(CSceneTip::kName);
            m_harness->Step();
        }
        // Called by hand to end this battle before the next StartBattle; the test framework calls
        // it once more after the body, so it has to bear a second call.
        TearDown();
    }
    EXPECT_EQ(campaigns, 2) << "the two campaign battles open the popup from their goals button";
}

}  // namespace
