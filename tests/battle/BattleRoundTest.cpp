// The round start (rates, favour drift, the controller's steps), the
// weather, the round cap in the save, the first factions and the battle's
// collectors and cleaning of exclusive events and goals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/knLog.h"
#include "battle/BattleTestSupport.h"
#include "data/ConquestTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"

namespace {

using namespace battletest;

// Stands in for the game's side of the round and writes down each call without acting on it. A
// test can therefore see which steps the battle asked for, and in what order.
class CRoundHost : public CTestHost {
public:
    std::vector<int> weathers;
    std::vector<int> areaSteps;
    int refreshSteps = 0;
    // The key is the ordered pair of faction ids as the battle passes them, so {2, 1} and {1, 2}
    // are different entries. A pair without an entry drifts by 0.
    std::map<std::pair<int, int>, int> drift;
    std::vector<std::pair<int, int>> settled;

    void ChangeWeather(int weather) override { weathers.push_back(weather); }
    void RunAreaRoundStep(CBattleAreaInfo& area) override { areaSteps.push_back(area.GetId()); }
    void RunRefreshStep() override { ++refreshSteps; }
    int GetFavorChange(CBattleFactionInfo& d, CBattleFactionInfo& e) override {
        const auto found = drift.find({d.GetId(), e.GetId()});
        return found != drift.end() ? found->second : 0;
    }
    void SettleAgreement(CBattleFactionInfo& d, CBattleFactionInfo& e, SBattleRelation&) override {
        settled.emplace_back(d.GetId(), e.GetId());
    }
};

// Tests change m_args or the tables first and then call Build. The battle holds on to the host, so
// it is declared after the host and destroyed before it.
class BattleRoundTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CRoundHost m_host;
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])");
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
        // The factions are added in the order 3, 1, 2 so that record order and id order differ.
        // Several tests depend on this, and on faction 1, the player, being the second entry.
        AddFaction(m_args, 3, 3)->set_countryid(3);
        AddFaction(m_args, 1, 1, true)->set_countryid(1);
        AddFaction(m_args, 2, 2)->set_countryid(2);
        // Areas 1 and 2 go to faction 1, areas 3 and 4 to faction 2, and areas 5 and 6 stay
        // unowned.
        for (int id = 1; id <= 6; ++id) FindAreaArgs(m_args, id)->set_factionid(id <= 2 ? 1 : id <= 4 ? 2 : 0);
    }
    void TearDown() override { m_battle.reset(); }

    // The old battle is destroyed before the new one is made, so two never share the host. A
    // reference from an earlier call is dead after the next one.
    CBattleInfo& Build() {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host);
        m_battle->BuildFromArgs(m_args);
        m_battle->PostLoad();
        return *m_battle;
    }
};

TEST_F(BattleRoundTest, ExchangeRatesInSinglePrecision) {
    CBattleInfo& battle = Build();
    // With x = roll / 100, coins to food is 3 / x / 1.25 and food to coins is x / 3 / 1.25. A roll
    // of 124 gives about 1.935 and 0.331, so a higher roll makes food dearer.
    struct SCase {
        int roll;
        float coinToFood;
        float foodToCoin;
    };
    for (const SCase c : {SCase{100, 2.4f, 0.26666668f}, SCase{124, 1.9354839f, 0.33066666f}}) {
        battle.SetExchangeRoll(c.roll);
        EXPECT_FLOAT_EQ(battle.GetCoinToFoodRate(), c.coinToFood) << c.roll;
        EXPECT_FLOAT_EQ(battle.GetFoodToCoinRate(), c.foodToCoin) << c.roll;
    }
    // The round start rolls on the battle's own generator, 100..124.
    CRandom copy = battle.GetRandom();
    // The upper bound is excluded, so 125 yields at most 124. Drawing on a copy predicts the roll
    // without using it up.
    const int roll = copy.NextRange(100, 125);
    battle.SetCurrentRound(1);
    battle.OnBeginRound();
    const float x = static_cast<float>(roll) / 100.0f;
    // Compared exactly, so the divisions must be done in this order and in float. The seed check
    // that follows shows that round one makes this single draw.
    EXPECT_EQ(battle.GetCoinToFoodRate(), 3.0f / x / 1.25f);
    EXPECT_EQ(battle.GetRandom().seed, copy.seed);
}

TEST_F(BattleRoundTest, RoundOneSkipsTheRoundSteps) {
    // One of the six areas gets another status, which leaves five for the area step in round two.
    FindAreaArgs(m_args, 3)->set_status(2);
    CBattleInfo& battle = Build();
    battle.SetCurrentRound(1);
    battle.OnBeginRound();
    EXPECT_TRUE(m_host.areaSteps.empty());
    EXPECT_EQ(m_host.refreshSteps, 0);
    battle.SetCurrentRound(2);
    battle.OnBeginRound();
    EXPECT_EQ(m_host.areaSteps.size(), 5u) << "every area of status 0";
    EXPECT_EQ(m_host.refreshSteps, 1);
}

