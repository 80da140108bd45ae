// The demo battle's buffs apply, and a battle saved and reloaded in the
// middle of play continues with the same instances, the same buff-produced
// state and the same random numbers as the one that went on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "TestPaths.h"
#include "battle/BattleTestSupport.h"
#include "buff/IBuffableObject.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;

// Demo buffs the steps place: a roll after the fight (one draw each), a capture
// reaction, and a late-pass income bonus.
constexpr int kAfterFightRoll = 50002;
// These ids must exist in the demo's own buff table, as this test loads no table of its own.
constexpr int kCaptureReaction = 50004;
constexpr int kLateIncome = 50005;
// Given to TriggerEvent as the reason, which a buff's TriggerProc condition can compare while the
// call lasts.
constexpr int kCaptureReason = 33;

// A std::map is walked in key order, so two maps with equal contents give the same text however
// they were filled.
std::string Join(const std::map<int, int>& values) {
    std::string text;
    for (const auto& [key, value] : values) text += std::to_string(key) + ":" + std::to_string(value) + " ";
    return text;
}

// The order of the list is kept, so equal numbers in a different order count as a difference.
std::string Join(const std::vector<int>& values) {
    std::string text;
    for (int value : values) text += std::to_string(value) + " ";
    return text;
}

// Writes id, rounds left, uses left and source for each instance in the holder's order. Two
// battles must therefore agree on the sequence of their instances and not just on the set.
std::string DescribeInstances(const CBattleBuffableInfo& holder) {
    std::string text = "  buffs:";
    for (const auto& buff : holder.GetBuffs()) {
        text += " " + std::to_string(buff->Id) + "/r" + std::to_string(buff->Round) + "/c" +
                std::to_string(buff->Count) + "/s" + std::to_string(buff->Source);
    }
    return text + "\n";
}

// Covers what buffs leave on an object apart from the instances it holds. The first three numbers
// are the minimum rounds, the minimum uses and TempData.
std::string DescribeState(IBuffableObject& object) {
    std::string text = "  temp: " + std::to_string(object.GetTempRoundMin()) + " " +
                       std::to_string(object.GetTempCountMin()) + " " + std::to_string(object.GetTempData()) +
                       " vars " + Join(object.GetTempVars()) + "\n  resists " +
                       Join(object.GetBuffResists()) + "\n  boosts " + Join(object.GetCodeBoosts()) +
                       "\n  applied";
    for (int id : object.GetAppliedBuffs()) text += " " + std::to_string(id);
    for (const auto& [contrast, ids] : object.GetContrastAppliedBuffs()) {
        text += "\n  contrast " + std::to_string(contrast) + ":";
        for (int id : ids) text += " " + std::to_string(id);
    }
    text += "\n  named";
    for (const auto& [name, value] : object.GetNamedValues())
        text += " " + name + "=" + std::to_string(value);
    return text + "\n";
}

// Related values share a labelled line, so a mismatch can be traced to its group of properties.
// The bars separate neighbouring maps, without which an entry moving from one to the next could
// leave the text unchanged.
std::string DescribeProps(const BattleAreaProps& p) {
    std::string text =
        "  props: " + std::to_string(p.IgnoreFunc) + std::to_string(p.IgnoreCoc) + " " +
        std::to_string(p.ExtraMarchCostMobility) + " " + std::to_string(p.ExtraSupplyTroopCost) + " " +
        std::to_string(p.ExtraUpgradeFacilityCost) + " " + std::to_string(p.ExtraTotalIncome) + " " +
        std::to_string(p.ExtraCoinIncome) + " " + std::to_string(p.ExtraTechIncome) + " " +
        std::to_string(p.ExtraFoodIncome) + " " + std::to_string(p.ExtraManaIncome) + "\n";
    text += "  levels " + Join(p.ExtraTroopIdLevels) + "| " + Join(p.ExtraTroopTypeLevels) + "\n";
    text += "  costs " + Join(p.ExtraSupplyTroopIdCosts) + "| " + Join(p.ExtraSupplyTroopTypeCosts) + "| " +
            Join(p.ExtraPathCostMobilities) + "\n";
    text += "  city " + Join(p.CityAreaBuffs) + "| " + Join(p.CityLegionBuffs) + "|";
    for (const auto& [func, ids] : p.CityFuncBuffs) text += " " + std::to_string(func) + ":" + Join(ids);
    return text + "\n";
}

// Every buff instance of the battle, in a fixed order.
std::string DescribeInstances(const CBattleInfo& battle) {
    // Each holder's kind and id is written even when it has no instances, so a faction, area or
    // legion lost in the reload shows up too.
    std::string text;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        text += "faction " + std::to_string(id) + "\n" + DescribeInstances(*faction);
    }
    for (const CBattleAreaInfo* area : battle.GetAreaList()) {
        text += "area " + std::to_string(area->GetId()) + "\n" + DescribeInstances(*area);
    }
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        text += "legion " + std::to_string(id) + "\n" + DescribeInstances(*legion);
    }
    return text;
}

// The instances and everything the buffs produced.
std::string DescribeBuffs(const CBattleInfo& battle) {
    // Instances come first and the produced state after them. Buildings and troops appear only in
    // this second part.
    std::string text = DescribeInstances(battle);
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        text += "faction " + std::to_string(id) + "\n" + DescribeState(*faction);
    }
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        text += "area " + std::to_string(area->GetId()) + "\n" + DescribeState(*area) +
                DescribeProps(area->GetProps()) + "  income " + std::to_string(area->GetIncomeCoin()) + "\n";
    }
    for (const auto& [id, building] : battle.GetBuildingMap()) {
        text += "building " + std::to_string(id) + "\n" + DescribeState(*building);
    }
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        text += "legion " + std::to_string(id) + "\n" + DescribeState(*legion);
        for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
            // Empty slots are skipped, but the slot number is written, so a troop that came back
            // in another slot is noticed.
            if (CBattleTroopInfo* troop = legion->GetTroop(slot); troop != nullptr)
                text += " troop " + std::to_string(slot) + "\n" + DescribeState(*troop);
        }
    }
    return text;
}

