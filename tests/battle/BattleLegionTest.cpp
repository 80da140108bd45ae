// Troops, generals and legions: records, fighting values, bounds, move costs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "SkipOrFail.h"
#include "TestPaths.h"
#include "battle/BattleTestSupport.h"
#include "buff/BuffRules.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

// Troop levels 0..top of a troop: strength +10, attack and defence +1 and
// NeedExp 100 per level; level 1 carries attribute 701.
std::string LevelRows(int troopId, int top) {
    std::string json;
    // For troop 11101 and level 2 the row has id 1110102, NeedExp 200, PlusStrength 20 and NextId
    // 1110103. The top row has NextId 0, which ends the chain. Ids are the troop id times 100 plus
    // the level, so top has to stay below 100.
    for (int level = 0; level <= top; ++level) {
        if (!json.empty()) json += ",";
        const int id = troopId * 100 + level;
        json += "{\"Id\": " + std::to_string(id) + ", \"TroopId\": " + std::to_string(troopId) +
                ", \"Level\": " + std::to_string(level) + ", \"NeedExp\": " + std::to_string(100 * level) +
                ", \"PlusStrength\": " + std::to_string(10 * level) +
                ", \"PlusAttack\": " + std::to_string(level) + ", \"PlusDefence\": " + std::to_string(level) +
                ", \"NextId\": " + std::to_string(level < top ? id + 1 : 0) +
                (level == 1 ? ", \"AttrIds\": [701]" : "") + "}";
    }
    return json;
}

// Fixture for the model tests. SetUp loads small tables and prepares a battle record with two
// factions, but builds nothing: a test first adds its legions to m_args and then calls Build. The
// record stays usable afterwards, so a test can change it and build again.
class LegionModelTest : public BattleModelTest {
protected:
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        // Troop 11101 has the full set of values used for the worked numbers. Category 1 goes into
        // the land slot and category 2 into the ship slot, while 51101 with category 7 fits
        // neither and is there to be refused.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "RateA": 1.0, "RateB": 0.5, "Mobility": 3,
             "Strength": 100, "MinAttack": 10, "MaxAttack": 20, "Defence": 10, "MinRange": 2, "MaxRange": 3,
             "CriticalPercent": 5, "CounterPercent": 40, "MealFood": 4, "MealFoodC": 6, "Quality": 2},
            {"Id": 11201, "Category": 1, "TypeA": 3, "Strength": 120, "MinAttack": 5, "MaxAttack": 9},
            {"Id": 31101, "Category": 3, "Strength": 200},
            {"Id": 41101, "Category": 2, "TypeA": 2, "Strength": 80, "MealFood": 2},
            {"Id": 41201, "Category": 2, "Strength": 90},
            {"Id": 51101, "Category": 7, "Strength": 10}])");
        // The tables end at different levels, 10 for 11101 and 30 for 11201, so a level can be
        // shown to be cut at the end of the troop's own table.
        m_bundle.Load("TroopLevel", "[" + LevelRows(11101, 10) + "," + LevelRows(11201, 30) + "," +
                                        LevelRows(41101, 2) + "]");
        // The values sit on both sides of the limits: ability 1 of 70 gives a bonus and 30 gives
        // none, and the advantage of 9 is over the highest grade of 5. Equipment 5199 has no row
        // in the item tables loaded below.
        m_bundle.Load("General", R"([
            {"Id": 1001, "Level": 5, "TitleId": 1, "RankId": 1, "Abilities": [70, 60, 40, 150],
             "Advantages": [4, 2], "SkillIds": [3001, 4001], "EquipmentIds": [5102, 5105, 5199]},
            {"Id": 1002, "Level": 40, "TitleId": 2, "RankId": 1, "Abilities": [30, 10, 10, 50],
             "Advantages": [9, 0]},
            {"Id": 1003, "Level": 1, "Abilities": [10]}])");
        m_bundle.Load("GeneralTitle",
                      R"([{"Id": 1, "Level": 2}, {"Id": 2, "Level": 3}, {"Id": 3, "Level": 5}])");
        m_bundle.Load("GeneralRank",
                      R"([{"Id": 1, "Type": 1, "Level": 1}, {"Id": 2, "Type": 1, "Level": 2}])");
        m_bundle.Load("Skill", R"([
            {"Id": 3001, "BaseId": 3001, "NextId": 3002, "IsActive": true},
            {"Id": 3002, "BaseId": 3001, "Level": 2, "IsActive": true},
            {"Id": 4001, "BaseId": 4001}, {"Id": 9001, "BaseId": 9001}])");
        // The fetter needs both generals. The sum of their title levels picks the step: buff 10001
        // from 0 and buff 10002 from 5.
        m_bundle.Load("Fetter", R"([{"Id": 1, "GeneralIds": [1001, 1002], "TitleLvs": [0, 5],
                                      "BuffIds": [10001, 10002]}])");
        m_bundle.Load("Item", R"([{"Id": 1001}, {"Id": 5101, "Category": 1, "Level": 1},
            {"Id": 5102, "Category": 1, "Level": 2}, {"Id": 5103, "Category": 1, "Level": 2},
            {"Id": 5104, "Category": 1, "Level": 2}, {"Id": 5105, "Category": 1, "Level": 1}])");
        m_bundle.Load("Equipment", R"([{"Id": 5101, "Pos": 0}, {"Id": 5102, "Pos": 1}, {"Id": 5103, "Pos": 2},
            {"Id": 5104, "Pos": 3}, {"Id": 5105, "Pos": 4}])");
        m_bundle.Load("EquipmentTier",
                      R"([{"Id": 1, "Level": 0}, {"Id": 2, "Level": 1}, {"Id": 3, "Level": 2},
            {"Id": 4, "Level": 2}])");
        m_bundle.Load("Attribute", R"([{"Id": 701, "ObjType": 2, "BuffIds": [10003]}])");
        // Buff 10030 works as a counter: when the trigger reason is 30 it adds 1 to TempData. The
        // strength test reads that number to see how often a fall to zero was reported.
        m_bundle.LoadBuffs(R"(<buffs>
            <buff id="10001"/><buff id="10002"/><buff id="10003"/>
            <buff id="10030" moment="512" binding="3">
              <conditions><global field="TriggerProc" rule="eq" data="30"/></conditions>
              <results><global func="Bases.TempData+" args="1"/></results>
            </buff></buffs>)");
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
    }

    // Both accessors dereference at once, so the id must exist. For a legion that may be gone, ask
    // m_battle->GetLegion, which can give null.
    CBattleLegionInfo& Legion(int id) { return *m_battle->GetLegion(id); }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    // Builds the battle and gives every area its terrain types.
    CBattleInfo& BuildWithTerrain() {
        Build(m_args);
        // Build alone leaves the areas without terrain types, and the price of a step then comes
        // out differently, so tests of terrain costs go through this method.
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
        return *m_battle;
    }
    void SetTerrain(int areaId, int layer, int terrainId) {
        // This changes the record and not a running battle, so it has to come before Build. The
        // loop does not stop at the first match, because an area can cover several grid cells.
        for (pb::BattleGridArgs& cell : *m_args.mutable_grids()) {
            if (cell.areaid() == areaId) cell.set_terrainids(layer, terrainId);
        }
    }
    static SBuffResult Result(const char* key, int n, int type = IBuffableObject::kObjTroop) {
        SBuffResult r;
        r.Func = key;
        r.Type = type;
        r.FirstArg = n;
        // The number goes into both FirstArg and Args, so the result reads the same through
        // either. Owner is left for the test to set where it matters.
        r.Args = {n};
        return r;
    }
    // Builds a condition on a troop with one value, stored in FirstData and Data alike. Equality
    // is the rule unless the caller names another.
    static SBuffCondition Condition(const char* key, int value, int rule = kBuffRuleEq) {
        SBuffCondition c;
        c.Field = key;
        c.Rule = rule;
        c.Type = IBuffableObject::kObjTroop;
        c.FirstData = value;
        c.Data = {value};
        return c;
    }
};

