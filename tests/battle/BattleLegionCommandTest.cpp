// The legion commands through the game controller: what each costs and
// changes, what each refuses, and that the change survives a save and reload.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleTurnCommands.h"
#include "data/TroopTables.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace battletest {
namespace {

using BattleLegionCommandTest = CommandTest;

// The id must name a row of the loaded troop table, because the result of find is dereferenced
// without a comparison with end(). The reference points into the table, so it holds for as long as
// the row does.
const STroopSetting& Troop(CDataSystem& data, int id) { return *data.GetTroopTable().Map.find(id)->second; }

// The walls of an ally and of no one do not bar the way (the path search
// passes them), yet a legion may not stop in them while they stand.
TEST_F(BattleLegionCommandTest, AMarchStopsShortOfAForeignBuildingThatStillStands) {
    pb::BattleArgs args = Row(6);
    AddFaction(args, 3, 1);  // the player's ally
    // The area entries count from 0, so entries 3 and 4 are the records of areas 4 and 5, whose
    // walls are built below.
    args.mutable_areas(3)->set_factionid(3);
    args.mutable_areas(4)->set_factionid(0);
    Build(args, 2, 1050100);  // the player's own walls
    Build(args, 4, 1050100);  // the ally's
    Build(args, 5, 1050100);  // no one's
    // The numbers are legion, area and faction: legion 5 stands on area 3 and legion 7 on area 1,
    // both for the player, and legion 6 holds area 6 for faction 2.
    Soldiers(args, 5, 3, 1);
    Soldiers(args, 7, 1, 1);
    Soldiers(args, 6, 6, 2);
    Start(args);
    const auto march = [this](int from, int to, int legion) {
        return Run(
            std::make_unique<CBattleMarchCommand>(*m_controller, Area(from), Area(to), Legion(legion)));
    };
    // The same kind of building is entered here by its owner, so the refusals that follow come
    // from whose walls they are and not from there being walls.
    EXPECT_TRUE(march(1, 2, 7)) << "into a building of one's own";
    for (const int foreign : {4, 5}) {
        SCOPED_TRACE(foreign);
        // The checks before the march rule out other reasons for a refusal: the building exists,
        // its strength is above 0 and the path search finds a way from area 3. The legion must
        // then still stand on area 3, since a refused command may not move it.
        ASSERT_NE(Area(foreign)->GetBuilding(), nullptr);
        ASSERT_GT(Area(foreign)->GetBuilding()->GetStrength(), 0);
        std::vector<CBattleAreaInfo*> path;
        ASSERT_TRUE(m_controller->FindMarchPath(path, Area(3), Area(foreign))) << "the way is open";
        EXPECT_FALSE(march(3, foreign, 5));
        EXPECT_EQ(Legion(5)->GetAreaLink(), Area(3));
    }
    // Walls brought down let the legion in.
    Area(5)->GetBuilding()->SetStrength(0);
    // This is the march the loop saw refused, with the building's strength as the one thing
    // changed. It also relies on the refusals having left legion 5 where it was.
    EXPECT_TRUE(march(3, 5, 5));
    EXPECT_EQ(Legion(5)->GetAreaLink(), Area(5));
}

// Each case lets legion 5 of faction 1 march from area 3 into the seat on area 4 and then reads
// the orders of three buildings. With a default order of 1 the player gets 1 at the seat and 2 at
// the camp of the same city; without one, or for a computer, both become 0.
TEST_F(BattleLegionCommandTest, ACaptureSetsTheGarrisonOfTheCityByTheNewOwner) {
    struct SCase {
        const char* name;
        bool playerMarches;
        int defaultOrder;
        // The orders expected after the capture: seat is for the building on area 4, camp for the
        // one on area 5 in the same city.
        int seat;
        int camp;
    };
    const SCase cases[] = {
        {"the player's capture takes the battle's order", true, 1, 1, 2},
        {"the player's capture with no order", true, 0, 0, 0},
        {"a computer's capture leaves no garrison", false, 1, 0, 0},
    };
    for (const SCase& c : cases) {
        pb::BattleArgs args = Row(6);
        args.set_defaultbuildingaiorder(c.defaultOrder);
        // City 1: its seat 4 with a town, area 5 with a camp; area 6 a camp of city 2.
        for (const auto& [area, city] : {std::pair{4, 1}, std::pair{5, 1}, std::pair{6, 2}}) {
            FindAreaArgs(args, area)->set_cityid(city);
        }
        FindAreaArgs(args, 4)->set_primary(true);
        // All three buildings start with order 1, so an order that is cleared to 0 or turned into
        // 2 shows as a change, and so would an unwanted change to area 6.
        Build(args, 4, 1050100)->set_aiorder(1);
        Build(args, 5, 1060100)->set_aiorder(1);
        Build(args, 6, 1060100)->set_aiorder(1);
        Soldiers(args, 5, 3, 1);
        if (!c.playerMarches) {
            // Swapping the two flags makes faction 1 a computer side. It is still the faction
            // whose turn it is, which the assertion after Start confirms, so the same march
            // command can serve both kinds of owner.
            FactionArgs(args, 1)->set_isplayer(false);
            FactionArgs(args, 2)->set_isplayer(true);
        }
        // A new controller for each case, so that the battle starts without the capture made in
        // the case before.
        NewController();
        Start(args);
        ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 1) << c.name;
        // A foreign building that still stands refuses the legion, so the seat has to be brought
        // down before the march can take it.
        Area(4)->GetBuilding()->SetStrength(0);
        ASSERT_TRUE(Run(std::make_unique<CBattleMarchCommand>(*m_controller, Area(3), Area(4), Legion(5))))
            << c.name;
        EXPECT_EQ(Area(4)->GetBuilding()->GetAIOrder(), c.seat) << c.name;
        EXPECT_EQ(Area(5)->GetBuilding()->GetAIOrder(), c.camp) << c.name;
        // The camp on area 6 belongs to city 2 and must keep its 1: taking a seat changes the
        // orders of its own city and goes no further.
        EXPECT_EQ(Area(6)->GetBuilding()->GetAIOrder(), 1) << c.name << ": another city";
        // The seat's guard mode binds the legion that took it.
        EXPECT_EQ(Legion(5)->GetAIStrategy(), c.seat == 1 ? 3 : 0) << c.name;
        EXPECT_EQ(Legion(5)->GetTargetArea(), c.seat == 1 ? Area(4) : nullptr) << c.name;
    }
}

