// The faction: its record and sparse save, resource setters, incomes and the
// turn begin, grades, jobs, groups, relations, requests, props and keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "buff/BuffRules.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "defs/SBuffSetting.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// A host that notes each notice before passing it on, and that gives one adjustable ability for
// whichever general is asked about.
class CFactionHost : public CTestHost {
public:
    // Event and sender data in order of arrival. Tests clear the list before the step they
    // measure, as building a battle may notify too.
    std::vector<std::pair<int, void*>> notices;
    int ability = 0;

    void NotifyObservers(int event, void* data) override {
        notices.emplace_back(event, data);
        // Passed on so that the base host still does its own part.
        CTestHost::NotifyObservers(event, data);
    }
    int GetGeneralAbility(const pb::BankGeneralArgs& /*general*/, int /*index*/) const override {
        return ability;
    }
    int Count(int event) const {
        int count = 0;
        for (const auto& [e, data] : notices) count += e == event ? 1 : 0;
        return count;
    }
};

// Six areas of 2 x 2 cells on map 7 (1 2 3 over 4 5 6), three countries, four
// grades, a job, relation rows, trade ranks and troops with meals.
class BattleFactionTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CFactionHost m_host;
    CRecordingDisplays m_displays;
    std::unique_ptr<CBattleInfo> m_battle;
    pb::BattleArgs m_args;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])");
        // Neighbouring grades share a bound: 500 ends grade 1 and starts grade 2. Which of the two
        // applies depends on the grade held, as the walk in GradesWalkUpAndDownByPower shows.
        m_bundle.Load("DominanceGrade", R"([
            {"Id": 1, "DownPower": 0, "UpPower": 500}, {"Id": 2, "DownPower": 500, "UpPower": 1500},
            {"Id": 3, "DownPower": 1500, "UpPower": 4000}, {"Id": 4, "DownPower": 4000, "UpPower": 9000}])");
        m_bundle.Load("DominanceJob", R"([{"Id": 1, "Ability": 2, "CostCoin": 200, "CostTech": 40}])");
        // Row 1 serves pairs of the same country, row 2 is the fallback for different countries,
        // and row 3 is for countries 3 and 1 in stage 1 only.
        m_bundle.Load("ConquestRelation", R"([
            {"Id": 1, "InitialAgreement": 2, "InitialFavor": 50}, {"Id": 2, "InitialFavor": -10},
            {"Id": 3, "StageId": 1, "ACountryId": 3, "BCountryId": 1, "InitialAgreement": 1}])");
        m_bundle.Load("ConquestTradeRank", R"([
            {"Id": 1, "NeedExp": 0, "Level": 1}, {"Id": 2, "NeedExp": 100, "Level": 2},
            {"Id": 3, "NeedExp": 300, "Level": 3}])");
        m_bundle.Load("ConquestTradeItem", R"([{"Id": 5, "GainExp": 100}, {"Id": 6, "GainExp": 1}])");
        m_bundle.Load("General", R"([{"Id": 1001}, {"Id": 1002}])");
        m_bundle.Load("Troop", R"([
            {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "MealFood": 30, "MealFoodC": 10},
            {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1}])");
        // The host points at the bundle's data, so tables that a test loads later are seen by the
        // battle it builds next.
        m_host.data = &m_bundle.data;
        m_args = FieldBattle(7, SField{});
        // Stage 1 is what makes relation row 3 apply.
        m_args.set_refstageid(1);
        // Faction 1 is the player and leads group 1; faction 2 leads group 2, to which faction 3
        // belongs.
        AddFaction(m_args, 1, 1, true)->set_countryid(1);
        AddFaction(m_args, 2, 2)->set_countryid(2);
        AddFaction(m_args, 3, 2)->set_countryid(3);
        // Areas 1 and 2 go to faction 1, areas 3 and 4 to faction 2, areas 5 and 6 to faction 3.
        for (int id = 1; id <= 6; ++id)
            FindAreaArgs(m_args, id)->set_factionid(id <= 2 ? 1 : id <= 4 ? 2 : 3);
    }
    // The battle refers to the host and the displays, so it is destroyed while both still exist.
    void TearDown() override { m_battle.reset(); }

    // Destroys the old battle before creating the next; a plain assignment would have both alive
    // on the same host for a moment. References from Faction or GetRelation are dead after a call.
    // It stops short of PrepareForPlay, which tests call themselves where they need it.
    CBattleInfo& Build(const pb::BattleArgs& args) {
        m_battle.reset();
        m_battle = std::make_unique<CBattleInfo>(m_host, &m_displays);
        m_battle->BuildFromArgs(args);
        m_battle->PostLoad();
        return *m_battle;
    }
    // The id must be that of a faction in the built battle, as the pointer is not checked.
    CBattleFactionInfo& Faction(int id) { return *m_battle->GetFaction(id); }
    pb::BattleArgs Save() const {
        pb::BattleArgs saved;
        m_battle->SaveToArgs(&saved);
        return saved;
    }
    static SBuffResult Result(const char* key, std::vector<int> args) {
        SBuffResult r;
        r.Func = key;
        // FirstArg repeats the first argument, or 0 without any, and has to be read before the
        // vector is moved away.
        r.FirstArg = args.empty() ? 0 : args.front();
        r.Args = std::move(args);
        return r;
    }
    // An equality check against one value, which is filled in both as the single datum and as the
    // list.
    static SBuffCondition Condition(const char* key, int value) {
        SBuffCondition c;
        c.Field = key;
        c.Rule = kBuffRuleEq;
        c.FirstData = value;
        c.Data = {value};
        return c;
    }
};