// Favour stops at 200 and -200: 195 + 10 becomes 200, and -198 - 5 becomes -200. The row with A 3
// and B 2 is found as pair 2 and 3, so the order of the countries in the table doesn't matter.
TEST_F(BattleRoundTest, ConquestFavourDriftsWithinItsBounds) {
    m_args.set_gamemode(1);
    m_bundle.Load("ConquestRelation", R"([
        {"Id": 1, "InitialFavor": 0}, {"Id": 2, "InitialFavor": 0},
        {"Id": 3, "ACountryId": 3, "BCountryId": 2, "InitialFavor": 195},
        {"Id": 4, "ACountryId": 1, "BCountryId": 2, "InitialFavor": -198},
        {"Id": 5, "StageId": 9, "ACountryId": 1, "BCountryId": 3, "InitialFavor": 7}])");
    // The entry for 3 and 1 is a decoy. Their row belongs to another stage, so a drift of 50 must
    // not bring a relation into being.
    m_host.drift = {{{2, 3}, 10}, {{2, 1}, -5}, {{3, 1}, 50}};
    CBattleInfo& battle = Build();
    battle.SetCurrentRound(2);
    battle.OnBeginRound();
    ASSERT_NE(battle.FindRelation(2, 3), nullptr);
    EXPECT_EQ(battle.FindRelation(2, 3)->Favor, 200);
    EXPECT_EQ(battle.FindRelation(1, 2)->Favor, -200);
    // The row of another stage is not looked at.
    EXPECT_EQ(battle.FindRelation(1, 3), nullptr);
    // Only pairs without the player settle their agreement.
    EXPECT_EQ(m_host.settled, (std::vector<std::pair<int, int>>{{2, 3}}));
}

// Each faction starts at grade 4 with a base power of 600, which falls in the range 500 to 1500 of
// grade 2. Rounds 0 and 1 of mode 1 therefore give 2; a later round or another mode keeps the 4 of
// the record.
TEST_F(BattleRoundTest, FirstRoundOfAConquestRegradesEveryFaction) {
    m_bundle.Load("DominanceGrade", R"([
        {"Id": 1, "DownPower": 0, "UpPower": 500}, {"Id": 2, "DownPower": 500, "UpPower": 1500},
        {"Id": 3, "DownPower": 1500, "UpPower": 4000}, {"Id": 4, "DownPower": 4000, "UpPower": 9000}])");
    for (pb::BattleFactionArgs& faction : *m_args.mutable_factions()) {
        faction.set_dominancegrade(4);
        faction.set_basedominancepower(600);
    }
    struct SCase {
        int mode;
        int round;
        int grade;
    };
    for (const SCase c : {SCase{1, 1, 2}, SCase{1, 0, 2}, SCase{1, 2, 4}, SCase{0, 1, 4}}) {
        m_args.set_gamemode(c.mode);
        CBattleInfo& battle = Build();
        battle.SetCurrentRound(c.round);
        battle.OnBeginRound();
        for (const auto& [id, faction] : battle.GetFactionMap()) {
            EXPECT_EQ(faction->GetDominanceGrade()->Id, c.grade) << "mode " << c.mode << " round " << c.round;
        }
    }
}

TEST_F(BattleRoundTest, WeatherSwitchesTheEffectsOnlyForKnownValues) {
    CBattleInfo& battle = Build();
    // Forgets any call made while the battle was built, so the list holds just the switches made
    // below.
    m_host.weathers.clear();
    battle.SetWeather(3);
    battle.SetWeather(1);
    EXPECT_EQ(battle.GetWeather(), 1);
    EXPECT_EQ(m_host.weathers, std::vector<int>({1}));
    // An unknown weather is still stored and saved as it is; it merely causes no switch of
    // effects.
    battle.SetWeather(3);
    pb::BattleArgs saved;
    battle.SaveToArgs(&saved);
    EXPECT_EQ(saved.weather(), 3);
}

TEST_F(BattleRoundTest, RoundCapSurvivesTheSave) {
    // 20 is the default and is left out of the save, from which it must read back as 20. A cap of
    // 0 has to be written, or it would come back as the default.
    for (int cap : {0, 20, 35}) {
        m_args.set_maxround(cap);
        CBattleInfo& battle = Build();
        pb::BattleArgs saved;
        battle.SaveToArgs(&saved);
        EXPECT_EQ(saved.has_maxround(), cap != 20) << cap;
        m_args = saved;
        EXPECT_EQ(Build().GetMaxRound(), cap);
    }
}

