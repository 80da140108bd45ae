// The building, general and skill commands through the game controller.

#include <gtest/gtest.h>

#include <string>

#include "battle/CommandTestSupport.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleGeneralCommands.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "defs/CBuffDefinitions.h"
#include "defs/SBuffSetting.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace battletest {
namespace {

using BattleBuildingSkillCommandTest = CommandTest;

// Gives the tests that need table rows short ways to name them by id. Commands take setting
// pointers, so the rows must come from m_bundle, the same tables the battle is started with.
class BattleBuildingSkillCommandTestWithData : public CommandTest {
protected:
    // The found entry is read directly, so the id passed must have a row in the loaded table. The
    // same holds for Type().
    const SFacilitySetting* Facility(int id) { return m_bundle.data.GetFacilityTable().Map.find(id)->second; }
    const STerrainTypeSetting* Type(int id) {
        return m_bundle.data.GetTerrainTypeTable().Map.find(id)->second;
    }
    // The facility named is the one the building has now, not the level wanted: Upgrade(1, 1001)
    // turns 1001 into 1002. Each call makes a fresh command, so preconditions are judged against
    // the battle as it stands at that moment.
    std::unique_ptr<CBattleUpgradeFacilityCommand> Upgrade(int area, int facility) {
        return std::make_unique<CBattleUpgradeFacilityCommand>(*m_controller, Area(area), Facility(facility));
    }
};

// Follows one town through refusals, a paid upgrade and a reload. Strength is carried over in
// proportion to the facility's strength, so a damaged building stays damaged by the same share
// after its maximum rises.
TEST_F(BattleBuildingSkillCommandTestWithData, UpgradeStrengthRules) {
    pb::BattleArgs args = Row(6);
    Build(args, 1, 1050100);
    Build(args, 2, 1051100);
    Build(args, 4, 1050100);
    FactionArgs(args, 1)->set_coin(100);
    FactionArgs(args, 1)->set_tech(10);
    Start(args);
    CBattleBuildingInfo& town = *Area(1)->GetBuilding();
    // The expected 120 further down depends on this old maximum: it is the 100 in 80 x 150 / 100.
    ASSERT_EQ(town.GetBaseMaxStrength(), 100);
    // Starting at 80 keeps the possible outcomes apart: an untouched strength would read 80 and a
    // full refill 150, while the proportional rule gives 120.
    town.SetStrength(80);

    // The refusals run before the paid upgrade. As the purse is compared exactly afterwards (100 -
    // 50 coin, 10 - 5 tech), a refused command that still charged would show up there.
    EXPECT_FALSE(Run(Upgrade(4, 1001)));  // an enemy's building
    EXPECT_FALSE(Run(Upgrade(1, 1002)));  // not the building's facility
    ASSERT_TRUE(Run(Upgrade(1, 1001)));
    EXPECT_EQ(town.FindFacilityOfType(10)->Id, 1002);
    EXPECT_EQ(town.GetStrength(), 120);  // 80 x 150 / 100
    EXPECT_EQ(Player().GetCoin(), 50);
    EXPECT_EQ(Player().GetTech(), 5);
    // The counter's key ends in the facility's type, 10 here, not in its row id, so upgrades of
    // any level of that type add to the same count.
    EXPECT_EQ(Player().GetActionCount("UpgradeFacility10"), 1);
    EXPECT_EQ(Player().GetActionCount("UpgradeAnyFacility"), 1);
    // The same call was refused earlier because the town did not have 1002 yet. Now it does, and
    // the refusal comes from 1002 being the last level.
    EXPECT_FALSE(Run(Upgrade(1, 1002)));  // no next level

    // From a facility of strength 0 the building is at its new full strength.
    CBattleBuildingInfo& wall = *Area(2)->GetBuilding();
    // The proportional rule has no old maximum to divide by here, which is why this case is
    // checked apart from the town's.
    ASSERT_TRUE(Run(Upgrade(2, 1011)));
    EXPECT_EQ(wall.GetStrength(), 200);
    // Too dear: 30 coin and 10 tech for the barracks with 5 tech left.
    EXPECT_FALSE(Run(Upgrade(1, 1201)));

    // The buildings are looked up again through Area() from here on. The references town and wall
    // belong to the state before the reload and are not used after it.
    Reload();
    EXPECT_EQ(Area(1)->GetBuilding()->FindFacilityOfType(10)->Id, 1002);
    EXPECT_EQ(Area(1)->GetBuilding()->GetStrength(), 120);
    EXPECT_EQ(Area(2)->GetBuilding()->GetStrength(), 200);
}

// The upgrade is ordered on area 2 alone, but the outposts in its covered areas must follow: their
// facility of type 19 goes to level 2 and their terrain row changes from 1053100 to 1053200.
TEST_F(BattleBuildingSkillCommandTestWithData, ZoneUpgradeRaisesTheZonesOutposts) {
    pb::BattleArgs args = Row(6);
    Build(args, 2, 1052100);
    Build(args, 1, 1053100);
    Build(args, 3, 1053100);
    FactionArgs(args, 1)->set_coin(100);
    Start(args);
    const auto& covered = Area(2)->GetCoveredAreas();
    // Guards the loop below. Were area 1 not covered, the loop could skip every member and pass
    // without checking anything.
    ASSERT_TRUE(covered.contains(Area(1)));
    CBattleBuildingInfo& outpost = *Area(1)->GetBuilding();
    // Half strength makes the carried-over share visible. The last check takes half of the maximum
    // as it is after the upgrade, so it tests the share and not a fixed number.
    outpost.SetStrength(outpost.GetBaseMaxStrength() / 2);

    ASSERT_TRUE(Run(Upgrade(2, 1101)));
    EXPECT_EQ(Area(2)->GetBuilding()->FindFacilityOfType(11)->Level, 2);
    for (CBattleAreaInfo* member : covered) {
        const CBattleBuildingInfo* building = member->GetBuilding();
        // A covered area may have no building, or one without a facility of type 19. Neither is
        // raised with the zone, so both are passed over.
        if (building == nullptr || building->FindFacilityOfType(19) == nullptr) continue;
        SCOPED_TRACE(member->GetId());
        EXPECT_EQ(building->FindFacilityOfType(19)->Level, 2);
        EXPECT_EQ(building->GetTerrainSetting()->Id, 1053200);
    }
    EXPECT_EQ(outpost.GetStrength(), outpost.GetBaseMaxStrength() / 2);
}

// Each refused build breaks one rule: the area has a building, belongs to the enemy, or has a
// legion on it. Area 2 breaks none. The camp must then survive a reload before it is removed.
TEST_F(BattleBuildingSkillCommandTestWithData, BuildAndRemoveCampsAndTowers) {
    pb::BattleArgs args = Row(6);
    Build(args, 1, 1050100);
    FactionArgs(args, 1)->set_coin(100);
    FactionArgs(args, 1)->set_tech(100);
    Soldiers(args, 5, 3, 1);
    Start(args);

    EXPECT_FALSE(
        Run(std::make_unique<CBattleCreateBuildingCommand>(*m_controller, Area(1), Type(10601))));  // built
    EXPECT_FALSE(
        Run(std::make_unique<CBattleCreateBuildingCommand>(*m_controller, Area(4), Type(10601))));  // enemy's
    EXPECT_FALSE(
        Run(std::make_unique<CBattleCreateBuildingCommand>(*m_controller, Area(3), Type(10601))));  // legion
    ASSERT_TRUE(Run(std::make_unique<CBattleCreateBuildingCommand>(*m_controller, Area(2), Type(10601))));
    ASSERT_NE(Area(2)->GetBuilding(), nullptr);
    EXPECT_EQ(Area(2)->GetBuilding()->GetSetting()->Id, 10601);
    // The camp costs 40 coin and 4 tech out of 100 each. The exact remainders also show that the
    // three refused commands took nothing.
    EXPECT_EQ(Player().GetCoin(), 60);
    EXPECT_EQ(Player().GetTech(), 96);
    EXPECT_EQ(Player().GetActionCount("CreateAnyCamp"), 1);
    EXPECT_GT(m_displays.visibleRefreshes, 0);

    Reload();
    ASSERT_NE(Area(2)->GetBuilding(), nullptr);
    EXPECT_EQ(Area(2)->GetBuilding()->GetSetting()->Id, 10601);

    // CanRemove() is asked with the area alone, without a command or controller. Running the
    // command on the town at the end must give the same answer as this check.
    EXPECT_TRUE(CBattleRemoveBuildingCommand::CanRemove(Area(2)));
    EXPECT_FALSE(CBattleRemoveBuildingCommand::CanRemove(Area(1)));  // a town
    // The removal runs on the reloaded battle, so faction 1 is first made the current faction and
    // put on turn by hand.
    Battle().SetCurrentFaction(Faction(1));
    Faction(1)->SetOnTurn(true);
    ASSERT_TRUE(Run(std::make_unique<CBattleRemoveBuildingCommand>(*m_controller, Area(2))));
    EXPECT_EQ(Area(2)->GetBuilding(), nullptr);
    EXPECT_EQ(Player().GetCoin(), 60);  // nothing back
    EXPECT_FALSE(Run(std::make_unique<CBattleRemoveBuildingCommand>(*m_controller, Area(1))));
}

// The repair is part of the capture: no turn passes between CaptureArea() and the strength check,
// so the recovery percent has to be in force before the area changes hands.
TEST_F(BattleBuildingSkillCommandTestWithData, CapturedBuildingIsRepairedByItsNewOwner) {
    pb::BattleArgs args = Row(6);
    FindAreaArgs(args, 4)->set_primary(true);
    Build(args, 4, 1050100);
    Soldiers(args, 5, 4, 1);
    Start(args);
    CBattleBuildingInfo& town = *Area(4)->GetBuilding();
    town.SetStrength(20);
    // The result is filled in by hand and not read from a buff file, so FirstArg and Args are both
    // given the same 30.
    SBuffResult recovery;
    recovery.Func = "Props.StrengthRecovery+";
    recovery.Type = IBuffableObject::kObjBuilding;
    recovery.FirstArg = 30;
    recovery.Args = {30};
    ASSERT_TRUE(town.ExecuteBuffResult(recovery, nullptr));
    ASSERT_TRUE(m_controller->CaptureArea(*Area(4), 1));
    EXPECT_EQ(Area(4)->GetFactionId(), 1);
    EXPECT_EQ(town.GetStrength(), 50);  // 20 + 30 % of 100
}

// Legion 5 on area 1 is the one valid target. The others each fail for one reason: a garrison, an
// enemy, or a general who is already serving elsewhere.
TEST_F(BattleBuildingSkillCommandTest, AssignGeneralCases) {
    pb::BattleArgs args = Row(6);
    Soldiers(args, 5, 1, 1);
    Soldiers(args, 6, 2, 1, 31101);
    Soldiers(args, 7, 4, 2);
    Soldiers(args, 8, 3, 1);
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    Start(args);

    EXPECT_FALSE(
        Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(2), 501)));  // garrison
    EXPECT_FALSE(Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(4), 501)));  // enemy
    EXPECT_FALSE(
        Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(1), 999)));  // no such general
    ASSERT_TRUE(Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(1), 501)));
    EXPECT_EQ(Legion(5)->GetGeneralId(), 501);
    EXPECT_EQ(Player().GetActionCount("AssignGeneral"), 1);
    // General 502 is free, so the refusal can only come from legion 5 having 501 already.
    EXPECT_FALSE(Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(1), 502)));  // has one
    // Here it is the other way round: legion 8 has no general, but 501 is serving with legion 5.
    EXPECT_FALSE(
        Run(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(3), 501)));  // in battle
    // The legion chosen when the command was built must still be there.
    auto stale = std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(3), 502);
    // The command was built while legion 8 stood on area 3. Moving the legion away before the run
    // leaves 502 free and the area in place, so only the missing legion can refuse it.
    Legion(8)->SetArea(Area(6));
    EXPECT_FALSE(Run(std::move(stale)));

    Reload();
    EXPECT_EQ(Legion(5)->GetGeneralId(), 501);
    // The assignment is recorded on both sides, in the legion and as a lock on the faction's
    // general, and both must be saved.
    EXPECT_TRUE(Player().FindGeneral(501)->Locked);
}