TEST_F(BattleFactionTest, RecordDefaultsAndTheSparseSave) {
    // Records are indexed from 0, so index 1 is faction 2.
    pb::BattleFactionArgs* record = m_args.mutable_factions(1);
    record->set_failingimmuneround(4);
    // Claims become a sorted set, so 5, 3, 5 is saved as 3, 5; temporary buffs below keep their
    // order and their repeats.
    for (int id : {5, 3, 5}) record->add_claimids(id);
    for (int id : {5, 3, 5}) record->add_tempbuffids(id);
    pb::ItemArgs* device = record->add_devices();
    device->set_id(1001);
    device->set_count(0);
    record->add_devices()->set_id(999);  // no such item
    pb::ActionRecordArgs* action = record->add_actionrecords();
    action->set_name("CaptureCity");
    // A negative count is raised to 0 on reading. Unlike the device's count, that 0 is written
    // back to the save.
    action->set_count(-4);
    pb::BankGeneralArgs* high = record->add_generals();
    high->set_id(1001);
    // Level 45 is cut to 30 when read, and the save then holds 30. General 1002 has no level in
    // its record and gets 1.
    high->set_level(45);
    record->add_generals()->set_id(1002);
    record->add_generals()->set_id(7777);  // no such general
    // Both requests come from faction 1. Requests are keyed by sender, so the second, with time 3,
    // replaces the first.
    for (int time : {8, 3}) {
        pb::BattleRequirementArgs* request = record->add_requirements();
        request->set_srcfactionid(1);
        request->set_sendtime(time);
    }
    Build(m_args);
    const CBattleFactionInfo& faction = Faction(2);
    EXPECT_EQ(faction.GetStrengthPercent(), 100);
    EXPECT_EQ(faction.GetIncomePercent(), 100);
    EXPECT_EQ(faction.GetFailingCondition(), 3);
    ASSERT_NE(faction.GetDominanceGrade(), nullptr);
    EXPECT_EQ(faction.GetDominanceGrade()->Id, 1);
    EXPECT_EQ(faction.GetActionCount("CaptureCity"), 0);
    ASSERT_EQ(faction.GetGeneralList().size(), 2u);
    EXPECT_EQ(faction.GetGeneralList()[0]->Level, 30);
    EXPECT_EQ(faction.GetGeneralList()[1]->Level, 1);
    ASSERT_EQ(faction.GetRequirements().size(), 1u);
    EXPECT_EQ(faction.GetRequirements().at(1).SendTime, 3) << "the later entry";

    const pb::BattleFactionArgs saved = Save().factions(1);
    // The values are at their defaults of 100, 100 and 3, so the save leaves the fields out.
    EXPECT_FALSE(saved.has_strengthpercent());
    EXPECT_FALSE(saved.has_incomepercent());
    EXPECT_FALSE(saved.has_failingcondition());
    EXPECT_FALSE(saved.has_failingimmuneround());
    EXPECT_TRUE(saved.has_dominancegrade()) << "a grade row is written, 1 included";
    EXPECT_EQ(std::vector<int>(saved.claimids().begin(), saved.claimids().end()), (std::vector<int>{3, 5}));
    EXPECT_EQ(std::vector<int>(saved.tempbuffids().begin(), saved.tempbuffids().end()),
              (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(saved.devices_size(), 0) << "a count of 0 is not written, an unknown item was dropped";
    ASSERT_EQ(saved.actionrecords_size(), 1);
    EXPECT_TRUE(saved.actionrecords(0).has_count());
    EXPECT_EQ(saved.actionrecords(0).count(), 0);
    ASSERT_EQ(saved.generals_size(), 2);
    EXPECT_EQ(saved.generals(0).level(), 30);
    EXPECT_EQ(saved.requirements_size(), 1);
}

TEST_F(BattleFactionTest, TheSaveWritesTheFactionsOwnFieldsOnly) {
    pb::BattleFactionArgs* record = m_args.mutable_factions(0);
    // A protobuf message carries fields it does not know along when it is copied. Their absence
    // from the save shows that the faction writes its record anew and does not copy the one it
    // read.
    record->GetReflection()->MutableUnknownFields(record)->AddVarint(9999, 5);
    record->set_failingimmuneround(3);
    Build(m_args);
    const pb::BattleFactionArgs saved = Save().factions(0);
    EXPECT_TRUE(saved.GetReflection()->GetUnknownFields(saved).empty()) << "no unknown field carried over";
    EXPECT_FALSE(saved.has_failingimmuneround());
    EXPECT_EQ(saved.coin(), record->coin());
}

TEST_F(BattleFactionTest, AGradeAReaderWouldNotRebuildSurvivesASaveAndReload) {
    struct SCase {
        int grade;     // in the record; 0 leaves the field out
        int expected;  // the grade row's id after two round trips; 0 for none
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {77, 0}};
    for (const SCase& c : cases) {
        pb::BattleArgs args = m_args;
        if (c.grade != 0) args.mutable_factions(0)->set_dominancegrade(c.grade);
        pb::BattleArgs saved = args;
        // The first pass loads the record, the second loads what the first pass saved, so an error
        // in the saved form shows in the second battle.
        for (int pass = 0; pass < 2; ++pass) {
            Build(saved);
            saved = Save();
        }
        const SDominanceGradeSetting* grade = Faction(1).GetDominanceGrade();
        EXPECT_EQ(grade != nullptr ? grade->Id : 0, c.expected) << "record grade " << c.grade;
    }
}

TEST_F(BattleFactionTest, ResourceSettersClampAndNotifyOncePerChange) {
    Build(m_args);
    CBattleFactionInfo& faction = Faction(1);
    // 99999 is the upper bound, so the coin is already at its limit before the notices are
    // cleared.
    faction.SetCoin(99999);
    m_host.notices.clear();
    // The asked value is compared with the current one before it is clamped: 120000 differs from
    // 99999, so a notice goes out although the coin stays the same.
    faction.SetCoin(120000);
    EXPECT_EQ(faction.GetCoin(), 99999);
    EXPECT_EQ(m_host.Count(BattleEvent::kCoinChanged), 1) << "beyond the bound still notifies";
    EXPECT_EQ(m_host.notices.back().second, &faction);
    faction.SetCoin(99999);
    EXPECT_EQ(m_host.Count(BattleEvent::kCoinChanged), 1) << "the current value notifies nothing";
    faction.SetFood(-5);
    EXPECT_EQ(faction.GetFood(), 0);
    faction.GetProps().MaxMana = 0;
    // The 40 is cut to the maximum of 0, and the call still notifies once.
    faction.SetMana(40);
    EXPECT_EQ(faction.GetMana(), 0) << "MaxMana 0 keeps no mana";
    EXPECT_EQ(m_host.Count(BattleEvent::kManaChanged), 1);
}

TEST_F(BattleFactionTest, IncomesFromBaseAreasPercentAndBonuses) {
    m_args.mutable_factions(1)->set_baseincomecoin(10);
    m_args.mutable_factions(1)->set_incomepercent(150);
    // Low enough to outweigh the food of the areas, so the sum is negative and the income must
    // stop at 0.
    m_args.mutable_factions(1)->set_baseincomefood(-1000);
    Build(m_args).PrepareForPlay();
    CBattleFactionInfo& faction = Faction(2);
    const int areaCoin = m_battle->GetArea(3)->GetIncomeCoin() + m_battle->GetArea(4)->GetIncomeCoin();
    ASSERT_GT(areaCoin, 0);
    // Base and areas are added first and the percentage is applied to the sum, in integers rounded
    // down: (10 + 15) * 150 / 100 = 37.
    const int plain = (10 + areaCoin) * 150 / 100;
    EXPECT_EQ(faction.GetIncomeCoin(false), plain);
    EXPECT_EQ(faction.GetIncomeFood(false), 0) << "a negative sum is no income";

    // Drops the cached income; without it the bonuses set next would not show in GetIncomeCoin.
    faction.ResetBuffState();
    faction.GetProps().ExtraTotalIncome = 10;
    faction.GetProps().ExtraCoinIncome = 5;
    // The two bonuses multiply one after the other and round down each time: 200 becomes 220 and
    // then 231, where a single 15 percent would give 230.
    EXPECT_EQ(faction.GetIncomeCoin(true), plain * 110 / 100 * 105 / 100);
    // Asked without bonuses, the faction still returns the value worked out with them, because one
    // cache serves both variants until the next reset.
    EXPECT_EQ(faction.GetIncomeCoin(false), plain * 110 / 100 * 105 / 100)
        << "the cache holds the first variant";

    // A legion of another faction silences its area.
    CBattleLegionInfo* intruder = CBattleLegionInfo::Create(*m_battle, 9, false);
    intruder->SetFactionId(1);
    intruder->SetArea(m_battle->GetArea(3));
    // The intruder's arrival does not reach the cached income by itself in this test, so the cache
    // is dropped before asking again.
    faction.ResetBuffState();
    EXPECT_EQ(faction.GetIncomeCoin(false), (10 + m_battle->GetArea(4)->GetIncomeCoin()) * 150 / 100);
}

TEST_F(BattleFactionTest, VassalsPayAThirdOfTheirIncomeToTheLeaderInAConquest) {
    m_args.set_gamemode(1);
    // Faction 3 serves faction 2; faction 2 leads its own group.
    m_args.mutable_factions(1)->set_groupid(2);
    m_args.mutable_factions(2)->set_groupid(2);
    m_args.mutable_factions(2)->set_baseincomecoin(14);
    Build(m_args).PrepareForPlay();
    CBattleFactionInfo& leader = Faction(2);
    CBattleFactionInfo& vassal = Faction(3);
    ASSERT_TRUE(vassal.IsVassal());
    const int own = vassal.GetIncomeCoin(true);
    // A third, rounded down: an income of 20 would pay 6.
    EXPECT_EQ(vassal.GetTributeCoin(), own / 3);
    const int leaderAlone = (m_battle->GetArea(3)->GetIncomeCoin() + m_battle->GetArea(4)->GetIncomeCoin());
    EXPECT_EQ(leader.GetIncomeCoin(true), leaderAlone + own / 3);

    vassal.SetSlaveOrder(1);
    // The leader's cached income still contains the tribute, so it has to be worked out again
    // after the vassal's order changes.
    leader.ResetBuffState();
    EXPECT_EQ(vassal.GetTributeCoin(), 0) << "a vassal under orders pays nothing";
    EXPECT_EQ(leader.GetIncomeCoin(true), leaderAlone);
}

TEST_F(BattleFactionTest, TurnBeginPaysFromRoundTwoAndRecordsTheFoodLack) {
    AddLegion(m_args, 1, 1, 1)->set_size(4);  // 30 food a size: 120 a turn
    struct SCase {
        int round;
        int food;
        int expectedFood;
        int expectedLack;
    } cases[] = {{1, 30, 30, 0}, {2, 30, 0, 75}, {2, 120, 0, 0}, {2, 500, 380, 0}};
    // Round 1 neither pays nor charges. From round 2 the upkeep of 120 is taken: with 30 food, 90
    // of 120 are missing, a lack of 75 percent, and the stock ends at 0; with exactly 120 nothing
    // is missing; 500 leaves 380.
    for (const SCase& c : cases) {
        m_args.mutable_factions(0)->set_food(c.food);
        // Keeps the food income at 0, so the stock changes by the upkeep alone.
        m_args.mutable_factions(0)->set_baseincomefood(-1000);  // no food income
        m_args.set_currentround(c.round);
        Build(m_args);
        CBattleFactionInfo& faction = Faction(1);
        ASSERT_EQ(faction.GetFoodUpkeep(), 120);
        faction.BeginTurn();
        EXPECT_TRUE(faction.IsOnTurn());
        EXPECT_EQ(faction.GetFood(), c.expectedFood) << "round " << c.round << " food " << c.food;
        EXPECT_EQ(faction.GetFoodLackPercent(), c.expectedLack) << "round " << c.round << " food " << c.food;
    }
}

TEST_F(BattleFactionTest, AtItsTurnsBeginningAVassalPaysItsTributeOutOfItsIncome) {
    m_args.set_gamemode(1);
    // Round 2, because nothing is paid out in round 1.
    m_args.set_currentround(2);
    m_args.mutable_factions(1)->set_groupid(2);
    m_args.mutable_factions(2)->set_groupid(2);
    m_args.mutable_factions(2)->set_baseincomecoin(30);
    m_args.mutable_factions(2)->set_baseincometech(9);
    m_args.mutable_factions(2)->set_coin(100);
    m_args.mutable_factions(2)->set_tech(50);
    Build(m_args).PrepareForPlay();
    CBattleFactionInfo& vassal = Faction(3);
    ASSERT_TRUE(vassal.IsVassal());
    const int coin = vassal.GetIncomeCoin(true);
    const int tech = vassal.GetIncomeTech(true);
    // At least 3, or a third would round down to 0 and the tribute could not be seen.
    ASSERT_GE(coin, 3);
    ASSERT_GE(tech, 3);
    vassal.BeginTurn();
    // The vassal keeps the remainder of the division: an income of 20 pays 6 and adds 14 to the
    // 100 in stock.
    EXPECT_EQ(vassal.GetCoin(), 100 + coin - coin / 3);
    EXPECT_EQ(vassal.GetTech(), 50 + tech - tech / 3);
}

TEST_F(BattleFactionTest, AComputerLosesFavourForEveryAreaThePlayerStandsOn) {
    m_args.set_gamemode(1);
    // The computer gets areas 3 to 6, so the player's legions can stand on up to four of them.
    for (int id = 3; id <= 6; ++id) FindAreaArgs(m_args, id)->set_factionid(2);
    struct SCase {
        int standing;
        int loss;
    };
    // The loss does not grow evenly. It fits 20 times the square root of the number of areas,
    // rounded down: two areas give 28.28 and so 28, three give 34.64 and so 34, four give 40.
    for (const SCase c : {SCase{0, 0}, SCase{1, 20}, SCase{2, 28}, SCase{3, 34}, SCase{4, 40}}) {
        pb::BattleArgs args = m_args;
        for (int i = 0; i < c.standing; ++i) AddLegion(args, 10 + i, 3 + i, 1);
        // A legion of the computer itself counts nothing.
        AddLegion(args, 20, 1, 2);
        Build(args);
        SBattleRelation* relation = m_battle->GetRelation(2, 1);
        ASSERT_NE(relation, nullptr);
        // An agreement has to stand for favour to be lost; the second turn below sets it to 0 and
        // loses nothing.
        relation->Agreement = 1;
        relation->Favor = 100;
        m_host.notices.clear();
        Faction(2).BeginTurn();
        EXPECT_EQ(relation->Favor, 100 - c.loss) << c.standing << " areas";
        // One notice for the whole turn, however many areas are occupied, and none if nothing was
        // lost.
        EXPECT_EQ(m_host.Count(BattleEvent::kRelationsUpdated), c.standing > 0 ? 1 : 0) << c.standing;
        // Without the agreement nothing is lost.
        relation->Agreement = 0;
        // The first turn has lowered the favour, so it is put back before the next one is
        // measured.
        relation->Favor = 100;
        Faction(2).BeginTurn();
        EXPECT_EQ(relation->Favor, 100) << c.standing;
    }
}

TEST_F(BattleFactionTest, AConquestSideTakesTheBuffsOfItsRoleItsFeatRankAndItsJobs) {
    m_bundle.Load("ConquestCountry",
                  R"([{"Id": 1, "ConquestId": 5, "CountryId": 2, "Role": 3, "BuffIds": [30001]}])");
    // Only the highest rank reached counts: feat 60 passes the marks 0 and 50 but gives 30003
    // alone. Rank 4 needs no feat either, but it is for role 9 and must not show for role 3.
    m_bundle.Load("ConquestFeatRank", R"([
        {"Id": 1, "NeedRole": 3, "NeedFeat": 0, "GainBuffIds": [30002]},
        {"Id": 2, "NeedRole": 3, "NeedFeat": 50, "GainBuffIds": [30003]},
        {"Id": 3, "NeedRole": 3, "NeedFeat": 100, "GainBuffIds": [30004]},
        {"Id": 4, "NeedRole": 9, "NeedFeat": 0, "GainBuffIds": [30009]}])");
    // Job 1 gives nothing of its own: its general's passive side skills stand in.
    m_bundle.Load("DominanceJob",
                  R"([{"Id": 1, "Ability": 2}, {"Id": 2, "Ability": 2, "BuffIds": [30005]}])");
    // Of the general's three skills only 901 is both passive and of object type 1. Skill 902 is
    // active and 903 has object type 3, so 30007 and 30008 must stay away.
    m_bundle.Load("Skill", R"([
        {"Id": 901, "BaseId": 901, "ObjType": 1, "BuffIds": [30006]},
        {"Id": 902, "BaseId": 902, "ObjType": 1, "IsActive": true, "BuffIds": [30007]},
        {"Id": 903, "BaseId": 903, "ObjType": 3, "BuffIds": [30008]}])");
    m_bundle.Load("General", R"([{"Id": 1001, "SkillIds": [901, 902, 903]}, {"Id": 1002}])");
    std::string buffs = "<buffs>";
    // All nine buffs have a row, so one missing from the result was turned down by the rules and
    // not for want of a setting.
    for (int id = 30001; id <= 30009; ++id) buffs += "<buff id=\"" + std::to_string(id) + "\"/>";
    m_bundle.LoadBuffs(buffs + "</buffs>");
    m_args.set_gamemode(1);
    m_args.mutable_factions(1)->add_generals()->set_id(1001);
    struct SCase {
        int feat;
        int rankBuff;
    };
    for (const SCase c : {SCase{0, 30002}, SCase{60, 30003}, SCase{100, 30004}}) {
        m_args.mutable_factions(1)->set_feat(c.feat);
        Build(m_args);
        CBattleFactionInfo& faction = Faction(2);
        ASSERT_NE(faction.GetRoleSetting(), nullptr);
        for (const int job : {1, 2}) {
            // The job is usable only once it has a general and is enabled, both of which are set
            // on the entry that comes back.
            SDominanceJob* given = faction.AddDominanceJob(job);
            given->GeneralId = 1001;
            given->Enabled = true;
        }
        // A job without a general gives nothing.
        faction.AddDominanceJob(3)->Enabled = true;
        std::vector<int> none;
        EXPECT_FALSE(faction.GetJobBuffIds(3, none));
        EXPECT_TRUE(none.empty());
        IBuffableObject::TSettings settings;
        faction.CollectActiveBuffs(settings);
        std::set<int> ids;
        for (const SBuffSetting* setting : settings) ids.insert(setting->Id);
        // 30001 from the role, one buff from the rank, 30005 from job 2 and 30006 from the
        // general's passive skill for job 1.
        EXPECT_EQ(ids, (std::set<int>{30001, c.rankBuff, 30005, 30006})) << "feat " << c.feat;
    }
    // Outside a conquest none of them count.
    m_args.set_gamemode(0);
    // The record still has feat 100, enough for rank 3 in a conquest, so the mode is what keeps
    // its buff away.
    Build(m_args);
    IBuffableObject::TSettings settings;
    Faction(2).CollectActiveBuffs(settings);
    EXPECT_TRUE(settings.empty());
}