TEST_F(BattleLegionCommandTest, RecruitCostCases) {
    struct SCase {
        const char* name;
        // The mode is handed to Row when the battle is made. In mode 1 two units cost 20, 4 and
        // 10, so one unit costs 10, 2 and 5 in place of the 100, 20 and 50 of mode 0.
        int mode;
        std::function<void(CBattleAreaInfo&, CBattleFactionInfo&)> setup;
        int count;
        // The initialisers give coin, tech and food, then a value left at 0 that the loop does not
        // compare, and the count last.
        SRecruitCost expected;
    };
    const SCase cases[] = {
        {"plain", 0, [](CBattleAreaInfo&, CBattleFactionInfo&) {}, 1, {100, 20, 50, 0, 1}},
        {"three units", 0, [](CBattleAreaInfo&, CBattleFactionInfo&) {}, 3, {300, 60, 150, 0, 3}},
        {"conquest columns", 1, [](CBattleAreaInfo&, CBattleFactionInfo&) {}, 2, {20, 4, 10, 0, 2}},
        {"area and faction percents add",
         0,
         [](CBattleAreaInfo& area, CBattleFactionInfo& faction) {
             // The percents that apply are summed first: 10 for the area, 5 for the troop id and 5
             // for the troop type make 20. That turns 100, 20 and 50 into 120, 24 and 60. Either
             // of the entries of 99 would push the result far off if it were counted.
             area.GetProps().ExtraSupplyTroopCost = 10;
             area.GetProps().ExtraSupplyTroopIdCosts[11101] = 5;
             area.GetProps().ExtraSupplyTroopIdCosts[11201] = 99;  // another troop: ignored
             faction.GetProps().ExtraSupplyTroopTypeCosts[2] = 5;  // RateB > RateA: type B counts
             faction.GetProps().ExtraSupplyTroopTypeCosts[1] = 99;
         },
         1,
         {120, 24, 60, 0, 1}},
        {"food percents, then the final percents",
         0,
         [](CBattleAreaInfo&, CBattleFactionInfo& faction) {
             // The food percent and the final percent are applied one after the other: 50 plus 50
             // per cent is 75, and 10 per cent more is 82.5, cut to 82. Summed to 60 per cent they
             // would give 80. Coin is halved to 50 and tech stays at 20.
             faction.GetProps().ExtraSupplyTroopIdFoods[11101] = 50;
             faction.GetProps().ExtraSupplyByCoinCost = -50;
             faction.GetProps().ExtraSupplyByFoodCost = 10;
         },
         1,
         {50, 20, 82, 0, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp once before the body. It is called again for each case
        // because the setup functions write into the live area and faction, and their percents
        // would otherwise pile up.
        SetUp();
        Start(Row(4, c.mode));
        c.setup(*Area(1), Player());
        // The cost starts empty for each case, since a unit price already in it makes the call
        // work in another way, as the last part of this test shows.
        SRecruitCost cost;
        m_controller->GetRecruitCost(Area(1), Troop(m_bundle.data, 11101), c.count, cost);
        EXPECT_EQ(cost.coin, c.expected.coin);
        EXPECT_EQ(cost.tech, c.expected.tech);
        EXPECT_EQ(cost.food, c.expected.food);
        EXPECT_EQ(cost.count, c.expected.count);
    }
    // A unit price already set is only multiplied.
    SRecruitCost priced;
    priced.unitCost = 7;
    // The battle is still that of the last case, where coin has 50 per cent off, yet 7 x 3 gives a
    // plain 21 and coin stays 0. A preset price therefore takes no percents and is not added to
    // the normal cost.
    m_controller->GetRecruitCost(Area(1), Troop(m_bundle.data, 11101), 3, priced);
    EXPECT_EQ(priced.unitCost, 21);
    EXPECT_EQ(priced.coin, 0);
}

TEST_F(BattleLegionCommandTest, FirstGeneralRecruitIsFreeThenFullPriceAndSurvivesReload) {
    pb::BattleArgs args = Row(4);
    // Areas 1 and 2 get barracks and area 3 gets none, which the refusals further down depend on.
    Build(args, 1, 1050100);
    Build(args, 2, 1050100);
    pb::BattleFactionArgs* player = FactionArgs(args, 1);
    player->set_coin(1000);
    player->set_tech(1000);
    player->set_food(1000);
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    Start(args);

    // The command is kept in a variable because its price is read before Run takes ownership of
    // it; after the move the pointer is empty.
    auto first = std::make_unique<CBattleRecruitLegionCommand>(*m_controller, Area(1), 501);
    EXPECT_EQ(first->GetCost().coin, 0);
    ASSERT_TRUE(Run(std::move(first)));
    EXPECT_EQ(Player().GetCoin(), 1000);
    EXPECT_EQ(Player().GetActionCount("RecruitLegion"), 1);
    // One recruit is counted under two keys, as a recruited legion and as an assigned general.
    EXPECT_EQ(Player().GetActionCount("AssignGeneral"), 1);

    // This command is made after the first has run, as the free price holds for the first recruit
    // alone. The second takes 300 coin, 60 tech and 150 food, the amounts of the three-unit cost
    // case above, and leaves 700, 940 and 850.
    auto second = std::make_unique<CBattleRecruitLegionCommand>(*m_controller, Area(2), 502);
    EXPECT_EQ(second->GetCost().coin, 300);
    ASSERT_TRUE(Run(std::move(second)));
    EXPECT_EQ(Player().GetCoin(), 700);
    EXPECT_EQ(Player().GetTech(), 940);
    EXPECT_EQ(Player().GetFood(), 850);

    // The same general twice, an area without barracks and a general without troops are refused.
    EXPECT_FALSE(Run(std::make_unique<CBattleRecruitLegionCommand>(*m_controller, Area(3), 502)));
    EXPECT_FALSE(Run(std::make_unique<CBattleRecruitLegionCommand>(*m_controller, Area(2), 501)));

    CBattleLegionInfo* recruited = Area(1)->GetLegion();
    ASSERT_NE(recruited, nullptr);
    ASSERT_NE(recruited->GetGeneralInfo(), nullptr);
    EXPECT_TRUE(recruited->GetGeneralInfo()->IsFromBank());
    EXPECT_EQ(recruited->GetStrength(), recruited->GetMaxStrength());
    // A general who leads a legion is locked in the bank. The lock has to survive the reload too,
    // or the same general could be taken a second time.
    EXPECT_TRUE(Player().FindGeneral(501)->Locked);
    // The id is what the test carries across Reload; the legion is looked up again by it and the
    // old pointer is not used any more.
    const int id = recruited->GetId();

    Reload();
    ASSERT_NE(Legion(id), nullptr);
    EXPECT_EQ(Legion(id)->GetGeneralId(), 501);
    EXPECT_EQ(Legion(id)->GetAreaLink(), Area(1));
    EXPECT_EQ(Player().GetCoin(), 700);
    EXPECT_TRUE(Player().FindGeneral(502)->Locked);
    EXPECT_EQ(Player().GetActionCount("RecruitLegion"), 2);
}

TEST_F(BattleLegionCommandTest, SetGeneralMovesTheMoraleBonusAndKeepsTheStrengthRatio) {
    // The bonus is (ability - 30) / 4 in whole numbers and never below 0: 70 gives 40 / 4 = 10, 33
    // gives 3 / 4 = 0, and 10 gives 0 where the plain formula would go negative.
    EXPECT_EQ(CBattleLegionInfo::GetGeneralMoraleBonus(30), 0);
    EXPECT_EQ(CBattleLegionInfo::GetGeneralMoraleBonus(10), 0);
    EXPECT_EQ(CBattleLegionInfo::GetGeneralMoraleBonus(70), 10);
    EXPECT_EQ(CBattleLegionInfo::GetGeneralMoraleBonus(33), 0);

    pb::BattleArgs args = Row(4);
    // Morale starts at 60, well under its maximum, so a bonus can show in full both in the morale
    // and in the maximum.
    Soldiers(args, 7, 1, 1)->set_morale(60);
    Bank(args, 1, 501);
    Bank(args, 1, 503);
    Start(args);
    CBattleLegionInfo& legion = *Legion(7);
    const int maxBefore = legion.GetMaxStrength();
    // Half strength makes the ratio visible: the general raises the maximum, and the strength has
    // to grow with it to stay at half. The tolerance of 1 in the check below allows for
    // whole-number rounding.
    legion.SetStrength(maxBefore / 2);
    const int morale = legion.GetMorale();
    const int maxMorale = legion.GetProps().MaxMorale;

    ASSERT_NE(legion.SetGeneral(*Player().FindGeneral(501)), nullptr);
    EXPECT_EQ(legion.GetProps().MaxMorale, maxMorale + 10);
    EXPECT_EQ(legion.GetMorale(), morale + 10);
    EXPECT_NEAR(legion.GetStrength(), legion.GetMaxStrength() / 2, 1);
    EXPECT_GT(legion.GetMaxStrength(), maxBefore);

    // The next general takes the old bonus away and brings its own (90: 15).
    ASSERT_NE(legion.SetGeneral(*Player().FindGeneral(503)), nullptr);
    // The sum is taken from the values before the first general. A bonus that was not taken back
    // would leave 10 + 15 = 25 here instead of 15.
    EXPECT_EQ(legion.GetProps().MaxMorale, maxMorale + 15);
    EXPECT_EQ(legion.GetMorale(), morale + 15);
}

TEST_F(BattleLegionCommandTest, DeploymentEmbattleRecallAndExchange) {
    pb::BattleArgs args = Row(6, 2);
    // Privilege 0 opens an area for placing legions. Area 4 is left out and keeps -1, so it can
    // serve as the closed area in the refusals for placing and exchanging.
    for (int area : {1, 2, 3, 5}) FindAreaArgs(args, area)->set_embattleprivilege(0);
    Soldiers(args, 9, 5, 2);
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    // The last argument leaves general 503 without troops, which is why the first placement below
    // is refused.
    Bank(args, 1, 503, false);
    Start(args);
    ASSERT_TRUE(m_controller->IsDeployPhase());

    EXPECT_FALSE(
        Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(1), 503)));  // no troops
    EXPECT_FALSE(
        Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(4), 501)));  // privilege -1
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(1), 501)));
    // A placeable area with a legion on it takes no second one.
    EXPECT_FALSE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(5), 502)));
    EXPECT_EQ(Area(5)->GetLegion(), Legion(9));
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(2), 502)));
    EXPECT_FALSE(
        Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(3), 501)));  // in battle
    EXPECT_EQ(Area(1)->GetEmbattlePrivilege(), 0);  // kept during the deployment
    // Six placements were tried and two went through; the four that were refused must not be
    // counted.
    EXPECT_EQ(Player().GetActionCount("EmbattleLegion"), 2);
    CBattleLegionInfo* first = Area(1)->GetLegion();
    CBattleLegionInfo* second = Area(2)->GetLegion();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    ASSERT_TRUE(Run(std::make_unique<CBattleExchangeLegionCommand>(*m_controller, Area(1), Area(2))));
    EXPECT_EQ(Area(1)->GetLegion(), second);
    EXPECT_EQ(Area(2)->GetLegion(), first);
    // After the swap the first legion stands on area 2. Area 3 is open but empty, so this exchange
    // is a plain move and leaves area 2 without a legion.
    ASSERT_TRUE(Run(std::make_unique<CBattleExchangeLegionCommand>(*m_controller, Area(2), Area(3))));
    EXPECT_EQ(Area(3)->GetLegion(), first);
    EXPECT_EQ(Area(2)->GetLegion(), nullptr);
    EXPECT_FALSE(Run(std::make_unique<CBattleExchangeLegionCommand>(*m_controller, Area(3), Area(4))));
    // Another faction's legion on a placeable area is no partner for a swap.
    EXPECT_FALSE(Run(std::make_unique<CBattleExchangeLegionCommand>(*m_controller, Area(3), Area(5))));
    EXPECT_EQ(Legion(9)->GetAreaLink(), Area(5));

    ASSERT_TRUE(Run(std::make_unique<CBattleRecallLegionCommand>(*m_controller, Area(3))));
    EXPECT_EQ(Area(3)->GetLegion(), nullptr);
    // A recall undoes the lock as well as the placement, so the general can be used again.
    EXPECT_FALSE(Player().FindGeneral(501)->Locked);
    // A recall is refused where the privilege was spent.
    Area(1)->SetEmbattlePrivilege(-1);
    // The second legion has stood on area 1 since the swap, so there is something to recall and
    // the privilege of -1 is what stops it.
    EXPECT_FALSE(Run(std::make_unique<CBattleRecallLegionCommand>(*m_controller, Area(1))));
    // Outside the deployment nothing is recalled.
    Area(1)->SetEmbattlePrivilege(0);
    // The privilege is put back to 0 before the phase ends, which leaves the phase as the reason
    // for the last refusal.
    m_controller->SetDeployPhase(false);
    EXPECT_FALSE(Run(std::make_unique<CBattleRecallLegionCommand>(*m_controller, Area(1))));
}

