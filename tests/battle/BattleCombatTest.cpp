// Legion buff keys, movement actions and the damage of a hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "buff/BuffRules.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace {

using namespace battletest;

// The default troop of Add(). Its two attacks are both 100, so a hit by it needs no roll, and its
// RateA gives a general with Advantages a rating.
constexpr int kPlain = 11101;
// A Category 3 troop. Neighbour counts leave it out, it passes no buff, and inside a fortification
// its strength follows the walls.
constexpr int kGarrison = 31101;

// The base fixture, with two factions on five areas in a row. A test adds legions to m_args, calls
// Build, and only then reads or changes the live battle through Legion() and Area().
class CombatTest : public BattleModelTest {
protected:
    // The record a battle is built from. A change here shows only after the next Build(m_args),
    // and it stays for later builds in the same test, so loops clear the legions first.
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        // Troop 11102 has unequal attacks of 10 and 20 for the tests that need random rolls.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "RateA": 0.5, "Strength": 1000, "Mobility": 4,
             "MinAttack": 100, "MaxAttack": 100, "CriticalPercent": 0, "CounterPercent": 0},
            {"Id": 11102, "Category": 1, "Strength": 1000, "MinAttack": 10, "MaxAttack": 20},
            {"Id": 31101, "Category": 3, "Strength": 500}])");
        // An ability of 30 leaves damage unchanged, so each general stands out in one place: 1001
        // by ability 2, 1002 by ability 3, and 1004 by nothing but the troop that fits it.
        m_bundle.Load("General", R"([
            {"Id": 1001, "Abilities": [30, 70, 80], "Advantages": [4], "FitTroopId": 11101},
            {"Id": 1002, "Abilities": [30, 30, 60]},
            {"Id": 1004, "Abilities": [30, 30, 30], "FitTroopId": 11102}])");
        m_bundle.LoadBuffs(R"(<buffs><buff id="10001" binding="3"/></buffs>)");
        // One cell per area, five in a row.
        SField row;
        row.w = 5;
        row.h = 1;
        row.bw = 1;
        row.bh = 1;
        // Cells count from 0 and areas from 1, so cell 3 is area 4. Areas with consecutive ids are
        // neighbours, which the distance and movement tests rely on.
        m_args = FieldBattle(7, row);
        // Faction 1 is the player's side and faction 2 the computer's; the score and general locks
        // of a defeat depend on which one lost the legion.
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
    }

    // Dereferences without a check, so the legion must exist. After ResolveCasualties a fallen
    // legion has to be looked up with m_battle->GetLegion(), which can be compared with nullptr.
    CBattleLegionInfo& Legion(int id) { return *m_battle->GetLegion(id); }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    // The returned record belongs to m_args. Callers use it to set a general, tag or level before
    // Build, and it must not be used after clear_legions().
    pb::BattleLegionArgs* Add(int id, int area, int faction, int troop = kPlain, int strength = 1000) {
        pb::BattleLegionArgs* legion = AddLegion(m_args, id, area, faction, troop);
        legion->set_strength(strength);
        legion->set_inited(true);
        return legion;
    }
    static SBuffResult Result(const std::string& key, std::vector<int> args) {
        SBuffResult r;
        r.Func = key;
        r.Type = IBuffableObject::kObjLegion;
        // FirstArg has to be read before the next line moves args away; with no arguments it is 0.
        r.FirstArg = args.empty() ? 0 : args.front();
        r.Args = std::move(args);
        return r;
    }
    static SBuffCondition Condition(const std::string& key, int value) {
        SBuffCondition c;
        c.Field = key;
        // The rule is equality, so a condition that holds proves the exact value of the key and
        // not just a bound.
        c.Rule = kBuffRuleEq;
        c.Type = IBuffableObject::kObjLegion;
        c.FirstData = value;
        c.Data = {value};
        return c;
    }
    // Sets the troop's attacks, defence and critical-damage percent directly.
    static void Arm(CBattleTroopInfo& troop, int minAttack, int maxAttack, int defence) {
        // Works on a copy and writes the whole set back. Slots other than 1 to 3 keep what they
        // held, such as the critical chance in slot 6 and the suffered percent in slot 9.
        CBattleTroopInfo::TValues values = troop.GetValues();
        values[1] = minAttack;
        values[2] = maxAttack;
        values[3] = defence;
        troop.SetValues(values);
    }
};

// ---- The damage of a hit ----