TEST_F(BattleFactionTest, GradesWalkUpAndDownByPower) {
    m_args.set_gamemode(1);
    Build(m_args);
    const CBattleFactionInfo& faction = Faction(2);
    struct SCase {
        int power;
        int from;
        // On a shared bound the held grade stays: 500 and 1500 both remain grade 2. The walk may
        // take several steps, as 499 goes from 3 down to 1, and stops at the ends: 20000 gives 4
        // and -5 gives 1. A start at grade 99, without a row, finds none.
        int expected;
    } cases[] = {{1000, 1, 2},  {500, 2, 2}, {1500, 2, 2}, {499, 3, 1},
                 {20000, 1, 4}, {-5, 4, 1},  {10, 99, 0}};
    for (const SCase& c : cases) {
        const SDominanceGradeSetting* grade = faction.FindDominanceGrade(c.power, c.from);
        EXPECT_EQ(grade != nullptr ? grade->Id : 0, c.expected) << "power " << c.power << " from " << c.from;
    }
}

TEST_F(BattleFactionTest, RegradingForgetsTheOptionsOfHigherGrades) {
    m_args.set_gamemode(1);
    pb::BattleFactionArgs* record = m_args.mutable_factions(1);
    record->set_dominancegrade(4);
    // One option for each grade, the first for grade 1. After the fall from 4 to 2 the first two
    // stay and the others become -1.
    for (int option : {4, 7, 2, 9}) record->add_dominanceoptions(option);
    record->set_basedominancepower(600);
    Build(m_args);
    CBattleFactionInfo& faction = Faction(2);
    const int ownBeforeLegions = faction.GetPower();
    // The test rests on a power inside grade 2, so this is checked before the regrading, whatever
    // is added to the base of 600.
    ASSERT_GE(ownBeforeLegions, 500);
    ASSERT_LE(ownBeforeLegions, 1500);
    m_host.notices.clear();
    EXPECT_TRUE(faction.UpdateDominanceGrade());
    EXPECT_EQ(faction.GetDominanceGrade()->Id, 2);
    EXPECT_EQ(faction.GetDominanceOptions(), (std::vector<int>{4, 7, -1, -1}));
    // This notice is sent for a fall as well; here the grade goes from 4 to 2.
    EXPECT_EQ(m_host.Count(BattleEvent::kDominanceGradeRose), 1);
    EXPECT_FALSE(faction.UpdateDominanceGrade()) << "already graded";
}