TEST_F(BattleLegionCommandTest, RogueEmbattleLevelFollowsThePhase) {
    pb::BattleArgs args = Row(6, 4);
    for (int area : {1, 2, 3}) FindAreaArgs(args, area)->set_embattleprivilege(0);
    Soldiers(args, 9, 3, 1)->mutable_troops(0)->set_level(7);
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    Start(args);
    ASSERT_TRUE(m_controller->IsDeployPhase());
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(1), 501)));
    CBattleLegionInfo* early = Area(1)->GetLegion();
    ASSERT_NE(early, nullptr);
    // The level 7 of legion 9 does not count during the deployment: the new legion enters at level
    // 1 and size 1, with morale 20 below its maximum.
    EXPECT_EQ(early->GetTroop(0)->GetLevel(), 1);
    EXPECT_EQ(early->GetSize(), 1);
    EXPECT_EQ(early->GetMorale(), early->GetProps().MaxMorale - 20);

    m_controller->SetDeployPhase(false);
    // The early legion is raised to 9 to tell the two apart. The legion placed after the
    // deployment enters at 7, the level of legion 9, and the area's privilege is spent, which does
    // not happen during the deployment.
    early->GetTroop(0)->SetLevel(9);
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(2), 502)));
    EXPECT_EQ(Area(2)->GetLegion()->GetTroop(0)->GetLevel(), 7);
    EXPECT_EQ(Area(2)->GetEmbattlePrivilege(), -1);
}

