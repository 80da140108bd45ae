#pragma once

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "battle_screens/BattleHudFixture.h"

// The demo battle with every built screen of the game, drawn, played to the
// player's first turn the way a player gets there.
class AllScreensFixture : public BattleHudFixture {
protected:
    // Screens that are no page of their own: the screen changes and the
    // persistent reply receiver; the battle screen is checked as it plays.
    const std::set<std::string> kNotPages = {"SceneLoading", "SceneLogo", "SceneData",
                                             CSceneBattleGame::kName};
    // Creators a suite adds to the harness's (the game's own movie player, say).
    std::function<void(CEntityFactory&)> m_moreCreators;

    void TearDown() override {
        BattleHudFixture::TearDown();
        ForgetTableScreens(BattleScreenNames());
        ForgetTableScreens({"SceneConnect", "SceneRetryConn"});
        ForgetScreenCreator(CSceneBattleGame::kName);
    }

    // The demo battle with every built screen of the game, to the player's
    // first turn; what opens over the HUD on the way is closed by Esc.
    void StartWithAllScreens(const CVarSet& arguments = CVarSet()) {
        UseTableScreens(BattleScreenNames());
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        m_harness = std::make_unique<CSceneHarness>(
            [this](CEntityFactory& factory) {
                RegisterMapCreators(factory);
                if (m_moreCreators) m_moreCreators(factory);
            },
            true);
        if (!m_harness->HasDevice()) return;
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        ASSERT_TRUE(
            m_harness->StepUntil([this] { return Controller() != nullptr && Controller()->IsStarted(); }));
        // The harness's game system opened its first screen, a stand-in here, before the battle.
        if (m_harness->GetManager()->FindScene("SceneLogo") != nullptr)
            m_harness->GetManager()->RemoveScene("SceneLogo");
        ASSERT_TRUE(BackToHud(2400));
    }

    // Esc until the HUD is on top on the player's turn; false when it never was.
    bool BackToHud(int frames = 600) {
        return m_harness->StepUntil(
            [this] {
                if (IsPlayerTurnOpen()) return true;
                if (m_harness->Top() != m_hud && m_harness->Top() != nullptr) {
                    Kernel()->OnBackKey();
                    // A talk goes on by taps, not by the back key.
                    if (m_harness->Top()->GetName() == "SceneBattleTalk") {
                        knTouchTracker& tracker = knTouchTracker::GetInstance();
                        const float x = CSceneHarness::kWidth * 0.5f;
                        const float y = CSceneHarness::kHeight * 0.5f;
                        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
                        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
                    }
                    m_harness->Wait(0.2f);
                }
                return false;
            },
            frames);
    }

    static std::string Lines(const std::vector<std::string>& faults) {
        std::ostringstream out;
        for (const std::string& fault : faults) out << "\n  " << fault;
        return out.str();
    }
};
