// The demo battle and a generated large battle build into a model and save
// back byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CBattleFile.h"
#include "GeneratedBattle.h"
#include "TestPaths.h"
#include "battle/BattleTestSupport.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Makes one whole round trip: a fresh battle is built from the message, post-loaded, saved into an
// empty message and returned as bytes. The save follows PostLoad directly, so nothing that play
// changes can reach the bytes. The battle dies on return unless the caller passes kept, which then
// takes ownership of it.
std::string BuildAndSave(CTestHost& host, IBattleDisplayFactory* displays, const pb::BattleArgs& args,
                         std::unique_ptr<CBattleInfo>* kept = nullptr) {
    auto battle = std::make_unique<CBattleInfo>(host, displays);
    battle->BuildFromArgs(args);
    battle->PostLoad();
    pb::BattleArgs saved;
    battle->SaveToArgs(&saved);
    // The move comes after the save because it leaves battle null.
    if (kept != nullptr) *kept = std::move(battle);
    return saved.SerializeAsString();
}

// The demo content as the build packed it: the sealed tables, the rivers and
// the encoded battle file.
class DemoBattleTest : public CPackedDemoTest {
protected:
    // A failed load records a failure with the name but still returns the message, so a caller
    // that depends on the content has to check it for itself.
    static pb::BattleArgs DemoFile(const std::string& name = "battle1") {
        pb::BattleArgs args;
        EXPECT_TRUE(CBattleFile::LoadBattle(testsupport::BinaryDir() + "/res/battle/" + name + ".btlx", &args)) << name;
        return args;
    }
};

// Two comparisons for each file: the save must equal a save made from itself, and it must equal
// the source file. The first alone would also pass if the build lost the same field on every trip.
TEST_F(DemoBattleTest, LoadSaveLoadSaveGivesTheSameBytes) {
    // The campaign, the conquest and the rogue battle.
    for (const char* name : {"battle1", "battle2", "battle3"}) {
        SCOPED_TRACE(name);
        const pb::BattleArgs file = DemoFile(name);
        // An empty message could come back unchanged too, so the grids show that there is a battle
        // to compare.
        ASSERT_GT(file.grids_size(), 0);
        std::unique_ptr<CBattleInfo> battle;
        const std::string first = BuildAndSave(m_host, &m_displays, file, &battle);
        pb::BattleArgs reread;
        ASSERT_TRUE(reread.ParseFromString(first));
        const std::string second = BuildAndSave(m_host, &m_displays, reread);
        // EXPECT_EQ would print both binary strings on a mismatch; this reports only that they
        // differ.
        EXPECT_TRUE(first == second);

        // The file itself comes back whole; only the seeds drawn for it are new.
        pb::BattleArgs expected = file;
        // Both seeds are taken from the very battle that wrote first, which is why BuildAndSave
        // handed it over. Every other field stays as the file has it.
        expected.set_gameseed(static_cast<int>(battle->GetRandom().seed));
        expected.set_rootseed(battle->GetRootSeed());
        // The text form can show where two records part; the byte comparison after it is the
        // strict check.
        const std::string difference = FirstDifference(reread.DebugString(), expected.DebugString());
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_TRUE(first == expected.SerializeAsString());
    }
}

// With the host's gameController flag set, the build hands the areas out anew. The seed is fixed,
// so the outcome can be rebuilt and compared, and the saved outcome must build back to itself.
TEST_F(DemoBattleTest, TheRogueDemoRandomisesOnceUnderAGameController) {
    m_host.gameController = true;
    pb::BattleArgs file = DemoFile("battle3");
    file.set_gameseed(4711);
    std::unique_ptr<CBattleInfo> battle;
    const std::string first = BuildAndSave(m_host, &m_displays, file, &battle);
    // Read before the further builds below, which share this host and so its counter.
    EXPECT_EQ(m_host.randomized, 1);
    ASSERT_NE(battle->GetPlayerFaction(), nullptr);
    EXPECT_EQ(battle->GetPlayerFaction()->GetId(), 1);
    // The capital is asked of the battle instead of being written into the test, and the ownership
    // checks below are relative to its city.
    const int capital = battle->GetPlayerFaction()->GetCapitalId();
    ASSERT_NE(battle->GetArea(capital), nullptr);
    EXPECT_TRUE(battle->GetArea(capital)->IsPrimary());
    for (const CBattleAreaInfo* area : battle->GetAreaList()) {
        // The land round the cities is nobody's, and stays so.
        if (area->GetCityId() == 0) {
            EXPECT_EQ(area->GetFactionId(), 0) << area->GetId();
            continue;
        }
        // Ownership goes by whole cities: if the capital lies in city 2, each area of city 2
        // belongs to faction 1 and each area of another city to faction 2.
        const bool inCapitalCity = area->GetCityId() == battle->GetArea(capital)->GetCityId();
        EXPECT_EQ(area->GetFactionId(), inCapitalCity ? 1 : 2) << area->GetId();
    }
    EXPECT_NE(first, BuildAndSave(m_host, &m_displays, DemoFile("battle3"))) << "randomised, not the file";

    EXPECT_EQ(BuildAndSave(m_host, &m_displays, file), first) << "one seed, one battle";
    pb::BattleArgs saved;
    ASSERT_TRUE(saved.ParseFromString(first));
    // What goes in here is the saved result, not the file. Handing the areas out a second time
    // could move owners and change the bytes.
    EXPECT_EQ(BuildAndSave(m_host, &m_displays, saved), first) << "not randomised again";
}