TEST_F(BattleLegionCommandTest, SupplyPaysTheStockAndRefusesWhatItCannot) {
    pb::BattleArgs args = Row(6);
    for (int area : {1, 2, 3}) Build(args, area, 1050100);
    pb::BattleFactionArgs* player = FactionArgs(args, 1);
    player->set_coin(250);
    player->set_tech(100);
    player->set_food(200);
    pb::ItemArgs* stock = player->add_mercenaries();
    stock->set_id(11101);
    stock->set_count(3);
    Soldiers(args, 5, 2, 1);
    Start(args);

    struct SCase {
        const char* name;
        int area;
        int troop;
        int size;
        // How many units are to come out of the faction's mercenary stock. The stock holds 3 of
        // troop 11101, so asking for 4 is refused although the coin for size 1 is there.
        int units;
    };
    const SCase refused[] = {
        {"taken area", 2, 11101, 1, 0},       {"enemy area", 4, 11101, 1, 0},
        {"too dear", 1, 11101, 3, 0},         {"stock short", 1, 11101, 1, 4},
        {"not a land troop", 1, 41201, 1, 0}, {"barracks too low", 1, 11201, 1, 0},
        {"unknown troop", 1, 99999, 1, 0},
    };
    for (const SCase& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Run(std::make_unique<CBattleCreateLegionCommand>(*m_controller, Area(c.area), c.troop,
                                                                      c.size, c.units)));
    }
    // Checked after the whole list, so a refused command that had taken its price before finding
    // the reason to refuse would show here.
    EXPECT_EQ(Player().GetCoin(), 250);

    // Size 2 costs 200 coin, 40 tech and 100 food, so 250, 100 and 200 fall to 50, 60 and 100. Two
    // units leave the stock of 3 and one stays.
    ASSERT_TRUE(Run(std::make_unique<CBattleCreateLegionCommand>(*m_controller, Area(1), 11101, 2, 2)));
    CBattleLegionInfo* supplied = Area(1)->GetLegion();
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(supplied->GetSize(), 2);
    EXPECT_EQ(supplied->GetFactionId(), 1);
    EXPECT_EQ(Player().GetCoin(), 50);
    EXPECT_EQ(Player().GetTech(), 60);
    EXPECT_EQ(Player().GetFood(), 100);
    EXPECT_EQ(Player().GetMercenaries().at(11101), 1);
    EXPECT_EQ(Player().GetActionCount("SupplyTroop"), 1);
    EXPECT_EQ(Player().GetActionCount("SupplyTroop11101"), 1);
    const int id = supplied->GetId();

    Reload();
    ASSERT_NE(Legion(id), nullptr);
    EXPECT_EQ(Legion(id)->GetSize(), 2);
    EXPECT_EQ(Player().GetMercenaries().at(11101), 1);
    EXPECT_EQ(Player().GetFood(), 100);
}