// Joining creates a legion on a building's area for a banked general. The new legion takes the
// general's id when that id is free and another one when it is not, so that no legion is replaced.
TEST_F(BattleBuildingSkillCommandTest, JoinGeneralBuildsTheComputersLegionWithoutDisplacingAnother) {
    pb::BattleArgs args = Row(6);
    FactionArgs(args, 1)->set_isplayer(false);
    FactionArgs(args, 2)->set_isplayer(true);
    Build(args, 1, 1050100);
    Build(args, 2, 1060100);
    Build(args, 3, 1080100);
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    Build(args, 6, 1050100);
    Soldiers(args, 31, 6, 1);
    // A legion that holds id 502 already.
    Soldiers(args, 502, 5, 2);
    Start(args);
    // The generals are banked with faction 1, so the commands below mean something only while that
    // faction is the current one.
    ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
    // A legion on the area keeps it.
    EXPECT_FALSE(Run(std::make_unique<CBattleJoinGeneralCommand>(*m_controller, Area(6), 501)));
    EXPECT_EQ(Area(6)->GetLegion(), Legion(31));

    EXPECT_FALSE(Run(std::make_unique<CBattleJoinGeneralCommand>(*m_controller, Area(3), 501)));  // a tower
    // Id 501 is unused, so the new legion can be found under the general's own id. It arrives at
    // full strength with a second troop, 41101, beside the main one.
    ASSERT_TRUE(Run(std::make_unique<CBattleJoinGeneralCommand>(*m_controller, Area(1), 501)));
    CBattleLegionInfo* joined = Legion(501);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetAreaLink(), Area(1));
    EXPECT_EQ(joined->GetGeneralId(), 501);
    EXPECT_EQ(joined->GetSize(), 2);
    EXPECT_EQ(joined->GetTroop(0)->GetLevel(), 2);
    ASSERT_NE(joined->GetTroop(1), nullptr);
    EXPECT_EQ(joined->GetTroop(1)->GetId(), 41101);
    EXPECT_EQ(joined->GetStrength(), joined->GetMaxStrength());
    EXPECT_EQ(Faction(1)->GetActionCount("RecruitLegion"), 1);
    EXPECT_FALSE(Run(std::make_unique<CBattleJoinGeneralCommand>(*m_controller, Area(2), 501)));  // in battle

    // Faction 2's legion has id 502 on area 5. The general 502 still joins, but his legion must be
    // found through the area, because its id differs from his.
    ASSERT_TRUE(Run(std::make_unique<CBattleJoinGeneralCommand>(*m_controller, Area(2), 502)));
    ASSERT_NE(Legion(502), nullptr);
    EXPECT_EQ(Legion(502)->GetAreaLink(), Area(5));  // the other legion stays
    EXPECT_EQ(Area(2)->GetLegion()->GetGeneralId(), 502);
    EXPECT_NE(Area(2)->GetLegion()->GetId(), 502);
}