TEST_F(BattleFactionTest, OwnPowerCountsLegionSizesUpTo500) {
    SField wide;
    // 30 by 4 cells in areas of 2 by 2 make the 30 areas that the legions below need, one each.
    wide.w = 30;
    wide.h = 4;
    pb::BattleArgs args = FieldBattle(7, wide);
    *args.mutable_factions() = m_args.factions();
    args.mutable_factions(0)->set_basedominancepower(7);
    for (int id = 1; id <= 30; ++id) {
        FindAreaArgs(args, id)->set_factionid(1);
        AddLegion(args, id, id, 1)->set_size(4);
    }
    Build(args);
    // The legions' part stops at 500, and the base power of 7 is added outside that limit.
    EXPECT_EQ(Faction(1).GetOwnPower(), 7 + 500);
    args.set_domain(1);
    Build(args);
    EXPECT_EQ(Faction(1).GetOwnPower(), 0) << "only the main domain counts power";
}

TEST_F(BattleFactionTest, JobCostsFollowTheGeneralsAbility) {
    pb::BattleFactionArgs* record = m_args.mutable_factions(0);
    record->add_generals()->set_id(1001);
    for (int job : {1, 2}) {
        pb::BattleDominanceJobArgs* entry = record->add_dominancejobs();
        entry->set_id(job);
        entry->set_generalid(1001);
    }
    // A job without a general, for which no cost can be given.
    pb::BattleDominanceJobArgs* unfilled = record->add_dominancejobs();
    unfilled->set_id(3);
    Build(m_args);
    const CBattleFactionInfo& faction = Faction(1);
    // Starting at -1 shows that the calls really write the outputs, zeros included.
    int coin = -1;
    int tech = -1;
    int food = -1;
    m_host.ability = 100;
    EXPECT_TRUE(faction.GetJobCost(1, coin, tech, food));
    // The part left to pay is (400 - ability) / 400: with ability 100, 200 coin become 150 and 40
    // tech become 30.
    EXPECT_EQ(coin, 150);
    EXPECT_EQ(tech, 30);
    EXPECT_EQ(food, 0);
    // Job 2 has no row: no cost available, and no read of a missing row.
    EXPECT_FALSE(faction.GetJobCost(2, coin, tech, food));
    // A refused job still sets all three outputs to 0, so a caller that ignores the answer reads
    // no leftovers from job 1.
    EXPECT_EQ(coin + tech + food, 0);
    EXPECT_FALSE(faction.GetJobCost(3, coin, tech, food)) << "no general";
    EXPECT_FALSE(faction.GetJobCost(9, coin, tech, food)) << "no job";
    // Past 400 the formula would turn negative; the cost stops at 0, so the total over all jobs is
    // 0 too.
    m_host.ability = 500;
    faction.GetJobsCost(coin, tech, food);
    EXPECT_EQ(coin + tech + food, 0) << "an ability above 400 makes the job free";
}