TEST_F(CombatTest, DamageFollowsTheFormulaStepByStep) {
    struct SCase {
        const char* name;
        int attack;
        int defence;
        float factor;
        int attackerGeneral;
        int defenderGeneral;
        int attackerTroop;
        int expected;
    };
    // The steps multiply. Ability 2 of 70 turns 100 into 110, and a fitting troop adds a tenth of
    // that to make 121. With both sides fitting, 100 becomes 110 and then loses 11, which leaves
    // 99. The result is held between 1 and 19491001 whatever the inputs are.
    const SCase cases[] = {
        {"plain hit", 100, 0, 1.0f, 0, 0, 11102, 100},
        {"defence 40 halves", 100, 40, 1.0f, 0, 0, 11102, 50},
        {"negative defence adds", 100, -20, 1.0f, 0, 0, 11102, 166},
        {"the factor", 100, 0, 0.5f, 0, 0, 11102, 50},
        {"attacker ability 2 of 70", 100, 0, 1.0f, 1001, 0, 11102, 110},
        {"attacker ability and fit troop", 100, 0, 1.0f, 1001, 0, kPlain, 121},
        {"defender ability 3 of 60", 100, 0, 1.0f, 0, 1002, 11102, 94},
        {"the defender's fit troop takes a tenth off", 100, 0, 1.0f, 0, 1004, 11102, 90},
        {"both fit: a tenth on, then a tenth of that off", 100, 0, 1.0f, 1004, 1004, 11102, 99},
        {"at least 1", 0, 0, 1.0f, 0, 0, 11102, 1},
        {"at most 19491001", 40000000, 0, 1.0f, 0, 0, 11102, 19491001},
    };
    for (const SCase& c : cases) {
        // Each case reuses the ids 1 and 2, so the legions of the case before have to go first.
        m_args.clear_legions();
        pb::BattleLegionArgs* attacker = Add(1, 1, 1, c.attackerTroop);
        // Id 0 stands for no general. The test comes first because mutable_general() creates the
        // general's record just by being called.
        if (c.attackerGeneral != 0) attacker->mutable_general()->set_id(c.attackerGeneral);
        pb::BattleLegionArgs* defender = Add(2, 2, 2, 11102);
        if (c.defenderGeneral != 0) defender->mutable_general()->set_id(c.defenderGeneral);
        Build(m_args);
        CBattleTroopInfo& a = *Legion(1).GetActiveTroop();
        CBattleTroopInfo& d = *Legion(2).GetActiveTroop();
        Arm(a, c.attack, c.attack, 0);
        Arm(d, 0, 0, c.defence);
        // The seed is taken after Build and Arm, so the check below covers ComputeDamage alone.
        const uint32_t seed = m_battle->GetRandom().seed;
        EXPECT_EQ(ComputeDamage(a, &d, false, c.factor), c.expected) << c.name;
        EXPECT_EQ(m_battle->GetRandom().seed, seed) << c.name << ": equal attacks draw nothing";
    }
}

TEST_F(CombatTest, TheTargetsSufferedPercentAndTheGeneralsSuits) {
    // General 1003 has neutral abilities and no fitting troop, so a suit is the only thing through
    // which it can change the damage.
    m_bundle.Load("General", R"([
        {"Id": 1001, "Abilities": [30, 70, 80], "Advantages": [4], "FitTroopId": 11101},
        {"Id": 1003, "Abilities": [30, 30, 30]}])");
    struct SCase {
        const char* name;
        int suffered;
        bool suits;
        int attackerGeneral;
        int defenderGeneral;
        int expected;
    };
    // 100 is the neutral suffered percent. With both suits the hit goes from 100 to 110 by the
    // deepening of 10, and the resistance of 20 then takes off 22, which leaves 88. A suffered
    // percent of 0 still ends at the least damage of 1.
    const SCase cases[] = {
        {"suffered 50 halves", 50, false, 0, 0, 50},
        {"suffered 150 adds half", 150, false, 0, 0, 150},
        {"suffered 0 leaves the least", 0, false, 0, 0, 1},
        {"the attacker's suit deepens", 100, true, 1003, 0, 110},
        {"the defender's suit resists", 100, true, 0, 1003, 80},
        {"both suits, deepened first", 100, true, 1003, 1003, 88},
        {"no suit row, no change", 100, false, 1003, 1003, 100},
    };
    for (const SCase& c : cases) {
        // Every general without equipment wears the tier of level 0.
        m_bundle.Load("EquipmentTier",
                      c.suits ? R"([{"Id": 1, "Level": 0, "DamageDeepen": 10, "DamageResist": 20}])" : "[]");
        m_args.clear_legions();
        pb::BattleLegionArgs* attacker = Add(1, 1, 1, 11102);
        if (c.attackerGeneral != 0) attacker->mutable_general()->set_id(c.attackerGeneral);
        pb::BattleLegionArgs* defender = Add(2, 2, 2, 11102);
        if (c.defenderGeneral != 0) defender->mutable_general()->set_id(c.defenderGeneral);
        Build(m_args);
        CBattleTroopInfo& a = *Legion(1).GetActiveTroop();
        CBattleTroopInfo& d = *Legion(2).GetActiveTroop();
        Arm(a, 100, 100, 0);
        Arm(d, 0, 0, 0);
        // Read after Arm, so that writing the copy back keeps the attacks and defence just set. A
        // copy taken before Arm would undo them.
        CBattleTroopInfo::TValues values = d.GetValues();
        values[9] = c.suffered;
        d.SetValues(values);
        EXPECT_EQ(ComputeDamage(a, &d, false, 1.0f), c.expected) << c.name;
    }
    // Ends with no suit row, whatever case stands last in the list.
    m_bundle.Load("EquipmentTier", "[]");
}