// ---- Records ----

TEST_F(LegionModelTest, TroopEntriesLoadIntoTheirSlots) {
    // The numbers are legion, area and faction, and the troop is 11101 unless a fifth argument
    // names another. Here 41101 comes second and 11201 third, so 11201 is the entry that is
    // dropped.
    pb::BattleLegionArgs* three = AddLegion(m_args, 1, 1, 1);
    three->mutable_troops(0)->set_level(35);
    three->add_troops()->set_id(41101);
    three->add_troops()->set_id(11201);
    AddLegion(m_args, 2, 2, 1, 41201);
    pb::BattleLegionArgs* unknown = AddLegion(m_args, 3, 3, 1, 99999);
    unknown->add_troops()->set_id(11201);
    Build(m_args, false);

    EXPECT_EQ(Legion(1).GetTroopCount(), 2) << "only the first two entries are read";
    EXPECT_EQ(Legion(1).GetTroop(0)->GetLevel(), 10) << "the table stops at level 10";
    EXPECT_FALSE(Legion(1).HasTroop(11201));
    EXPECT_EQ(Legion(2).GetTroop(0), nullptr) << "a single ship entry fills only the ship slot";
    ASSERT_NE(Legion(2).GetTroop(1), nullptr);
    EXPECT_EQ(Legion(2).GetTroop(1)->GetId(), 41201);
    EXPECT_EQ(Legion(3).GetTroopCount(), 1) << "an unknown troop id is skipped";

    // The save writes what the legion holds and not what was read: level 10 in place of 35, and
    // one troop for the legion that has a ship alone. The saved entries count from 0, so entry 0
    // is legion 1.
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.legions(0).troops_size(), 2);
    EXPECT_EQ(saved.legions(0).troops(0).level(), 10) << "the level of the row bound";
    EXPECT_EQ(saved.legions(1).troops_size(), 1);
}

TEST_F(LegionModelTest, DefaultsAreNeitherRequiredNorWritten) {
    AddLegion(m_args, 1, 1, 1);
    pb::BattleLegionArgs* small = AddLegion(m_args, 2, 2, 1);
    small->set_size(0);
    // One below the default of 80, so this value has to be written, while the other legion's
    // untouched 80 is left out of the save.
    small->set_morale(79);
    small->set_targetareaid(77);  // no such area
    // The device, the home order and the troop's experience are set on the record to show that
    // they do not come back in the save.
    small->mutable_device()->set_id(3);
    small->set_homeorder(4);
    small->mutable_troops(0)->set_exp(50);
    Build(m_args, false);
    EXPECT_EQ(Legion(1).GetMorale(), 80);
    EXPECT_EQ(Legion(1).GetSize(), 1);
    EXPECT_EQ(Legion(1).GetCurStrengthPercent(), 100);
    EXPECT_EQ(Legion(2).GetTargetArea(), nullptr);

    const pb::BattleArgs saved = Save();
    EXPECT_FALSE(saved.legions(0).has_morale());
    EXPECT_FALSE(saved.legions(0).has_size());
    EXPECT_FALSE(saved.legions(0).has_curstrengthpercent());
    EXPECT_FALSE(saved.legions(1).has_size()) << "size 0 reads back as 1";
    EXPECT_EQ(saved.legions(1).morale(), 79);
    EXPECT_FALSE(saved.legions(1).has_targetareaid());
    EXPECT_FALSE(saved.legions(1).has_device());
    EXPECT_FALSE(saved.legions(1).has_homeorder());
    EXPECT_FALSE(saved.legions(1).troops(0).has_exp());
}

TEST_F(LegionModelTest, LegionIdsNeverDisplaceAboveTenThousand) {
    // The last id of the record is lower than the ids in use. New ids must start above the legions
    // already there, or 4 would be handed out next.
    m_args.set_lastlegionid(3);
    AddLegion(m_args, 500, 1, 1);
    AddLegion(m_args, 12000, 2, 1);
    Build(m_args, false);

    // Id 12000 is taken by the legion on area 2, which keeps both its id and its area, and the new
    // one becomes 12001. Asking for id 0 simply means a new id, so the next is 12002.
    CBattleLegionInfo* moved = CBattleLegionInfo::Create(*m_battle, 12000, false);
    EXPECT_EQ(moved->GetId(), 12001) << "a taken id above 10000 takes a new one above every live legion";
    EXPECT_EQ(m_battle->GetLegion(12000)->GetAreaLink(), &Area(2));
    EXPECT_EQ(CBattleLegionInfo::Create(*m_battle, 0, false)->GetId(), 12002);
    EXPECT_EQ(m_battle->GetLastLegionId(), 12002);

    // Up to 10000 the rule is the other way round: the new legion takes the id, and the old one is
    // removed from the map and from area 1. A pointer to the old legion must not be used after
    // this call.
    CBattleLegionInfo* replacing = CBattleLegionInfo::Create(*m_battle, 500, false);
    EXPECT_EQ(replacing->GetId(), 500) << "an id up to 10000 stays";
    EXPECT_EQ(m_battle->GetLegion(500), replacing);
    EXPECT_EQ(Area(1).GetLegion(), nullptr) << "the displaced legion left its area";
}