TEST_F(BattleFactionTest, GroupsAndEnemies) {
    // 1 leads group 1; 2 leads group 2 with vassal 3; 4 names a faction never in the battle.
    m_args.mutable_factions(2)->set_groupid(2);
    // Group 40 has no faction to lead it, so faction 4 counts as its own master.
    AddFaction(m_args, 4, 40)->set_countryid(3);
    m_args.mutable_factions(0)->set_groupid(1);
    m_args.mutable_factions(1)->set_groupid(2);
    // Who is whose vassal, and the peace within a group, must come out the same in a plain battle
    // and in a conquest.
    for (int mode : {0, 1}) {
        m_args.set_gamemode(mode);
        Build(m_args);
        EXPECT_TRUE(Faction(3).IsVassal());
        EXPECT_EQ(Faction(3).GetMasterFaction(), &Faction(2));
        EXPECT_FALSE(Faction(4).IsVassal()) << "a leader never in the battle";
        EXPECT_EQ(Faction(4).GetMasterFaction(), &Faction(4));
        EXPECT_FALSE(Faction(2).IsEnemyOf(Faction(3))) << "same group";
        EXPECT_FALSE(Faction(3).IsEnemyOf(Faction(2)));
    }
    m_args.set_gamemode(0);
    Build(m_args);
    EXPECT_TRUE(Faction(1).IsEnemyOf(Faction(3))) << "outside a conquest, other groups are enemies";
    EXPECT_TRUE(Faction(1).IsEnemyOf(Faction(4)));
    EXPECT_TRUE(m_battle->GetRelations().empty());

    // In a conquest the leaders' agreement decides: countries 1 and 2 fall back to
    // row 2 (at war), countries 3 and 1 have the stage's row (agreement 1).
    m_args.set_gamemode(1);
    Build(m_args);
    // Countries 3 and 1 have an agreement of their own in row 3, yet it does not help faction 3:
    // its leader, faction 2, is at war with faction 1.
    EXPECT_TRUE(Faction(3).IsEnemyOf(Faction(1))) << "through the leaders 2 and 1";
    // Faction 4 also has country 3 but no master, so row 3 applies to it directly.
    EXPECT_FALSE(Faction(4).IsEnemyOf(Faction(1)));
    // Only the leaders' record is changed, and the vassal's standing towards faction 1 follows it.
    m_battle->GetRelation(2, 1)->Agreement = 3;
    EXPECT_FALSE(Faction(3).IsEnemyOf(Faction(1)));
}