TEST_F(CombatTest, TheCriticalChanceRisesOnlyForTheBetterRatedAttacker) {
    struct SCase {
        const char* name;
        int defenderGeneral;
        bool critical;
    };
    // Both rated 200, or the defender without a general (0).
    for (const SCase& c :
         {SCase{"equal ratings keep 50", 1001, false}, SCase{"the better rating has 75", 0, true}}) {
        m_args.clear_legions();
        // General 1001 leading kPlain is rated 200. A defender with the same pair is equal and
        // leaves the chance at 50; one without a general is rated 0 and lets it rise to 75.
        Add(1, 1, 1, kPlain)->mutable_general()->set_id(1001);
        pb::BattleLegionArgs* defender = Add(2, 2, 2, kPlain);
        if (c.defenderGeneral != 0) defender->mutable_general()->set_id(c.defenderGeneral);
        Build(m_args);
        CBattleTroopInfo& a = *Legion(1).GetActiveTroop();
        CBattleTroopInfo::TValues values = a.GetValues();
        // Slot 6 is the critical chance in percent; kPlain starts with 0.
        values[6] = 50;
        a.SetValues(values);
        // A seed whose first draw falls between the two chances.
        uint32_t seed = 1;
        // Both generators start from the same seed, so the two calls judge the same draw. The loop
        // stops at the first seed whose draw misses 50 but makes 75, which lets the outcome of one
        // hit tell the two chances apart.
        for (;; ++seed) {
            CRandom low{};
            low.seed = seed;
            CRandom high = low;
            if (!low.Chance(50) && high.Chance(75)) break;
        }
        // Set after Build and right before the hit, because the critical roll must be the first
        // draw for the chosen seed to decide it.
        m_battle->GetRandom().seed = seed;
        m_battle->GetRandom().bias = 0;
        const SHitResult hit = LegionAttackLegion(Legion(1), Legion(2), 1.0f);
        EXPECT_EQ(hit.Critical, c.critical) << c.name;
        // A critical hit also leaves bit 64 in the attacker's tag.
        EXPECT_EQ((Legion(1).GetTag() & 64) != 0, c.critical) << c.name;
    }
}

TEST_F(CombatTest, BaseRollsCriticalsOffsetsAndRating) {
    Add(1, 1, 1, 11102)->mutable_general()->set_id(1001);
    Add(2, 2, 2, kPlain)->mutable_general()->set_id(1001);
    Add(3, 3, 2, kPlain);
    Build(m_args);
    CBattleTroopInfo& troop = *Legion(1).GetActiveTroop();

    const uint32_t seed = m_battle->GetRandom().seed;
    // The top attack of 11102 is 20, and 20 x 1.2 = 24. The bottom attack plays no part.
    EXPECT_EQ(RollBaseDamage(troop, true), 24) << "120% of the top attack";
    EXPECT_EQ(m_battle->GetRandom().seed, seed) << "a critical hit draws nothing";
    // A top of 5 below a bottom of 10 becomes 10, so the range is a single value.
    Arm(troop, 10, 5, 0);
    EXPECT_EQ(RollBaseDamage(troop, false), 10) << "the top is raised to the bottom";

    struct SRange {
        int offset;
        int lo;
        int hi;
    };
    // The top is exclusive, so 10 to 20 rolls 10 to 19. Offset 50 lifts the bottom by 5 to 15, and
    // offset -50 lowers the top by 5 to 15, which makes 14 the highest roll. Offset 5 would move
    // the bottom by half a point, which is dropped.
    for (const SRange r : {SRange{0, 10, 19}, SRange{50, 15, 19}, SRange{5, 10, 19}, SRange{-50, 10, 14}}) {
        Arm(troop, 10, 20, 0);
        Legion(1).GetProps().AttackBalanceOffset = r.offset;
        int lo = INT32_MAX;
        int hi = INT32_MIN;
        // Each range has at most ten values, so 400 rolls are enough to meet both ends in
        // practice.
        for (int i = 0; i < 400; ++i) {
            const int roll = RollBaseDamage(troop, false);
            lo = std::min(lo, roll);
            hi = std::max(hi, roll);
        }
        EXPECT_EQ(lo, r.lo) << "offset " << r.offset;
        EXPECT_EQ(hi, r.hi) << "offset " << r.offset;
    }

    EXPECT_EQ(GetAdvantageRating(*Legion(2).GetActiveTroop()), 200) << "0.5 x 100 x grade 4";
    EXPECT_EQ(GetAdvantageRating(*Legion(3).GetActiveTroop()), 0) << "no general";
}

// The loss is damage x 100 / (100 + second argument), so 50 against 100 gives 5000 / 200 = 25. At
// exactly -100 the sum is 0 and nothing is lost. Below that the divisor is held at 1, and the loss
// jumps to 5000 without turning negative.
TEST_F(CombatTest, ABuildingLosesNoMoreThanTheRuleAndNeverHeals) {
    EXPECT_EQ(GetBuildingStrengthLoss(50, 0), 50);
    EXPECT_EQ(GetBuildingStrengthLoss(50, 100), 25);
    EXPECT_EQ(GetBuildingStrengthLoss(50, -100), 0) << "nothing at -100";
    EXPECT_EQ(GetBuildingStrengthLoss(50, -150), 5000) << "the divisor is at least 1";
    EXPECT_GE(GetBuildingStrengthLoss(50, INT32_MIN), 0);
}

TEST_F(CombatTest, AFightWithAFixedSeedRepeatsAfterASaveInTheMiddle) {
    Add(1, 1, 1, 11102)->mutable_general()->set_id(1001);
    Add(2, 2, 2, 11102, 1000);
    // Looks the legions up by id at every blow and keeps no reference, so the same lambda can
    // fight on in the battle built from the save.
    const auto fight = [this](int blows) {
        std::string trace;
        for (int i = 0; i < blows; ++i) {
            const SHitResult hit = LegionAttackLegion(Legion(1), Legion(2), 1.0f);
            // The answering blow uses kCounterFactor and also draws from the battle's generator,
            // so swapping the two attacks would change the trace.
            const SHitResult back = LegionAttackLegion(Legion(2), Legion(1), kCounterFactor);
            trace += std::to_string(hit.Damage) + (hit.Critical ? "!" : "") + "/" + std::to_string(back.Damage) +
                     " ";
        }
        return trace + std::to_string(Legion(1).GetStrength()) + "," + std::to_string(Legion(2).GetStrength());
    };
    Build(m_args);
    m_battle->GetRandom().seed = 77;
    // These blows move the seed and both strengths away from their starting values, so the save is
    // taken from a battle already under way.
    fight(3);
    pb::BattleArgs saved;
    // Has to come before the straight run, which changes the same battle.
    m_battle->SaveToArgs(&saved);
    const std::string straight = fight(5);
    // The two traces can agree only if the record brings back the random state as well as the
    // strengths, since troop 11102 rolls its attack.
    Build(saved);
    EXPECT_EQ(fight(5), straight);
    // Shows that the blows did hurt, so the traces are not equal merely because nothing happened.
    EXPECT_LT(Legion(2).GetStrength(), 1000);
}

