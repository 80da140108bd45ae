/*
 * Walks expeditions node by node over two small cities and checks the records each step leaves
 * behind. A node goes from locked to open to entered to passed: EnterNode records the road taken,
 * StartNodeBattle gives the stage and remembers the node being fought, UpdateFromBattle brings the
 * result back to that node, and PassNode opens what follows. The entity holds one expedition per
 * city, while items, bank generals, the clock and the week last seen are in m_host, where a test
 * sets them. Seed makes the random draws repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/ExpeditionTables.h"
#include "entity/RecordsFixture.h"
#include "expedition/CEntityExpedition.h"

namespace pb = Game::ProtoBuf;

namespace {

// City 1 holds a plain expedition: start 11 forks to a rest 12 and an event
// 13, both lead to battle 14, then 15 and the end 16; 17 and 18 are two more
// events on the way. City 2 is a treasure hunt whose two layers hold start
// 21, battle 22 (layer 0) and battle 31, end 32 (layer 1, from position 10).
std::string CityTable() { return R"([{"Id": 1, "Type": 5}, {"Id": 2, "Type": 10}])"; }

// NextIds holds pairs of a following node and a second number, 0 throughout. BuffId names the
// Level of the buffs offered at a rest or after a won battle: 1 and 3 have rows in kBuffTable, 9
// has none, so such a node passes without an offer.
std::string NodeTable() {
    std::string rows = R"([
        {"Id": 11, "CityId": 1, "Type": 1, "BuffId": 1, "NextIds": [12, 0, 13, 0], "CampainId": [101]},
        {"Id": 12, "CityId": 1, "Type": 2, "BuffId": 1, "NextIds": [14, 0], "CampainId": []},
        {"Id": 13, "CityId": 1, "Type": 3, "NextIds": [14, 0, 17, 0], "CampainId": []},
        {"Id": 14, "CityId": 1, "Type": 4, "BuffId": 3, "NextIds": [15, 0], "CampainId": [102, 103]},
        {"Id": 15, "CityId": 1, "Type": 5, "BuffId": 9, "NextIds": [16, 0], "CampainId": [103]},
        {"Id": 16, "CityId": 1, "Type": 6, "NextIds": [], "CampainId": []},
        {"Id": 17, "CityId": 1, "Type": 3, "NextIds": [18, 0], "CampainId": []},
        {"Id": 18, "CityId": 1, "Type": 3, "NextIds": [], "CampainId": []},
        {"Id": 21, "CityId": 2, "Type": 1, "BuffId": 9, "NextIds": [22, 0], "CampainId": [101, 102]},
        {"Id": 22, "CityId": 2, "Type": 4, "BuffId": 9, "NextIds": [31, 0], "CampainId": [101, 102]})";
    // Fillers up to position 10, so that 31 opens the second layer.
    for (int id = 23; id <= 30; ++id)
        rows += R"(, {"Id": )" + std::to_string(id) + R"(, "CityId": 2, "Type": 4, "CampainId": [101]})";
    // 21 to 30 fill positions 0 to 9 of city 2, which puts 31 at position 10, the first of layer
    // 1.
    rows += R"(,
        {"Id": 31, "CityId": 2, "Type": 5, "BuffId": 9, "NextIds": [32, 0], "CampainId": [103]},
        {"Id": 32, "CityId": 2, "Type": 6, "CampainId": []}])";
    return rows;
}

// Level 1: a plain buff, an Only buff, the strength rest; level 3: four plain
// buffs, one lasting a single battle.
constexpr const char* kBuffTable = R"([
    {"Id": 1, "Level": 1, "Type": 1, "BuffIds": [11001], "Only": 0, "Continuity": 1},
    {"Id": 2, "Level": 1, "Type": 1, "BuffIds": [11002], "Only": 1, "Continuity": 1},
    {"Id": 3, "Level": 1, "Type": 4, "BuffIds": [24001], "Only": 0, "Continuity": 1},
    {"Id": 4, "Level": 3, "Type": 1, "BuffIds": [11001], "Only": 0, "Continuity": 0},
    {"Id": 5, "Level": 3, "Type": 1, "BuffIds": [11001], "Only": 0, "Continuity": 1},
    {"Id": 6, "Level": 3, "Type": 1, "BuffIds": [11001], "Only": 0, "Continuity": 1},
    {"Id": 7, "Level": 3, "Type": 1, "BuffIds": [11001], "Only": 0, "Continuity": 1}])";

// Event 1's first option always fights stage row 1; its second grants buff 1.
// Event 2's second option fights (60) or grants the Only buff 2 (40).
constexpr const char* kEventTable = R"([
    {"Id": 1, "Option1": [[100, 1, 1]], "Option2": [[100, 2, 1]]},
    {"Id": 2, "Option1": [[100, 0]], "Option2": [[60, 1, 1], [40, 2, 2]]}])";

// Both rows have Id 1, so the Id alone is not enough to find one: event 1 leads to stage 104,
// event 2 to 105.
constexpr const char* kEventStageTable = R"([
    {"Id": 1, "EventId": 1, "CityId": 1, "CampainId": [104], "BuffId": 3},
    {"Id": 1, "EventId": 2, "CityId": 1, "CampainId": [105], "BuffId": 3}])";

constexpr const char* kStageTable = R"([
    {"Id": 101}, {"Id": 102}, {"Id": 103}, {"Id": 104}, {"Id": 105}])";

constexpr const char* kGeneralTable = R"([
    {"Id": 1001, "Type": 1, "Level": 1}, {"Id": 1002, "Type": 1, "Level": 1},
    {"Id": 1003, "Type": 1, "Level": 1}])";

// The buff of the strength rest, row 3 of kBuffTable: its 20 percent are the 0.2 added to a
// general's strength rate.
constexpr const char* kBuffDefinitions = R"(<?xml version="1.0" encoding="utf-8"?>
<buffs>
  <buff id="24001" moment="1">
    <results>
      <legion func="MaxStrengthPercent+" args="20"/>
    </results>
  </buff>
</buffs>)";

}  // namespace

class ExpeditionRecordsTest : public RecordsFixture {
protected:
    CEntityExpedition m_entity;

    void SetUp() override {
        LoadTables({{"General", kGeneralTable},
                    {"Stage", kStageTable},
                    {"EmpireCity", CityTable()},
                    {"Expedition", NodeTable()},
                    {"ExpeditionBuff", kBuffTable},
                    {"ExpeditionEvent", kEventTable},
                    {"ExpeditionStage", kEventStageTable}});
        // The strength rest depends on this: its ExpeditionBuff row names buff 24001 but not the
        // amount.
        LoadBuffs(kBuffDefinitions);
        m_entity.SetData(&m_data);
        m_entity.SetHost(&m_host);
        // Makes the draws of events, offers and stages repeatable; a test that needs a certain
        // roll seeds again.
        m_entity.Seed(7);
    }

    // Bank generals with a troop each (1003 has none).
    void AddBankGenerals() {
        for (int id : {1001, 1002, 1003}) {
            auto general = std::make_unique<CBankGeneralInfo>(m_data, id);
            // 1003 gets no troop and must be left behind when a battle takes the bank's generals
            // along.
            if (id != 1003) general->SetTroop(0, 11101);
            m_host.generals.push_back(std::move(general));
        }
        m_host.troopLevels[11101] = 4;
    }

    // Enters and passes the nodes in order.
    void Walk(int city, std::initializer_list<int> nodes) {
        // Opening a city that is already open gives the same expedition back, so a test may walk
        // in several stretches and keep its pointer.
        ASSERT_NE(m_entity.OpenExpedition(city), nullptr);
        for (int node : nodes) {
            ASSERT_TRUE(m_entity.EnterNode(city, node)) << node;
            // Passes the node outright, without a battle or a buff choice, so a walk is a quick
            // way to reach a later node.
            m_entity.PassNode(*m_entity.GetExpedition(city), node);
        }
    }

    std::string Saved() const {
        pb::ProgressArgs progress;
        m_entity.Save(&progress);
        return progress.SerializeAsString();
    }
};

TEST_F(ExpeditionRecordsTest, SavedStrengthsLoadClampedAndAGeneralWithoutBankIsTheDefault) {
    struct SCase {
        float saved;
        float loaded;
    };
    // Rates are held between 0 and 1. NaN needs care of its own, since an ordered comparison with
    // it is false and a plain clamp could let it through; it loads as 0.
    const SCase cases[] = {{1.7f, 1.0f},
                           {-0.2f, 0.0f},
                           {0.45f, 0.45f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                           {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const SCase& row : cases) {
        pb::ProgressArgs progress;
        pb::ExpeditionArgs* args = progress.add_expeditions();
        args->set_cityid(1);
        pb::ExpeditionGeneralArgs* general = args->add_generals();
        general->mutable_bank()->set_id(1001);
        general->set_strengthrate(row.saved);
        general->set_morale(55);
        general->set_trooplv(3);
        // Load replaces what was there, so each case starts from its own record alone.
        m_entity.Load(progress);
        const CExpeditionGeneral* loaded = m_entity.GetExpedition(1)->FindGeneral(1001);
        ASSERT_NE(loaded, nullptr) << row.saved;
        EXPECT_FLOAT_EQ(loaded->strengthRate, row.loaded) << row.saved;
        EXPECT_EQ(loaded->morale, 55);
        EXPECT_EQ(loaded->troopLevel, 3);
    }
    pb::ProgressArgs bare;
    bare.add_expeditions()->set_cityid(1);
    bare.mutable_expeditions(0)->add_generals()->set_strengthrate(0.5f);
    m_entity.Load(bare);
    // Without bank data the general has the default id 0 and is found under it, instead of being
    // dropped.
    const CExpeditionGeneral* general = m_entity.GetExpedition(1)->FindGeneral(0);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->general.GetGeneralId(), 0);
}

TEST_F(ExpeditionRecordsTest, ResetClearsEverythingButThreeFields) {
    CExpedition expedition(1);
    // A reference into the expedition, so the checks after Reset read the cleared record itself.
    pb::ExpeditionArgs& args = expedition.GetArgs();
    args.add_nodes()->set_id(11);
    args.add_buff(1);
    args.add_events(1);
    args.set_finished(true);
    args.set_haveeverfinished(true);
    args.set_isgetweekfastreward(true);
    args.set_leftresetcount(4);
    args.add_rndelementidxs(3);
    pb::BankGeneralArgs bank;
    bank.set_id(1001);
    expedition.AddGeneral(m_data, bank);
    // Keeps the city, the flag of having ever finished and the resets left; the finished flag of
    // the current run goes.
    expedition.Reset();
    EXPECT_EQ(args.cityid(), 1);
    EXPECT_TRUE(args.has_cityid());
    EXPECT_TRUE(args.haveeverfinished());
    EXPECT_EQ(args.leftresetcount(), 4);
    EXPECT_FALSE(args.finished());
    EXPECT_FALSE(args.isgetweekfastreward());
    EXPECT_EQ(args.nodes_size(), 0);
    EXPECT_EQ(args.buff_size(), 0);
    EXPECT_EQ(args.events_size(), 0);
    EXPECT_EQ(args.rndelementidxs_size(), 0);
    EXPECT_TRUE(expedition.GetGenerals().empty());
}

TEST_F(ExpeditionRecordsTest, ATreasureHuntGetsFiveElementsWhenMadeAndWhenLoadedWithoutThem) {
    // The order is random, so the values are sorted first: each of 1 to 5 must be there exactly
    // once.
    const auto isPermutation = [](const CExpedition& expedition) {
        std::vector<int> elements(expedition.GetArgs().rndelementidxs().begin(),
                                  expedition.GetArgs().rndelementidxs().end());
        std::sort(elements.begin(), elements.end());
        return elements == std::vector<int>{1, 2, 3, 4, 5};
    };
    CExpedition* made = m_entity.OpenExpedition(2);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(isPermutation(*made));
    EXPECT_EQ(made->GetArgs().leftresetcount(), 1);
    EXPECT_EQ(m_entity.OpenExpedition(1)->GetArgs().rndelementidxs_size(), 0) << "not a treasure hunt";

    // Neither record holds elements. City 2 gets them on load because its Type is 10; city 1, of
    // Type 5, stays without.
    pb::ProgressArgs progress;
    progress.add_expeditions()->set_cityid(2);
    progress.add_expeditions()->set_cityid(1);
    m_entity.Load(progress);
    EXPECT_TRUE(isPermutation(*m_entity.GetExpedition(2)));
    EXPECT_EQ(m_entity.GetExpedition(1)->GetArgs().rndelementidxs_size(), 0);
}

TEST_F(ExpeditionRecordsTest, WeekNumbersChangeOnMondayMidnight) {
    struct SCase {
        int64_t time;
        int week;
    };
    // Time 0 was a Thursday; the first Monday starts at 345600, four days on, and a week has
    // 604800 seconds. The days before that Monday count as week 0 too, which so lasts until
    // 950399. For the last case (1767225600 - 345600) / 604800 is 2921.4, cut to 2921.
    const SCase cases[] = {{0, 0},      {345599, 0},  {345600, 0},       {950399, 0},
                           {950400, 1}, {1555200, 2}, {1767225600, 2921}};
    for (const SCase& row : cases) EXPECT_EQ(CEntityExpedition::WeekNumber(row.time), row.week) << row.time;
}

TEST_F(ExpeditionRecordsTest, ANewWeekResetsPlainExpeditionsAndGivesTreasureHuntsAFreeReset) {
    Walk(1, {11});
    CExpedition* hunt = m_entity.OpenExpedition(2);
    // Takes away the free reset a new treasure hunt holds, so that the new week has one to give.
    hunt->GetArgs().set_leftresetcount(0);
    Walk(2, {21});
    // A copy, taken after the walk: the week change may touch nothing in it but the reset count.
    pb::ExpeditionArgs huntBefore = hunt->GetArgs();

    EXPECT_TRUE(m_entity.ClaimWeekFastReward(1));
    EXPECT_FALSE(m_entity.ClaimWeekFastReward(1)) << "once a week";
    // The host's serial is the week last seen. The clock still stands at 0, so no change of week
    // can be told.
    m_host.serial = 5;
    EXPECT_FALSE(m_entity.RefreshWeek()) << "the server time is not known";
    // 100 seconds into week 5, the same as the serial; a further 604800 seconds lead into week 6.
    m_host.now = 345600 + 5 * 604800 + 100;
    EXPECT_FALSE(m_entity.RefreshWeek()) << "still week 5";
    EXPECT_EQ(m_entity.GetExpedition(1)->GetArgs().nodes_size(), 1);

    m_host.now += 604800;
    EXPECT_TRUE(m_entity.RefreshWeek());
    EXPECT_EQ(m_host.serial, 6);
    EXPECT_EQ(m_entity.GetExpedition(1)->GetArgs().nodes_size(), 0);
    EXPECT_FALSE(m_entity.GetExpedition(1)->GetArgs().isgetweekfastreward());
    EXPECT_TRUE(m_entity.ClaimWeekFastReward(1)) << "a new week's reward";
    huntBefore.set_leftresetcount(1);
    EXPECT_EQ(hunt->GetArgs().SerializeAsString(), huntBefore.SerializeAsString()) << "kept, one free reset";

    // Two resets in hand stay two: a new week brings the count up to one but neither adds to a
    // higher count nor lowers it.
    hunt->GetArgs().set_leftresetcount(2);
    m_host.now += 604800;
    EXPECT_TRUE(m_entity.RefreshWeek());
    EXPECT_EQ(hunt->GetArgs().leftresetcount(), 2);
}

TEST_F(ExpeditionRecordsTest, NodeStatusFollowsTheEnteredNodes) {
    CExpedition* expedition = m_entity.OpenExpedition(1);
    struct SCase {
        const char* step;
        std::vector<std::pair<int, int>> statuses;  // node, status
    };
    const auto check = [&](const SCase& row) {
        for (const auto& [node, status] : row.statuses)
            EXPECT_EQ(m_entity.GetNodeStatus(*expedition, node), status) << row.step << " node " << node;
    };
    using E = CEntityExpedition;
    // Node 99 has no row and 21 belongs to city 2; both count as locked in city 1.
    check(
        {"fresh", {{11, E::kOpen}, {12, E::kLocked}, {13, E::kLocked}, {99, E::kLocked}, {21, E::kLocked}}});
    EXPECT_FALSE(m_entity.EnterNode(1, 12)) << "a locked node cannot be entered";
    ASSERT_TRUE(m_entity.EnterNode(1, 11));
    EXPECT_FALSE(m_entity.EnterNode(1, 11)) << "entered already";
    check({"start entered", {{11, E::kEntered}, {12, E::kLocked}}});
    // 0 means that no battle starts; 12 is still locked at this point.
    EXPECT_EQ(m_entity.StartNodeBattle(1, 12), 0) << "only an entered node fights";
    m_entity.PassNode(*expedition, 11);
    check({"start passed", {{11, E::kPassed}, {12, E::kOpen}, {13, E::kOpen}, {14, E::kLocked}}});
    ASSERT_TRUE(m_entity.EnterNode(1, 12));
    // Entering 12 writes the choice into the passed node 11, and 13, the other road, closes with
    // it.
    EXPECT_EQ(expedition->FindNode(11)->nextid(), 12) << "the way taken is kept";
    check({"road chosen", {{12, E::kEntered}, {13, E::kLocked}, {14, E::kLocked}}});
    m_entity.PassNode(*expedition, 12);
    // 14 opens through 12, the road taken, and 13 stays locked although it leads there too.
    check({"rest passed", {{14, E::kOpen}, {13, E::kLocked}}});
}

TEST_F(ExpeditionRecordsTest, EventsAreDrawnAmongTheUnusedOnlyAndANodeWithNoneLeftPasses) {
    Walk(1, {11});
    ASSERT_TRUE(m_entity.EnterNode(1, 13));
    CExpedition* expedition = m_entity.GetExpedition(1);
    // Entering an event node draws its event at once. The table has two, so three event nodes in a
    // row use them up.
    const int first = expedition->FindNode(13)->eventid();
    EXPECT_TRUE(first == 1 || first == 2);
    m_entity.PassNode(*expedition, 13);
    ASSERT_TRUE(m_entity.EnterNode(1, 17));
    const int second = expedition->FindNode(17)->eventid();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second == 1 || second == 2);
    m_entity.PassNode(*expedition, 17);
    ASSERT_TRUE(m_entity.EnterNode(1, 18));
    EXPECT_EQ(expedition->FindNode(18)->eventid(), 0);
    EXPECT_TRUE(expedition->FindNode(18)->finished()) << "nothing left to draw: passed at once";
    const std::vector<int> events(expedition->GetArgs().events().begin(),
                                  expedition->GetArgs().events().end());
    // A set drops repeats, so equal sizes mean no event was drawn twice; node 18 added nothing to
    // the list.
    EXPECT_EQ(std::set<int>(events.begin(), events.end()).size(), events.size());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ExpeditionRecordsTest, AnEventOptionLeadsToItsStageOrPassesTheNode) {
    // Each outcome's weight comes off the roll until it drops below one.
    const std::vector<SExpeditionEventEntry> outcomes = {{60, 1, 1, {}}, {40, 2, 0, {2}}};
    struct SRoll {
        int roll;
        int position;
    };
    // With weights 60 and 40, roll 60 leaves 0, which is below one, and still takes the first. 61
    // leaves 1, and taking off 40 then gives the second. 100 leaves 0 after both, while 101 leaves
    // 1 and finds no outcome. Rolls 0 to 99 thus split 61 to 39.
    const SRoll rolls[] = {{0, 0}, {59, 0}, {60, 0}, {61, 1}, {99, 1}, {100, 1}, {101, -1}};
    for (const SRoll& row : rolls)
        EXPECT_EQ(CEntityExpedition::PickEventOutcome(outcomes, row.roll), row.position) << row.roll;
    EXPECT_EQ(CEntityExpedition::PickEventOutcome({}, 0), -1);

    struct SCase {
        int event;
        int option;
        int stage;
        std::vector<int> gained;
    };
    const SCase cases[] = {{1, 1, 104, {}}, {1, 2, 0, {1}}, {2, 1, 0, {}}};
    for (const SCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "event " << row.event << " option " << row.option);
        // An empty load drops the last case's expedition, so the pointers have to be fetched again
        // after the walk.
        m_entity.Load(pb::ProgressArgs());
        Walk(1, {11});
        ASSERT_TRUE(m_entity.EnterNode(1, 13));
        CExpedition* expedition = m_entity.GetExpedition(1);
        pb::ExpeditionNodeArgs* node = expedition->FindNode(13);
        // Replaces the drawn event by the one under test.
        node->set_eventid(row.event);
        std::vector<int> gained;
        // The return value is the position of the outcome, not a stage or a buff; the options
        // tried here have a single outcome, so it is 0.
        EXPECT_EQ(m_entity.ChooseEventOption(1, 13, row.option, &gained), 0);
        EXPECT_EQ(node->eventstage(), row.stage);
        EXPECT_EQ(node->finished(), row.stage == 0) << "no battle passes the node";
        EXPECT_EQ(gained, row.gained);
        for (int buff : row.gained) EXPECT_TRUE(expedition->HasBuff(buff));
        if (row.stage > 0) {
            EXPECT_EQ(m_entity.StartNodeBattle(1, 13), row.stage);
            // An option the event lacks gives -1, as 0 would mean the first outcome.
            EXPECT_EQ(m_entity.ChooseEventOption(1, 13, 3), -1) << "event " << row.event << " has two options";
        }
    }

    // The seeded roll decides among event 2's second option's outcomes.
    std::set<int> seen;
    // Goes through seeds until both outcomes have come up; one seed alone would test just one
    // side.
    for (uint32_t seed = 1; seed <= 40 && seen.size() < 2; ++seed) {
        m_entity.Load(pb::ProgressArgs());
        Walk(1, {11});
        ASSERT_TRUE(m_entity.EnterNode(1, 13));
        CExpedition* expedition = m_entity.GetExpedition(1);
        pb::ExpeditionNodeArgs* node = expedition->FindNode(13);
        node->set_eventid(2);
        // Repeats the entity's own draw: the same seed and the range 0 to 99 give the roll it will
        // see. This holds only while ChooseEventOption makes this draw first.
        std::mt19937 same(seed);
        const int roll = std::uniform_int_distribution<int>(0, 99)(same);
        const int expected = CEntityExpedition::PickEventOutcome(outcomes, roll);
        // Seeded after EnterNode, because drawing the event there would move the generator on.
        m_entity.Seed(seed);
        std::vector<int> gained;
        ASSERT_EQ(m_entity.ChooseEventOption(1, 13, 2, &gained), expected) << "seed " << seed;
        seen.insert(expected);
        EXPECT_EQ(node->eventstage(), expected == 0 ? 105 : 0) << "seed " << seed;
        EXPECT_EQ(gained, expected == 1 ? std::vector<int>{2} : std::vector<int>{}) << "seed " << seed;
        if (expected == 1) {
            // The Only buff held already is refused, and not reported.
            expedition->FindNode(13)->set_finished(false);
            // Still holds buff 2 from the first choice; emptied so that a second report would
            // show.
            gained.clear();
            m_entity.Seed(seed);
            // The same seed finds the outcome at position 1 again; a refused buff does not change
            // the result.
            EXPECT_EQ(m_entity.ChooseEventOption(1, 13, 2, &gained), 1);
            EXPECT_TRUE(gained.empty());
            EXPECT_EQ(std::count(expedition->GetArgs().buff().begin(), expedition->GetArgs().buff().end(), 2), 1);
        }
    }
    EXPECT_EQ(seen.size(), 2u) << "both outcomes met";
}

TEST_F(ExpeditionRecordsTest, OffersHoldThreeAtMostAndSkipHeldOnlyBuffs) {
    Walk(1, {11});
    CExpedition* expedition = m_entity.GetExpedition(1);
    ASSERT_TRUE(m_entity.GainBuff(*expedition, 2));
    EXPECT_FALSE(m_entity.GainBuff(*expedition, 2)) << "an Only buff is held once";
    EXPECT_TRUE(m_entity.GainBuff(*expedition, 1));
    EXPECT_TRUE(m_entity.GainBuff(*expedition, 1)) << "a plain buff may repeat";
    ASSERT_TRUE(m_entity.EnterNode(1, 12));
    const auto& offers = expedition->FindNode(12)->listbuff();
    // Level 1 has the rows 1, 2 and 3; with 2 held, 1 and 3 are left, fewer than the three an
    // offer may hold.
    EXPECT_EQ(std::vector<int>(offers.begin(), offers.end()).size(), 2u)
        << "level 1 without the held Only buff";
    EXPECT_EQ(std::count(offers.begin(), offers.end(), 2), 0);
    EXPECT_FALSE(m_entity.ChooseOfferedBuff(1, 12, 2)) << "not offered";
    ASSERT_TRUE(m_entity.ChooseOfferedBuff(1, 12, offers.Get(0)));
    EXPECT_TRUE(expedition->FindNode(12)->finished());

    // Level 3 has four rows: three are offered.
    ASSERT_TRUE(m_entity.EnterNode(1, 14));
    pb::ExpeditionNodeArgs* battle = expedition->FindNode(14);
    ASSERT_EQ(m_entity.StartNodeBattle(1, 14), 102);
    // No node or city is passed: the call finds its node by the battle started just before.
    m_entity.UpdateFromBattle({}, true);
    EXPECT_EQ(battle->listbuff_size(), 3);
    EXPECT_FALSE(battle->finished()) << "waits for the player's pick";
}

TEST_F(ExpeditionRecordsTest, TheStrengthRestRaisesOnlyLivingGenerals) {
    CExpedition* expedition = m_entity.OpenExpedition(1);
    struct SCase {
        int general;
        float before;
        float after;
    };
    // 1.19e-7 lies just below the float epsilon and counts as fallen, so it gains nothing. 0.5
    // gains 0.2; 0.9 would reach 1.1 and is held at 1.
    const SCase cases[] = {{1001, 1.19e-7f, 1.19e-7f}, {1002, 0.5f, 0.7f}, {1003, 0.9f, 1.0f}};
    for (const SCase& row : cases) {
        pb::BankGeneralArgs bank;
        bank.set_id(row.general);
        expedition->AddGeneral(m_data, bank).strengthRate = row.before;
    }
    ASSERT_TRUE(m_entity.GainBuff(*expedition, 3));
    for (const SCase& row : cases)
        EXPECT_FLOAT_EQ(expedition->FindGeneral(row.general)->strengthRate, row.after) << row.general;
    EXPECT_FALSE(expedition->HasBuff(3)) << "applied, not kept";
}

TEST_F(ExpeditionRecordsTest, TheBattleResultReachesItsNode) {
    AddBankGenerals();
    CExpedition* expedition = m_entity.OpenExpedition(1);
    ASSERT_TRUE(m_entity.EnterNode(1, 11));
    // Starting the battle fills the expedition from the bank: 1001 and 1002 come along with troop
    // level 4 and morale -1, which stands until a battle reports one.
    ASSERT_EQ(m_entity.StartNodeBattle(1, 11), 101);
    EXPECT_EQ(m_entity.GetCurrentExpedition(), expedition);
    ASSERT_EQ(expedition->GetGenerals().size(), 2u) << "the bank's generals with a troop";
    EXPECT_EQ(expedition->FindGeneral(1001)->troopLevel, 4);
    EXPECT_EQ(expedition->FindGeneral(1001)->morale, -1);

    // Buff 4 has Continuity 0 and ends with a won battle; 5 has Continuity 1 and stays.
    ASSERT_TRUE(m_entity.GainBuff(*expedition, 4));
    ASSERT_TRUE(m_entity.GainBuff(*expedition, 5));
    // The strengths are taken over although the battle was lost. 4242 is not in the expedition, so
    // its result has nowhere to go.
    m_entity.UpdateFromBattle({{1001, 0.25f, 70}, {1002, 0.0f, -1}, {4242, 1.0f, 10}}, false);
    EXPECT_FLOAT_EQ(expedition->FindGeneral(1001)->strengthRate, 0.25f);
    EXPECT_EQ(expedition->FindGeneral(1001)->morale, 70);
    EXPECT_FLOAT_EQ(expedition->FindGeneral(1002)->strengthRate, 0.0f);
    EXPECT_FALSE(expedition->FindNode(11)->finished()) << "a lost battle leaves the node";
    EXPECT_EQ(expedition->GetArgs().buff_size(), 2);

    // No new StartNodeBattle: after the defeat node 11 is still the one being fought. A strength
    // of 1.5 is held at 1.
    m_entity.UpdateFromBattle({{1001, 1.5f, 80}}, true);
    EXPECT_FLOAT_EQ(expedition->FindGeneral(1001)->strengthRate, 1.0f);
    EXPECT_EQ(std::vector<int>(expedition->GetArgs().buff().begin(), expedition->GetArgs().buff().end()),
              std::vector<int>{5})
        << "a one-battle buff ends with the won battle";
    EXPECT_GT(expedition->FindNode(11)->listbuff_size(), 0) << "the start node offers level 1";

    // The last battle offers nothing (level 9): the node passes, then the end node.
    expedition->FindNode(11)->set_finished(true);
    // Gets past 11 without picking a buff, since the node was just marked finished by hand.
    Walk(1, {13, 14});
    ASSERT_TRUE(m_entity.EnterNode(1, 15));
    ASSERT_EQ(m_entity.StartNodeBattle(1, 15), 103);
    m_entity.UpdateFromBattle({}, true);
    EXPECT_TRUE(expedition->FindNode(15)->finished());
    // Winning 15 does not end the run; that takes the end node 16, which also sets the lasting
    // haveeverfinished.
    EXPECT_FALSE(expedition->GetArgs().finished());
    Walk(1, {16});
    EXPECT_TRUE(expedition->GetArgs().finished());
    EXPECT_TRUE(expedition->GetArgs().haveeverfinished());
}

TEST_F(ExpeditionRecordsTest, ATreasureHuntDrawsItsStagesAndFightsAsItsElement) {
    CExpedition* hunt = m_entity.OpenExpedition(2);
    // The random order is overwritten to give layer 0 the element 3 and layer 1 the element 5.
    auto& elements = *hunt->GetArgs().mutable_rndelementidxs();
    elements.Set(0, 3);
    elements.Set(1, 5);
    ASSERT_TRUE(m_entity.EnterNode(2, 21));
    const int first = m_entity.StartNodeBattle(2, 21);
    EXPECT_TRUE(first == 101 || first == 102);
    // The drawn stage is recorded at the node, which keeps a retry from drawing another.
    EXPECT_EQ(hunt->FindNode(21)->rndstageidrec(), first);
    EXPECT_EQ(m_entity.StartNodeBattle(2, 21), first) << "a retry fights the same stage";

    struct SCase {
        int country;
        int fights;
    };
    // Of these countries only 150 is shifted, by the element of the layer being fought: node 21 is
    // in layer 0, so 150 + 3 gives 153.
    const SCase layer0[] = {{150, 153}, {149, 149}, {151, 151}, {0, 0}};
    for (const SCase& row : layer0)
        EXPECT_EQ(m_entity.GetNodeCountry(row.country), row.fights) << row.country;
    // 31 is at position 10, so in layer 1, and gets the second element; a node without a row gets
    // 0.
    EXPECT_EQ(m_entity.GetNodeElement(*hunt, 31), 5);
    EXPECT_EQ(m_entity.GetNodeElement(*hunt, 99), 0);

    m_entity.PassNode(*hunt, 21);
    ASSERT_TRUE(m_entity.EnterNode(2, 22));
    const int second = m_entity.StartNodeBattle(2, 22);
    // The layer draws from 101 and 102, and the stage recorded at 21 is left out.
    EXPECT_EQ(second, first == 101 ? 102 : 101) << "a layer's start and battle nodes fight different stages";
    // With every stage of the layer used the battle does not start.
    hunt->FindNode(22)->set_rndstageidrec(0);
    hunt->FindNode(21)->set_rndstageidrec(102);
    // Written straight into the record, since no road leads to 23: it holds 101 and 21 holds 102,
    // so both of 22's stages are taken.
    hunt->GetArgs().add_nodes()->set_id(23);
    hunt->FindNode(23)->set_rndstageidrec(101);
    EXPECT_EQ(m_entity.StartNodeBattle(2, 22), 0);
}

TEST_F(ExpeditionRecordsTest, AManualResetNeedsThePassedStartAndAFreeResetOrTheItem) {
    CExpedition* plain = m_entity.OpenExpedition(1);
    EXPECT_FALSE(m_entity.ManualReset(1)) << "the start node is not passed";
    Walk(1, {11});
    m_host.items[CEntityExpedition::kResetItem] = 1;
    EXPECT_TRUE(m_entity.ManualReset(1)) << "spends the item";
    EXPECT_EQ(m_host.items[CEntityExpedition::kResetItem], 0);
    // Reset in place: the pointer from before still leads to the city's expedition.
    EXPECT_EQ(plain->GetArgs().nodes_size(), 0);
    Walk(1, {11});
    EXPECT_FALSE(m_entity.ManualReset(1)) << "no free reset, no item";

    CExpedition* hunt = m_entity.OpenExpedition(2);
    EXPECT_EQ(hunt->GetArgs().leftresetcount(), 1) << "a new treasure hunt holds one free reset";
    Walk(2, {21});
    m_host.items[CEntityExpedition::kResetItem] = 1;
    EXPECT_TRUE(m_entity.ManualReset(2));
    EXPECT_EQ(hunt->GetArgs().leftresetcount(), 0);
    EXPECT_EQ(m_host.items[CEntityExpedition::kResetItem], 1) << "the free reset goes before the item";
    EXPECT_EQ(hunt->GetArgs().rndelementidxs_size(), 5) << "a fresh element order";
    // The reset cleared the nodes, so the start has to be passed again before another reset.
    Walk(2, {21});
    EXPECT_TRUE(m_entity.ManualReset(2));
    EXPECT_EQ(m_host.items[CEntityExpedition::kResetItem], 0) << "then the item";
}

TEST_F(ExpeditionRecordsTest, RecordsRoundTripByteIdenticalAfterASecondSave) {
    AddBankGenerals();
    // Opened as 2, then 1, while the save goes by ascending city, so the order of opening is not
    // kept.
    m_entity.OpenExpedition(2);
    m_entity.OpenExpedition(1);
    ASSERT_TRUE(m_entity.EnterNode(1, 11));
    ASSERT_GT(m_entity.StartNodeBattle(1, 11), 0);
    m_entity.UpdateFromBattle({{1001, 0.5f, 60}}, true);
    m_entity.GetExpedition(1)->GetArgs().set_isgetweekfastreward(true);
    m_entity.SetEmbattled({1002, 1001});
    const std::string first = Saved();
    pb::ProgressArgs saved;
    // Parsed back from the bytes, so the restarted entity gets only what the save holds.
    ASSERT_TRUE(saved.ParseFromString(first));
    ASSERT_EQ(saved.expeditions_size(), 2);
    EXPECT_EQ(saved.expeditions(0).cityid(), 1) << "ascending city order";
    EXPECT_EQ(saved.expeditions(0).generals_size(), 2);

    CEntityExpedition restarted;
    restarted.SetData(&m_data);
    restarted.SetHost(&m_host);
    restarted.Load(saved);
    pb::ProgressArgs again;
    restarted.Save(&again);
    // Compares the whole record at once, so a saved field that Load drops fails here without being
    // named.
    EXPECT_EQ(again.SerializeAsString(), first);
    EXPECT_FLOAT_EQ(restarted.GetExpedition(1)->FindGeneral(1001)->strengthRate, 0.5f);
}
