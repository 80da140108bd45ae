#pragma once

// A game controller over a row of one-cell areas with the tables the legion,
// building, skill and rogue commands read, and the steps of playing a
// command and of saving and reloading the battle in the middle.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace battletest {

// Land troops 11101 (coin 100, tech 20, food 50; conquest 10/2/5) and 11201;
// ships 41101 and 41201 (coin 60, food 40); a garrison 31101.
inline constexpr const char* kCommandTroops = R"([
    {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "RateA": 1.0, "RateB": 2.0, "Mobility": 9,
     "Strength": 1000, "CostCoin": 100, "CostTech": 20, "CostFood": 50, "CostCoinC": 10, "CostTechC": 2,
     "CostFoodC": 5, "HostFacilityTypes": [12], "MinRange": 1, "MaxRange": 1},
    {"Id": 11201, "Category": 1, "TypeA": 3, "TypeB": 4, "RateA": 1.0, "RateB": 1.0, "Mobility": 9,
     "Strength": 1000, "CostCoin": 80, "HostFacilityTypes": [12], "NeedFacilityLevel": 5},
    {"Id": 31101, "Category": 3, "TypeA": 1, "TypeB": 1},
    {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500},
    {"Id": 41201, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 800, "CostCoin": 60, "CostFood": 40,
     "DefaultLevel": 3, "HostFacilityTypes": [12]}])";

// Skill 801 strikes an enemy legion within two steps for 100 strength
// (cooldown 3); skill 802 works on the caster's own area; 803 names no buff.
inline constexpr const char* kCommandSkills = R"([
    {"Id": 801, "BaseId": 801, "ObjType": 3, "AimType": 8, "AimRange": 2, "CD": 3, "BuffIds": [20001],
     "TroopTypes": [1, 2], "IsActive": true},
    {"Id": 802, "BaseId": 802, "ObjType": 2, "AimType": 1, "BuffIds": [20002], "TroopTypes": [1, 2],
     "IsActive": true},
    {"Id": 803, "BaseId": 803, "ObjType": 3, "AimType": 8, "BuffIds": [], "TroopTypes": [1, 2]}])";

// 20001 takes 100 strength from a legion; 20002 sets the area's privilege to
// 5; 20003 makes an area cast skill 802 on itself.
inline constexpr const char* kCommandBuffs = R"(<buffs>
    <buff id="20001"><results><legion func="Strength+" args="-100"/></results></buff>
    <buff id="20002"><results><area func="EmbattlePrivilege=" args="5"/></results></buff>
    <buff id="20003"><results><area func="CastSkill=" args="802"/></results></buff></buffs>)";

// General 501 has ability 70 (a morale bonus of 10), 502 ability 30, 503 ability 90.
inline constexpr const char* kCommandGenerals = R"([
    {"Id": 501, "Level": 1, "Abilities": [70, 50, 50], "JoinTroopIds": [11101], "JoinTroopSize": 2,
     "JoinTroopLevel": 2, "SkillIds": [801]},
    {"Id": 502, "Level": 1, "Abilities": [30, 50, 50], "JoinTroopIds": [11101]},
    {"Id": 503, "Level": 1, "Abilities": [90, 50, 50]}])";

// Facilities: a barracks (type 12) of two levels, a level facility (type 10)
// of strength 100 then 150, a zero-strength level facility that upgrades to
// 200, the zone facility (type 11) of two levels and a kind-19 facility.
inline constexpr const char* kCommandFacilities = R"([
    {"Id": 1201, "Type": 12, "Level": 1, "NextId": 1202},
    {"Id": 1202, "Type": 12, "Level": 2, "CostCoin": 30, "CostTech": 10},
    {"Id": 1001, "Type": 10, "Level": 1, "Strength": 100, "NextId": 1002},
    {"Id": 1002, "Type": 10, "Level": 2, "Strength": 150, "CostCoin": 50, "CostTech": 5},
    {"Id": 1011, "Type": 10, "Level": 1, "Strength": 0, "NextId": 1012},
    {"Id": 1012, "Type": 10, "Level": 2, "Strength": 200},
    {"Id": 1101, "Type": 11, "Level": 1, "NextId": 1102},
    {"Id": 1102, "Type": 11, "Level": 2},
    {"Id": 1901, "Type": 19, "Level": 1, "Strength": 100},
    {"Id": 1902, "Type": 19, "Level": 2, "Strength": 100},
    {"Id": 1301, "Type": 13, "Level": 1, "Strength": 100, "CostCoin": 40, "CostTech": 4}])";

// Building types: a town of category 1 with barracks and walls (10501), a
// town with a zero-strength wall (10511), a fort of the zone facility with
// walls (10521), an outpost of kind 19 that grows to the second stage
// (10531 -> 10532), a camp (10601) and a tower (10801).
inline constexpr const char* kCommandTerrainTypes = R"([
    {"Id": 10000, "Func": 0, "Level": 1, "Compatible": true},
    {"Id": 10501, "Func": 1, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1201, 1001]},
    {"Id": 10511, "Func": 1, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1011]},
    {"Id": 10521, "Func": 1, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1101, 1001],
     "OptionalFacilityIds": [1102]},
    {"Id": 10531, "Func": 2, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1901], "NextId": 10532},
    {"Id": 10532, "Func": 2, "Level": 2, "Compatible": true, "OwnedFacilityIds": [1902]},
    {"Id": 10601, "Func": 2, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1301]},
    {"Id": 10801, "Func": 3, "Level": 1, "Compatible": true, "OwnedFacilityIds": [1301]}])";