// ---- Legion keys ----

TEST_F(CombatTest, LegionConditionKeys) {
    // Legion 1 stands between the other two. It has 750 of 1000, hence 75 percent, with a legion
    // of strength 0 on one side and a garrison on the other.
    Add(1, 2, 1, kPlain, 750);
    Add(2, 3, 2, kPlain, 0)->mutable_general()->set_id(1002);
    Add(3, 1, 2, kGarrison);
    Build(m_args);
    CBattleLegionInfo& legion = Legion(1);
    EXPECT_TRUE(legion.CheckCondition(Condition("StrengthPercent", 75)));
    EXPECT_TRUE(legion.CheckCondition(Condition("ContrastLegionStrengthPercent", -1))) << "no contrast";
    EXPECT_TRUE(legion.CheckCondition(Condition("NeighboringEnemies", 1))) << "the garrison does not count";
    // Legion 2 has no strength left, so it is counted both here and among the neighbouring
    // enemies.
    EXPECT_TRUE(legion.CheckCondition(Condition("NeighboringDeadEnemies", 1)));
    EXPECT_TRUE(legion.CheckCondition(Condition("NeighboringMates", 0)));

    legion.SetContrast(&Legion(2));
    // A contrast legion with strength 0 yields the fixed value 1000, as there is nothing to divide
    // by.
    EXPECT_TRUE(legion.CheckCondition(Condition("ContrastLegionStrengthPercent", 1000))) << "strength 0";
    EXPECT_TRUE(legion.CheckCondition(Condition("ContrastAreaDistance", 1)));
    // The gap is the own ability minus the other's. Legion 1 has no general and counts as 0, and
    // general 1002 has 60, which gives -60.
    EXPECT_TRUE(legion.CheckCondition(Condition("ContrastGeneralAbilityGap3", -60)));
    EXPECT_FALSE(legion.CheckCondition(Condition("ContrastGeneralAbilityGapX", 0)))
        << "a key without an ability digit fails";
    EXPECT_FALSE(legion.CheckCondition(Condition("ContrastGeneralAbilityGap", 0)));

    // Sets no conditions, so a refusal can come only from the legion itself.
    SBuffSetting open;
    open.Id = 1;
    EXPECT_FALSE(Legion(3).CheckBuffConditions(open, nullptr, false)) << "a garrison passes no buff";
    EXPECT_TRUE(Legion(2).CheckBuffConditions(open, nullptr, false));
    // Record 0 is legion 1. A percent of 0 leaves it with a maximum strength of 0.
    m_args.mutable_legions(0)->set_defstrengthpercent(0);
    Build(m_args);
    EXPECT_TRUE(Legion(1).CheckCondition(Condition("StrengthPercent", 100))) << "maximum 0 counts full";
}