TEST_F(BattleLegionCommandTest, ComputerSupplyTakesTheBuildingsOrders) {
    pb::BattleArgs args = Row(4);
    FactionArgs(args, 1)->set_isplayer(false);
    FactionArgs(args, 2)->set_isplayer(true);
    FactionArgs(args, 1)->set_coin(500);
    FactionArgs(args, 1)->set_tech(500);
    FactionArgs(args, 1)->set_food(500);
    pb::BattleBuildingArgs* building = Build(args, 1, 1050100);
    // The four values differ from one another, so an order copied into the wrong field of the new
    // legion would be noticed.
    building->set_aiinterest(3);
    building->set_aiattitude(2);
    building->set_warningrange(4);
    building->set_targetlegionid(8);
    // Legion 8 has to be in the battle, because a legion does not take a target legion that does
    // not exist.
    Soldiers(args, 8, 4, 2);
    Start(args);
    ASSERT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
    ASSERT_TRUE(Run(std::make_unique<CBattleCreateLegionCommand>(*m_controller, Area(1), 11101, 1, 0)));
    const CBattleLegionInfo* supplied = Area(1)->GetLegion();
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(supplied->GetAIInterest(), 3);
    EXPECT_EQ(supplied->GetAIAttitude(), 2);
    EXPECT_EQ(supplied->GetWarningRange(), 4);
    EXPECT_EQ(supplied->GetTargetLegionId(), 8);
}

