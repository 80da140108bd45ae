// The demo battle's computer factions play whole turns through the demo
// domain's trees: each ends its own turn long before the controller would
// end an idle one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CEntityAI.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

using namespace battletest;

// The commands pushed, in order, as their text.
class CCommandLog : public IObserver {
public:
    std::vector<std::string> commands;
    void OnNotify(int eventId, void* data) override {
        if (eventId == BattleEvent::kCommandPushed && data != nullptr)
            commands.push_back(static_cast<IBattleCommand*>(data)->ToString());
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& command : commands) n += command.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

class DemoComputerTurnTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_battleDisplays;
    AIBTDomain m_domain;
    std::unique_ptr<CBattleGameController> m_controller;
    std::unique_ptr<CEntityAI> m_ai;

    // The demo battle with the AI on every side, from a fixed seed, to its
    // end; the commands pushed go to the log.
    CBattleInfo& PlayToTheEnd(CCommandLog& log) {
        if (m_ai) m_ai->Exit(nullptr);
        m_ai.reset();
        m_controller.reset();
        std::srand(77);
        m_controller = std::make_unique<CBattleGameController>(s_data, &m_battleDisplays);
        EXPECT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
        m_ai = std::make_unique<CEntityAI>(*m_controller, &m_domain, &s_data->GetStrategyDefinitions());
        m_controller->SetAIDriver(m_ai.get());
        EXPECT_TRUE(m_ai->Init(nullptr));
        m_controller->AddObserver(&log);
        m_controller->BeginPlay();
        m_controller->SetAutoMode(true);
        CBattleInfo& battle = *m_controller->GetBattle();
        for (int frame = 0; frame < 200000 && battle.GetStatus() != CBattleGameController::kStatusEnded; ++frame) {
            m_controller->UpdateState(0.1f);
        }
        m_controller->RemoveObserver(&log);
        return battle;
    }

    void TearDown() override {
        if (m_ai) m_ai->Exit(nullptr);
        if (m_controller) m_controller->SetAIDriver(nullptr);
        m_ai.reset();
        m_controller.reset();
    }
};

TEST_F(DemoComputerTurnTest, EveryComputerFactionEndsItsTurnThroughItsTree) {
    RegisterPQSFactories(m_domain);
    const BTNodeFactory factory;
    ASSERT_TRUE(m_domain.load(factory, "config/def_bt.xml"));
    m_controller = std::make_unique<CBattleGameController>(s_data, &m_battleDisplays);
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_ai = std::make_unique<CEntityAI>(*m_controller, &m_domain, &s_data->GetStrategyDefinitions());
    m_controller->SetAIDriver(m_ai.get());
    ASSERT_TRUE(m_ai->Init(nullptr));
    m_controller->BeginPlay();
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleFactionInfo* player = battle.GetPlayerFaction();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(battle.GetCurrentFaction(), player);

    std::vector<CBattleFactionInfo*> computers;
    battle.GetAIFactions(computers);
    ASSERT_FALSE(computers.empty());
    for (CBattleFactionInfo* faction : computers) ASSERT_NE(m_ai->FindFactionAgent(faction->GetId()), nullptr);

    // The player ends two turns; every computer faction plays between them.
    for (int round = 2; round <= 3; ++round) {
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        int frames = 0;
        int computerFrames = 0;
        for (; frames < 5000; ++frames) {
            if (battle.GetStatus() != CBattleGameController::kStatusPlaying) break;
            if (battle.GetCurrentRound() == round && battle.GetCurrentFaction() == player) break;
            if (battle.GetCurrentFaction() != player) ++computerFrames;
            m_controller->UpdateState(0.1f);
        }
        if (battle.GetStatus() != CBattleGameController::kStatusPlaying) break;
        ASSERT_EQ(battle.GetCurrentRound(), round);
        // An idle computer turn would last the controller's timeout (5 s, 50 frames) each.
        EXPECT_LT(computerFrames, 50 * static_cast<int>(computers.size())) << "round " << round;
    }
    // The trees planned: every computer faction has goals or a target.
    for (CBattleFactionInfo* faction : computers) {
        const AIBTAgentFaction* agent = m_ai->FindFactionAgent(faction->GetId());
        if (faction->IsFailed()) continue;
        EXPECT_TRUE(!agent->goals.empty() || faction->GetTargetFaction() != nullptr) << faction->GetId();
    }
}

// The AI on every side, the player's in auto mode, plays the demo battle
// to its end: with real marches and attacks, not only end-turns, and the
// same seed plays the same battle twice.
TEST_F(DemoComputerTurnTest, TheDemoBattlePlayedByTheAIOnEverySideEndsAndRepeats) {
    RegisterPQSFactories(m_domain);
    const BTNodeFactory factory;
    ASSERT_TRUE(m_domain.load(factory, "config/def_bt.xml"));
    CCommandLog first;
    CBattleInfo& battle = PlayToTheEnd(first);
    EXPECT_EQ(battle.GetStatus(), CBattleGameController::kStatusEnded);
    EXPECT_LE(battle.GetCurrentRound(), battle.GetMaxRound());
    EXPECT_GT(first.Count("BattleAttackCommand") + first.Count("BattleMarchCommand"), 0);
    CCommandLog second;
    PlayToTheEnd(second);
    EXPECT_EQ(first.commands, second.commands);
}

}  // namespace