// Checks the demo in two stages: sides, counts and legions as they are right after loading, then
// incomes and a turn's pay once PrepareForPlay has set the buildings.
TEST_F(DemoBattleTest, TheDemoIsASmallCampaignOfThreeSides) {
    std::unique_ptr<CBattleInfo> battle;
    BuildAndSave(m_host, &m_displays, DemoFile(), &battle);
    EXPECT_EQ(battle->GetFactionMap().size(), 3u);
    // Side 3 serves side 2; the player stands alone against both.
    CBattleFactionInfo* player = battle->GetFaction(1);
    CBattleFactionInfo* enemy = battle->GetFaction(2);
    CBattleFactionInfo* vassal = battle->GetFaction(3);
    EXPECT_TRUE(vassal->IsVassal());
    EXPECT_EQ(vassal->GetMasterFaction(), enemy);
    EXPECT_FALSE(vassal->IsEnemyOf(*enemy));
    EXPECT_TRUE(player->IsEnemyOf(*vassal));
    // Faction 2 and its vassal 3 are counted one by one, hence 2 although they act as one side.
    EXPECT_EQ(player->GetAliveEnemyFactions(nullptr), 2);
    ASSERT_NE(battle->GetPlayerFaction(), nullptr);
    EXPECT_EQ(battle->GetPlayerFaction()->GetId(), 1);
    EXPECT_EQ(battle->GetAreaList().size(), 12u);
    EXPECT_EQ(battle->GetPrimaryAreas().size(), 6u);
    EXPECT_FALSE(battle->GetGoalMap().empty());
    for (const CBattleAreaInfo* area : battle->GetAreaList()) {
        EXPECT_NE(area->GetCity(), nullptr);
        EXPECT_NE(area->GetCityArea(), nullptr) << "every city has its seat";
    }
    for (const auto& [id, legion] : battle->GetLegionMap()) {
        EXPECT_NE(legion->GetAreaLink(), nullptr) << id;
        EXPECT_NE(legion->GetTroop(1), nullptr) << id << ": every legion has its ship";
        // Troop 1 is the ship, so a count of 2 means one troop besides it and a count of 1 means
        // the ship and nothing else.
        EXPECT_EQ(legion->GetTroopCount(), id == 9 ? 1 : 2) << id << ": legion 9 is a galley alone";
    }

    // Played from the start: seats get their buildings as main buildings and yield.
    battle->PrepareForPlay();
    const CBattleAreaInfo* capital = battle->GetArea(101);
    ASSERT_NE(capital->GetBuilding(), nullptr);
    EXPECT_EQ(capital->GetCityLevel(), 3);
    EXPECT_EQ(battle->GetArea(102)->GetCityLevel(), 3);
    // Both cities are at level 3, so the level cannot be what lifts the capital's income above
    // that of area 102.
    EXPECT_GT(capital->GetIncomeCoin(), battle->GetArea(102)->GetIncomeCoin());
    CBattleAreaInfo::TAreaList neighbors;
    for (const CBattleAreaInfo* area : battle->GetAreaList()) {
        // With at least two neighbours for each area, none is a dead end.
        EXPECT_GE(area->GetNeighborAreasCached(neighbors), 2) << area->GetId();
    }

    // Every side lives on coin, food and tech from its cities, and a turn pays them.
    for (const auto& [id, faction] : battle->GetFactionMap()) {
        EXPECT_GT(faction->GetIncomeCoin(true), 0) << id;
        EXPECT_GT(faction->GetIncomeFood(true), 0) << id;
        EXPECT_GT(faction->GetIncomeTech(true), 0) << id;
    }
    battle->SetCurrentRound(2);
    // Both stocks are noted before BeginTurn, which changes them.
    const int coin = player->GetCoin();
    const int food = player->GetFood();
    player->BeginTurn();
    EXPECT_EQ(player->GetCoin(), coin + player->GetIncomeCoin(true));
    // Food is paid and charged in the same call: 100 food with an income of 30 and a cost of 12
    // would have to end at 118.
    EXPECT_EQ(player->GetFood(), food + player->GetIncomeFood(true) - player->GetFoodCost());
    EXPECT_GT(player->GetFoodUpkeep(), 0);
}