TEST_F(CombatTest, LegionResultKeys) {
    struct SCase {
        const char* name;
        std::vector<SBuffResult> results;
        int tag;
        int morale;
        int strength;
        int size;
        int givenCD;
        // Expected afterwards.
        int expectTag;
        int expectMorale;
        int expectStrength;
        int expectSize;
        int expectGivenCD;
        int expectMoralePrompt;
    };
    // Tag+ with a negative value subtracts when the tag shares a bit with it: 6 - 4 = 2 and 4 - 12
    // = -8, while 1 has no bit of 4 and stays. Size= keeps the share of the maximum, so full
    // strength becomes 2400 at size 3 and half becomes 850 at size 2, but never less than 1. The
    // up speed of 50 turns 10 morale into 15. MaxStrengthPercent+ also adds the gain of 100 to the
    // current strength.
    const SCase cases[] = {
        {"Tag+ -4 on 6", {Result("Tag+", {-4})}, 6, 40, 500, 1, 0, 2, 40, 500, 1, 0, 0},
        {"Tag+ -4 on 1", {Result("Tag+", {-4})}, 1, 40, 500, 1, 0, 1, 40, 500, 1, 0, 0},
        {"Tag+ -12 on 4", {Result("Tag+", {-12})}, 4, 40, 500, 1, 0, -8, 40, 500, 1, 0, 0},
        {"Tag+ 8", {Result("Tag+", {8})}, 1, 40, 500, 1, 0, 9, 40, 500, 1, 0, 0},
        {"Morale+ with up speed",
         {Result("Props.ExtraMoraleUpSpeed+", {50}), Result("Morale+", {10})},
         0, 40, 500, 1, 0, 0, 55, 500, 1, 0, 15},
        {"Morale+ locked",
         {Result("Props.MoraleLocked=", {1}), Result("Morale+", {10})},
         0, 40, 500, 1, 0, 0, 40, 500, 1, 0, 0},
        {"MoralePercent+ below a point",
         {Result("Props.MaxMorale+", {-10}), Result("MoralePercent+", {1})},
         0, 40, 500, 1, 0, 0, 40, 500, 1, 0, 0},
        {"Size= 2 at half strength", {Result("Size=", {2})}, 0, 40, 500, 1, 0, 0, 40, 850, 2, 0, 0},
        {"Size= 5 stores 3", {Result("Size=", {5})}, 0, 40, 1000, 1, 0, 0, 40, 2400, 3, 0, 0},
        {"Size= at strength 0", {Result("Size=", {2})}, 0, 40, 0, 1, 0, 0, 40, 1, 2, 0, 0},
        {"GivenSkillCD+ -5 on 3", {Result("GivenSkillCD+", {-5})}, 0, 40, 500, 1, 3, 0, 40, 500, 1, 0, 0},
        {"MaxStrengthPercent+ 10", {Result("MaxStrengthPercent+", {10})}, 0, 40, 500, 1, 0, 0, 40, 600, 1, 0, 0},
    };
    for (const SCase& c : cases) {
        m_args.clear_legions();
        pb::BattleLegionArgs* record = Add(1, 1, 1, kPlain, c.strength);
        record->set_tag(c.tag);
        record->set_morale(c.morale);
        record->set_size(c.size);
        record->set_givenskillcd(c.givenCD);
        Build(m_args);
        CBattleLegionInfo& legion = Legion(1);
        // The order matters: the Props results set the speed, lock or maximum that the morale
        // result after them reads.
        for (const SBuffResult& r : c.results) EXPECT_TRUE(legion.ExecuteBuffResult(r, nullptr)) << c.name;
        EXPECT_EQ(legion.GetTag(), c.expectTag) << c.name;
        EXPECT_EQ(legion.GetMorale(), c.expectMorale) << c.name;
        EXPECT_EQ(legion.GetStrength(), c.expectStrength) << c.name;
        EXPECT_EQ(legion.GetSize(), c.expectSize) << c.name;
        EXPECT_EQ(legion.GetGivenSkillCD(), c.expectGivenCD) << c.name;
        // This is the change to be shown to the player, not the new morale. It reads 0 where the
        // morale did not move.
        EXPECT_EQ(legion.GetNamedValues()["Morale"], c.expectMoralePrompt) << c.name;
    }

    Build(m_args);
    CBattleLegionInfo& legion = Legion(1);
    // The arguments are read as pairs of ability and percent, so 1 and 10 make an entry and the 2
    // has no partner.
    EXPECT_TRUE(legion.ExecuteBuffResult(Result("Props.ExtraGeneralAbilityPcts+", {1, 10, 2}), nullptr));
    EXPECT_EQ(legion.GetProps().ExtraGeneralAbilityPcts, (std::map<int, int>{{1, 10}})) << "the lone 2 is dropped";
    EXPECT_FALSE(legion.ExecuteBuffResult(Result("Jump()", {}), nullptr)) << "an unknown action";
    EXPECT_FALSE(legion.ExecuteBuffResult(Result("GeneralSkin=", {3}), nullptr)) << "no general";
    EXPECT_FALSE(legion.ExecuteBuffResult(Result("CauseDamage=", {100}), nullptr)) << "no attacker";
}

TEST_F(CombatTest, CauseDamageHitsAsTheOtherLegionWould) {
    Add(1, 1, 1, 11102);
    Add(2, 2, 2, kPlain, 1000);
    Build(m_args);
    // The legion passed along strikes the blow. Legion 2 has equal attacks of 100 and no critical
    // chance, so 50 percent of its hit is 50 without a roll.
    EXPECT_TRUE(Legion(1).ExecuteBuffResult(Result("CauseDamage=", {50}), &Legion(2)));
    EXPECT_EQ(Legion(1).GetStrength(), 950) << "half of 100";
    // One number carries both facts: the loss of 50 times 10, plus 0 because the hit was not
    // critical.
    EXPECT_EQ(Legion(1).GetNamedValues()["Strength*10+Critical"], -500);
}

TEST_F(CombatTest, ActiveBuffsAndRangedTargets) {
    m_bundle.LoadBuffs(R"(<buffs>
        <buff id="10001" binding="3"/><buff id="10002" round="2"/><buff id="10004"/><buff id="10005"/>
        <buff id="10006"/><buff id="10007"/></buffs>)");
    // Skill 4001 is passive and brings 10004, while 4002 is active and must not bring 10007. Buff
    // 10006 belongs to no skill or rank.
    m_bundle.Load("Skill", R"([{"Id": 4001, "BaseId": 4001, "ObjType": 3, "BuffIds": [10004]},
        {"Id": 4002, "BaseId": 4002, "ObjType": 3, "IsActive": true, "BuffIds": [10007]}])");
    m_bundle.Load("GeneralRank", R"([{"Id": 1, "Type": 1, "Level": 1, "BuffIds": [10005]}])");
    m_bundle.Load("General", R"([{"Id": 1003, "RankId": 1, "SkillIds": [4001, 4002]}])");
    pb::BattleLegionArgs* led = Add(1, 1, 1);
    led->set_extrabuffid(10002);
    led->mutable_general()->set_id(1003);
    Add(2, 2, 2);
    Add(3, 3, 1);
    Add(4, 4, 2);
    Build(m_args);

    IBuffableObject::TSettings active;
    // More than a query: it turns the pending extra buff into an instance on the legion and sets
    // the pending id back to 0, as the checks below show.
    Legion(1).GetActiveBuffs(active);
    std::vector<int> ids;
    for (const SBuffSetting* setting : active) ids.push_back(setting->Id);
    // Sorted because the order in which the sources are gathered is not part of the test.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{10001, 10002, 10004, 10005}))
        << "bound, the pending buff as an instance, the passive skill and the rank; not the active skill";
    EXPECT_EQ(Legion(1).GetExtraBuffId(), 0);
    ASSERT_EQ(Legion(1).GetBuffs().size(), 1u);
    EXPECT_EQ(Legion(1).GetBuffs()[0]->Id, 10002);

    // The ranged search below picks areas by distance, so the rings of each area are computed
    // first.
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->ComputeRings();
    SBuffSetting ranged;
    ranged.Id = 10006;
    ranged.Range = 213;
    IBuffableObject::TObjects targets;
    Legion(1).CollectBuffTargets(ranged, nullptr, targets);
    // Legion 4 is an enemy too, but area 4 is three steps from area 1.
    EXPECT_EQ(targets, (IBuffableObject::TObjects{&Legion(2)})) << "enemy legions within two steps";
    // Only the middle digit changes, and with it the search turns from enemies to mates. The
    // legion counts as its own mate.
    ranged.Range = 203;
    // The same list is passed in again and holds only the new targets afterwards, so the call
    // replaces what was in it.
    Legion(1).CollectBuffTargets(ranged, nullptr, targets);
    EXPECT_EQ(targets, (IBuffableObject::TObjects{&Legion(1), &Legion(3)})) << "mates within two steps";
}