// ---- Troops ----

TEST_F(LegionModelTest, TroopLevelsClampAndClimb) {
    AddLegion(m_args, 1, 1, 1, 11201);
    AddLegion(m_args, 2, 2, 1, 11101);
    Build(m_args, false);
    CBattleTroopInfo& wide = *Legion(1).GetTroop(0);
    CBattleTroopInfo& short10 = *Legion(2).GetTroop(0);
    const struct {
        CBattleTroopInfo* troop;
        int asked;
        int bound;
    } cases[] = {{&wide, 35, 30}, {&wide, -1, 0}, {&wide, 12, 12}, {&short10, 25, 10}, {&short10, 4, 4}};
    for (const auto& c : cases) {
        // A level outside the table is moved to its nearest end, not refused: 35 becomes 30 in the
        // longer table, 25 becomes 10 in the shorter one, and -1 becomes 0.
        c.troop->SetLevel(c.asked);
        EXPECT_EQ(c.troop->GetLevel(), c.bound) << c.asked;
    }

    short10.SetLevel(0);
    // The experience is spent level by level: 350 - 100 - 200 leaves 50, too little for the 300 of
    // level 3. The result tells whether a level was gained, and a negative amount is stored as 0.
    EXPECT_TRUE(short10.SetExperience(350)) << "100 for level 1, 200 for level 2";
    EXPECT_EQ(short10.GetLevel(), 2);
    EXPECT_EQ(short10.GetExperience(), 50);
    EXPECT_FALSE(short10.SetExperience(-20));
    EXPECT_EQ(short10.GetExperience(), 0);
}

TEST_F(LegionModelTest, FightingValuesFromSettingLevelSizeAndGeneral) {
    pb::BattleLegionArgs* plain = AddLegion(m_args, 1, 1, 1);
    plain->set_size(3);
    pb::BattleLegionArgs* levelled = AddLegion(m_args, 2, 2, 1);
    levelled->mutable_troops(0)->set_level(2);
    AddLegion(m_args, 3, 3, 1)->mutable_general()->set_id(1001);
    Build(m_args, false);

    const CBattleTroopInfo& big = *Legion(1).GetTroop(0);
    EXPECT_EQ(big.GetMinAttack(), 14) << "10 + 10 x 2 / 5";
    // The upper attack follows the same rule as the lower: 20 + 20 x 2 / 5 = 28, where 2 is the
    // size less one.
    EXPECT_EQ(big.GetMaxAttack(), 28);
    EXPECT_EQ(big.GetCausedDamagePercent(), 100);
    EXPECT_EQ(big.GetCriticalDamagePercent(), 120);
    const CBattleTroopInfo& levelRow = *Legion(2).GetTroop(0);
    EXPECT_EQ(levelRow.GetMinAttack(), 12);
    EXPECT_EQ(levelRow.GetDefence(), 12);
    EXPECT_EQ(levelRow.GetGeneralBonusPercent(), 0);

    // Grades 4 (type A, rate 1.0) and 2 (type B, rate 0.5): 35 + 6.
    const CBattleTroopInfo& led = *Legion(3).GetTroop(0);
    EXPECT_EQ(led.GetGeneralBonusPercent(), 41);
    // The bonus of 41 per cent is applied to 10 and 20 and cut to whole numbers: 14.1 becomes 14
    // and 28.2 becomes 28.
    EXPECT_EQ(led.GetMinAttack(), 14);
    EXPECT_EQ(led.GetMaxAttack(), 28);

    // A better grade after the reset re-rates the attacks in proportion.
    Legion(3).GetProps().ExtraGeneralAdvantages[1] = 1;
    Legion(3).GetTroop(0)->RerateForGeneral();
    EXPECT_EQ(led.GetGeneralBonusPercent(), 56);
    EXPECT_EQ(led.GetMinAttack(), 15) << "14 x 156 / 141";
    // The new value is worked out from the attack already rounded: 28 x 156 / 141 is 30.97, cut to
    // 30. Starting again from the 20 of the setting would give 31.
    EXPECT_EQ(led.GetMaxAttack(), 30);
    Legion(3).GetTroop(0)->RerateForGeneral();
    EXPECT_EQ(led.GetMaxAttack(), 30) << "an unchanged bonus re-rates nothing";
}

TEST_F(LegionModelTest, TroopKeys) {
    // Level 1 is the row that carries attribute 701, so the attribute conditions hold here and
    // turn round once the level is set to 0.
    AddLegion(m_args, 1, 1, 1)->mutable_troops(0)->set_level(1);
    Build(m_args, false);
    CBattleTroopInfo& troop = *Legion(1).GetTroop(0);

    EXPECT_TRUE(troop.CheckCondition(Condition("Setting.Quality", 2)));
    EXPECT_TRUE(troop.CheckCondition(Condition("Setting.TypeB", 2)));
    EXPECT_TRUE(troop.CheckCondition(Condition("Setting.IncAttr", 701)));
    EXPECT_FALSE(troop.CheckCondition(Condition("Setting.ExcAttr", 701)));
    troop.SetLevel(0);
    EXPECT_FALSE(troop.CheckCondition(Condition("Setting.IncAttr", 701)));
    EXPECT_TRUE(troop.CheckCondition(Condition("Setting.ExcAttr", 701))) << "no attribute ids";

    // The buff state is cleared first, so the numbers below start from the plain values of level
    // 0: attack 10 to 20, defence 10 and range 2 to 3.
    troop.ResetBuffState();
    EXPECT_TRUE(troop.ExecuteBuffResult(Result("Props.MaxRange+", -5), nullptr));
    EXPECT_EQ(troop.GetMaxRange(), 2) << "never below the minimum range";
    troop.ExecuteBuffResult(Result("Props.CausedDamage+", 10), nullptr);
    troop.ExecuteBuffResult(Result("Props.CausedDamage+", 10), nullptr);
    // Two steps of 10 per cent multiply: 100 becomes 110 and then 121, not 120.
    EXPECT_EQ(troop.GetCausedDamagePercent(), 121) << "each step compounds";
    troop.ExecuteBuffResult(Result("Props.Attack+", 3), nullptr);
    troop.ExecuteBuffResult(Result("Props.AttackPercent+", 50), nullptr);
    // The flat 3 goes in first and the percent works on the sum: 13 x 1.5 is 19.5, cut to 19, and
    // 23 x 1.5 is 34.5, cut to 34. The order of the two calls matters.
    EXPECT_EQ(troop.GetMinAttack(), 19);
    EXPECT_EQ(troop.GetMaxAttack(), 34);

    // A result of a buff that fires only at the attack and aims at a building never reaches a troop.
    SBuffSetting attackOnly;
    attackOnly.Id = 77;
    attackOnly.Moment = IBuffableObject::kMomentAttack;
    SBuffResult aimed = Result("Props.Defence+", 5, IBuffableObject::kObjBuilding);
    // The refusal depends on the owner's moment as well as on the target type, so the result needs
    // a link to its buff. The setting must live for as long as the result points to it.
    aimed.Owner = &attackOnly;
    EXPECT_FALSE(troop.ExecuteBuffResult(aimed, nullptr));
    EXPECT_EQ(troop.GetDefence(), 10);
}