// Levels 0..30 of every fighting troop.
inline std::string CommandTroopLevels() {
    std::string json = "[";
    for (int troop : {11101, 11201, 41101, 41201}) {
        for (int level = 0; level <= 30; ++level) {
            json += (json.size() > 1 ? "," : "") + std::string("{\"Id\": ") +
                    std::to_string(troop * 100 + level) + ", \"TroopId\": " + std::to_string(troop) +
                    ", \"Level\": " + std::to_string(level) + "}";
        }
    }
    return json + "]";
}

inline constexpr const char* kCommandTerrains = R"([
    {"Id": 10000, "TypeId": 10000, "Layers": [0]},
    {"Id": 1050100, "TypeId": 10501, "Layers": [2]},
    {"Id": 1051100, "TypeId": 10511, "Layers": [2]},
    {"Id": 1052100, "TypeId": 10521, "Layers": [2]},
    {"Id": 1053100, "TypeId": 10531, "Layers": [2], "NextId": 1053200},
    {"Id": 1053200, "TypeId": 10532, "Layers": [2]},
    {"Id": 1060100, "TypeId": 10601, "Layers": [2]},
    {"Id": 1080100, "TypeId": 10801, "Layers": [2]}])";

class CommandTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CRecordingDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_dir;

    virtual void LoadTables() {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", kCommandTroops);
        m_bundle.Load("TroopLevel", CommandTroopLevels());
        m_bundle.Load("General", kCommandGenerals);
        m_bundle.Load("Facility", kCommandFacilities);
        m_bundle.Load("TerrainType", kCommandTerrainTypes);
        m_bundle.Load("Terrain", kCommandTerrains);
        m_bundle.Load("Skill", kCommandSkills);
        m_bundle.LoadBuffs(kCommandBuffs);
        m_bundle.data.LinkTables();
    }
    void SetUp() override {
        LoadTables();
        m_dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(m_dir);
        NewController();
    }
    void TearDown() override { m_controller.reset(); }
    virtual void NewController() {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
    }

    // Areas 1..n in a row of one-cell areas; faction 1 the player (group 1),
    // faction 2 the computer (group 2); areas 1..n/2 belong to faction 1, the rest to 2.
    static pb::BattleArgs Row(int areas, int mode = 0) {
        SField field;
        field.w = areas;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        args.set_gamemode(mode);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        for (pb::BattleAreaArgs& area : *args.mutable_areas())
            area.set_factionid(area.id() <= areas / 2 ? 1 : 2);
        return args;
    }
    static pb::BattleBuildingArgs* Build(pb::BattleArgs& args, int area, int terrain) {
        pb::BattleBuildingArgs* building = args.add_buildings();
        building->set_gridid(area - 1);
        building->set_terrainid(terrain);
        return building;
    }
    static pb::BattleLegionArgs* Soldiers(pb::BattleArgs& args, int id, int area, int faction,
                                          int troop = 11101) {
        pb::BattleLegionArgs* legion = AddLegion(args, id, area, faction, troop);
        legion->set_strength(500);
        return legion;
    }
    static pb::BankGeneralArgs* Bank(pb::BattleArgs& args, int faction, int general, bool withTroop = true) {
        for (pb::BattleFactionArgs& record : *args.mutable_factions()) {
            if (record.id() != faction) continue;
            pb::BankGeneralArgs* bank = record.add_generals();
            bank->set_id(general);
            bank->set_level(1);
            if (withTroop) bank->add_troopids(11101);
            return bank;
        }
        return nullptr;
    }
    static pb::BattleFactionArgs* FactionArgs(pb::BattleArgs& args, int id) {
        for (pb::BattleFactionArgs& record : *args.mutable_factions()) {
            if (record.id() == id) return &record;
        }
        return nullptr;
    }
    std::string Write(const pb::BattleArgs& args, const std::string& name = "battle1.btlx") {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        return path;
    }
    CBattleGameController& Start(const pb::BattleArgs& args, int stage = 0) {
        EXPECT_TRUE(m_controller->StartBattle(Write(args), stage, 0));
        m_controller->BeginPlay();
        return *m_controller;
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    CBattleAreaInfo* Area(int id) { return Battle().GetArea(id); }
    CBattleLegionInfo* Legion(int id) { return Battle().GetLegion(id); }
    CBattleFactionInfo* Faction(int id) { return Battle().GetFaction(id); }
    CBattleFactionInfo& Player() { return *Battle().GetPlayerFaction(); }
    // Runs the command at once through the controller; false when it was refused.
    bool Run(std::unique_ptr<IBattleCommand> command) {
        std::unique_ptr<IBattleCommand> held = std::move(command);
        return m_controller->RunCommandNow(held);
    }
    // Ends the player's turn and plays the frames until its next turn begins.
    void PassTurn() {
        const int round = Battle().GetCurrentRound();
        ASSERT_TRUE(Run(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        const auto back = [&] {
            return Battle().GetCurrentRound() > round && Battle().GetCurrentFaction() == &Player() &&
                   Player().IsOnTurn();
        };
        for (int frame = 0; frame < 5000 && !back(); ++frame) m_controller->UpdateState(0.1f);
        ASSERT_TRUE(back());
    }
    // Saves the battle, builds a fresh controller and loads the save into it.
    void Reload() {
        const std::string save = (m_dir / "midway.sav.btlx").string();
        ASSERT_TRUE(m_controller->SaveBattle(save));
        NewController();
        ASSERT_TRUE(m_controller->StartBattle(save, 0, 0));
    }
};

}  // namespace battletest