// ---- Movement actions ----

class MoveActionTest : public CombatTest {
protected:
    // Legion 1 on area 2 (A), legion 2 on area 3 (B); 1 and 4 free, 5 free.
    void SetUp() override {
        // Must run first, because it creates the field and factions in m_args that Add writes
        // into.
        CombatTest::SetUp();
        Add(1, 2, 1);
        Add(2, 3, 2);
    }
    bool Run(const char* action, int executor = 1) {
        // The cast runs from area 2 to area 3, and these two give the action its direction. They
        // are set again before each action.
        m_battle->SetCastAreaIds(2, 3);
        return Legion(executor).ExecuteBuffResult(Result(action, {}), nullptr);
    }
    int AreaOf(int legion) { return Legion(legion).GetAreaLink()->GetId(); }
};

TEST_F(MoveActionTest, PushesPullsAndSwaps) {
    struct SCase {
        const char* action;
        bool primaryA;
        bool done;
        int areaOf1;
        int areaOf2;
    };
    // Pushing goes from A towards B and pulling the other way. BothPull() fails as a whole when A
    // is primary, because legion 2 would have to enter it. DrawBack() still works there, since
    // legion 1 only leaves A.
    const SCase cases[] = {
        {"BothPush()", false, true, 3, 4},  {"BeatBack()", false, true, 2, 4},
        {"CrossOver()", false, true, 4, 3}, {"DrawBack()", false, true, 1, 3},
        {"BothPull()", false, true, 1, 2},  {"BothPull()", true, false, 2, 3},
        {"DrawBack()", true, true, 1, 3},
    };
    for (const SCase& c : cases) {
        Build(m_args);
        // Set on the live area after Build, as it is not part of m_args.
        Area(2).SetPrimary(c.primaryA);
        EXPECT_EQ(Run(c.action), c.done) << c.action;
        EXPECT_EQ(AreaOf(1), c.areaOf1) << c.action;
        EXPECT_EQ(AreaOf(2), c.areaOf2) << c.action;
        for (int id : {1, 2}) {
            // Only a legion that changed its area carries bit 1024, so BeatBack() marks legion 2
            // and not legion 1.
            const bool moved = AreaOf(id) != (id == 1 ? 2 : 3);
            EXPECT_EQ((Legion(id).GetTag() & 1024) != 0, moved) << c.action << " legion " << id;
        }
        if (c.done && AreaOf(1) != 2) {
            EXPECT_EQ(Legion(1).GetNamedValues()["AreaId"], AreaOf(1)) << c.action;
        }
    }
}

TEST_F(MoveActionTest, AStandingBuildingOrLegionBeyondBlocks) {
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(3);  // area 4
    building->set_terrainid(1050100);
    building->set_strength(10);
    building->set_inited(true);
    Build(m_args);
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    ASSERT_NE(Area(4).GetBuilding(), nullptr);
    // Legion 2 cannot go on to area 4, so legion 1 does not move either: the push is done for both
    // or for neither.
    EXPECT_FALSE(Run("BothPush()"));
    EXPECT_EQ(AreaOf(1), 2);
    EXPECT_EQ(AreaOf(2), 3);
    Area(4).GetBuilding()->SetStrength(0);
    EXPECT_TRUE(Run("BothPush()")) << "a building without strength lets them pass";

    // The building is removed from the record first, so that legion 3 is the only thing on area 4
    // that can block.
    m_args.clear_buildings();
    Add(3, 4, 2);
    Build(m_args);
    EXPECT_FALSE(Run("BothPush()"));
}