TEST_F(LegionModelTest, FoodUpkeepFallsWithTheGeneralsFourthAbility) {
    AddLegion(m_args, 1, 1, 1)->mutable_general()->set_id(1001);  // ability 4 is 150
    AddLegion(m_args, 2, 2, 1)->mutable_general()->set_id(1002);  // ability 4 is 50
    pb::BattleLegionArgs* big = AddLegion(m_args, 3, 3, 1);
    big->set_size(2);
    Build(m_args, false);
    EXPECT_EQ(Legion(1).GetTroop(0)->GetFoodUpkeep(), 2) << "4 x 100 / 200";
    // An ability of 50 saves nothing and leaves the troop's full 4, while 150 halves it.
    EXPECT_EQ(Legion(2).GetTroop(0)->GetFoodUpkeep(), 4);
    // Upkeep grows with the size: two units of 4 make 8, and this legion has no general to lower
    // it.
    EXPECT_EQ(Legion(3).GetTroop(0)->GetFoodUpkeep(), 8);
    Legion(3).GetProps().ExtraFoodCost = -300;
    EXPECT_EQ(Legion(3).GetTroop(0)->GetFoodUpkeep(), 0) << "never below 0";
}

// ---- Legion bounds ----

TEST_F(LegionModelTest, MaximumStrengthBySizeGeneralAndShipOnly) {
    const int sizes[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) AddLegion(m_args, i + 1, i + 1, 1)->set_size(sizes[i]);
    AddLegion(m_args, 4, 4, 1)->mutable_general()->set_id(1001);
    AddLegion(m_args, 5, 5, 1)->mutable_general()->set_id(1002);
    AddLegion(m_args, 6, 6, 1, 41201);
    Build(m_args, false);
    EXPECT_EQ(Legion(1).GetMaxStrength(), 100);
    // Each unit after the first adds 70 per cent of the troop's strength: 100, then 170, then 240.
    EXPECT_EQ(Legion(2).GetMaxStrength(), 170);
    EXPECT_EQ(Legion(3).GetMaxStrength(), 240);
    EXPECT_EQ(Legion(4).GetMaxStrength(), 110) << "ability 1 of 70: ten per cent";
    // Ability 1 of 70 gives (70 - 30) / 4 = 10, which serves twice: as 10 per cent more strength
    // and as 10 points more maximum morale.
    EXPECT_EQ(Legion(4).GetProps().MaxMorale, 110);
    EXPECT_EQ(Legion(5).GetMaxStrength(), 100) << "ability 1 of 30 adds nothing";
    EXPECT_EQ(Legion(5).GetProps().MaxMorale, 100);
    EXPECT_EQ(Legion(6).GetMaxStrength(), 90) << "a legion with its ship only counts the ship";

    EXPECT_EQ(Legion(1).AddTroop(99999), nullptr) << "an unknown troop id is refused";
    // The order of these calls matters. The ship slot is full from the start, so a second ship is
    // refused while the land slot is still free. Once 11201 has filled that slot, no further troop
    // fits.
    EXPECT_EQ(Legion(6).AddTroop(51101), nullptr) << "a category of neither slot is refused";
    EXPECT_EQ(Legion(6).AddTroop(41101), nullptr) << "the ship slot is taken";
    EXPECT_NE(Legion(6).AddTroop(11201), nullptr);
    EXPECT_EQ(Legion(6).AddTroop(11101), nullptr) << "two troops already";
    EXPECT_EQ(Legion(6).GetTroopCount(), 2);
}

TEST_F(LegionModelTest, StrengthClampsAndAFallToZeroFiresOnce) {
    AddLegion(m_args, 1, 1, 1)->set_strength(50);
    Build(m_args, false);
    CBattleLegionInfo& legion = Legion(1);
    legion.SetStrength(500);
    EXPECT_EQ(legion.GetStrength(), 100);
    legion.SetStrength(1);
    // The fall is reported on the change from 1 to 0. Setting 0 again, or a negative value that is
    // stored as 0, is no change, so the counter stays at 1.
    legion.SetStrength(0);
    EXPECT_EQ(legion.GetTempData(), 1) << "reason 30 at moment 512";
    legion.SetStrength(0);
    legion.SetStrength(-5);
    EXPECT_EQ(legion.GetStrength(), 0);
    EXPECT_EQ(legion.GetTempData(), 1) << "no second fall";

    // The second argument decides whether the maximum holds: with false 150 is cut to 100, with
    // true it is kept. Mobility has fixed bounds instead, from 0 to 30.
    legion.SetMorale(150, false);
    EXPECT_EQ(legion.GetMorale(), 100);
    legion.SetMorale(150, true);
    EXPECT_EQ(legion.GetMorale(), 150);
    legion.SetMobility(45);
    EXPECT_EQ(legion.GetMobility(), 30);
    legion.SetMobility(-3);
    EXPECT_EQ(legion.GetMobility(), 0);
}