TEST_F(BattleLegionCommandTest, ShipChangeNeedsNoFoodAndDismissRemovesOnlyPlainLegions) {
    pb::BattleArgs args = Row(6);
    Build(args, 1, 1050100);
    pb::BattleFactionArgs* player = FactionArgs(args, 1);
    player->set_coin(100);
    // The second troop entry is a ship and fills the legion's ship slot, read below as troop 1.
    // The command replaces what is in that slot.
    Soldiers(args, 5, 1, 1)->add_troops()->set_id(41101);
    Soldiers(args, 6, 2, 1);
    Soldiers(args, 7, 3, 1)->set_iskey(true);
    Bank(args, 1, 501);
    Start(args);

    // The faction was given 100 coin and no food, and the change still goes through. It takes 60
    // coin, and with the 40 left the same change is refused further down.
    ASSERT_TRUE(Run(std::make_unique<CBattleChangeShipCommand>(*m_controller, Area(1), 41201, 0)));
    ASSERT_NE(Legion(5)->GetTroop(1), nullptr);
    EXPECT_EQ(Legion(5)->GetTroop(1)->GetId(), 41201);
    EXPECT_EQ(Legion(5)->GetTroop(1)->GetLevel(), 3);
    EXPECT_EQ(Player().GetCoin(), 40);
    EXPECT_EQ(Player().GetFood(), 0);
    EXPECT_FALSE(
        Run(std::make_unique<CBattleChangeShipCommand>(*m_controller, Area(1), 11101, 0)));  // not a ship
    EXPECT_FALSE(
        Run(std::make_unique<CBattleChangeShipCommand>(*m_controller, Area(1), 41201, 0)));  // too dear

    // The general is set on the legion directly, without a command, since all that matters here is
    // that the legion has one when its dismissal is tried.
    ASSERT_TRUE(Legion(6)->SetGeneral(*Player().FindGeneral(501)) != nullptr);
    EXPECT_FALSE(
        Run(std::make_unique<CBattleDismissLegionCommand>(*m_controller, Area(2))));  // has a general
    EXPECT_FALSE(Run(std::make_unique<CBattleDismissLegionCommand>(*m_controller, Area(3))));  // key
    ASSERT_TRUE(Run(std::make_unique<CBattleDismissLegionCommand>(*m_controller, Area(1))));
    EXPECT_EQ(Legion(5), nullptr);
    EXPECT_EQ(Area(1)->GetLegion(), nullptr);

    Reload();
    EXPECT_EQ(Legion(5), nullptr);
    EXPECT_NE(Legion(6), nullptr);
}

