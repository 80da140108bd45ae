#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "CBattleHarness.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "PackedBundle.h"
#include "ProfileFixtures.h"
#include "RegisterAiCreators.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "controller/CBattleGameController.h"
#include "corps/CEntityHeadquarters.h"
#include "data/CDataSystem.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "defs/SBuffSetting.h"
#include "empire/CEntityEmpire.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/ExpeditionSortHint.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityProgress.h"

namespace {

constexpr int kDemoStage = 1;

std::unique_ptr<CSceneHarness> StartGame() {
    return std::make_unique<CSceneHarness>([](CEntityFactory& factory) {
        RegisterAiCreators(factory);
        RegisterEntityCreators(factory);
    });
}

// The demo battle played to its end by the harness with the real profile
// behind its controller: the win reaches the stage and the corps, and both
// are there after a restart.
TEST(ProfileBattleTest, AWonDemoBattleClearsItsStageAndGrantsItsBagThroughARestart) {
    CWritableFolder folder;
    auto game = StartGame();
    CKernel* kernel = game->GetKernel();
    CDataSystem* data = kernel->GetDataSystem();
    ASSERT_NE(data->GetBehaviorDomain(), nullptr);
    auto* progress = dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress"));
    ASSERT_NE(progress, nullptr);
    const int goldBefore = GetCurrentCorps(kernel)->GetGold();
    const int medalsBefore = GetCurrentCorps(kernel)->GetMedal();

    SHarnessOptions options;
    options.stageId = kDemoStage;
    options.profile = progress;
    CBattleHarnessGame battle(*data, *data->GetBehaviorDomain(),
                              CPackedBundle::GetRoot() + "/battle/battle1.btlx", options);
    ASSERT_TRUE(battle.IsStarted());
    CBattleGameController* controller = battle.GetController();
    ASSERT_EQ(controller->GetBattle()->GetRefStageId(), kDemoStage);
    // A round of play, then the player's side takes the field: every faction
    // against it is eliminated, as its last area falling does.
    ASSERT_TRUE(battle.PlayRound());
    CBattleInfo* played = controller->GetBattle();
    const CBattleFactionInfo* player = played->GetPlayerFaction();
    for (const auto& [id, faction] : played->GetFactionMap()) {
        if (faction.get() != player && faction->GetGroupId() != player->GetGroupId())
            controller->EliminateFaction(*faction);
    }
    while (!battle.IsOver()) battle.Step();
    const SHarnessRun run = battle.Finish();
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.outcome, 20) << "the player's side wins the demo battle";

    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity("Stage"));
    EXPECT_TRUE(stage->IsStageCleared(kDemoStage));
    EXPECT_EQ(stage->GetStatus(2), 0) << "its successor opens";
    const int gold = GetCurrentCorps(kernel)->GetGold();
    const int medals = GetCurrentCorps(kernel)->GetMedal();
    EXPECT_GT(gold, goldBefore);
    EXPECT_GT(medals, medalsBefore);
    // The empire's expedition city waits for the demo stage.
    const auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
    EXPECT_TRUE(empire->IsUnlocked(1004));
    game.reset();

    game = StartGame();
    kernel = game->GetKernel();
    stage = dynamic_cast<CEntityStage*>(kernel->GetEntity("Stage"));
    EXPECT_TRUE(stage->IsStageCleared(kDemoStage));
    EXPECT_EQ(stage->GetStatus(2), 0);
    EXPECT_EQ(GetCurrentCorps(kernel)->GetGold(), gold);
    EXPECT_EQ(GetCurrentCorps(kernel)->GetMedal(), medals);
    EXPECT_TRUE(dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName))->IsUnlocked(1004));
}

// The battle's host answers from the profile: the corps' resource
// multiplier scales the player's starting purse, and the generals it may
// field are the bank's that are not locked.
TEST(ProfileBattleTest, TheBattleHostReadsTheCorpsMultiplierAndTheBankGenerals) {
    CWritableFolder folder;
    auto game = StartGame();
    CKernel* kernel = game->GetKernel();
    CDataSystem* data = kernel->GetDataSystem();
    CCorps& corps = *GetCurrentCorps(kernel);
    corps.GetBanks().GetGeneralBank().GetGeneral(1002)->SetLocked(true);
    struct SCase {
        int multiplier;
    };
    const SCase cases[] = {{1}, {3}};
    int baseCoin = 0;
    for (const SCase& c : cases) {
        corps.SetResourceMultiplier(c.multiplier);
        SHarnessOptions options;
        options.stageId = kDemoStage;
        options.profile = dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress"));
        CBattleHarnessGame battle(*data, *data->GetBehaviorDomain(),
                                  CPackedBundle::GetRoot() + "/battle/battle1.btlx", options);
        ASSERT_TRUE(battle.IsStarted());
        const CBattleFactionInfo* player = battle.GetController()->GetBattle()->GetPlayerFaction();
        if (c.multiplier == 1) baseCoin = player->GetCoin();
        ASSERT_GT(baseCoin, 0);
        EXPECT_EQ(player->GetCoin(), baseCoin * c.multiplier);

        std::vector<Game::ProtoBuf::BankGeneralArgs> generals;
        battle.GetController()->GetSourceGenerals(0, generals);
        std::vector<int> ids;
        for (const auto& general : generals) ids.push_back(general.id());
        EXPECT_EQ(ids, (std::vector<int>{1001, 1003, 2002, 3001}));
    }
}