TEST_F(MoveActionTest, SwapArea) {
    Build(m_args);
    // The first cast area is the destination. SwapArea() is run without a second one.
    m_battle->SetCastAreaIds(1, 0);
    EXPECT_TRUE(Legion(1).ExecuteBuffResult(Result("SwapArea()", {}), nullptr)) << "onto an empty area";
    EXPECT_EQ(AreaOf(1), 1);
    EXPECT_EQ(Area(2).GetLegion(), nullptr);
    m_battle->SetCastAreaIds(1, 0);
    EXPECT_FALSE(Legion(1).ExecuteBuffResult(Result("SwapArea()", {}), nullptr)) << "onto its own area";
    m_battle->SetCastAreaIds(3, 0);
    // Legion 1 now stands on area 1 and legion 2 on area 3, so this is a true exchange that has to
    // update both areas and both legions.
    EXPECT_TRUE(Legion(1).ExecuteBuffResult(Result("SwapArea()", {}), nullptr));
    EXPECT_EQ(AreaOf(1), 3);
    EXPECT_EQ(AreaOf(2), 1);
    EXPECT_EQ(Area(1).GetLegion(), &Legion(2));
    // Area 1 holds legion 2, just the kind of swap that worked a moment ago, so the primary mark
    // alone causes the refusal.
    Area(1).SetPrimary(true);
    m_battle->SetCastAreaIds(1, 0);
    EXPECT_FALSE(Legion(1).ExecuteBuffResult(Result("SwapArea()", {}), nullptr)) << "a primary area";
}

}  // namespace

// ---- Casualties ----

class CasualtyTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Level 5 asks for 1000 experience, more than the 111 won in the rogue test, so no level
        // is gained until that test lowers the need to 100.
        m_bundle.Load("TroopLevel", R"([
            {"Id": 1110204, "TroopId": 11102, "Level": 4, "NextId": 1110205},
            {"Id": 1110205, "TroopId": 11102, "Level": 5, "NeedExp": 1000},
            {"Id": 1110212, "TroopId": 11102, "Level": 12, "NeedExp": 100}])");
        m_bundle.Load("Equipment", R"([{"Id": 5101, "Pos": 0}, {"Id": 5106, "Pos": 0}, {"Id": 5102, "Pos": 0}])");
        m_bundle.Load("EquipmentTier", R"([{"Id": 1, "Level": 1}])");
        // Piece 5101 leads to 5102 through NextId, and 5106 stands five levels above 5101.
        m_bundle.Load("Item", R"([{"Id": 5101, "Category": 1, "Level": 1, "NextId": 5102},
            {"Id": 5106, "Category": 1, "Level": 6}, {"Id": 5102, "Category": 1, "Level": 2}])");
    }
    // A fortification on area 2 (cell 1) at the strength, with walls of 300.
    void AddFort(int strength) {
        pb::BattleBuildingArgs* building = m_args.add_buildings();
        building->set_gridid(1);
        building->set_terrainid(1080100);
        building->add_facilityids(612);
        building->set_strength(strength);
        building->set_inited(true);
    }
    // The casualty tests with a fortification build through this, so that the areas are refreshed
    // before their buildings are used.
    void BuildAreas() {
        Build(m_args);
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    }
};

TEST_F(CasualtyTest, AFortificationCarriesItsGarrison) {
    AddFort(40);
    Add(1, 2, 2, kGarrison, 500);
    BuildAreas();
    Area(2).ResolveCasualties();
    ASSERT_NE(m_battle->GetLegion(1), nullptr);
    // The garrison entered with 500 but is brought down to the 40 the walls have left.
    EXPECT_EQ(Legion(1).GetStrength(), 40);

    m_args.mutable_buildings(0)->set_strength(0);
    BuildAreas();
    Area(2).ResolveCasualties();
    EXPECT_EQ(Area(2).GetBuilding(), nullptr) << "the spent fortification is gone";
    EXPECT_EQ(m_battle->GetBuilding(1), nullptr);
    EXPECT_EQ(m_battle->GetLegion(1), nullptr) << "its garrison is defeated in the same call";
    EXPECT_EQ(Area(2).GetLegion(), nullptr);
}

TEST_F(CasualtyTest, ABesiegedFortificationFallsWithItsGarrison) {
    AddFort(300);
    Add(1, 2, 2, kGarrison, 500);
    Add(2, 3, 1, kPlain);
    BuildAreas();
    // Refers to the building itself, so it must not be used once ResolveCasualties has removed the
    // fallen fortification.
    CBattleBuildingInfo& fort = *Area(2).GetBuilding();
    int blows = 0;
    // Walls of 300 fall to three hits of 100. The limit of 10 ends the loop even if the hits stop
    // doing damage.
    while (fort.GetStrength() > 0 && blows < 10) {
        const SHitResult hit = LegionAttackBuilding(Legion(2), fort, 1.0f);
        EXPECT_EQ(hit.Damage, 100) << "an unarmoured building takes the plain hit";
        ++blows;
        // Casualties are resolved only while the walls stand. After the last blow the call would
        // remove the fortification, which the loop condition still reads.
        if (fort.GetStrength() > 0) {
            Area(2).ResolveCasualties();
            ASSERT_NE(m_battle->GetLegion(1), nullptr);
            EXPECT_EQ(Legion(1).GetStrength(), fort.GetStrength()) << "the garrison follows its walls";
        }
    }
    EXPECT_EQ(blows, 3);
    Area(2).ResolveCasualties();
    EXPECT_EQ(Area(2).GetBuilding(), nullptr);
    EXPECT_EQ(m_battle->GetLegion(1), nullptr);
    EXPECT_EQ(Area(2).GetLegion(), nullptr) << "the area is open for the besieger";
}