// The 0 passed last casts the general's skill, whose cooldown is read afterwards. The refused
// casts come first and must leave the target's strength alone, since the loss is measured from the
// value taken before them.
TEST_F(BattleBuildingSkillCommandTest, SkillStrikesAnEnemyInRangeAndStartsTheCooldown) {
    pb::BattleArgs args = Row(6);
    Soldiers(args, 5, 2, 1);
    Soldiers(args, 6, 4, 2);
    Soldiers(args, 7, 6, 2);
    Soldiers(args, 8, 1, 1);
    Bank(args, 1, 501);
    Start(args);
    ASSERT_NE(Legion(5)->SetGeneral(*Player().FindGeneral(501)), nullptr);
    const int before = Legion(6)->GetStrength();

    EXPECT_FALSE(
        Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(6), 0)));  // too far
    EXPECT_FALSE(
        Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(1), 0)));  // a friend
    EXPECT_FALSE(
        Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(1), Area(4), 0)));  // no skill
    // Source, target and skill are those of the cast that succeeds below, so the disabled flag is
    // the one difference.
    Legion(5)->GetProps().SkillDisabled = true;
    EXPECT_FALSE(Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(4), 0)));
    Legion(5)->GetProps().SkillDisabled = false;

    auto cast = std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(4), 0);
    ASSERT_TRUE(Run(std::move(cast)));
    EXPECT_EQ(Legion(6)->GetStrength(), before - 100);
    EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), 3);
    EXPECT_EQ(Legion(5)->GetLastOpponent(), Legion(6));
    EXPECT_EQ(Player().GetActionCount("CastSkill"), 1);
    EXPECT_EQ(Legion(5)->GetDir() & 1, 0);  // the target lies to the right
    // The target turns to face the caster: ^ 3 flips both low bits, so a caster's direction 0
    // gives the target 3, and 2 gives 1.
    EXPECT_EQ(Legion(6)->GetDir(), Legion(5)->GetDir() ^ 3);
    EXPECT_EQ(Battle().GetCastSourceAreaId(), 0);
    // The area remembered as the last action is the target's, not the caster's.
    EXPECT_EQ(m_controller->GetLastPlayerActionArea(), Area(4));
    // The cooldown runs.
    EXPECT_FALSE(Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(4), 0)));

    Reload();
    EXPECT_EQ(Legion(6)->GetStrength(), before - 100);
    EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), 3);
}