// An expedition battle on the demo's first node, with the real profile
// behind its controller: after the deployment an open area takes a legion
// while the player's led legions stay below the stage's seats.
TEST(ProfileBattleTest, AfterTheDeploymentAnExpeditionBattleTakesLegionsUpToTheStagesSeats) {
    CWritableFolder folder;
    auto game = StartGame();
    CKernel* kernel = game->GetKernel();
    CDataSystem* data = kernel->GetDataSystem();
    auto* expedition = dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
    ASSERT_NE(expedition->OpenExpedition(1004), nullptr);
    ASSERT_TRUE(expedition->EnterNode(1004, 101));
    const int stage = expedition->StartNodeBattle(1004, 101);
    ASSERT_GT(stage, 0);

    SHarnessOptions options;
    options.stageId = stage;
    options.profile = dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress"));
    CBattleHarnessGame battle(*data, *data->GetBehaviorDomain(),
                              CPackedBundle::GetRoot() + "/battle/battle1.btlx", options);
    ASSERT_TRUE(battle.IsStarted());
    CBattleGameController* controller = battle.GetController();
    CBattleInfo& played = *controller->GetBattle();
    played.SetGameMode(5);
    controller->SetDeployPhase(false);
    CBattleFactionInfo& player = *played.GetPlayerFaction();
    ASSERT_EQ(played.GetCurrentFaction(), &player);
    const int seats = player.GetMaxGenerals();
    ASSERT_GT(seats, 0) << "the stage row's seats";

    // An open area without a legion to embattle on.
    CBattleAreaInfo* free = nullptr;
    for (CBattleAreaInfo* area : played.GetAreaList()) {
        if (area->GetStatus() == 0 && area->GetLegion() == nullptr) {
            free = area;
            break;
        }
    }
    ASSERT_NE(free, nullptr);
    free->SetEmbattlePrivilege(0);
    // Every seat taken: the player's legions without a general get one each
    // (of the generals the expedition does not take).
    std::vector<CBattleLegionInfo*> led;
    player.GetGeneralLegions(&led);
    std::vector<CBattleLegionInfo*> legions;
    player.GetLegions(&legions);
    int general = 2001;
    for (CBattleLegionInfo* legion : legions) {
        if (static_cast<int>(led.size()) >= seats) break;
        if (legion->GetGeneralInfo() != nullptr) continue;
        legion->CreateGeneral(general++);
        led.push_back(legion);
    }
    ASSERT_EQ(static_cast<int>(led.size()), seats);
    EXPECT_FALSE(controller->CanEmbattleArea(*free));
    // One led legion gone frees its seat.
    played.RemoveLegion(led.back()->GetId());
    EXPECT_TRUE(controller->CanEmbattleArea(*free));
}