TEST_F(LegionModelTest, SetUpTakesStrengthMoraleAndTheGeneralsDefaults) {
    pb::BattleLegionArgs* led = AddLegion(m_args, 1, 1, 1);
    // The percent is taken from the maximum that already includes the general's bonus, so 50 per
    // cent means half of 110 and not half of 100.
    led->set_curstrengthpercent(50);
    led->set_morale(80);
    led->set_targetareaid(3);
    led->set_mobility(7);
    pb::BattleGeneralArgs* general = led->mutable_general();
    general->set_id(1001);
    general->set_level(25);  // ignored: not set up yet
    general->add_equipments()->set_id(0);
    // The piece is second in the list but its row says position 2. The row decides, so slot 1
    // stays free for the default piece 5102 and slot 4 for 5105.
    general->add_equipments()->set_id(5103);  // slot 2 by its row
    // Legion 2 is marked as set up although it has no strength. It must stay at 0, or a battle
    // that is resumed would have its legions filled up again.
    AddLegion(m_args, 2, 2, 2)->set_inited(true);
    Build(m_args);
    m_battle->PrepareForPlay();

    CBattleLegionInfo& legion = Legion(1);
    EXPECT_TRUE(legion.IsInited());
    EXPECT_EQ(legion.GetStrength(), 55) << "half of 110";
    EXPECT_EQ(legion.GetMorale(), 90) << "80 + (70 - 30) / 4";
    EXPECT_EQ(legion.GetMobility(), 0);
    EXPECT_EQ(legion.GetTargetArea(), nullptr) << "the player's legions drop their target";
    const CBattleGeneralInfo& head = *legion.GetGeneralInfo();
    EXPECT_EQ(head.GetLevel(), 5) << "the row's level";
    ASSERT_NE(head.GetTitle(), nullptr);
    EXPECT_EQ(head.GetTitle()->Id, 1);
    EXPECT_NE(head.GetEquipment(1), nullptr) << "a default piece in a free slot";
    EXPECT_NE(head.GetEquipment(4), nullptr);
    EXPECT_NE(head.GetEquipment(2), nullptr) << "the record's piece stays";
    EXPECT_EQ(Legion(2).GetStrength(), 0) << "a legion set up already is left alone";
}

TEST_F(LegionModelTest, AISettersNotifyOnlyOnChange) {
    AddLegion(m_args, 1, 1, 1);
    AddLegion(m_args, 2, 2, 2);
    Build(m_args, false);
    CBattleLegionInfo& legion = Legion(1);
    // Building the battle may send events of its own, so the list is emptied before the setters
    // are called.
    m_host.events.clear();
    legion.SetAIStrategy(0, true);
    EXPECT_TRUE(legion.IsAIFromBuilding()) << "the flag is taken even without a change";
    EXPECT_TRUE(m_host.events.empty());
    legion.SetAIStrategy(3, false);
    legion.SetTargetAreaId(4);
    legion.SetTargetAreaId(4);
    legion.SetTargetLegionId(2);
    legion.SetTargetLegionId(99);
    EXPECT_EQ(legion.GetTargetLegionId(), 2) << "an unknown legion is not taken";
    legion.SetGroupTargetLegionId(99);
    // A group strategy goes before the legion's own orders: the strategy of 3 set above falls back
    // to 0 and the target area is dropped.
    legion.SetGroupAIStrategy(2);
    EXPECT_EQ(legion.GetAIStrategy(), 0) << "a group strategy clears the legion's own orders";
    EXPECT_EQ(legion.GetTargetArea(), nullptr);
    // The whole list is compared, in order. The first call, which sets the strategy it already
    // had, adds nothing, and the repeated target area 4 is reported once.
    EXPECT_EQ(
        m_host.events,
        (std::vector<int>{BattleEvent::kLegionStrategyChanged, BattleEvent::kLegionTargetAreaChanged,
                          BattleEvent::kLegionTargetLegionChanged, BattleEvent::kLegionTargetLegionChanged,
                          BattleEvent::kLegionStrategyChanged}));
}

// ---- Move costs ----

class LegionMoveTest : public LegionModelTest {
protected:
    // Areas 1 2 3 over 4 5 6; 6 is sea, 3 hills.
    void SetUp() override {
        // The terrain goes into the record here and takes effect when the test builds the battle.
        // Legion 1 starts on area 1 with 10 points of mobility, the number the remaining-mobility
        // costs are counted from.
        LegionModelTest::SetUp();
        SetTerrain(6, 0, 1010200);
        SetTerrain(3, 1, 1030000);
        AddLegion(m_args, 1, 1, 1)->set_mobility(10);
    }
};

TEST_F(LegionMoveTest, StepCostsOfTerrainPropsAndPaths) {
    BuildWithTerrain();
    CBattleLegionInfo& legion = Legion(1);
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 3);
    EXPECT_EQ(legion.GetMoveCost(Area(2), Area(3)), 4) << "hills cost one more";
    // The properties name hills by the type 10300 and not by the terrain id 1030000 that was set
    // on the cells.
    legion.GetProps().FondTerrainType.insert(10300);
    EXPECT_EQ(legion.GetMoveCost(Area(2), Area(3)), 3) << "a fond terrain costs nothing extra";
    Area(2).GetProps().ExtraPathCostMobilities[10000] = 2;
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 5) << "leaving ground for area 2";
    // The extras are summed before the lower bound applies: 3 + 2 - 20 is -15, which becomes 1. A
    // step is never free, however large the reduction.
    Area(2).GetProps().ExtraMarchCostMobility = -20;
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 1) << "never below 1";
    // The battle is built again without refreshing the terrain types. The legion is looked up
    // anew, since the reference above belongs to the battle before.
    Build(m_args);
    EXPECT_EQ(Legion(1).GetMoveCost(Area(1), Area(2)), 2) << "no terrain types: 3 - 1";
}

TEST_F(LegionMoveTest, ZonesOfControlAndEmbarkingTakeTheRestOfTheMobility) {
    // The enemy stands on area 3, next to area 2, so a step from area 1 to area 2 enters its zone.
    AddLegion(m_args, 2, 3, 2);
    BuildWithTerrain();
    CBattleLegionInfo& legion = Legion(1);
    // Two points count as spent on the path so far, so 10 - 2 = 8 are left. Entering a zone costs
    // those 8 in place of the plain 3.
    m_battle->SetPathSpentCost(2);
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 8) << "next to an enemy: the 8 points left";
    legion.GetProps().IgnoreZoc = true;
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 3);
    // Each exemption is switched off again before the next is tried, so that every check begins
    // with the zone in force and tests one reason.
    legion.GetProps().IgnoreZoc = false;
    Legion(2).GetProps().DevoidZoc = true;
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 3) << "that enemy has no zone";
    Legion(2).GetProps().DevoidZoc = false;
    Area(3).SetStatus(1);
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 3) << "an area out of play has no zone";
    Area(3).SetStatus(0);
    // Legion 2 stays a friend for the rest of the test, so the prices of the sea steps below owe
    // nothing to its zone.
    Legion(2).SetFactionId(1);
    EXPECT_EQ(legion.GetMoveCost(Area(1), Area(2)), 3) << "a friend has no zone";

    EXPECT_EQ(legion.GetMoveCost(Area(5), Area(6)), 8) << "embarking";
    EXPECT_EQ(legion.GetMoveCost(Area(6), Area(5)), 8) << "landing";
    Area(6).GetProps().IgnoreCoc = true;
    EXPECT_EQ(legion.GetMoveCost(Area(5), Area(6)), 3);
    // With 20 points spent out of 10 the remainder would be negative. The step then falls back to
    // its plain price, so the cost never becomes 0 or less.
    m_battle->SetPathSpentCost(20);
    Area(6).GetProps().IgnoreCoc = false;
    EXPECT_EQ(legion.GetMoveCost(Area(5), Area(6)), 3) << "no mobility left: the plain cost";
}