TEST_F(BattleFactionTest, OneRelationRecordServesBothOrdersOfAPair) {
    m_args.set_gamemode(1);
    m_args.mutable_factions(2)->set_countryid(2);  // 2 and 3 share a country: row 1
    Build(m_args);
    SBattleRelation* relation = m_battle->GetRelation(2, 3);
    ASSERT_NE(relation, nullptr);
    // Link must be read before the next lookup. The same record is returned for both orders and
    // Link is set anew each time for the order asked, so after GetRelation(3, 2) this pointer
    // shows 2.
    EXPECT_EQ(relation->Link, 1) << "2 leads the group";
    EXPECT_EQ(m_battle->GetRelation(3, 2), relation);
    EXPECT_EQ(relation->Link, 2) << "seen from the vassal";
    EXPECT_EQ(relation->Agreement, 2);
    EXPECT_EQ(relation->Favor, 50);
    EXPECT_EQ(m_battle->GetRelation(1, 2)->Link, 0);
    // Records are made when a pair is first asked for; so far these are 2 with 3 and 1 with 2.
    EXPECT_EQ(m_battle->GetRelations().size(), 2u);
    EXPECT_EQ(m_battle->GetRelation(1, 9), nullptr) << "no faction 9";

    // "RelationFavor+" moves every other faction's favour towards 1, within 200.
    Faction(1).ExecuteBuffResult(Result("RelationFavor+", {500}), nullptr);
    // Row 2 starts at -10, so the sum would be 490 and is cut to 200.
    EXPECT_EQ(m_battle->GetRelation(1, 2)->Favor, 200);
    Faction(1).ExecuteBuffResult(Result("RelationFavor+", {-1000}), nullptr);
    // The first effect had already taken this pair to its limit of 200; -1000 more would give -800
    // and is cut to -200.
    EXPECT_EQ(m_battle->GetRelation(1, 3)->Favor, -200);

    const pb::BattleArgs saved = Save();
    // The third record, 1 with 3, was made by the favour effect, which reaches every other
    // faction.
    ASSERT_EQ(saved.relations_size(), 3);
    EXPECT_EQ(saved.relations(0).afactionid(), 2) << "creation order";
    Build(saved);
    // Asked in the reverse order after a reload, the pair still finds its saved record and not the
    // initial favour of its row.
    EXPECT_EQ(m_battle->GetRelation(3, 1)->Favor, -200);
}

