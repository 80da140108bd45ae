// The battle model built from arbitrary battle-file bytes: the build, the
// set-up, the range and income rules and the save must hold, and a saved
// battle must load back into the same record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BattleTables.h"
#include "CBattleFile.h"
#include "Game.pb.h"
#include "NullBattleDisplays.h"
#include "SealedBundle.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "defs/CRiverDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"

namespace {

namespace pb = Game::ProtoBuf;

class CFuzzHost : public IBattleHost {
public:
    CDataSystem data;
    SRiverSetting river{"river/r1.png", 120, 40, 1};

    CDataSystem* GetDataSystem() override { return &data; }
    const SRiverSetting* FindRiverSetting(int id) const override { return id == 1 ? &river : nullptr; }
    bool LoadTemplate(const std::string&, pb::BattleArgs* args) override {
        args->Clear();
        return false;
    }
};

// The standard test tables, sealed once into a bundle of the run's own.
CFuzzHost& Host() {
    static CFuzzHost* host = [] {
        kn::SetLogLevel(kn::LogLevel::Error);
        static const CSealedBundle bundle("mf_fuzz_battle");
        auto* made = new CFuzzHost();
        LoadTablesInOrder(bundle, made->data, battletest::StandardBattleTables());
        return made;
    }();
    return *host;
}

std::string BuildAndSave(const pb::BattleArgs& args, bool play) {
    CNullBattleDisplays displays;
    CBattleInfo battle(Host(), &displays);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    pb::BattleArgs saved;
    battle.SaveToArgs(&saved);
    if (play) {
        battle.PrepareForPlay();
        CBattleAreaInfo::TAreaList out;
        int checked = 0;
        for (CBattleAreaInfo* area : std::vector<CBattleAreaInfo*>(battle.GetAreaList())) {
            if (++checked > 16) break;
            area->ComputeRings();
            area->GetAreasInRange(out, 1, 2000000000);
            area->CollectAreasByRangeCode(30, nullptr, out);
            area->GetEntryCost();
            area->GetIncomeCoin();
            area->GetCityLevel();
            area->GetDebugText();
            if (!out.empty()) CBattleAreaInfo::GetAreaBeyond(area, out.back(), 2000000000);
        }
        // Goals, a round start and the scripted events that then run.
        for (const auto& [id, goal] : battle.GetGoalMap()) {
            goal->UpdateCurrentValue();
            goal->GetText();
        }
        battle.SetCurrentRound(battle.GetCurrentRound() + 1);
        battle.OnBeginRound();
        IBattleEventHost eventHost;
        CBattleEventRules rules(battle, eventHost);
        for (int step = 0; step < 20; ++step) {
            CBattleEventInfo* event = rules.FindNextEvent();
            if (event == nullptr) break;
            rules.RunEvent(*event);
        }
        battle.CanPlayerWinByGoal();
        std::vector<int> cells;
        for (const auto& [cell, building] : battle.GetBuildingMap()) cells.push_back(cell);
        if (cells.size() > 16) cells.resize(16);
        for (int cell : cells) {
            // An upgrade may remove a second main building of the area: look each one up again.
            CBattleBuildingInfo* building = battle.GetBuilding(cell);
            if (building == nullptr) continue;
            building->RepairStrength();
            building->SetGarrisonMode(building->GetAIOrder());
            building->GetStrengthRatio();
            building->GetMaxStrength();
            building->GetLevelFacility();
            building->UpgradeBuildingType();
        }
        battle.Refresh();
    }
    return saved.SerializeAsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::BattleArgs args;
    if (!CBattleFile::ParseBattle(data, size, &args)) {
        return 0;
    }
    const std::string once = BuildAndSave(args, true);
    pb::BattleArgs saved;
    if (!saved.ParseFromString(once)) __builtin_trap();
    // A second pass settles what the first dropped or added; from then on a
    // saved battle loads back into the very same record.
    const std::string twice = BuildAndSave(saved, false);
    pb::BattleArgs again;
    if (!again.ParseFromString(twice)) __builtin_trap();
    if (BuildAndSave(again, false) != twice) __builtin_trap();
    // Unknown treasure ids make item rows that outlive the battle; start afresh now and then.
    CDataSystem& tables = Host().data;
    if (tables.GetItemTable().Map.size() > 10000) {
        tables.ReleaseTable<SItemTable>();
        tables.LoadTable<SItemTable>();
    }
    return 0;
}
