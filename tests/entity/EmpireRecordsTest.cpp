/*
 * Drives an empire on small hand-made tables through loading and saving, buying cities, doing
 * tasks, raising favour, building and the daily spread of invasions. A test on the empire first
 * calls Load or UseChain, because they unlock the home and work out the known cities, then acts on
 * m_empire and reads its records back. Gold, items, generals, stage results and the time come from
 * m_host, so a test sets those fields to steer the outcome and reads the grants there. The small
 * map serves the rules of single cities, the long chain the invasions, whose limits need dozens of
 * cities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/CEntityEmpire.h"
#include "entity/RecordsFixture.h"

namespace pb = Game::ProtoBuf;

namespace {

// The home 1001 opens to a blueprint city 1002, a princess city 1003, a
// stage-unlocked expedition city 1004 and a city 1005 of Type 7; 1006 (Type
// 3, no task) lies behind 1002. Province 1 (1001 and 1005) holds a wonder
// with both effects.
constexpr const char* kCities = R"([
    {"Id": 1001, "Type": 0, "UnlockType": 0, "CountryId": 1, "ProvinceId": 1, "LinkIds": [1002, 1003, 1004, 1005]},
    {"Id": 1002, "Type": 1, "UnlockType": 2, "CountryId": 1, "ProvinceId": 2, "LinkIds": [1001, 1006],
     "CostGold": 1000, "ItemIds": [1]},
    {"Id": 1003, "Type": 2, "UnlockType": 2, "CountryId": 1, "ProvinceId": 2, "LinkIds": [1001],
     "CostGold": 500, "PrincessId": 1},
    {"Id": 1004, "Type": 5, "UnlockType": 1, "CountryId": 1, "ProvinceId": 2, "LinkIds": [1001],
     "StageIds": [201, 202]},
    {"Id": 1005, "Type": 7, "UnlockType": 2, "CountryId": 1, "ProvinceId": 1, "LinkIds": [1001], "CostGold": 200},
    {"Id": 1006, "Type": 3, "UnlockType": 3, "CountryId": 1, "ProvinceId": 2, "LinkIds": [1002], "CostGold": 10}])";

constexpr const char* kProvinces = R"([{"Id": 1}, {"Id": 2}])";
// Income counts per free city: 100 with the home alone, 200 with two before a wonder adds its
// share.
constexpr const char* kCountries = R"([{"Id": 1, "ProvinceIds": [1, 2], "Income": 100}])";
// Wonder 2 belongs to province 2, which no test gathers in full, so its buff 33 must not show up
// in a result.
constexpr const char* kWonders = R"([{"Id": 1, "ProvinceId": 1, "EffectIds": [1, 2], "BuffIds": [31, 32]},
                                     {"Id": 2, "ProvinceId": 2, "EffectIds": [], "BuffIds": [33]}])";
// Stage 301 frees an invaded city (chapter type 4); 302 is a campaign's.
constexpr const char* kStages = R"([{"Id": 301, "ChapterId": 4}, {"Id": 302, "ChapterId": 1}])";
constexpr const char* kChapters = R"([{"Id": 1, "Type": 1}, {"Id": 4, "Type": 4}])";
// A step counts once the score reaches its NeedScore, and the steps add up instead of replacing
// each other.
constexpr const char* kInvasionPoints = R"([{"Id": 1, "NeedScore": 100, "buffids": [41]},
                                           {"Id": 2, "NeedScore": 300, "buffids": [42, 43]}])";
constexpr const char* kGenerals = R"([{"Id": 2002, "Type": 1, "Level": 1}])";
// Princess 1 gives 15 favour per item and pays a step for each 100 once general 2002 is in the
// bank; princess 2 has no base favour, so her gifts count 0.
constexpr const char* kPrincesses = R"([
    {"Id": 1, "GeneralId": 2002, "CityIds": [0], "Tasks": [13], "CostFavors": [100], "BaseItemFavor": 15,
     "Favorites": [1101, 50, 1102, 0], "Rewards": [1101, 2]},
    {"Id": 2, "GeneralId": 0, "CityIds": [0], "Tasks": [13], "CostFavors": [], "BaseItemFavor": 0}])";
constexpr const char* kBlueprints = R"([{"Id": 1, "CityIds": [0], "Tasks": [11, 12]}])";
// A Type 1 task is done by choosing an option, the Type 2 task by winning the stage that its
// Option1 names, 201.
constexpr const char* kTasks = R"([
    {"Id": 11, "Type": 1, "Option1": [1101, 3, 2, 9], "Option2": [2, 5]},
    {"Id": 12, "Type": 2, "Option1": [2, 201]},
    {"Id": 13, "Type": 1, "Option1": [1, 5, 1, 40]}])";
// Building 2 is the step up from 1 within Type 1 and also asks for two cities; building 3 is of
// another type and needs only building 1 and its gold.
constexpr const char* kBuildings = R"([
    {"Id": 1, "Type": 1, "Level": 1, "CostGold": 0},
    {"Id": 2, "Type": 1, "Level": 2, "CostGold": 50, "ReqBuildingId": 1, "ReqCityNum": 2},
    {"Id": 3, "Type": 2, "Level": 1, "CostGold": 20, "ReqBuildingId": 1}])";

// A chain of n cities from 1001, all unlocked at once; every tenth city may
// root an invasion of country 7.
std::string ChainCities(int count) {
    std::string rows = "[";
    for (int i = 0; i < count; ++i) {
        const int id = 1001 + i;
        std::string links;
        if (i > 0) links += std::to_string(id - 1);
        // The first city has no link back, so the comma goes in only when one was written; a chain
        // of one gets an empty list.
        if (i + 1 < count) links += (links.empty() ? "" : ", ") + std::to_string(id + 1);
        // Marks 1006, 1016, 1026 and so on; a chain of 12 has just the one at 1006.
        const bool root = i % 10 == 5;
        rows += std::string(i > 0 ? ", " : "") + R"({"Id": )" + std::to_string(id) +
                R"(, "UnlockType": 0, "InvasionType": )" + (root ? "1" : "0") +
                (root ? R"(, "InvasionCountry": [7])" : "") + R"(, "InvasionStageIds": [301], "LinkIds": [)" +
                links + "]}";
    }
    return rows + "]";
}

}  // namespace

class EmpireRecordsTest : public RecordsFixture {
protected:
    CEntityEmpire m_empire;

    void SetUp() override {
        LoadTables({{"General", kGenerals},
                    {"EmpireCity", kCities},
                    {"EmpireProvince", kProvinces},
                    {"EmpireCountry", kCountries},
                    {"EmpireWonder", kWonders},
                    {"Princess", kPrincesses},
                    {"Blueprint", kBlueprints},
                    {"CityTask", kTasks},
                    {"EmpireBuilding", kBuildings},
                    {"Stage", kStages},
                    {"Chapter", kChapters},
                    {"InvasionPoint", kInvasionPoints}});
        m_empire.SetData(&m_data);
        m_empire.SetHost(&m_host);
        // A fixed seed makes the draws for tasks and invasions repeatable.
        m_empire.Seed(11);
        // Enough for all the cities and buildings together, so a refused purchase cannot come from
        // missing gold.
        m_host.gold = 100000;
    }

    void UseChain(int count) {
        m_bundle.WriteTable("EmpireCity", ChainCities(count));
        ASSERT_TRUE(ReloadTable(m_data, "EmpireCity"));
        // Loading an empty record after the table change drops the old cities and unlocks the
        // whole chain, as each row has UnlockType 0. It also wipes earlier invasions, so a test
        // can call UseChain again for each case.
        m_empire.Load(pb::ProgressArgs());
        ASSERT_EQ(m_empire.CountUnlockedCities(), count);
    }

    void SetInvaded(int cityId, int rootId, int step) {
        // Writes the record by hand instead of starting an invasion, so a test chooses its shape.
        // A root names itself as root with step 0; a taken city carries its distance from the
        // root.
        CEntityEmpire::TCity* city = m_empire.FindCity(cityId);
        ASSERT_NE(city, nullptr) << cityId;
        city->set_invasioncountryid(7);
        city->set_invasionrootcityid(rootId);
        city->set_step(step);
        city->set_stageid(301);
    }

    std::string Saved() const {
        pb::ProgressArgs progress;
        m_empire.Save(&progress);
        return progress.SerializeAsString();
    }
};

TEST_F(EmpireRecordsTest, AFreshEmpireKnowsTheHomeAndItsNeighbours) {
    m_empire.Load(pb::ProgressArgs());
    EXPECT_TRUE(m_empire.IsUnlocked(1001));
    for (int known : {1002, 1003, 1004, 1005}) {
        EXPECT_TRUE(m_empire.IsKnown(known)) << known;
        EXPECT_FALSE(m_empire.IsUnlocked(known)) << known;
    }
    // Known reaches one link past an unlocked city; 1006 hangs on 1002, which is still locked.
    EXPECT_FALSE(m_empire.IsKnown(1006));
    EXPECT_EQ(m_host.openedStages, (std::vector<int>{201, 202})) << "a stage-unlocked city opens its stages";
    EXPECT_EQ(m_empire.GetBuildings(), std::vector<int>{1}) << "the first level of Type 1 is built";
}

TEST_F(EmpireRecordsTest, LoadSkipsLockedElementsAndUnknownBuildingsAndSavesTheRestAgain) {
    pb::ProgressArgs progress;
    pb::EmpireArgs* empire = progress.mutable_empire();
    // A stored city that is not unlocked is not taken over: 1005 ends up known only because the
    // home links to it.
    auto* locked = empire->add_cities();
    locked->set_cityid(1005);
    locked->set_unlocked(false);
    auto* home = empire->add_cities();
    home->set_cityid(1001);
    home->set_unlocked(true);
    auto* bought = empire->add_cities();
    bought->set_cityid(1003);
    bought->set_unlocked(true);
    // Building 3 is of Type 2, so Load still finds no Type 1 building and appends level 1 after
    // it, giving 3, 1.
    empire->add_buildings()->set_buildingid(3);
    empire->add_buildings()->set_buildingid(999);
    empire->set_clickedlegend(77);
    // Too big for 32 bits, so a save or load that narrowed the time would change it.
    empire->set_taskrefreshtime(int64_t{1} << 40);
    empire->set_lastrefreshtime(86400 * 3);
    m_empire.Load(progress);
    EXPECT_FALSE(m_empire.IsUnlocked(1005));
    EXPECT_TRUE(m_empire.IsKnown(1005)) << "still known from the home";
    EXPECT_TRUE(m_empire.IsUnlocked(1003));
    EXPECT_EQ(m_empire.GetBuildings(), (std::vector<int>{3, 1})) << "999 is dropped, Type 1 is built";

    pb::ProgressArgs saved;
    m_empire.Save(&saved);
    ASSERT_TRUE(saved.has_empire());
    for (const auto& city : saved.empire().cities()) EXPECT_TRUE(city.unlocked()) << city.cityid();
    // The home and 1003 remain; the neighbours that are merely known are worked out anew by Load
    // and not saved.
    EXPECT_EQ(saved.empire().cities_size(), 2);
    EXPECT_EQ(saved.empire().clickedlegend(), 77u);
    EXPECT_EQ(saved.empire().taskrefreshtime(), int64_t{1} << 40);

    // A second empire with the same tables and host but no records of its own, so its save shows
    // what it took from the first one's.
    CEntityEmpire restarted;
    restarted.SetData(&m_data);
    restarted.SetHost(&m_host);
    restarted.Load(saved);
    EXPECT_EQ(Saved(), [&] {
        pb::ProgressArgs again;
        restarted.Save(&again);
        return again.SerializeAsString();
    }()) << "byte-identical after a second save";
}

TEST_F(EmpireRecordsTest, ACityWhoseStagesWereClearedUnlocksOnLoad) {
    m_host.clearedStages = {201};
    m_empire.Load(pb::ProgressArgs());
    EXPECT_FALSE(m_empire.IsUnlocked(1004));
    m_host.clearedStages = {201, 202};
    m_empire.Load(pb::ProgressArgs());
    EXPECT_TRUE(m_empire.IsUnlocked(1004));
}

TEST_F(EmpireRecordsTest, EventTypesFollowTheCityState) {
    m_empire.Load(pb::ProgressArgs());
    struct SCase {
        int city;
        int type;
    };
    // Checks the type computed now against the one stored in the events, so a change that forgets
    // to update the stored event fails. A city without a stored event counts as type 0.
    const auto check = [&](const char* step, std::initializer_list<SCase> cases) {
        for (const SCase& row : cases) {
            EXPECT_EQ(m_empire.ComputeEventType(row.city), row.type) << step << " city " << row.city;
            const auto event = m_empire.GetEvents().find(row.city);
            EXPECT_EQ(event != m_empire.GetEvents().end() ? event->second.eventtype() : 0, row.type)
                << step << " stored " << row.city;
        }
    };
    // A city to be won by stages gives 1, one to be bought 2. The open home, the unknown 1006 and
    // 1999, which has no row, give 0.
    check("fresh", {{1001, 0}, {1002, 2}, {1003, 2}, {1004, 1}, {1005, 2}, {1006, 0}, {1999, 0}});
    ASSERT_TRUE(m_empire.BuyCity(1002));
    ASSERT_TRUE(m_empire.BuyCity(1003));
    ASSERT_TRUE(m_empire.BuyCity(1005));
    // The purchases turn the price markers into task markers: 4 for the blueprint's task in 1002,
    // 5 for the princess's in 1003. City 1006 stays at 0 though 1002 beside it is now open.
    check("bought", {{1002, 4}, {1003, 5}, {1005, 7}, {1006, 0}});
    EXPECT_TRUE(m_empire.GetEvents().at(1002).warning());
    // Either option settles the task: this takes the second, and the marker falls from 4 to 0.
    ASSERT_TRUE(m_empire.DoTask(1002, 2));
    check("task done", {{1002, 0}});
    m_empire.OnStageWon(1004, 202);
    check("stage won", {{1004, 6}});
}

TEST_F(EmpireRecordsTest, TasksMoveTheirOwnersOnAndTheLastOneCompletesThem) {
    m_empire.Load(pb::ProgressArgs());
    ASSERT_TRUE(m_empire.BuyCity(1002));
    ASSERT_EQ(m_empire.GetTasks().count(1002), 1u) << "the first task stands in the owner's city";
    EXPECT_EQ(m_empire.GetTasks().at(1002).taskid(), 11);
    ASSERT_TRUE(m_empire.DoTask(1002, 1));
    EXPECT_EQ(m_host.GrantedItems(1101), 3) << "kind 2 is skipped";
    EXPECT_EQ(m_empire.GetBlueprints().at(1).taskindex(), 1);
    EXPECT_TRUE(m_empire.GetTasks().at(1002).finished()) << "stays until the next regeneration";
    EXPECT_FALSE(m_empire.DoTask(1002, 1)) << "done already";

    // Five seconds into day 10; the refresh time is set to the coming midnight, not to a full day
    // after the call.
    m_host.now = 86400 * 10 + 5;
    ASSERT_TRUE(m_empire.RegenerateTasks(false));
    EXPECT_EQ(m_empire.GetTaskRefreshTime(), 86400 * 11);
    EXPECT_FALSE(m_empire.RegenerateTasks(false)) << "not before the next midnight";
    // The finished task 11 is gone and task 12 has taken its turn. Its city is drawn at random, so
    // the test reads it back instead of expecting one.
    ASSERT_EQ(m_empire.GetTasks().size(), 1u);
    const int city = m_empire.GetTasks().begin()->first;
    EXPECT_TRUE(city == 1001 || city == 1002) << "a later task goes to an unlocked city";
    EXPECT_FALSE(m_empire.DoTask(city, 1)) << "a battle task is done by its stage";
    // Stage 201 is what task 12 asks for. As it was the last in the blueprint's list, the
    // blueprint is completed and no task remains.
    m_empire.OnStageWon(city, 201);
    EXPECT_TRUE(m_empire.GetBlueprints().at(1).purchased());
    EXPECT_TRUE(m_empire.GetTasks().empty());
}

TEST_F(EmpireRecordsTest, FavourStepsPayOncePerFullStepWhileHerGeneralServes) {
    pb::ProgressArgs progress;
    auto* princess = progress.mutable_empire()->add_princesses();
    princess->set_princessid(1);
    princess->set_cityid(1003);
    princess->set_purchased(true);
    m_empire.Load(progress);
    // 250 would cover two steps of 100, but without general 2002 in the bank the favour just piles
    // up.
    m_empire.AddFavor(1, 250);
    EXPECT_EQ(m_empire.GetPrincesses().at(1).favor(), 250) << "no general, no step";
    EXPECT_TRUE(m_host.granted.empty());

    m_host.generals.push_back(std::make_unique<CBankGeneralInfo>(m_data, 2002));
    // Loads the record again to bring the favour back to 0; on top of the first 250 the same
    // amount would pay five steps instead of two.
    m_empire.Load(progress);
    m_empire.AddFavor(1, 250);
    // Two steps of 100 pay two of item 1101 each, and 250 - 200 leaves 50.
    EXPECT_EQ(m_host.GrantedItems(1101), 4) << "two steps of her reward";
    EXPECT_EQ(m_empire.GetPrincesses().at(1).favor(), 50);
}

TEST_F(EmpireRecordsTest, AGiftGivesItsTruncatedFavourPerItem) {
    pb::ProgressArgs progress;
    for (int id : {1, 2}) {
        auto* princess = progress.mutable_empire()->add_princesses();
        princess->set_princessid(id);
        princess->set_purchased(id == 1);
    }
    m_empire.Load(progress);
    struct SCase {
        int princess;
        int item;
        int favour;
    };
    // A favourite adds its percentage: 15 plus 50 % is 22.5, cut to 22. Item 1102 adds 0 % and
    // 1999 is no favourite, so both give 15. Princess 2 has base 0 and princess 9 does not exist.
    const SCase cases[] = {{1, 1101, 22}, {1, 1102, 15}, {1, 1999, 15}, {2, 1101, 0}, {9, 1101, 0}};
    for (const SCase& row : cases)
        EXPECT_EQ(m_empire.GetGiftFavor(row.princess, row.item), row.favour)
            << row.princess << "/" << row.item;

    m_host.items[1101] = 3;
    EXPECT_FALSE(m_empire.GiveGift(1, 1101, 4)) << "too few in the bag";
    ASSERT_TRUE(m_empire.GiveGift(1, 1101, 3));
    // Cut per item, 3 times 22; cutting the sum of 67.5 would give 67.
    EXPECT_EQ(m_empire.GetPrincesses().at(1).favor(), 66);
    EXPECT_EQ(m_host.items[1101], 0);
    m_host.items[1101] = 1;
    EXPECT_FALSE(m_empire.GiveGift(2, 1101, 1)) << "not won yet";
    EXPECT_EQ(m_host.items[1101], 1);
}

TEST_F(EmpireRecordsTest, WondersOfHeldProvincesLowerPricesAndRaiseGold) {
    m_empire.Load(pb::ProgressArgs());
    EXPECT_EQ(m_empire.CountWonderEffect(CEntityEmpire::kWonderCheaperCities), 0) << "1005 is not held";
    EXPECT_EQ(m_empire.GetCityPrice(1002), 1000);
    EXPECT_EQ(m_empire.GetGoldIncome(), 100);
    ASSERT_TRUE(m_empire.BuyCity(1005));
    EXPECT_EQ(m_host.gold, 100000 - 200);
    EXPECT_EQ(m_empire.GetCityPrice(1002), 900);
    EXPECT_EQ(m_empire.GetGoldIncome(), 220) << "two free cities, 10 % more";
    ASSERT_TRUE(m_empire.BuyCity(1002));
    EXPECT_EQ(m_host.gold, 100000 - 200 - 900);

    // Makes 1005 the root of its own invasion; the discount goes with the province, so 1003 costs
    // 500 again and not 450.
    m_empire.FindCity(1005)->set_invasioncountryid(7);
    m_empire.FindCity(1005)->set_invasionrootcityid(1005);
    EXPECT_EQ(m_empire.GetCityPrice(1003), 500) << "an invaded province holds no wonder";

    // One second into day 4; the next collection opens at the midnight that starts day 5.
    m_host.now = 86400 * 4 + 1;
    ASSERT_TRUE(m_empire.CollectGold());
    EXPECT_GT(m_host.GrantedCounter(2), 0);
    EXPECT_EQ(m_empire.GetGoldCollectTime(), 86400 * 5);
    EXPECT_FALSE(m_empire.CollectGold()) << "once a day";
}

TEST_F(EmpireRecordsTest, AHeldWondersBuffsStrengthenTheBattle) {
    m_empire.Load(pb::ProgressArgs());
    // The 99 must vanish: the call empties the list it is given, even when it has nothing to add.
    std::vector<int> ids{99};
    m_empire.GetBattleBuffIds(ids, 302);
    EXPECT_TRUE(ids.empty()) << "no province is held";
    ASSERT_TRUE(m_empire.BuyCity(1005));
    m_empire.GetBattleBuffIds(ids, 302);
    EXPECT_EQ(ids, (std::vector<int>{31, 32}));
    m_empire.FindCity(1005)->set_invasioncountryid(7);
    m_empire.FindCity(1005)->set_invasionrootcityid(1005);
    m_empire.GetBattleBuffIds(ids, 302);
    EXPECT_TRUE(ids.empty()) << "an invaded province holds no wonder";
}

// An invasion battle adds the buffs of every score step the corps has
// reached, after the wonders'; other battles never do.
TEST_F(EmpireRecordsTest, AnInvasionBattleTakesTheBuffsOfTheReachedScoreSteps) {
    m_empire.Load(pb::ProgressArgs());
    ASSERT_TRUE(m_empire.BuyCity(1005));
    struct SCase {
        const char* name;
        int stage;
        int score;
        std::vector<int> expected;
    };
    // The steps stand at 100 and 300: 99 reaches none, 100 just the first, 5000 both. The score
    // counts on stage 301, whose chapter has Type 4; 302 is in a chapter of Type 1 and 999 has no
    // row, so they get the wonder's buffs alone.
    const SCase cases[] = {
        {"no score", 301, 0, {31, 32}},
        {"below the first step", 301, 99, {31, 32}},
        {"at the first step", 301, 100, {31, 32, 41}},
        {"every step", 301, 5000, {31, 32, 41, 42, 43}},
        {"a campaign stage", 302, 5000, {31, 32}},
        {"an unknown stage", 999, 5000, {31, 32}},
    };
    for (const SCase& c : cases) {
        m_host.invasionScore = c.score;
        std::vector<int> ids;
        m_empire.GetBattleBuffIds(ids, c.stage);
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST_F(EmpireRecordsTest, BuildingsGrowLevelByLevelInPlace) {
    m_empire.Load(pb::ProgressArgs());
    EXPECT_FALSE(m_empire.Build(2)) << "needs two cities";
    ASSERT_TRUE(m_empire.Build(3));
    ASSERT_TRUE(m_empire.BuyCity(1005));
    ASSERT_TRUE(m_empire.Build(2));
    // The list was 1, 3; level 2 takes the place of level 1 and the order stays.
    EXPECT_EQ(m_empire.GetBuildings(), (std::vector<int>{2, 3})) << "the upgrade replaces its element";
    EXPECT_FALSE(m_empire.Build(1)) << "not a step up";
}

TEST_F(EmpireRecordsTest, AnInvasionStopsGrowingAtTenCitiesBesideItsRoot) {
    UseChain(20);
    // The root and nine cities at distances 1 to 9. The root itself does not count toward the ten,
    // so there is room for exactly one more.
    SetInvaded(1001, 1001, 0);
    for (int step = 1; step <= 9; ++step) SetInvaded(1001 + step, 1001, step);
    m_empire.SpreadInvasions();
    ASSERT_EQ(m_empire.CountInvasion(1001), 10) << "grows outward through its own cities";
    // 1011 is the only free city next to the invasion, which fixes the pick. Its step is its
    // distance from the root, 10, and its stage comes from its InvasionStageIds.
    const CEntityEmpire::TCity& reached = m_empire.GetCities().at(1011);
    EXPECT_EQ(reached.invasionrootcityid(), 1001);
    EXPECT_EQ(reached.invasioncountryid(), 7);
    EXPECT_EQ(reached.step(), 10);
    EXPECT_EQ(reached.stageid(), 301);
    m_empire.SpreadInvasions();
    EXPECT_EQ(m_empire.CountInvasion(1001), 10) << "a root with ten other cities does not grow";
    EXPECT_EQ(m_empire.GetCities().at(1012).invasioncountryid(), 0);

    // Freeing a city in the middle frees that one only; 1006 to 1011 stay invaded though cut off
    // from the root.
    m_empire.FreeCity(1005);
    EXPECT_EQ(m_empire.CountInvasion(1001), 9);
    m_empire.FreeCity(1001);
    EXPECT_EQ(m_empire.CountInvadedCities(), 0) << "freeing the root frees its invasion";
}

TEST_F(EmpireRecordsTest, ANewInvasionNeedsSixtyCitiesAndRoomForAnotherRoot) {
    struct SCase {
        int cities;
        int roots;
        bool starts;
    };
    // The first root needs 60 cities, the second and third 30 more each, so 90 and 120. With three
    // standing, 150 cities still start none: three is the most.
    const SCase cases[] = {{59, 0, false},  {60, 0, true},  {89, 1, false}, {90, 1, true},
                           {119, 2, false}, {120, 2, true}, {150, 3, false}};
    for (const SCase& row : cases) {
        UseChain(row.cities);
        // Placed at 1001, 1011 and 1021, away from the cities that may root, so those stay free
        // for StartInvasion.
        for (int root = 0; root < row.roots; ++root) SetInvaded(1001 + 10 * root, 1001 + 10 * root, 0);
        EXPECT_EQ(m_empire.CanStartInvasion(), row.starts)
            << row.cities << " cities, " << row.roots << " roots";
        const int before = m_empire.CountRoots();
        EXPECT_EQ(m_empire.StartInvasion(), row.starts);
        if (!row.starts) continue;
        EXPECT_EQ(m_empire.CountRoots(), before + 1);
        for (const auto& [id, city] : m_empire.GetCities()) {
            // Picks out the new root: it names itself, has step 0 and an id ending in 6, while the
            // ones set by hand end in 1.
            if (city.invasionrootcityid() != id || city.step() != 0 || id % 10 != 6) continue;
            // The new root's free neighbours are taken at once.
            for (int neighbour : {id - 1, id + 1}) {
                const auto it = m_empire.GetCities().find(neighbour);
                if (it != m_empire.GetCities().end()) {
                    EXPECT_EQ(it->second.step(), 1) << neighbour;
                }
            }
        }
    }
}

TEST_F(EmpireRecordsTest, TheDailyRefreshRunsOncePerDay) {
    // Twelve cities are too few for a new invasion, so the count can grow only from the root at
    // 1006.
    UseChain(12);
    SetInvaded(1006, 1006, 0);
    m_host.now = 86400 * 20 + 3600;
    EXPECT_EQ(m_empire.Refresh(), 2);
    // The start of the day is kept, not the moment of the call, so the next refresh is due at
    // midnight and not 24 hours later.
    EXPECT_EQ(m_empire.GetLastRefreshTime(), 86400 * 20);
    EXPECT_EQ(m_empire.Refresh(), 2) << "the same day spreads nothing";
    m_host.now += 86400;
    EXPECT_EQ(m_empire.Refresh(), 3);
}

TEST_F(EmpireRecordsTest, TheTradeStockIsRebuiltOncePerDay) {
    // Both ranges of row 1 have equal ends, which fixes the random draws: two of the items 5, 6
    // and 7, with three pieces each. Row 2 has one number where two are needed, so item 8 is not
    // offered.
    LoadTables({{"TradeShopItemPercent", R"([
                    {"Id": 1, "AppearCountRandRngs": [2, 2], "BuyLimitRandRngs": [3, 3]},
                    {"Id": 2, "AppearCountRandRngs": [1], "BuyLimitRandRngs": [1, 1]}])"},
                {"TradeShopItem", R"([
                    {"Id": 5, "PercentId": 1}, {"Id": 6, "PercentId": 1}, {"Id": 7, "PercentId": 1},
                    {"Id": 8, "PercentId": 2}])"}});
    pb::ItemBankArgs bank;
    EXPECT_FALSE(RefreshEmpireTradeStock(m_data, 0, bank)) << "the server time is not known";
    ASSERT_TRUE(RefreshEmpireTradeStock(m_data, 86400 * 3 + 10, bank));
    EXPECT_EQ(bank.empiretradeitemrefreshtime(), 86400 * 3);
    ASSERT_EQ(bank.empiretradeiteminfos_size(), 2) << "a row without a two-number range offers nothing";
    EXPECT_LT(bank.empiretradeiteminfos(0).id(), bank.empiretradeiteminfos(1).id());
    for (const auto& offer : bank.empiretradeiteminfos()) {
        EXPECT_NE(offer.id(), 8);
        EXPECT_EQ(offer.leftcount(), 3);
    }
    const int offer = bank.empiretradeiteminfos(0).id();
    // Refused whole: taking two next leaves one, so nothing was taken here.
    EXPECT_FALSE(TakeEmpireTradeItem(bank, offer, 4)) << "three are left";
    EXPECT_TRUE(TakeEmpireTradeItem(bank, offer, 2));
    EXPECT_EQ(bank.empiretradeiteminfos(0).leftcount(), 1);
    EXPECT_FALSE(TakeEmpireTradeItem(bank, 8, 1)) << "not on offer";
    // The last second of day 3 keeps the stock; one second later, at midnight, it is rebuilt and
    // what was bought no longer counts.
    EXPECT_FALSE(RefreshEmpireTradeStock(m_data, 86400 * 4 - 1, bank));
    EXPECT_TRUE(RefreshEmpireTradeStock(m_data, 86400 * 4, bank));
    EXPECT_EQ(bank.empiretradeiteminfos(0).leftcount(), 3) << "the new day's stock is full";
}

TEST_F(EmpireRecordsTest, TheInvaderIsTheSelectedCitysInvasionCountry) {
    UseChain(12);
    SetInvaded(1006, 1006, 0);
    // Belongs to the root 1006, so freeing the root must free this city too.
    SetInvaded(1007, 1006, 1);
    struct SCase {
        int selected;
        int country;
    };
    // None selected, a free city, the root, a city the invasion took, a city the empire lacks.
    const SCase cases[] = {{0, 0}, {1002, 0}, {1006, 7}, {1007, 7}, {4321, 0}};
    for (const SCase& c : cases) {
        m_empire.SetSelectedCity(c.selected);
        const IEmpireDots& dots = m_empire;
        EXPECT_EQ(dots.GetInvaderCountry(), c.country) << c.selected;
    }
    m_empire.FreeCity(1006);
    m_empire.SetSelectedCity(1007);
    EXPECT_EQ(m_empire.GetInvaderCountry(), 0) << "a freed invasion is fought no more";
}

TEST_F(EmpireRecordsTest, TheInvasionDayIsReportedOncePerServerDay) {
    UseChain(12);
    SetInvaded(1006, 1006, 0);
    // An hour into day 20. The first call spreads from 1006 to one neighbour; the second, an hour
    // later, is still in day 20 and must not spread.
    m_host.now = 86400 * 20 + 3600;
    EXPECT_TRUE(m_empire.CheckInvasionDay());
    EXPECT_EQ(m_empire.CountInvadedCities(), 2) << "the new day spread the invasion";
    m_host.now += 3600;
    EXPECT_FALSE(m_empire.CheckInvasionDay());
    EXPECT_EQ(m_empire.CountInvadedCities(), 2);
    m_host.now += 86400;
    EXPECT_TRUE(m_empire.CheckInvasionDay());
    // A time of 0 means the server time is unknown and must not be taken for a new day.
    m_host.now = 0;
    EXPECT_FALSE(m_empire.CheckInvasionDay()) << "no day without the server's time";
}

TEST_F(EmpireRecordsTest, UnlockedCitiesQueueUntilTheMapTakesThem) {
    m_empire.Load(pb::ProgressArgs());
    // Empties the queue of anything Load put there, so only the purchases below can be in it.
    m_empire.ClearPendingUnlocks();
    ASSERT_TRUE(m_empire.BuyCity(1005));
    ASSERT_TRUE(m_empire.BuyCity(1002));
    EXPECT_FALSE(m_empire.BuyCity(1002)) << "a city unlocks once";
    // In order of purchase, not of id; taking the list also empties it.
    EXPECT_EQ(m_empire.TakePendingUnlocks(), (std::vector<int>{1005, 1002}));
    EXPECT_TRUE(m_empire.GetPendingUnlocks().empty());
    ASSERT_TRUE(m_empire.BuyCity(1003));
    m_empire.ClearPendingUnlocks();
    EXPECT_TRUE(m_empire.TakePendingUnlocks().empty());
}

TEST_F(EmpireRecordsTest, ACityTaskMarkedDoneLeavesItsEventAndIsSaved) {
    m_host.now = 86400 * 20;
    m_empire.Load(pb::ProgressArgs());
    ASSERT_TRUE(m_empire.BuyCity(1002));
    const CEntityEmpire::TTask* task = nullptr;
    int taskCity = 0;
    // Only 1002 was bought, so the map holds one task; the loop fetches it without assuming its
    // city.
    for (const auto& [city, placed] : m_empire.GetTasks()) {
        task = &placed;
        taskCity = city;
    }
    ASSERT_NE(task, nullptr) << "the blueprint city placed its task";
    // Taken before the change, as the event type depends on whether the task is finished.
    const int before = m_empire.ComputeEventType(taskCity);
    EXPECT_TRUE(m_empire.SetCityTaskState(taskCity, true));
    EXPECT_TRUE(m_empire.FindTask(taskCity)->finished());
    EXPECT_NE(m_empire.ComputeEventType(taskCity), before) << "the task's marker goes";
    EXPECT_FALSE(m_empire.SetCityTaskState(4321, true)) << "a city without a task";

    CEntityEmpire again;
    again.SetData(&m_data);
    again.SetHost(&m_host);
    pb::ProgressArgs progress;
    m_empire.Save(&progress);
    // A finished task stays in the list until the next regeneration, so its state has to go
    // through the save as well.
    again.Load(progress);
    ASSERT_NE(again.FindTask(taskCity), nullptr);
    EXPECT_TRUE(again.FindTask(taskCity)->finished());
}