// ---- Generals ----

TEST_F(LegionModelTest, GeneralRecordsAndTheirSave) {
    pb::BattleLegionArgs* fresh = AddLegion(m_args, 1, 1, 1);
    // This general is not marked as set up, so the level of 25 in the record is passed over in
    // favour of the row's 5.
    fresh->mutable_general()->set_id(1001);
    fresh->mutable_general()->set_level(25);
    const struct {
        int id;
        int level;
        int savedLevel;
    } inited[] = {{2, 0, 1}, {3, 99, 30}};
    for (const auto& c : inited) {
        pb::BattleGeneralArgs* general = AddLegion(m_args, c.id, c.id, 1)->mutable_general();
        general->set_id(1002);
        general->set_inited(true);
        general->set_level(c.level);
        general->set_rankid(9);  // unknown: keeps the row's rank
    }
    pb::BattleGeneralArgs* equipped = AddLegion(m_args, 4, 4, 1)->mutable_general();
    equipped->set_id(1003);
    equipped->set_inited(true);
    equipped->set_titleid(0);
    equipped->set_rankid(0);
    // The list is in no particular order: 5104 belongs in slot 3 and 5102 in slot 1. The save
    // sorts them by slot and writes 0 for an empty one, so the position in the saved list is the
    // slot.
    equipped->add_equipments()->set_id(5104);
    equipped->add_equipments()->set_id(5102);
    equipped->add_equipments()->set_id(0);
    equipped->add_equipments()->set_id(7777);                     // names no piece
    AddLegion(m_args, 5, 5, 1)->mutable_general()->set_id(4444);  // names no general
    Build(m_args, false);

    EXPECT_EQ(Legion(1).GetGeneralInfo()->GetLevel(), 5) << "not set up: the row's level, not 25";
    EXPECT_EQ(Legion(2).GetGeneralInfo()->GetLevel(), 1);
    EXPECT_EQ(Legion(3).GetGeneralInfo()->GetLevel(), 30);
    ASSERT_NE(Legion(2).GetGeneralInfo()->GetRank(), nullptr);
    EXPECT_EQ(Legion(2).GetGeneralInfo()->GetRank()->Id, 1);
    EXPECT_EQ(Legion(5).GetGeneralInfo(), nullptr);

    const pb::BattleArgs saved = Save();
    const pb::BattleGeneralArgs& written = saved.legions(3).general();
    ASSERT_EQ(written.equipments_size(), 5) << "one entry per slot";
    const int slots[] = {0, 5102, 0, 5104, 0};
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_TRUE(written.equipments(slot).has_id()) << slot;
        EXPECT_EQ(written.equipments(slot).id(), slots[slot]) << slot;
    }
    // Without title or rank the record says 0, or a reload would bind row 1 (the field default).
    EXPECT_TRUE(written.has_titleid());
    EXPECT_EQ(written.titleid(), 0);
    EXPECT_EQ(written.rankid(), 0);
    EXPECT_FALSE(saved.legions(0).general().has_level());
    EXPECT_EQ(saved.legions(1).general().level(), 1);
    // The id 4444 gave the legion no general at all, so nothing is written for it.
    EXPECT_FALSE(saved.legions(4).has_general());

    Build(saved, false);
    EXPECT_EQ(Legion(4).GetGeneralInfo()->GetTitle(), nullptr);
    EXPECT_EQ(Legion(4).GetGeneralInfo()->GetRank(), nullptr);
    const pb::BattleArgs again = Save();
    // Saving, loading and saving again must give the same bytes, which shows that nothing is lost
    // or filled in on the way.
    EXPECT_EQ(again.SerializeAsString(), saved.SerializeAsString());
}

TEST_F(LegionModelTest, AbilitiesAdvantagesAndSuitTakeTheLegionsBonuses) {
    pb::BattleGeneralArgs* record = AddLegion(m_args, 1, 1, 1)->mutable_general();
    record->set_id(1001);
    for (int id : {5101, 5102, 5103, 5104}) record->add_equipments()->set_id(id);
    AddLegion(m_args, 2, 2, 1)->mutable_general()->set_id(1002);
    Build(m_args, false);
    CBattleLegionInfo& legion = Legion(1);
    const CBattleGeneralInfo& general = *legion.GetGeneralInfo();

    // Abilities are numbered from 1, so key 2 is the second value of the row, 60. Advantages are
    // numbered from 0, so key 1 further down is the second grade, 2.
    legion.GetProps().ExtraGeneralAbilityPcts[2] = 10;
    legion.GetProps().ExtraGeneralAbilityVals[2] = 5;
    EXPECT_EQ(general.GetAbility(2), 71) << "60 + 6 + 5";
    EXPECT_EQ(general.GetBuffAbility(2), 71);
    // The qualified call goes past the override and gives the value of the row, without the
    // bonuses of the legion.
    EXPECT_EQ(general.CGeneralInfo::GetAbility(2), 60);
    legion.GetProps().ExtraGeneralAdvantages[1] = 3;
    // Grades stay within 0 to 5 after the bonus is added: 2 + 3 = 5, and 2 - 9 becomes 0.
    EXPECT_EQ(general.GetAdvantage(1), 5);
    legion.GetProps().ExtraGeneralAdvantages[1] = -9;
    EXPECT_EQ(general.GetAdvantage(1), 0);
    EXPECT_EQ(Legion(2).GetGeneralInfo()->GetAdvantage(1), 5) << "the row's 9 is clamped";

    // Tiers 1, 2, 2, 2: the suit is the highest tier row up to 1.
    ASSERT_NE(general.GetEquipmentSuit(), nullptr);
    EXPECT_EQ(general.GetEquipmentSuit()->Id, 2);
    EXPECT_EQ(Legion(2).GetGeneralInfo()->GetEquipmentSuit()->Id, 1) << "an empty slot counts tier 0";
}