TEST_F(BattleFactionTest, RequestsThatCanNoLongerBeAnsweredAreDropped) {
    m_args.set_gamemode(1);
    // Faction 3 serves 2; faction 4 stands alone; faction 5 has failed.
    AddFaction(m_args, 4, 4)->set_countryid(2);
    AddFaction(m_args, 5, 5)->set_failed(true);
    // One request from source to holder, with the agreements that stand when it is judged. An aim
    // of 0 means no third side, and a new agreement of 0 means none is asked for.
    struct SCase {
        const char* name;
        bool controller;
        int holder;
        int source;
        int aim;
        int agreement;   // the request's new agreement
        int withSource;  // the holder's agreement with the sender; -1 leaves it
        int withAim;     // the holder's agreement with the aim; -1 leaves it
        bool obsolete;
    };
    // In the last three cases agreement 2 is asked for. A player who already has agreement 1 with
    // the sender makes it obsolete, one who has none keeps it, and a computer holder keeps it even
    // with agreement 1.
    const SCase cases[] = {
        {"without a game controller", false, 1, 2, 0, 0, -1, -1, true},
        {"a plain request stands", true, 1, 2, 0, 0, -1, -1, false},
        {"to a vassal", true, 3, 2, 0, 0, -1, -1, true},
        {"from a vassal", true, 1, 3, 0, 0, -1, -1, true},
        {"from a failed side", true, 1, 5, 0, 0, -1, -1, true},
        {"against a failed side", true, 4, 2, 5, 0, -1, -1, true},
        {"against a missing side", true, 1, 2, 9, 0, 1, -1, true},
        {"against a side at war with the player", true, 1, 2, 4, 0, 1, 0, true},
        {"against a side at peace with the player", true, 1, 2, 4, 0, 1, 1, false},
        {"from a side at war with the player", true, 1, 2, 4, 0, 0, 1, true},
        {"an agreement the player has already", true, 1, 2, 0, 2, 1, -1, true},
        {"an agreement the player has not", true, 1, 2, 0, 2, 0, -1, false},
        {"an agreement to a computer that has one", true, 4, 2, 0, 2, 1, -1, false},
    };
    for (const SCase& c : cases) {
        // Without a game controller even the plain request that stands in the second case counts
        // as obsolete.
        m_host.gameController = c.controller;
        Build(m_args);
        CBattleFactionInfo& holder = Faction(c.holder);
        if (c.withSource >= 0) m_battle->GetRelation(c.holder, c.source)->Agreement = c.withSource;
        // GetRelation gives null for a faction that is not in the battle, so cases with an aim of
        // 0 or 9 must leave this at -1.
        if (c.withAim >= 0) m_battle->GetRelation(c.holder, c.aim)->Agreement = c.withAim;
        SBattleRequirement* request = holder.AddRequirement(c.source);
        ASSERT_NE(request, nullptr) << c.name;
        request->AimFactionId = c.aim;
        request->NewAgreement = c.agreement;
        // Only asks and leaves the request in place; the removal on the next line then finds and
        // counts it.
        EXPECT_EQ(holder.IsRequirementObsolete(*request), c.obsolete) << c.name;
        EXPECT_EQ(holder.RemoveObsoleteRequirements(), c.obsolete ? 1 : 0) << c.name;
        EXPECT_EQ(holder.GetRequirements().empty(), c.obsolete) << c.name;
    }
    m_host.gameController = false;
}

TEST_F(BattleFactionTest, TheEarliestRequestWinsAndTiesGoToTheSmallerSender) {
    Build(m_args);
    CBattleFactionInfo& faction = Faction(1);
    // Pairs of sender and time, with the larger sender added first, so the order of adding cannot
    // decide the tie at time 5.
    for (const auto& [sender, time] : std::vector<std::pair<int, int>>{{9, 5}, {3, 5}, {4, 6}}) {
        faction.AddRequirement(sender)->SendTime = time;
    }
    EXPECT_EQ(faction.GetNextRequirement(false)->SrcFactionId, 3);
    // An asked request stays in the list but is passed over from now on, so sender 9 with the same
    // time comes next.
    faction.GetNextRequirement(false)->Asked = true;
    EXPECT_EQ(faction.GetNextRequirement(false)->SrcFactionId, 9);
    EXPECT_EQ(faction.GetNextRequirement(true)->SrcFactionId, 3) << "auto-play looks at every request";
    EXPECT_EQ(m_host.Count(BattleEvent::kDiplomacyChanged), 3) << "each addition to the player's";
}

TEST_F(BattleFactionTest, PropsKeysAndATrialThatLeavesThePropsUnchanged) {
    m_args.mutable_factions(0)->set_credit(70);
    Build(m_args);
    CBattleFactionInfo& faction = Faction(1);
    faction.ResetBuffState();
    // 1500 is the value after a reset, and the notice check below relies on it.
    EXPECT_EQ(faction.GetProps().MaxMana, 1500);
    // The arguments are pairs of id and level: 101 gets 2 and 102 gets 3. The last id, 103, has no
    // level after it and is dropped.
    faction.ExecuteBuffResult(Result("Props.ExtraTroopIdLevels+", {101, 2, 102, 3, 103}), nullptr);
    EXPECT_EQ(faction.GetProps().ExtraTroopIdLevels, (std::map<int, int>{{101, 2}, {102, 3}}));
    m_host.notices.clear();
    // Both effects leave MaxMana at 1500, so neither may notify.
    faction.ExecuteBuffResult(Result("Props.MaxMana=", {1500}), nullptr);
    faction.ExecuteBuffResult(Result("Props.MaxMana+", {0}), nullptr);
    EXPECT_EQ(m_host.Count(BattleEvent::kManaChanged), 0);
    EXPECT_TRUE(faction.ExecuteBuffResult(Result("Credit+", {40}), nullptr));
    // 70 + 40 would be 110; credit stops at 100.
    EXPECT_EQ(faction.GetCredit(), 100);
    EXPECT_FALSE(faction.ExecuteBuffResult(Result("Mercenary+", {}), nullptr)) << "no troop id";
    EXPECT_TRUE(faction.ExecuteBuffResult(Result("Mercenary+", {11101}), nullptr));
    EXPECT_EQ(faction.GetMercenaries().at(11101), 1);

    // A separate copy, to compare with after the restore independently of the faction's own
    // snapshot.
    const SFactionProps before = faction.GetProps();
    // The snapshot has to be taken before the trial effects. Restoring brings back both the plain
    // number and the list of area buffs, and lets the snapshot go.
    faction.SnapshotProps();
    faction.ExecuteBuffResult(Result("Props.ExtraCoinIncome+", {25}), nullptr);
    faction.ExecuteBuffResult(Result("Props.FactionAreaBuffs+", {1, 2}), nullptr);
    EXPECT_NE(faction.GetProps(), before);
    faction.RestoreProps();
    EXPECT_EQ(faction.GetProps(), before);
    EXPECT_FALSE(faction.IsSnapshotHeld());
}

