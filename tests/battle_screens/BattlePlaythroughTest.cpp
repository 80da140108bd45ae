#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "battle_screens/BattleHudFixture.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneTip.h"
#include "support/EnemyDistance.h"
#include "support/SkipOrFail.h"

namespace {

class BattlePlaythrough : public BattleHudFixture {
protected:
    int m_shots = 0;

    // The frame as drawn, kept beside the build for a look by hand.
    void Shoot() {
        const int turn = m_shots++;
        EXPECT_TRUE(IsDrawn(BattleHudFixture::Shoot("player_turn_" + std::to_string(turn))))
            << "turn " << turn;
    }

    // The battle's end status, or the screen gone with it.
    bool Ended() const { return FindHud() == nullptr || Battle() == nullptr || Battle()->GetStatus() >= 20; }

    // A tip the player opened on the way (a tap on the area panel, say) is
    // closed as the player closes it: a tap on its close dot when it has
    // one, else the back key.
    bool CloseTopTip() {
        auto* tip = dynamic_cast<CSceneTip*>(m_harness->Top());
        if (tip == nullptr) return false;
        const CElement* close = tip->FindElement("btn_tip");
        if (close != nullptr && close->IsVisible()) {
            const SGuiRect& bounds = close->GetScreenBounds();
            const float x = bounds.x + bounds.w * 0.5f;
            const float y = bounds.y + bounds.h * 0.5f;
            knTouchTracker& tracker = knTouchTracker::GetInstance();
            Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
            Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        } else {
            Kernel()->OnBackKey();
        }
        m_harness->Wait(0.2f);
        return true;
    }
    // Frames until the player may act, or the battle has ended, tips closed on the way.
    bool WaitTurn(int frames = 20000) {
        return m_harness->StepUntil(
            [this] {
                if (CloseTopPlaceholder() || CloseTopTip()) return false;
                return Ended() || IsPlayerTurnOpen();
            },
            frames);
    }

    float DistanceToEnemy(const CBattleAreaInfo& area) const {
        return SquaredDistanceToEnemy(*Battle(), area);
    }

    // One legion's move by two taps: an enemy in reach is attacked, else the
    // legion marches to the free area nearest the enemy.
    bool PlayLegion(CBattleLegionInfo& legion) {
        CBattleAreaInfo* from = legion.GetArea();
        std::vector<CBattleAreaInfo*> targets;
        Controller()->GetEnemyAreasInRange(&legion, from, targets);
        CBattleAreaInfo* target = targets.empty() ? nullptr : targets.front();
        if (target == nullptr) {
            std::vector<CBattleAreaInfo*> free;
            Controller()->GetReachableFreeAreas(from, free);
            for (CBattleAreaInfo* area : free) {
                if (target == nullptr || DistanceToEnemy(*area) < DistanceToEnemy(*target)) target = area;
            }
        }
        if (target == nullptr) return false;
        m_hud->GetMap()->SetSelectedArea(nullptr);
        TapArea(from->GetId());
        if (m_hud->GetMap()->GetSelectedArea() != from) return false;
        const size_t before = CommandLog().size();
        TapArea(target->GetId());
        if (CommandLog().size() == before) {
            m_hud->GetMap()->SetSelectedArea(nullptr);
            return false;
        }
        return WaitTurn(6000);
    }
};

// The game's own path into the demo battle, played to its end by taps on the
// drawn map and the HUD while the computer factions take their turns.
TEST_F(BattlePlaythrough, TheDemoBattleIsPlayedToItsEndByTouches) {
    Start(true);
    if (!m_harness->HasDevice()) {
        MF_SKIP_OR_FAIL("no headless EGL context");
        return;
    }
    int turns = 0;
    while (!Ended() && turns < 60) {
        ASSERT_TRUE(WaitTurn());
        if (Ended()) break;
        ++turns;
        Shoot();
        // Each legion acts once; one that cannot is left idle.
        for (int moves = 0; moves < 12 && !Ended(); ++moves) {
            const std::vector<CBattleLegionInfo*> idle = m_hud->GetIdleLegions();
            bool moved = false;
            for (CBattleLegionInfo* legion : idle) {
                if (PlayLegion(*legion)) {
                    moved = true;
                    break;
                }
            }
            if (!moved) break;
        }
        if (Ended()) break;
        ASSERT_TRUE(WaitTurn(6000));
        ASSERT_TRUE(m_harness->Click("btn_end"));
        m_harness->Step();
        if (dynamic_cast<CSceneConfirm*>(m_harness->Top()) != nullptr) {
            ASSERT_TRUE(m_harness->Click("btn_apply"));
        }
        ASSERT_TRUE(m_harness->StepUntil(
            [this] { return Ended() || Battle()->GetCurrentFaction() != Battle()->GetPlayerFaction(); },
            6000));
        if (Ended()) break;
    }
    EXPECT_TRUE(Ended()) << "after " << turns << " player turns";
    EXPECT_EQ(m_shots, turns);
    // The player's own marches and attacks are in the log beside the computers'.
    EXPECT_FALSE(CommandLog().empty());
}

}  // namespace