TEST_F(LegionModelTest, ExtraSkillIdsUpgradeOrAdd) {
    AddLegion(m_args, 1, 1, 1)->mutable_general()->set_id(1001);
    Build(m_args, false);
    CBattleLegionInfo& legion = Legion(1);
    const struct {
        int extra;
        std::vector<int> skills;
        int active;
    } cases[] = {
        {3001, {3002, 4001}, 3002}, {9001, {3001, 4001, 9001}, 3001}, {3002, {3001, 4001, 3002}, 3001}};
    for (const auto& c : cases) {
        // The assignment replaces the list, so each case starts from the general's own skills 3001
        // and 4001.
        legion.GetProps().ExtraGeneralSkillIds = {c.extra};
        // A skill is raised when the extra id is the very one the general has: 3001 turns into its
        // next, 3002, in the same place. The id 3002 shares the base but is not held, so it is
        // added at the end and 3001 stays the active skill.
        EXPECT_EQ(legion.GetGeneralInfo()->GetSkillIds(), c.skills) << c.extra;
        ASSERT_NE(legion.GetGeneralInfo()->GetActiveSkill(), nullptr);
        EXPECT_EQ(legion.GetGeneralInfo()->GetActiveSkill()->Id, c.active) << c.extra;
    }
}

TEST_F(LegionModelTest, FettersSumTheTitleLevelsOfTheirGenerals) {
    auto led = [this](int legionId, int areaId, int factionId, int generalId, int titleId) {
        pb::BattleGeneralArgs* general = AddLegion(m_args, legionId, areaId, factionId)->mutable_general();
        general->set_id(generalId);
        // Marked as set up so that the title of the record is used: for general 1002 that is title
        // 1, where the row says 2.
        general->set_inited(true);
        general->set_titleid(titleId);
    };
    led(1, 1, 1, 1001, 1);  // title level 2
    led(2, 2, 1, 1002, 1);  // title level 2
    // On side 2 the title level of 5 would reach the second step by itself, but the other general
    // of the fetter is missing there, so no step counts.
    led(3, 3, 2, 1001, 3);  // title level 5
    led(4, 4, 2, 1003, 3);
    Build(m_args, false);
    std::vector<const SBuffSetting*> fetters;
    ASSERT_EQ(Legion(1).GetGeneralInfo()->GetActiveFetters(fetters), 1);
    // The sum of 4 is under the 5 of the second step. Title 2 has level 3, so giving it to both
    // generals below makes 6 and switches to buff 10002.
    EXPECT_EQ(fetters[0]->Id, 10001) << "2 + 2 reaches the first step only";
    Legion(2).GetGeneralInfo()->SetTitleId(2);
    Legion(1).GetGeneralInfo()->SetTitleId(2);
    ASSERT_EQ(Legion(2).GetGeneralInfo()->GetActiveFetters(fetters), 1);
    EXPECT_EQ(fetters[0]->Id, 10002) << "3 + 3";
    EXPECT_EQ(Legion(3).GetGeneralInfo()->GetActiveFetters(fetters), 0) << "1002 leads no legion of side 2";
    // The vector still held the buff of the call before, so a count of 0 has to come with the list
    // emptied.
    EXPECT_TRUE(fetters.empty());

    m_args.set_gamemode(4);
    // The battle is built from the record again, so the titles set above are gone and the mode and
    // player flag are what the next checks vary.
    Build(m_args, false);
    EXPECT_EQ(Legion(1).GetGeneralInfo()->GetActiveFetters(fetters), 1) << "the player keeps them";
    m_args.mutable_factions(0)->clear_isplayer();
    Build(m_args, false);
    EXPECT_EQ(Legion(1).GetGeneralInfo()->GetActiveFetters(fetters), 0)
        << "rogue battles: computer sides have none";
}

// ---- The area's view of its legion ----

TEST_F(LegionModelTest, TheAreaSnapshotsItsLegionAndBuilding) {
    pb::BattleLegionArgs* record = AddLegion(m_args, 1, 1, 1);
    record->set_strength(50);
    record->mutable_troops(0)->set_level(1);
    record->mutable_general()->set_id(1002);
    FindAreaArgs(m_args, 1)->set_factionid(1);
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(0);
    building->set_terrainid(1050100);
    BuildWithTerrain();
    CBattleAreaInfo& area = Area(1);
    EXPECT_EQ(area.GetGeneral(), Legion(1).GetGeneral());
    EXPECT_EQ(Area(2).GetGeneral(), nullptr);

    IBuffableObject::TSettings active;
    area.GetActiveBuffs(active);
    // The troop is at level 1, the row with attribute 701, and that attribute leads to buff 10003.
    // The size is asserted first because the next line reads entry 0.
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->Id, 10003) << "the area attribute of the troop's level row";

    // The snapshot has to be taken before the changes. One property each of the legion, its troop
    // and the area is then altered, and restoring through the area must bring all three back.
    area.SnapshotProps();
    Legion(1).GetProps().IgnoreZoc = true;
    Legion(1).GetTroop(0)->ExecuteBuffResult(Result("Props.Defence+", 40), nullptr);
    area.GetProps().IgnoreCoc = true;
    area.RestoreProps();
    EXPECT_FALSE(Legion(1).GetProps().IgnoreZoc);
    // The 11 is the setting's 10 plus 1 for level 1; with the change still in place it would be
    // 51.
    EXPECT_EQ(Legion(1).GetTroop(0)->GetDefence(), 11);
    EXPECT_FALSE(area.GetProps().IgnoreCoc);

    const std::string text = area.GetDebugText();
    EXPECT_NE(text.find("\n----------------------------------------\n[Building] 1050100\n  Strength=0%\n"
                        "  Props=[100, 0, 0]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  Buffs=10003"), std::string::npos) << text;
}

TEST_F(LegionModelTest, DebugTextKeepsItsPercentSign) {
    pb::BattleLegionArgs* record = AddLegion(m_args, 1, 1, 1);
    record->set_strength(50);
    // Ability 1 of this general is 10, which adds no strength, so the maximum stays at 100 and a
    // strength of 50 prints as 50%.
    record->mutable_general()->set_id(1003);
    Build(m_args, false);
    EXPECT_EQ(
        Legion(1).GetDebugText(),
        "[Legion] 1\n  Faction=1, Group=1\n  Strength=50%, Morale=80\n  Props=LegionProps\n  Buffs=10030"
        "\n----------------------------------------\n[Troop0] 11101\n  Level=0\n  Props=Troop"
        "\n----------------------------------------\n[General] 1003");
}