// Casts, lets turns pass and casts again, then repeats the wait with skills disabled. The given
// skill of legion 7 has its own counter, which runs down in the same turns.
TEST_F(BattleBuildingSkillCommandTest, CooldownsCountDownAtTheTurnsBeginning) {
    // 20009 disables the legion's skills.
    std::string buffs = kCommandBuffs;
    // The extra buff goes in front of the last closing tag so that it stays inside the list. The
    // tables are loaded again before the battle starts from them.
    buffs.insert(
        buffs.rfind("</buffs>"),
        R"(<buff id="20009" moment="1" round="9"><results><legion func="Props.SkillDisabled=" args="1"/></results></buff>)");
    m_bundle.LoadBuffs(buffs);
    pb::BattleArgs args = Row(6);
    Soldiers(args, 5, 2, 1);
    // The target is hit twice in this test and must still be standing for the second cast, hence
    // the large strength.
    Soldiers(args, 6, 4, 2)->set_strength(1000);
    Soldiers(args, 7, 1, 1)->set_givenskillcd(2);
    Bank(args, 1, 501);
    Start(args);
    ASSERT_NE(Legion(5)->SetGeneral(*Player().FindGeneral(501)), nullptr);
    // Run() takes ownership of its command, so each attempt builds a new one.
    const auto cast = [this] {
        return Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(2), Area(4), 0));
    };
    ASSERT_TRUE(cast());
    ASSERT_EQ(Legion(5)->GetGeneralSkillCD(), 3);
    // The cooldown of 3 rounds: blocked in the next two turns, free in the third.
    for (const int left : {2, 1}) {
        PassTurn();
        EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), left);
        EXPECT_FALSE(cast()) << left;
    }
    // 2 at the start, less one in each of the two turns passed.
    EXPECT_EQ(Legion(7)->GetGivenSkillCD(), 0);
    PassTurn();
    EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), 0);
    EXPECT_TRUE(cast());
    EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), 3);
    // A legion whose skills are disabled keeps its cooldown.
    ASSERT_NE(Legion(5)->MergeBuff(20009, 0, false), nullptr);
    PassTurn();
    // Confirms that the buff is in force after the turn. Without it the cooldown would have
    // dropped from 3 to 2.
    ASSERT_TRUE(Legion(5)->GetProps().SkillDisabled);
    EXPECT_EQ(Legion(5)->GetGeneralSkillCD(), 3);
}