// The demo's goals and scripted events, played round by round without a screen.
TEST_F(DemoBattleTest, GoalsAndEventsRunThroughRounds) {
    // Writes each call down as text, so that one list shows what the events asked for and in which
    // order. HandleAid returns true to report the aid as dealt with.
    class CAidHost : public IBattleEventHost {
    public:
        std::vector<std::string> calls;
        void PlayTalk(int textId, int speaker, bool) override {
            calls.push_back("talk " + std::to_string(textId) + " " + std::to_string(speaker));
        }
        bool HandleAid(CBattleAreaInfo& area, int legionId) override {
            calls.push_back("aid " + std::to_string(legionId) + " at " + std::to_string(area.GetId()));
            return true;
        }
    } eventHost;
    std::unique_ptr<CBattleInfo> battle;
    BuildAndSave(m_host, &m_displays, DemoFile(), &battle);
    battle->PrepareForPlay();
    // Two star goals at difficulty 1, the master goal and a failure goal.
    EXPECT_EQ(battle->GetStarGoals(nullptr), 3);
    EXPECT_EQ(battle->GetMasterGoals(nullptr), 1);
    EXPECT_NE(battle->GetEvent(CBattleGoalInfo::GetMainEventId(1)), nullptr);

    // The battle and the host are declared before the rules and therefore outlive them.
    CBattleEventRules rules(*battle, eventHost);
    std::vector<std::pair<int, int>> ran;
    const int coin = battle->GetPlayerFaction()->GetCoin();
    for (int round = 1; round <= 6; ++round) {
        battle->SetCurrentRound(round);
        battle->OnBeginRound();
        // The rules are asked again after each event until they offer none, so a round can run
        // several. The loop ends only because an event that has run is not offered again.
        while (CBattleEventInfo* event = rules.FindNextEvent()) {
            ran.emplace_back(round, event->GetId());
            rules.RunEvent(*event);
        }
    }
    // Event 1 runs in round 3 and event 2 in round 5, once each. A repeat in a later round would
    // add a pair and fail here.
    EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{3, 1}, {5, 2}}));
    EXPECT_EQ(eventHost.calls, std::vector<std::string>({"talk 101 3", "aid 8 at 101"}));
    // The sum is taken over all six rounds, so an event that paid twice would show.
    EXPECT_EQ(battle->GetPlayerFaction()->GetCoin(), coin + 300);
    EXPECT_FALSE(battle->CanPlayerWinByGoal());
    EXPECT_FALSE(battle->GetGoal(2)->IsFinished()) << "the player still holds a key area";
}

// ---- The generated battle ----

class LargeBattleTest : public BattleModelTest {
protected:
    // The base fixture is set up first, then the generated tables go into its bundle, all before
    // the test body builds a battle from them.
    void SetUp() override {
        BattleModelTest::SetUp();
        for (const auto& [table, json] : LargeBattleTables()) m_bundle.Load(table, json);
    }
};

// Unlike the demo test, no seeds are copied over before the comparison: the generated record must
// already hold everything a save writes, in the form in which it is written.
TEST_F(LargeBattleTest, ALargeBattleSavesBackByteForByte) {
    const pb::BattleArgs args = MakeLargeBattle();
    std::unique_ptr<CBattleInfo> battle;
    const std::string first = BuildAndSave(m_host, &m_displays, args, &battle);
    // The counts reveal entries lost or merged in the build more plainly than a difference in the
    // bytes would.
    EXPECT_EQ(battle->GetGridMap().size(), 8000u);
    EXPECT_EQ(battle->GetAreaList().size(), 600u);
    EXPECT_EQ(battle->GetBuildingMap().size(), 300u);
    EXPECT_EQ(battle->GetPassages().size(), 50u);
    pb::BattleArgs reread;
    ASSERT_TRUE(reread.ParseFromString(first));
    const std::string difference = FirstDifference(reread.DebugString(), args.DebugString());
    EXPECT_TRUE(difference.empty()) << "the record is in saved form already\n" << difference;
    EXPECT_TRUE(first == args.SerializeAsString());

    // The second trip starts from the parsed save, not from the generated record.
    EXPECT_TRUE(BuildAndSave(m_host, &m_displays, reread) == first);
}

}  // namespace
