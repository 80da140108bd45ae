// The conquest loop as a player plays it: a scenario of the conquest screen,
// its battle, and the way back to the conquest screen.
#include <gtest/gtest.h>

#include <memory>

#include "RegisterMapCreators.h"
#include "battle/hud/CSceneBattleGame.h"
#include "conquest/CSceneConquestMain.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "runtime/CEntityScheduler.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonCache.h"
#include "widgets/CRepeater.h"

namespace {

// Runs one scenario through the real screens: the conquest strip is touched, the battle starts,
// and the pause menu leads back to the strip. SetUp registers the battle's screens and entities
// and builds the game around them, and TearDown undoes this in reverse. The helpers look the
// kernel, controller, HUD and strip up again on each call, because scene changes make and remove
// them during the test. A lookup that finds nothing gives null, which the waits use as a state of
// its own.
class ConquestLoopTest : public ::testing::Test {
protected:
    // The work is in the constructor, so the skeleton cache may be recreated before any other
    // member or SetUp runs; each test builds a game anew in the same process.
    struct SSkeletonCacheAgain {
        SSkeletonCacheAgain() { spine::SkeletonCache::AllowRecreateForTests(); }
    };
    SSkeletonCacheAgain m_cache;
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;
    // The rival realms: the player's side is set, the battle opens at once.
    static constexpr int kRivalRealms = 8;

    void SetUp() override {
        // The creators are registered before the harness exists, so no scene can be asked for
        // while its creator is still missing.
        UseTableScreens(BattleScreenNames());
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        m_game = std::make_unique<CFrontHarness>(true, [](CEntityFactory& factory) {
            RegisterMapCreators(factory);
            factory.Register<CEntityScheduler>("Scheduler");
        });
        Kernel()->GetSettings().SetInt("ShowAgreement", 0);
    }
    void TearDown() override {
        // The game goes first, while the creators it was built with are still registered.
        m_game.reset();
        ForgetTableScreens(BattleScreenNames());
        ForgetScreenCreator(CSceneBattleGame::kName);
    }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CBattleGameController* Controller() const {
        return dynamic_cast<CBattleGameController*>(Kernel()->PeekBattleGameController());
    }
    CSceneBattleGame* Hud() const {
        return dynamic_cast<CSceneBattleGame*>((*m_game)->GetManager()->FindScene(CSceneBattleGame::kName));
    }
    CElement* StageButton(int stageId) const {
        auto* strip = dynamic_cast<CRepeater*>((*m_game)->Find("rpt_stages"));
        // With no strip on screen the loop ends at once and the caller gets null, the same as for
        // a stage that has no button.
        for (int i = 0; strip != nullptr && i < strip->GetItemCount(); ++i) {
            CElement* button = strip->GetItem(i)->FindElement("btn_stage");
            if (button != nullptr && button->GetTag() == stageId) return button;
        }
        return nullptr;
    }
};

TEST_F(ConquestLoopTest, AScenarioPlaysItsConquestBattleAndLeavesBackToTheConquestScreen) {
    m_game->ChangeTo(CSceneConquestMain::kName, CVarSet(), 1);
    (*m_game)->Wait(0.5f);
    CElement* button = StageButton(kRivalRealms);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());
    // The touch is aimed at the middle of the button on screen, so it goes through hit testing as
    // a finger would.
    const SGuiRect& bounds = button->GetScreenBounds();
    const float x = bounds.x + bounds.w * 0.5f;
    const float y = bounds.y + bounds.h * 0.5f;
    (*m_game)->Touch(1, kTouchBegan, x, y);
    (*m_game)->Touch(1, kTouchEnded, x, y);
    // The tests in the condition run left to right, so the controller is asked whether it started
    // only once it exists. The wait gives up after 1200 steps and returns false.
    const bool started = (*m_game)->StepUntil(
        [this] { return Hud() != nullptr && Controller() != nullptr && Controller()->IsStarted(); }, 1200);
    ASSERT_TRUE(started) << ((*m_game)->Top() != nullptr ? (*m_game)->Top()->GetName() : "none") << " " << x
                         << "," << y;
    ASSERT_EQ(Controller()->GetBattle()->GetGameMode(), 1);
    EXPECT_EQ(Controller()->GetBattle()->GetRefStageId(), kRivalRealms);
    // Out of the battle through the pause menu: the conquest screen again.
    ASSERT_TRUE((*m_game)->StepUntil(
        [this] {
            // Whatever lies over the HUD gets the back key, once a step, until the HUD is on top
            // and takes input; the pause button can be pressed only then.
            if ((*m_game)->Top() != Hud() && (*m_game)->Top() != nullptr) Kernel()->OnBackKey();
            return (*m_game)->Top() == Hud() && !Controller()->IsInputBlocked();
        },
        2400));
    ASSERT_TRUE(m_game->Press("btn_pause"));
    ASSERT_TRUE(m_game->Press("btn_exit"));
    // The leave is asked first.
    ASSERT_TRUE(m_game->Press("btn_ok"));
    ASSERT_TRUE((*m_game)->StepUntil(
        [this] { return Hud() == nullptr && m_game->IsOpen(CSceneConquestMain::kName); }, 600));
}

}  // namespace