TEST_F(BattleRoundTest, FirstFactionsAndCollectors) {
    FindAreaArgs(m_args, 2)->set_teamid(-4);
    FindAreaArgs(m_args, 5)->set_teamid(-4);
    FindAreaArgs(m_args, 6)->set_embattleprivilege(0);
    CBattleInfo& battle = Build();
    EXPECT_EQ(battle.GetFirstFaction()->GetId(), 3) << "the first of the record";
    EXPECT_EQ(battle.GetFirstAIFaction()->GetId(), 2);
    // The list starts with the player's faction to show that this collector appends and keeps what
    // is there. The area collectors below drop the old content instead: area 1 is gone after the
    // first call. Faction 2 comes before 3, which is id order and not record order.
    std::vector<CBattleFactionInfo*> ai = {battle.GetFaction(1)};
    battle.GetAIFactions(ai);
    ASSERT_EQ(ai.size(), 3u);
    EXPECT_EQ(ai[1]->GetId(), 2);
    EXPECT_EQ(ai[2]->GetId(), 3);

    const auto ids = [](const std::vector<CBattleAreaInfo*>& areas) {
        std::vector<int> out;
        for (const CBattleAreaInfo* area : areas) out.push_back(area->GetId());
        return out;
    };
    std::vector<CBattleAreaInfo*> areas = {battle.GetArea(1)};
    EXPECT_EQ(battle.GetTeamAreas(-4, &areas), 2);
    EXPECT_EQ(ids(areas), std::vector<int>({2, 5}));
    EXPECT_EQ(battle.GetGroupAreas(2, &areas), 2);
    // The output list may be null when just the count is wanted.
    EXPECT_EQ(battle.GetGroupAreas(0, nullptr), 2) << "unowned areas";
    EXPECT_EQ(battle.GetEmbattledAreas(&areas), 1);
    EXPECT_EQ(battle.FindFactionByCountry(2)->GetId(), 2);
    EXPECT_EQ(battle.FindFactionByCountry(8), nullptr);
    // Factions 2 and 3 now share country 3. Faction 3 wins because it was recorded first, despite
    // its higher id.
    battle.GetFaction(2)->SetCountryId(3);
    EXPECT_EQ(battle.FindFactionByCountry(3)->GetId(), 3) << "the first in record order";
}

TEST_F(BattleRoundTest, ExclusiveEventsAndGoalsOutsideThePlayersListsGo) {
    // Ids are joined by a plus sign and compared as whole numbers: "12+3" keeps 12 and 3, while
    // events 1 and 2 go. Event and goal 5 are not exclusive and stay without being listed.
    m_args.mutable_factions(1)->set_exclusiveeventids("12+3");
    m_args.mutable_factions(1)->set_exclusivegoalids("2");
    for (int id : {1, 2, 3, 12, 5}) {
        pb::BattleEventArgs* event = m_args.add_events();
        event->set_id(id);
        event->set_exclusive(id != 5);
        pb::BattleGoalArgs* goal = m_args.add_goals();
        goal->set_id(id);
        goal->set_exclusive(id != 5);
    }
    CBattleInfo& battle = Build();
    battle.CleanExclusiveEvents();
    battle.CleanExclusiveGoals();
    std::vector<int> events;
    for (const auto& [id, event] : battle.GetEventMap()) events.push_back(id);
    std::vector<int> goals;
    for (const auto& [id, goal] : battle.GetGoalMap()) goals.push_back(id);
    EXPECT_EQ(events, std::vector<int>({3, 5, 12}));
    EXPECT_EQ(goals, std::vector<int>({2, 5}));
}

TEST_F(BattleRoundTest, UnknownMapFailsToLoadWithALogLine) {
    m_args.set_mapid(4242);
    m_battle = std::make_unique<CBattleInfo>(m_host);
    testing::internal::CaptureStderr();
    // The load is called directly because Build ignores its result. It must stop before any
    // faction is made, and the same record with a known map must then load into a new battle.
    EXPECT_FALSE(m_battle->BuildFromArgs(m_args));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Battle: map 4242 is unknown"), std::string::npos) << log;
    EXPECT_TRUE(m_battle->GetFactionMap().empty());
    m_args.set_mapid(7);
    m_battle = std::make_unique<CBattleInfo>(m_host);
    EXPECT_TRUE(m_battle->BuildFromArgs(m_args));
}

TEST_F(BattleRoundTest, CitylessAreaIsTracedOncePerArea) {
    CBattleInfo& battle = Build();
    // Areas made with city ids that name no city row.
    CBattleAreaInfo* first = CBattleAreaInfo::Create(battle, 50, 999);
    CBattleAreaInfo* second = CBattleAreaInfo::Create(battle, 51, 998);
    // Checked before the log level is changed, as a failed ASSERT leaves the test at once and
    // would keep the Debug level for the tests after it.
    ASSERT_EQ(first->GetCity(), nullptr);
    const kn::LogLevel level = kn::GetLogLevel();
    kn::SetLogLevel(kn::LogLevel::Debug);
    testing::internal::CaptureStderr();
    // Asks repeatedly, as code that runs each frame would. Two areas are used because a single
    // flag for the whole battle would swallow the line of the second one.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(first->GetCityArea(), nullptr);
        EXPECT_EQ(second->GetCityArea(), nullptr);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    kn::SetLogLevel(level);
    const auto count = [&log](const std::string& text) {
        std::size_t n = 0;
        // Moves on by one character after each hit, so every place where the text starts is
        // counted.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("area 50 doesn't belong any city"), 1u) << log;
    EXPECT_EQ(count("area 51 doesn't belong any city"), 1u) << log;
}

}  // namespace