TEST_F(CasualtyTest, ScoreAndGeneralLocksOfADefeat) {
    struct SCase {
        const char* name;
        int faction;
        bool general;
        int expectScore;
        bool expectLocked;
    };
    // Only the computer's defeats bring the player score, here the 5 of the record. A general is
    // locked only if it led the fallen legion: in the second case 1001 is in the faction's bank
    // but not on the field.
    for (const SCase c : {SCase{"the player's own legion", 1, true, 0, false},
                          SCase{"a computer legion without general", 2, false, 5, false},
                          SCase{"a computer legion with a bank general", 2, true, 5, true}}) {
        m_args.clear_legions();
        // Both factions are emptied because the bank general moves from one to the other between
        // cases.
        m_args.mutable_factions(0)->clear_generals();
        m_args.mutable_factions(1)->clear_generals();
        // The factions were added in the order of their ids, so faction 1 is at index 0.
        m_args.mutable_factions(c.faction - 1)->add_generals()->set_id(1001);
        // Any round other than 0 would do, since 0 is what an unlocked general reports.
        m_args.set_currentround(6);
        pb::BattleLegionArgs* record = Add(1, 2, c.faction, 11102, 0);
        record->set_score(5);
        if (c.general) record->mutable_general()->set_id(1001);
        Build(m_args);
        Area(2).ResolveCasualties();
        EXPECT_EQ(m_battle->GetLegion(1), nullptr) << c.name;
        EXPECT_EQ(m_battle->GetScore(), c.expectScore) << c.name;
        const CBattleFactionInfo::SGeneral* held = m_battle->GetFaction(c.faction)->FindGeneral(1001);
        ASSERT_NE(held, nullptr) << c.name;
        EXPECT_EQ(held->Locked, c.expectLocked) << c.name;
        EXPECT_EQ(held->Args.lastlockedround(), c.expectLocked ? 6 : 0) << c.name;
    }
}

TEST_F(CasualtyTest, RogueDefeatDropsUpgradesAndTeaches) {
    // The drop, the equipment upgrade and the experience below are tested in game mode 4.
    m_args.set_gamemode(4);
    pb::BattleLegionArgs* fallen = Add(1, 2, 2, 11102, 0);
    fallen->mutable_troops(0)->set_level(12);
    fallen->mutable_general()->set_id(1002);
    fallen->mutable_general()->add_equipments()->set_id(5106);
    pb::BattleLegionArgs* victor = Add(2, 3, 1, 11102);
    victor->mutable_troops(0)->set_level(4);
    victor->mutable_general()->set_id(1001);
    victor->mutable_general()->add_equipments()->set_id(5101);
    Build(m_args);
    // Names the victor, whose general and troop take the upgrade and the experience.
    Legion(1).SetLastOpponent(2);
    m_battle->GetFaction(1)->GetProps().ExtraFindEquipmentPercent = 300;  // every piece drops
    Area(2).ResolveCasualties();

    ASSERT_EQ(m_battle->GetPack().GetEquipments().size(), 1u);
    EXPECT_EQ(m_battle->GetPack().GetEquipments()[0]->GetEquipmentId(), 5106);
    EXPECT_TRUE(Area(2).GetTreasureItems().empty()) << "picked up at once";
    const CEquipmentInfo* upgraded = Legion(2).GetGeneralInfo()->GetEquipment(0);
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->GetEquipmentId(), 5102) << "five levels apart always upgrade";
    // The divisions are whole: 150 / 4 = 37, 12/5 = 2 and 4/5 = 0, so the result is 37 x (2 - 0 +
    // 1) = 111.
    EXPECT_EQ(Legion(2).GetActiveTroop()->GetExperience(), 111) << "(100 + 50) / 4 x (12/5 - 4/5 + 1)";
    // The victor's general speaks of the upgrade; no level was gained.
    EXPECT_EQ(m_host.speeches, (std::vector<std::pair<int, std::string>>{{2, "speak_upgrade_equipments"}}));
    // The host keeps its speeches across builds, so they are cleared before the next battle is
    // checked.
    m_host.speeches.clear();

    // Nothing drops when the chance is spent.
    m_args.mutable_legions(0)->mutable_general()->set_id(1002);
    Build(m_args);
    // Takes the whole chance away, so the fallen general's piece stays out of the pack.
    m_battle->GetFaction(1)->GetProps().ExtraFindEquipmentPercent = -100;
    Area(2).ResolveCasualties();
    EXPECT_TRUE(m_battle->GetPack().GetEquipments().empty());
    EXPECT_EQ(Legion(2).GetGeneralInfo()->GetEquipment(0)->GetEquipmentId(), 5101);
    EXPECT_TRUE(m_host.speeches.empty()) << "nothing upgraded, no level gained";

    // Enough experience for the next level: the general speaks of it.
    m_bundle.Load("TroopLevel", R"([
        {"Id": 1110204, "TroopId": 11102, "Level": 4, "NextId": 1110205},
        {"Id": 1110205, "TroopId": 11102, "Level": 5, "NeedExp": 100},
        {"Id": 1110212, "TroopId": 11102, "Level": 12, "NeedExp": 100}])");
    // Starts again from level 4 without experience. The last opponent and the faction's percent
    // live in the battle and not in m_args, so both are set anew.
    Build(m_args);
    Legion(1).SetLastOpponent(2);
    m_battle->GetFaction(1)->GetProps().ExtraFindEquipmentPercent = -100;
    Area(2).ResolveCasualties();
    // The 111 experience now passes the 100 that level 5 needs. With the drop chance at -100 there
    // is no speech about equipment.
    EXPECT_EQ(m_host.speeches, (std::vector<std::pair<int, std::string>>{{2, "speak_upgrade_level"}}));
    m_host.speeches.clear();
}