TEST_F(BattleLegionCommandTest, AcceptAidPlacesThePendingTroopOnce) {
    pb::BattleArgs args = Row(4);
    Start(args);
    EXPECT_FALSE(Run(std::make_unique<CBattleAcceptAidCommand>(*m_controller, Area(1))));  // nothing pending
    // The pending aid is one troop id in the faction's properties. The refusal for area 3 must
    // leave it in place, as the next command places that same troop on area 1.
    Player().GetProps().AidTroopId = 11201;
    EXPECT_FALSE(Run(std::make_unique<CBattleAcceptAidCommand>(*m_controller, Area(3))));  // not own area
    ASSERT_TRUE(Run(std::make_unique<CBattleAcceptAidCommand>(*m_controller, Area(1))));
    ASSERT_NE(Area(1)->GetLegion(), nullptr);
    EXPECT_EQ(Area(1)->GetLegion()->GetTroop(0)->GetId(), 11201);
    EXPECT_EQ(Area(1)->GetLegion()->GetSize(), 2);
    // An unknown aid troop ends the command without a legion.
    Player().GetProps().AidTroopId = 99999;
    // The command counts as done although nothing is placed: an id without a row is no reason for
    // a refusal, and the area stays empty.
    EXPECT_TRUE(Run(std::make_unique<CBattleAcceptAidCommand>(*m_controller, Area(2))));
    EXPECT_EQ(Area(2)->GetLegion(), nullptr);
}

// The troops ask for kinds of general: 11101 (infantry) an infantry general,
// 11201 any. General 501 leads infantry, 502 cavalry; 503 marks no kind.
class BattleTroopMismatchTest : public CommandTest {
protected:
    // Keeps each speech as a pair of legion id and key and drops the two float arguments. With the
    // list kept in order the test can compare it whole, so a missing speech, a repeated one and
    // one by the wrong legion would each fail.
    class CSpeechKernel : public IBattleGameKernel {
    public:
        std::vector<std::pair<int, std::string>> speeches;
        void ShowGeneralSpeech(int legionId, const std::string& key, float, float) override {
            speeches.emplace_back(legionId, key);
        }
    };
    CSpeechKernel m_kernel;