// ---- The demo ----

class DemoLegionTest : public CPackedDemoTest {
protected:
    std::unique_ptr<CBattleInfo> m_battle;

    // Replaces the battle, so pointers taken from the one before must not be used afterwards.
    // PrepareForPlay is not called here: the tests call it after loading the file, but not after
    // loading a save, which goes on from where it was.
    void Load(const pb::BattleArgs& args) {
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(args);
        m_battle->PostLoad();
    }
    static pb::BattleArgs DemoFile() {
        pb::BattleArgs args;
        EXPECT_TRUE(CBattleFile::LoadBattle(testsupport::BinaryDir() + "/res/battle/battle1.btlx", &args));
        return args;
    }
    pb::BattleArgs Save() const {
        pb::BattleArgs saved;
        m_battle->SaveToArgs(&saved);
        return saved;
    }
};

TEST_F(DemoLegionTest, DemoLegionsPlayPriceTheirMovesAndComeBackFromASave) {
    const pb::BattleArgs file = DemoFile();
    if (file.legions_size() == 0) MF_SKIP_OR_FAIL("the packed demo battle is missing");
    Load(file);
    m_battle->PrepareForPlay();
    const CBattleLegionInfo* galley = m_battle->GetLegion(9);
    ASSERT_NE(galley, nullptr);
    EXPECT_EQ(galley->GetTroop(0), nullptr);
    EXPECT_EQ(galley->GetStrength(), galley->GetMaxStrength()) << "a galley's strength is its ship's";
    EXPECT_GT(galley->GetStrength(), 0);
    const CBattleGeneralInfo* leader = m_battle->GetLegion(1)->GetGeneralInfo();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetLevel(), 3);
    EXPECT_NE(leader->GetEquipment(3), nullptr);
    std::vector<const SBuffSetting*> fetters;
    EXPECT_EQ(leader->GetActiveFetters(fetters), 1) << "1001 and 1002 fight for the player";
    EXPECT_EQ(m_battle->GetLegion(2)->GetGeneralInfo(), nullptr);

    int steps = 0;
    for (const auto& [id, legion] : m_battle->GetLegionMap()) {
        // Legions get the same mobility before their steps are priced. Each step to a neighbouring
        // area has to cost at least 1, whatever the terrain or the legions around it.
        legion->SetMobility(6);
        CBattleAreaInfo* from = legion->GetAreaLink();
        for (CBattleAreaInfo* to : from->GetNeighborAreas()) {
            EXPECT_GE(legion->GetMoveCost(*from, *to), 1);
            ++steps;
        }
    }
    // Without this check the loop could run over nothing and the test would still pass.
    EXPECT_GT(steps, 0);
    CBattleLegionInfo* seaward = m_battle->GetLegion(1);
    seaward->SetMobility(6);
    EXPECT_EQ(seaward->GetMoveCost(*m_battle->GetArea(303), *m_battle->GetArea(304)), 6)
        << "putting to sea takes what is left";

    // The first save is taken after play was prepared and the mobilities were changed, so the
    // comparison covers values the file did not have. Legions are compared one by one, which lets
    // a failure name the entry.
    const pb::BattleArgs saved = Save();
    Load(saved);
    const pb::BattleArgs again = Save();
    ASSERT_EQ(again.legions_size(), saved.legions_size());
    for (int i = 0; i < saved.legions_size(); ++i) {
        EXPECT_EQ(again.legions(i).SerializeAsString(), saved.legions(i).SerializeAsString()) << i;
    }
}

TEST_F(DemoLegionTest, TwoDemoLegionsFightTheSameWayForASeed) {
    const pb::BattleArgs file = DemoFile();
    if (file.legions_size() == 0) MF_SKIP_OR_FAIL("the packed demo battle is missing");
    // Legion 1 of the player against legion 4 of the computer, until one falls.
    const auto fight = [this](int blows) {
        // The text records each round as blow and counterblow, with a mark for a critical hit, and
        // ends with both strengths, so two fights are the same exactly when the texts agree.
        std::string trace;
        // The legions are looked up on each call, because the function is used again after Load
        // has replaced the battle.
        CBattleLegionInfo* player = m_battle->GetLegion(1);
        CBattleLegionInfo* enemy = m_battle->GetLegion(4);
        for (int i = 0; i < blows && player->GetStrength() > 0 && enemy->GetStrength() > 0; ++i) {
            const SHitResult hit = LegionAttackLegion(*player, *enemy, 1.0f);
            // The answer is struck in the same round even if the first blow brought the enemy to
            // 0; the strengths are tested again before the next round.
            const SHitResult back = LegionAttackLegion(*enemy, *player, kCounterFactor);
            trace += std::to_string(hit.Damage) + (hit.Critical ? "!" : "") + "/" + std::to_string(back.Damage) +
                     (back.Critical ? "!" : "") + " ";
        }
        return trace + std::to_string(player->GetStrength()) + "," + std::to_string(enemy->GetStrength());
    };
    Load(file);
    m_battle->PrepareForPlay();
    // The seed is set after the preparation, so anything drawn from the random numbers before this
    // point has no effect on the fight.
    m_battle->GetRandom().seed = 4242;
    const std::string first = fight(4);
    const pb::BattleArgs middle = Save();
    // The limit of 400 rounds is there to let the fight run to its end; the assertion on the
    // enemy's strength further down confirms that it did.
    const std::string straight = first + " | " + fight(400);

    Load(file);
    m_battle->PrepareForPlay();
    m_battle->GetRandom().seed = 4242;
    EXPECT_EQ(fight(4), first) << "the same seed, the same blows";
    // No seed is set after loading this save. The text can match only if the save brings back the
    // state of the random numbers along with the legions.
    Load(middle);
    EXPECT_EQ(first + " | " + fight(400), straight) << "a save in the middle changes nothing";

    CBattleLegionInfo* enemy = m_battle->GetLegion(4);
    ASSERT_EQ(enemy->GetStrength(), 0) << straight;
    // The score is read before the casualties are resolved, as this is the step that may raise it.
    const int score = m_battle->GetScore();
    // A legion at strength 0 stays in the battle until its area resolves the casualties. The
    // pointer to the enemy must not be used after this line, so the check asks for the legion by
    // id.
    enemy->GetAreaLink()->ResolveCasualties();
    EXPECT_EQ(m_battle->GetLegion(4), nullptr) << "the fallen legion leaves the battle";
    EXPECT_GE(m_battle->GetScore(), score);
}

}  // namespace