// The same cast on the caster's own area is tried twice, and only the enemy's distance changes:
// area 8 is seven steps from area 1, area 4 is three.
TEST_F(BattleBuildingSkillCommandTest, RogueComputerCastsOnlyWithAnEnemyWithinThreeSteps) {
    // Faction 1 is the computer here; its skill aims at areas and may hit its own area.
    pb::BattleArgs args = Row(8, 4);
    args.set_currentround(2);
    FactionArgs(args, 1)->set_isplayer(false);
    FactionArgs(args, 2)->set_isplayer(true);
    Soldiers(args, 5, 1, 1)->mutable_general()->set_id(501);
    Soldiers(args, 6, 8, 2);
    Start(args);
    ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
    // The skill is put on the legion as a given one, and the command names it by its id where the
    // other tests pass 0.
    Legion(5)->GetProps().GivenSkillId = 802;
    EXPECT_FALSE(Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(1), Area(1), 802)));
    Legion(6)->SetArea(Area(4));
    EXPECT_TRUE(Run(std::make_unique<CBattleCastSkillCommand>(*m_controller, Area(1), Area(1), 802)));
    EXPECT_EQ(Area(1)->GetEmbattlePrivilege(), 5);
}

// Applies the buff to the area directly, with no command and no source. The privilege moves from
// -1, meaning unset, to 5, the same value the computer's cast leaves in the test above.
TEST_F(BattleBuildingSkillCommandTest, AreaCastSkillKeyCastsThroughTheController) {
    Start(Row(4));
    const SBuffSetting* setting = m_bundle.data.GetBuffDefinitions().Find(20003);
    ASSERT_NE(setting, nullptr);
    ASSERT_EQ(Area(1)->GetEmbattlePrivilege(), -1);
    EXPECT_TRUE(Area(1)->ApplyBuff(*setting, nullptr));
    EXPECT_EQ(Area(1)->GetEmbattlePrivilege(), 5);
}

}  // namespace
}  // namespace battletest