TEST_F(BattleFactionTest, ContrastKeysNeedAContrastFaction) {
    m_args.set_gamemode(1);
    Build(m_args);
    CBattleFactionInfo& faction = Faction(1);
    // Without a second faction the key fails, though the same condition holds as soon as faction 2
    // is set: its relation to faction 1 starts at -10 by row 2.
    EXPECT_FALSE(faction.CheckCondition(Condition("ContrastRelationFavor", -10)));
    faction.SetContrast(&Faction(2));
    EXPECT_TRUE(faction.CheckCondition(Condition("ContrastRelationFavor", -10)));
    // A power of 0 on their side has to give 0 percent instead of a division by zero.
    EXPECT_TRUE(faction.CheckCondition(Condition("ContrastDominancePowerPercent", 0))) << "their power is 0";
    EXPECT_TRUE(faction.CheckCondition(Condition("PrimaryAreas0", 0)));
    // The ending must be a number. The condition compares with 0, so a key that cannot be read
    // must fail outright and not count as 0.
    EXPECT_FALSE(faction.CheckCondition(Condition("PrimaryAreasX", 0)));
}

TEST_F(BattleFactionTest, AnAreaTakesTheBuffsItsOwnerGivesItsAreas) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="20501"/><buff id="20503"/><buff id="20504"/><buff id="20505"/></buffs>)");
    // Object type 2 is what reaches the areas. Attribute 4002 has type 3, so its buff 20505 must
    // not appear on them.
    m_bundle.Load("Attribute", R"([{"Id": 4001, "ObjType": 2, "BuffIds": [20504]}, {"Id": 4002, "ObjType": 3,
                                   "BuffIds": [20505]}])");
    m_bundle.Load("Country", R"([{"Id": 1, "AttrIds": [4002, 4001]}, {"Id": 2}, {"Id": 3}])");
    m_bundle.Load("Province", R"([{"Id": 1, "ConquestId": 5, "CityIds": [1, 2], "BuffIds": [20503]}])");
    // The value is a set of bits, one for each place in the country's AttrIds: 2 is the second bit
    // and picks 4001.
    m_args.mutable_factions(0)->set_attributes(2);  // the second attribute only
    m_args.mutable_factions(0)->add_provincemanagers(1);
    // Province 1 covers cities 1 and 2, and only area 1 is given one of them, so 20503 can reach
    // that area alone.
    FindAreaArgs(m_args, 1)->set_cityid(1);
    Build(m_args);
    // Buff 20999 has no setting and is skipped without stopping 20501.
    Faction(1).ExecuteBuffResult(Result("Props.FactionAreaBuffs+", {20501, 20999}), nullptr);
    const auto active = [this](int area) {
        IBuffableObject::TSettings settings;
        // Asks the area and not the faction, so the buffs have to come through the area's owner.
        m_battle->GetArea(area)->GetActiveBuffs(settings);
        std::set<int> ids;
        for (const SBuffSetting* setting : settings) ids.insert(setting->Id);
        return ids;
    };
    EXPECT_EQ(active(1), (std::set<int>{20501, 20503, 20504}))
        << "area buffs, the managed province, the area attribute";
    EXPECT_EQ(active(2), (std::set<int>{20501, 20504})) << "no city: no province";
    EXPECT_TRUE(active(3).empty()) << "another owner";
}

TEST_F(BattleFactionTest, ExclusiveListsMatchWholeIdsOnly) {
    m_args.mutable_factions(0)->set_exclusiveeventids("13+31");
    m_args.mutable_factions(1)->set_exclusiveeventids("12+7");
    Build(m_args);
    // The text "13+31" contains the digit 3 twice but never as a whole id between the plus signs;
    // the same goes for 1 and 2 in "12+7".
    EXPECT_FALSE(Faction(1).HasExclusiveEvent(3));
    EXPECT_TRUE(Faction(1).HasExclusiveEvent(31));
    EXPECT_TRUE(Faction(2).HasExclusiveEvent(7));
    EXPECT_FALSE(Faction(2).HasExclusiveEvent(1));
    EXPECT_FALSE(Faction(2).HasExclusiveEvent(2));
    EXPECT_FALSE(Faction(3).HasExclusiveEvent(3)) << "an empty list";
}

TEST_F(BattleFactionTest, TradeValueAndLevel) {
    Build(m_args);
    CBattleFactionInfo& faction = Faction(1);
    EXPECT_EQ(faction.GetKoreaTradeLevel(), 1);
    faction.AddTradeRecord(5, 2);
    faction.AddTradeRecord(6, 99);
    faction.AddTradeRecord(42, 1000);  // no row: adds nothing
    // 2 * 100 + 99 * 1 = 299, one short of the 300 that level 3 needs, so the level is 2.
    EXPECT_EQ(faction.GetTradeValue(), 299);
    EXPECT_EQ(faction.GetKoreaTradeLevel(), 2);
}

}  // namespace