    void LoadTables() override {
        CommandTest::LoadTables();
        // The two masks must share a bit. Troop 11101 asks with 1, which general 501 meets with 1
        // and general 502, with 4, does not. General 503 has no mask and so never meets a request,
        // while troop 11201 has no mask and asks for nothing.
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 1, "Mobility": 9, "Strength": 1000,
             "GeneralMask": 1, "HostFacilityTypes": [12]},
            {"Id": 11201, "Category": 1, "TypeA": 1, "TypeB": 2, "Mobility": 9, "Strength": 1000,
             "HostFacilityTypes": [12]},
            {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500}])");
        m_bundle.Load("General", R"([
            {"Id": 501, "Level": 1, "Abilities": [50, 50, 50], "TroopTypeMask": 1},
            {"Id": 502, "Level": 1, "Abilities": [50, 50, 50], "TroopTypeMask": 4},
            {"Id": 503, "Level": 1, "Abilities": [50, 50, 50]}])");
        m_bundle.data.LinkTables();
    }
    void NewController() override {
        // The third argument connects the recording kernel, so that speeches raised by the
        // commands reach m_kernel.
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
    }
};

// Recruiting, placing or assigning a general to a land troop that asks for
// another kind of general makes the general say so; a fitting general, or a
// troop that asks for none, says nothing.
TEST_F(BattleTroopMismatchTest, AGeneralOfAnotherKindThanTheTroopAsksForSaysSo) {
    enum EWay { kRecruit, kEmbattle, kAssign };
    struct SCase {
        const char* name;
        EWay way;
        int general;
        int troop;
        bool speaks;
    };
    const SCase cases[] = {
        {"a recruit led by its kind", kRecruit, 501, 11101, false},
        {"a recruit led by a cavalry general", kRecruit, 502, 11101, true},
        {"a recruit led by a general of no kind", kRecruit, 503, 11101, true},
        {"a legion placed with a cavalry general", kEmbattle, 502, 11101, true},
        {"a legion placed with its kind", kEmbattle, 501, 11101, false},
        {"a cavalry general given to infantry", kAssign, 502, 11101, true},
        {"an infantry general given to infantry", kAssign, 501, 11101, false},
        {"a troop that asks for no kind", kAssign, 502, 11201, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewController();
        // The kernel belongs to the fixture and outlives each controller, so speeches of the case
        // before have to be dropped.
        m_kernel.speeches.clear();
        // Placing a legion needs the deployment phase that mode 2 begins with; recruiting and
        // assigning run in mode 0.
        pb::BattleArgs args = Row(6, c.way == kEmbattle ? 2 : 0);
        FindAreaArgs(args, 1)->set_embattleprivilege(0);
        Build(args, 1, 1050100);
        // Assigning needs a legion that already stands on area 1. The other two ways create theirs
        // and need the area free.
        if (c.way == kAssign) Soldiers(args, 7, 1, 1, c.troop);
        // The first troop of the bank entry is replaced, so that a recruited or placed legion is
        // made of the troop the case names.
        Bank(args, 1, c.general)->set_troopids(0, c.troop);
        Start(args);
        std::unique_ptr<IBattleCommand> command;
        switch (c.way) {
            case kRecruit:
                command = std::make_unique<CBattleRecruitLegionCommand>(*m_controller, Area(1), c.general);
                break;
            case kEmbattle:
                ASSERT_TRUE(m_controller->IsDeployPhase());
                command = std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(1), c.general);
                break;
            case kAssign:
                command = std::make_unique<CBattleAssignGeneralCommand>(*m_controller, Area(1), c.general);
                break;
        }
        // The command succeeds in every case: a general who does not fit remarks on it but is not
        // refused.
        ASSERT_TRUE(Run(std::move(command)));
        const CBattleLegionInfo* legion = Area(1)->GetLegion();
        ASSERT_NE(legion, nullptr);
        ASSERT_NE(legion->GetGeneralInfo(), nullptr);
        const std::vector<std::pair<int, std::string>> expected =
            c.speaks ? std::vector<std::pair<int, std::string>>{{legion->GetId(), "speak_troop_mismatched"}}
                     : std::vector<std::pair<int, std::string>>{};
        EXPECT_EQ(m_kernel.speeches, expected);
    }
}

}  // namespace
}  // namespace battletest