std::vector<int> NextDraws(CBattleInfo& battle) {
    // Drawing from a copy leaves the battle's own sequence where it was, so this can be called
    // between stretches of play without changing them.
    CRandom copy = battle.GetRandom();
    std::vector<int> draws;
    for (int i = 0; i < 32; ++i) draws.push_back(copy.Next(1000));
    return draws;
}

class BuffReloadTest : public CPackedDemoTest {
protected:
    // The original file and the save take the same route, and each call makes a separate battle,
    // so the two can be played side by side. PrepareForPlay is left to the caller.
    std::unique_ptr<CBattleInfo> Load(const pb::BattleArgs& args) {
        auto battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        battle->BuildFromArgs(args);
        battle->PostLoad();
        return battle;
    }

    // One stretch of play: every legion gets the after-fight roll and fights,
    // the player's areas get the capture reaction and are captured, the other
    // sides' areas get the income bonus; then the full recomputation.
    static void Play(CBattleInfo& battle) {
        // Rolls draw from the one sequence the battle has, so legions must come in the same order
        // in both battles for the same legion to get the same number.
        for (const auto& [id, legion] : battle.GetLegionMap()) {
            // Source 0 stands for the faction on turn. On a later stretch, a legion that still
            // holds the buff has it refreshed, not doubled.
            legion->MergeBuff(kAfterFightRoll, 0, false);
            legion->TriggerBuffs(IBuffableObject::kMomentAfterAttack, nullptr);
        }
        for (CBattleAreaInfo* area : battle.GetAreaList()) {
            if (area->GetFactionId() == 1) {
                area->MergeBuff(kCaptureReaction, 0, false);
                area->TriggerEvent(kCaptureReason, nullptr);
            } else if (area->GetFactionId() != 0) {
                area->MergeBuff(kLateIncome, 0, false);
            }
        }
        battle.RefreshBuffs(true);
    }
};

TEST_F(BuffReloadTest, DemoBuffsSurviveASaveAndReloadWithTheSameResults) {
    pb::BattleArgs file;
    ASSERT_TRUE(CBattleFile::LoadBattle(testsupport::BinaryDir() + "/res/battle/battle1.btlx", &file));
    std::unique_ptr<CBattleInfo> going = Load(file);
    going->PrepareForPlay();
    ASSERT_NE(going->GetPlayerFaction(), nullptr);
    // Without legions no after-fight roll would be made, and the seed check below would say
    // nothing about the buffs.
    ASSERT_FALSE(going->GetLegionMap().empty());
    going->SetCurrentFaction(going->GetPlayerFaction());
    going->SetCurrentRound(2);

    const uint32_t seedBefore = going->GetRandom().seed;
    Play(*going);
    // The rolls drew from the battle's numbers and the buffs left instances and state.
    EXPECT_NE(going->GetRandom().seed, seedBefore);
    int instances = 0;
    for (const auto& [id, legion] : going->GetLegionMap())
        instances += static_cast<int>(legion->GetBuffs().size());
    for (const CBattleAreaInfo* area : going->GetAreaList())
        instances += static_cast<int>(area->GetBuffs().size());
    EXPECT_GT(instances, 0);
    // One area is enough, because the player's and the unowned areas are not given this bonus.
    bool incomeBuffed = false;
    for (const CBattleAreaInfo* area : going->GetAreaList())
        incomeBuffed |= area->GetProps().ExtraCoinIncome == 10;
    EXPECT_TRUE(incomeBuffed) << "the late pass applied the income bonus";

    pb::BattleArgs saved;
    going->SaveToArgs(&saved);
    std::unique_ptr<CBattleInfo> reloaded = Load(saved);
    // Turn and round are not set by hand this time. Finding the same faction and round 2 below
    // shows that they came through the save.
    reloaded->PrepareForPlay();
    ASSERT_NE(reloaded->GetCurrentFaction(), nullptr);
    EXPECT_EQ(reloaded->GetCurrentFaction()->GetId(), going->GetCurrentFaction()->GetId());
    EXPECT_EQ(reloaded->GetCurrentRound(), 2);

    // Right after the load: the same instances and the same next draws.
    std::string difference = FirstDifference(DescribeInstances(*reloaded), DescribeInstances(*going));
    // Only instances are compared at this point. The state that buffs produce is compared in the
    // loop, after both battles have been refreshed.
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_EQ(NextDraws(*reloaded), NextDraws(*going));

    // Recomputed, and after two more stretches of play, both agree throughout.
    for (int stretch = 0; stretch < 3; ++stretch) {
        // The first pass only recomputes, so a difference at stretch 0 points to the load, while
        // one at stretch 1 or 2 appeared during play.
        if (stretch == 0) {
            going->RefreshBuffs(true);
            reloaded->RefreshBuffs(true);
        } else {
            Play(*going);
            Play(*reloaded);
        }
        difference = FirstDifference(DescribeBuffs(*reloaded), DescribeBuffs(*going));
        EXPECT_TRUE(difference.empty()) << "stretch " << stretch << "\n" << difference;
        EXPECT_EQ(reloaded->GetRandom().seed, going->GetRandom().seed) << stretch;
        EXPECT_EQ(NextDraws(*reloaded), NextDraws(*going)) << stretch;
    }
}

}  // namespace
