// The diplomacy panel on the demo conquest grown to 20 factions: the time of
// one refresh as event 27 (a relation changed) and "FinishCommand" bring it.
#include <benchmark/benchmark.h>

#include <memory>

#include "CKernel.h"
#include "SceneEvent.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "battle/diplomacy/CSceneDiplomacyMain.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "util/CVarSet.h"

namespace {

// Measures how long the open diplomacy panel takes to react to two notifications. CConquestPanel
// starts the battle, adds factions up to this id and opens the panel on the computer's faction;
// each benchmark then sends its notification in a loop and lets the observers do the work. Ready
// must be checked first, because a failed start leaves the panel null.
constexpr int kFactions = 20;

// The demo conquest with factions 3..20 added: every third a vassal of the
// computer, the others at war, peace, passage or alliance with the player.
class CConquestPanel {
public:
    // Gives access to the kernel and the scenes; the two pointers below are found through it and
    // must not be used once it is reset.
    std::unique_ptr<CSceneHarness> harness;
    CBattleGameController* controller = nullptr;
    CSceneDiplomacyMain* panel = nullptr;

    CConquestPanel() {
        kn::SetLogLevel(kn::LogLevel::Error);
        // Must come before the harness is made, as the controller is taken from the harness's
        // kernel right after.
        CKernel::SetBattleControllerCreator(&MakeHeadlessGameController);
        harness = std::make_unique<CSceneHarness>();
        controller = dynamic_cast<CBattleGameController*>(harness->GetKernel()->GetBattleGameController());
        // Returning here leaves panel null, so Ready reports false and the benchmark is skipped.
        if (controller == nullptr || !controller->StartBattle("battle/battle2.btlx", 0, 0)) return;
        controller->BeginPlay();
        CBattleInfo& battle = *controller->GetBattle();
        CBattleFactionInfo* player = battle.GetPlayerFaction();
        CBattleFactionInfo* computer = battle.GetFirstAIFaction();
        for (int id = 3; id <= kFactions; ++id) {
            CBattleFactionInfo* faction = CBattleFactionInfo::Create(battle, id);
            faction->SetCountryId(computer->GetCountryId());
            // Ids 3, 6, 9, 12, 15 and 18 join the computer's group; the other twelve each form a
            // group of their own.
            SetFactionGroup(*faction, id % 3 == 0 ? computer->GetId() : id);
            // The remainder spreads the four agreement values evenly. Faction 6 gets 2 with the
            // player and 3 with the computer; a pair without a relation is passed over.
            if (SBattleRelation* relation = battle.GetRelation(player->GetId(), id))
                relation->Agreement = id % 4;
            if (SBattleRelation* relation = battle.GetRelation(computer->GetId(), id))
                relation->Agreement = (id + 1) % 4;
        }
        CVarSet arguments;
        CVarSet::AddPointer(arguments, computer);
        panel = dynamic_cast<CSceneDiplomacyMain*>(harness->Open(CSceneDiplomacyMain::kName, arguments));
        harness->Wait(0.2f);
    }
    ~CConquestPanel() {
        // The harness goes first, so its kernel is gone before the creator is cleared for the next
        // benchmark.
        harness.reset();
        CKernel::SetBattleControllerCreator(nullptr);
    }
    bool Ready() const { return panel != nullptr && controller != nullptr; }
};

void PanelRefreshOnRelationChange(benchmark::State& state) {
    CConquestPanel demo;
    if (!demo.Ready()) {
        state.SkipWithError("the demo conquest did not start");
        return;
    }
    for (auto _ : state) demo.controller->NotifyObservers(BattleEvent::kRelationChanged, nullptr);
}
BENCHMARK(PanelRefreshOnRelationChange)->Unit(benchmark::kMillisecond);

void PanelRefreshOnFinishCommand(benchmark::State& state) {
    CConquestPanel demo;
    if (!demo.Ready()) {
        state.SkipWithError("the demo conquest did not start");
        return;
    }
    // Made once outside the loop and only passed along as the event's argument; the command itself
    // is not run here.
    CBattleSendGiftCommand gift(*demo.controller, demo.controller->GetBattle()->GetFirstAIFaction(), 0);
    for (auto _ : state) RaiseSceneEvent("FinishCommand", &gift);
}
BENCHMARK(PanelRefreshOnFinishCommand)->Unit(benchmark::kMillisecond);

}  // namespace