// The sort hint of an expedition battle: the node's element and its sort
// option, only in game mode 5 on an expedition stage with the battle loaded.
TEST(ProfileBattleTest, AnExpeditionBattleHintsTheSortOfItsNodesElement) {
    CWritableFolder folder;
    auto game = StartGame();
    CKernel* kernel = game->GetKernel();
    CDataSystem* data = kernel->GetDataSystem();
    auto* expedition = dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
    ASSERT_NE(expedition->OpenExpedition(1004), nullptr);
    ASSERT_TRUE(expedition->EnterNode(1004, 101));
    const int stage = expedition->StartNodeBattle(1004, 101);
    ASSERT_GT(stage, 0);
    // The elements of the node layers, as a treasure hunt draws them.
    const auto setElements = [expedition](int element) {
        auto& args = expedition->GetCurrentExpedition()->GetArgs();
        args.clear_rndelementidxs();
        for (int layer = 0; layer < 16; ++layer) args.add_rndelementidxs(element);
    };
    setElements(0);

    SHarnessOptions options;
    options.stageId = stage;
    options.profile = dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress"));
    CBattleHarnessGame battle(*data, *data->GetBehaviorDomain(),
                              CPackedBundle::GetRoot() + "/battle/battle1.btlx", options);
    ASSERT_TRUE(battle.IsStarted());
    CBattleInfo& played = *battle.GetController()->GetBattle();
    int hintElement = -1;
    int option = -1;
    EXPECT_FALSE(PublicMethod::GetExpeditionSortHint(kernel, hintElement, option))
        << "no battle in the kernel";
    kernel->SetBattleController(battle.GetController());
    played.SetGameMode(4);
    EXPECT_FALSE(PublicMethod::GetExpeditionSortHint(kernel, hintElement, option))
        << "not an expedition battle";
    played.SetGameMode(5);
    EXPECT_FALSE(PublicMethod::GetExpeditionSortHint(kernel, hintElement, option))
        << "not an expedition stage";
    // The battle's stage in a chapter of the expedition type.
    const int chapter = FindRow(data->GetStageTable().Map, played.GetRefStageId())->ChapterId;
    {
        CSealedBundle bundle("mf_expedition_hint");
        bundle.WriteTable("Chapter", "[{\"Id\": " + std::to_string(chapter) + ", \"Type\": 7}]");
        CPackedBundle::Use(bundle.GetRoot().string());
        ASSERT_TRUE(ReloadTable(*data, "Chapter"));
        CPackedBundle::Use(CPackedBundle::GetRoot());
    }
    EXPECT_FALSE(PublicMethod::GetExpeditionSortHint(kernel, hintElement, option))
        << "a node without element";
    const std::pair<int, int> elementOptions[] = {{1, 5}, {3, 2}};
    for (const auto& [element, sort] : elementOptions) {
        SCOPED_TRACE(element);
        setElements(element);
        ASSERT_TRUE(PublicMethod::GetExpeditionSortHint(kernel, hintElement, option));
        EXPECT_EQ(hintElement, element);
        EXPECT_EQ(option, sort);
    }
    kernel->SetBattleController(nullptr);
}

// The bond of 1002 and 1003 holds from a title-Level sum of 2: titles raised
// on the profile reach the battle after a restart, where the legion 1003
// leads beside 1002's gets the bond's first-stage buff.
TEST(ProfileBattleTest, TitlesRaisedOnTheProfileBringABondsBuffIntoBattleAfterARestart) {
    CWritableFolder folder;
    const auto bondBuffsOf1003 = [](CSceneHarness& game) {
        CKernel* kernel = game.GetKernel();
        CDataSystem* data = kernel->GetDataSystem();
        SHarnessOptions options;
        options.stageId = kDemoStage;
        options.profile = dynamic_cast<CEntityProgress*>(kernel->GetEntity("Progress"));
        CBattleHarnessGame battle(*data, *data->GetBehaviorDomain(),
                                  CPackedBundle::GetRoot() + "/battle/battle1.btlx", options);
        std::vector<int> ids;
        EXPECT_TRUE(battle.IsStarted());
        if (!battle.IsStarted()) return ids;
        CBattleFactionInfo& player = *battle.GetController()->GetBattle()->GetPlayerFaction();
        std::vector<CBattleLegionInfo*> legions;
        player.GetLegions(&legions);
        EXPECT_GE(legions.size(), 2u);
        CBattleFactionInfo::SGeneral* first = player.FindGeneral(1002);
        CBattleFactionInfo::SGeneral* second = player.FindGeneral(1003);
        if (legions.size() < 2 || first == nullptr || second == nullptr) {
            ADD_FAILURE() << "the bank's generals 1002 and 1003 join the player's side";
            return ids;
        }
        legions[0]->SetGeneral(*first);
        CBattleGeneralInfo* general = legions[1]->SetGeneral(*second);
        std::vector<const SBuffSetting*> buffs;
        if (general != nullptr) general->GetActiveFetters(buffs);
        for (const SBuffSetting* buff : buffs) ids.push_back(buff->Id);
        game.GetKernel()->SetBattleController(nullptr);
        return ids;
    };
    auto game = StartGame();
    EXPECT_EQ(bondBuffsOf1003(*game), std::vector<int>{}) << "no titles: a sum of 0";
    CGeneralBank& bank = GetCurrentCorps(game->GetKernel())->GetBanks().GetGeneralBank();
    bank.GetGeneral(1002)->SetTitleId(1);
    bank.GetGeneral(1003)->SetTitleId(1);
    game->GetKernel()->GetDataSystem()->SaveAll();
    game.reset();

    game = StartGame();
    EXPECT_EQ(bondBuffsOf1003(*game), std::vector<int>{60001});
}

}  // namespace
