// The diplomacy commands pushed through the controller's queue in the packed
// demo conquest, as the dialogs push them, and a request that waits across a
// save of the battle.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "battle/BattleTestSupport.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "support/GameFolders.h"

namespace battletest {
namespace {

// Plays a packed demo battle through a real controller and checks how diplomacy commands change
// the relation between the player and the first computer faction. Push queues a command and drives
// the queue until it is empty, so effects can be read as soon as it returns; TakeTurn decides
// beforehand who acts. The accessors look the battle up through m_controller at each call, so they
// keep working when StartBattle swaps in a controller loaded from a save. SetUp makes a folder per
// process for that save, and TearDown drops the controller before deleting it.
class BattleDiplomacyDemoTest : public CPackedDemoTest {
protected:
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_dir;

    void SetUp() override {
        CPackedDemoTest::SetUp();
        m_dir = testsupport::GameTempRoot() / ("mf_diplo_demo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        m_controller.reset();
        std::filesystem::remove_all(m_dir);
    }
    void StartBattle(const std::string& path) {
        // Replaces the controller, so references and pointers into the previous battle must not be
        // used after this call.
        m_controller = std::make_unique<CBattleGameController>(s_data, &m_displays);
        ASSERT_TRUE(m_controller->StartBattle(path, 0, 0));
        m_controller->BeginPlay();
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    CBattleFactionInfo& Player() { return *Battle().GetPlayerFaction(); }
    CBattleFactionInfo& Computer() { return *Battle().GetFirstAIFaction(); }
    SBattleRelation& Relation() { return *Battle().GetRelation(Player().GetId(), Computer().GetId()); }
    // Pushes the command through the queue and runs the queue dry.
    bool Push(std::unique_ptr<IBattleCommand> command) {
        if (!m_controller->TryPushCommand(std::move(command))) return false;
        // A false from the drive means the command is done, and popping brings up the next one.
        // The cap of 100 steps turns a command that never ends into a false result instead of a
        // hang.
        for (int step = 0; step < 100 && m_controller->GetCurrentCommand() != nullptr; ++step) {
            if (!m_controller->DriveCurrentCommand(0.1f)) m_controller->PopNextCommand();
        }
        return m_controller->GetCurrentCommand() == nullptr;
    }
    void TakeTurn(CBattleFactionInfo& faction) {
        Battle().SetCurrentFaction(&faction);
        faction.BeginTurn();
    }
};

TEST_F(BattleDiplomacyDemoTest, EveryDiplomacyCommandRunsInTheDemoConquest) {
    StartBattle("battle/battle2.btlx");
    ASSERT_EQ(Battle().GetGameMode(), 1);
    ASSERT_EQ(Battle().GetCurrentFaction(), &Player());
    CBattleGameController& c = *m_controller;
    CBattleFactionInfo* computer = &Computer();
    // Ample coin, so that the paid commands below are not refused for their price.
    Player().SetCoin(5000);
    ASSERT_EQ(Relation().Agreement, 0);

    const int favor = Relation().Favor;
    ASSERT_TRUE(Push(std::make_unique<CBattleSendGiftCommand>(c, computer, 0)));
    EXPECT_GT(Relation().Favor, favor);

    Battle().SetFreeAgreement(true);
    // Two signings climb from 0 to 2, one level at a time.
    ASSERT_TRUE(Push(std::make_unique<CBattleSignAgreementCommand>(c, computer)));
    ASSERT_TRUE(Push(std::make_unique<CBattleSignAgreementCommand>(c, computer)));
    EXPECT_EQ(Relation().Agreement, 2);
    ASSERT_TRUE(Push(std::make_unique<CBattleTearAgreementCommand>(c, computer)));
    EXPECT_EQ(Relation().Agreement, 1);
    ASSERT_TRUE(Push(std::make_unique<CBattleDeclareWarCommand>(c, computer)));
    EXPECT_EQ(Relation().Agreement, 0);
    EXPECT_EQ(Relation().Favor, SBattleRelation::kMinFavor);
    // Two factions make no alliance against a third.
    EXPECT_FALSE(Push(std::make_unique<CBattleUniteAllianceCommand>(c, computer, computer, 0)));

    // The computer asks for peace; the request waits across a save.
    TakeTurn(*computer);
    ASSERT_TRUE(Push(CBattleRequestAssistCommand::ForAgreement(c, &Player(), 1, 100, 0)));
    const std::string save = (m_dir / "midway.btlx").string();
    ASSERT_TRUE(m_controller->SaveBattle(save));
    // From here `c` and `computer` belong to the replaced controller, hence *m_controller and
    // Computer() below.
    StartBattle(save);
    ASSERT_EQ(Player().GetRequirements().count(Computer().GetId()), 1u);
    TakeTurn(Player());
    // Read after the turn has begun, so that the difference checked below is the accepted offer
    // alone.
    const int coin = Player().GetCoin();
    ASSERT_TRUE(Push(std::make_unique<CBattleRespondAssistCommand>(*m_controller, &Computer(), true)));
    EXPECT_EQ(Relation().Agreement, 1);
    EXPECT_EQ(Player().GetCoin(), coin + 100);
    EXPECT_TRUE(Player().GetRequirements().empty());

    // Back at war, even a free call to surrender needs a shared border,
    // which the two capitals lack.
    ASSERT_TRUE(Push(std::make_unique<CBattleDeclareWarCommand>(*m_controller, &Computer())));
    Battle().SetFreeSurrender(true);
    // Checks the distance first: with surrender free, a group distance above 1 is what must make
    // the push fail.
    ASSERT_GT(Player().GetAreaShortestDistanceWithGroup(Computer()), 1);
    EXPECT_FALSE(Push(std::make_unique<CBattleExhortSurrenderCommand>(*m_controller, &Computer())));
    EXPECT_FALSE(Computer().IsVassal());
}

}  // namespace
}  // namespace battletest
