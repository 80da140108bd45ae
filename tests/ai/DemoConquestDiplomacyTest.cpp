// The demo conquest's computer faction, driven by the AI entity, asks the
// player for peace when it is the weaker side at war, and the player is put
// the question on its turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "CEntityAI.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "ports/IController.h"

namespace {

using namespace battletest;

// Plays a conquest battle from a fixed seed, with the player only ending turns, until the
// computer's peace request lies in the player's requirements. The observer then counts how often
// the player is asked, and an accepting answer must change the relation between the two. The AI
// entity works on the controller by reference, so it is built after the controller and taken down
// before it.
class CRequestWatch : public IObserver {
public:
    int asked = 0;
    void OnNotify(int eventId, void*) override { asked += eventId == BattleEvent::kDiplomacyRequest ? 1 : 0; }
};

class DemoConquestDiplomacyTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_battleDisplays;
    AIBTDomain m_domain;
    std::unique_ptr<CBattleGameController> m_controller;
    std::unique_ptr<CEntityAI> m_ai;

    void TearDown() override {
        // Exit runs while the controller still exists, and the controller lets go of its driver
        // before the AI is destroyed.
        if (m_ai) m_ai->Exit(nullptr);
        if (m_controller) m_controller->SetAIDriver(nullptr);
        m_ai.reset();
        m_controller.reset();
    }
};

TEST_F(DemoConquestDiplomacyTest, WeakerComputerAtWarAsksThePlayerForPeace) {
    RegisterPQSFactories(m_domain);
    const BTNodeFactory factory;
    ASSERT_TRUE(m_domain.load(factory, "config/def_bt.xml"));
    // Seeded before the battle starts, so that random draws made during the start repeat as well.
    std::srand(77);
    m_controller = std::make_unique<CBattleGameController>(s_data, &m_battleDisplays);
    ASSERT_TRUE(m_controller->StartBattle("battle/battle2.btlx", 0, 0));
    m_ai = std::make_unique<CEntityAI>(*m_controller, &m_domain, &s_data->GetStrategyDefinitions());
    m_controller->SetAIDriver(m_ai.get());
    ASSERT_TRUE(m_ai->Init(nullptr));
    CRequestWatch watch;
    m_controller->AddObserver(&watch);
    m_controller->BeginPlay();
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleFactionInfo& player = *battle.GetPlayerFaction();
    CBattleFactionInfo& computer = *battle.GetFirstAIFaction();
    ASSERT_EQ(battle.GetRelation(computer.GetId(), player.GetId())->Agreement, 0);
    // Far the stronger: an even chance of a peace offer every computer turn.
    player.SetBaseDominancePower(100000);

    // Ends as soon as a request is there. At an even chance per turn, ten turns without an offer
    // would come up about once in 1024 runs, and the fixed seed keeps the outcome the same.
    for (int turn = 0; turn < 10 && player.GetRequirements().empty(); ++turn) {
        ASSERT_EQ(battle.GetCurrentFaction(), &player);
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        for (int frame = 0; frame < 2000; ++frame) {
            if (battle.GetStatus() != CBattleGameController::kStatusPlaying) break;
            // The round is over when the player is current again with nothing running or queued.
            // Requiring frame > 0 makes at least one update run, so the state right after the push
            // cannot pass for a finished round.
            if (battle.GetCurrentFaction() == &player && m_controller->GetCurrentCommand() == nullptr &&
                m_controller->GetPendingCount() == 0 && frame > 0)
                break;
            m_controller->UpdateState(0.1f);
        }
        ASSERT_EQ(battle.GetStatus(), CBattleGameController::kStatusPlaying);
    }
    // Requirements are keyed by the asking faction's id; the count is asserted first because at()
    // throws on a missing key.
    ASSERT_EQ(player.GetRequirements().count(computer.GetId()), 1u);
    const SBattleRequirement& request = player.GetRequirements().at(computer.GetId());
    EXPECT_EQ(request.NewAgreement, 1);
    EXPECT_GT(request.SendCoin, 0);
    // The player's turn puts the question once; its end of turn waits for the answer.
    m_controller->UpdateState(0.1f);
    // A second update with the request still unanswered must not raise the event again.
    m_controller->UpdateState(0.1f);
    EXPECT_EQ(watch.asked, 1);
    EXPECT_FALSE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    // The answer names the asking faction, and true accepts its offer.
    ASSERT_TRUE(m_controller->TryPushCommand(
        std::make_unique<CBattleRespondAssistCommand>(*m_controller, &computer, true)));
    for (int frame = 0; frame < 50 && m_controller->GetCurrentCommand() != nullptr; ++frame)
        m_controller->UpdateState(0.1f);
    EXPECT_EQ(battle.GetRelation(computer.GetId(), player.GetId())->Agreement, 1);
    // The watch is a local, while the controller lives on until TearDown, so it is unregistered
    // before the test returns.
    m_controller->RemoveObserver(&watch);
}

}  // namespace
