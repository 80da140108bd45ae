// Scripted events: their records, the comparison rules, delays, the choice
// of the next event, and the conditions and results as the rules run them.
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Stands in for the presentation side of the rules: calls are written down as text in order, so
// that a test can compare a whole run with one list. Nothing is shown and nothing waits for input.
class CRecordingEventHost : public IBattleEventHost {
public:
    std::vector<std::string> calls;
    // The answer HandleAid gives. It stays false by default, which makes the rules go on to look
    // for a replacement from the aid team.
    bool aidSucceeds = false;
    std::vector<int> aidAsked;

    void OpenChoice(int eventId, int x, int y) override {
        calls.push_back("choice " + std::to_string(eventId) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    // The speaker arrives here already positive, with the side as a separate flag; a side change
    // is written as " flip" at the end, such as "talk 77 4 flip".
    void PlayTalk(int textId, int speaker, bool otherSide) override {
        calls.push_back("talk " + std::to_string(textId) + " " + std::to_string(speaker) + (otherSide ? " flip" : ""));
    }
    void ShowStatusChange(CBattleAreaInfo& area, int oldStatus, bool withSound) override {
        calls.push_back("status " + std::to_string(area.GetId()) + " from " + std::to_string(oldStatus) +
                        (withSound ? " sound" : ""));
    }
    bool HandleAid(CBattleAreaInfo&, int aidLegionId) override {
        aidAsked.push_back(aidLegionId);
        return aidSucceeds;
    }
};

class BattleEventTest : public BattleModelTest {
protected:
    pb::BattleArgs m_args;
    CRecordingEventHost m_eventHost;

    // Common ground for the tests: faction 1 is the player with 100 coins and owns areas 1 to 3,
    // faction 2 owns areas 4 to 6. The base class must be set up first, since it provides the host
    // and tables the battle is built on.
    void SetUp() override {
        BattleModelTest::SetUp();
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true)->set_coin(100);
        AddFaction(m_args, 2, 2);
        for (int id = 1; id <= 6; ++id) FindAreaArgs(m_args, id)->set_factionid(id <= 3 ? 1 : 2);
    }

    // Appends events written in text format to the record.
    void AddEvents(const std::string& text) {
        pb::BattleArgs extra;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &extra)) << text;
        m_args.MergeFrom(extra);
    }

    // Builds from the current m_args and prepares for play. Tests that look only at loading and
    // saving call Build() alone.
    CBattleInfo& Play() {
        CBattleInfo& battle = Build(m_args);
        battle.PrepareForPlay();
        return battle;
    }

    // Runs every event that can run now, one at a time; the ids in order.
    std::vector<int> RunAll(CBattleInfo& battle) {
        CBattleEventRules rules(battle, m_eventHost);
        std::vector<int> ran;
        while (CBattleEventInfo* event = rules.FindNextEvent()) {
            ran.push_back(event->GetId());
            rules.RunEvent(*event);
            if (ran.size() > 50) break;
        }
        return ran;
    }

    // The number is raised before OnBeginRound() because the countdown of delays depends on which
    // round is beginning.
    static void NextRound(CBattleInfo& battle) {
        battle.SetCurrentRound(battle.GetCurrentRound() + 1);
        battle.OnBeginRound();
    }
};

TEST(BattleEventCompare, RulesOverOneValue) {
    struct SCase {
        int rule;
        int data;
        int value;
        bool holds;
    };
    // Read as value against data: 0 equal, 1 not equal, 10 at least, 11 greater, -10 at most, -11
    // less. Rule 20 wants a shared bit and 21 wants none: 6 and 2 share bit 2, 6 and 1 share
    // nothing. An unknown rule such as 5 or 2 fails even when both numbers are equal.
    const SCase cases[] = {
        {0, 5, 5, true},     {0, 5, 4, false},   {1, 5, 4, true},    {1, 5, 5, false},
        {10, 5, 5, true},    {10, 5, 4, false},  {11, 5, 5, false},  {11, 5, 6, true},
        {-10, 5, 5, true},   {-10, 5, 6, false}, {-11, 5, 5, false}, {-11, 5, 4, true},
        {20, 6, 2, true},    {20, 6, 1, false},  {21, 6, 1, true},   {21, 6, 4, false},
        {5, 5, 5, false},    {2, 0, 0, false},
    };
    CDataSystem data;
    CTestHost host;
    // Comparing needs no table data, so an empty data system and a battle that was never loaded
    // are enough. The conditions are made directly and are not added to the event.
    host.data = &data;
    CBattleInfo battle(host);
    CBattleEventInfo event(battle, 1);
    for (const SCase& c : cases) {
        CBattleEventCondition condition(event, 1);
        condition.SetRule(c.rule);
        condition.SetData(c.data);
        EXPECT_EQ(condition.Compare(c.value), c.holds) << "rule " << c.rule << " data " << c.data << " value " << c.value;
    }
}

TEST(BattleEventCompare, RulesOverSets) {
    struct SCase {
        int rule;
        std::vector<int> values;
        bool holds;
    };
    // Rules 1 and 21 ask every value, the others one value.
    const SCase cases[] = {
        {0, {}, false},        {0, {1, 3, 7}, true},  {0, {1, 2}, false},  {1, {}, true},
        {1, {1, 2}, true},     {1, {1, 3}, false},    {21, {}, true},      {21, {4, 8}, true},
        {21, {4, 2}, false},   {20, {}, false},       {20, {4, 2}, true},  {10, {1, 2}, false},
        {10, {1, 9}, true},    {7, {3}, false},
    };
    CDataSystem data;
    CTestHost host;
    host.data = &data;
    CBattleInfo battle(host);
    CBattleEventInfo event(battle, 1);
    for (const SCase& c : cases) {
        CBattleEventCondition condition(event, 1);
        condition.SetRule(c.rule);
        condition.SetData(3);
        // The same values go through both forms, list and set, which must give the same answer;
        // the order of the values must not matter.
        const std::set<int> set(c.values.begin(), c.values.end());
        EXPECT_EQ(condition.CompareAll(c.values), c.holds) << "rule " << c.rule << " over " << c.values.size();
        EXPECT_EQ(condition.CompareAllInSet(set), c.holds) << "rule " << c.rule << " over " << c.values.size();
    }
}

TEST_F(BattleEventTest, SavesEventsAndTheirItemsInAscendingId) {
    // The ids are out of order on purpose, for the events (30, 10, 20) as well as for their
    // conditions (9, 4) and results (7, 2), so the ascending order in the save cannot come from
    // the input.
    AddEvents(R"(
        Events { Id: 30 Title: "c" Conditions { Id: 9 FieldId: 20 CompRule: 10 CompData: 2 }
                 Conditions { Id: 4 ObjType: 1 ObjId: 1 FieldId: 122 CompText: "2" } }
        Events { Id: 10 Delay: 3 Dynamic: true Results { Id: 7 ActionId: 40 ActionData: 5 } Results { Id: 2 } }
        Events { Id: 20 GoalId: 99 Exclusive: true Disabled: true Finished: true Text: "t" })");
    Build(m_args);
    const pb::BattleArgs saved = Save();
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(saved.events_size(), 3);
    EXPECT_EQ(saved.events(0).id(), 10);
    EXPECT_EQ(saved.events(1).id(), 20);
    EXPECT_EQ(saved.events(2).id(), 30);
    EXPECT_EQ(saved.events(2).conditions(0).id(), 4);
    EXPECT_EQ(saved.events(2).conditions(1).id(), 9);
    EXPECT_EQ(saved.events(0).results(0).id(), 2);
    // A goal id naming no goal binds none and is not written back.
    EXPECT_FALSE(saved.events(1).has_goalid());
    EXPECT_EQ(m_battle->GetEvent(20)->GetGoal(), nullptr);

    // The record comes back as it was written.
    CBattleInfo& again = Build(saved);
    pb::BattleArgs twice;
    again.SaveToArgs(&twice);
    // Comparing the bytes covers every field of the record at once, including ones the test does
    // not name. Loading a save and saving again must change nothing.
    EXPECT_EQ(twice.SerializeAsString(), saved.SerializeAsString());
    // The items keep their list places for the rules.
    std::vector<CBattleEventCondition*> conditions;
    // The call returns the number of conditions and also fills the list, lowest id first; with a
    // null list it just counts.
    EXPECT_EQ(again.GetEvent(30)->GetConditions(&conditions), 2);
    EXPECT_EQ(conditions[0]->GetId(), 4);
}

TEST_F(BattleEventTest, ItemsOfTheSameIdReplaceAndNewItemsTakeTheNextId) {
    AddEvents(R"(
        Events { Id: 1 Conditions { Id: 5 FieldId: 20 } Conditions { Id: 5 FieldId: 30 } }
        Events { Id: 2 Results { Id: 8 ActionId: 90 } })");
    CBattleInfo& battle = Build(m_args);
    CBattleEventInfo* event = battle.GetEvent(1);
    ASSERT_EQ(event->GetConditions(nullptr), 1);
    EXPECT_EQ(event->GetConditionMap().at(5)->GetFieldId(), 30);
    // New ids follow the highest one in the battle, with separate counters for conditions and
    // results. The condition after 5 gets 6. The highest result is 8 in event 2, so the next gets
    // 9, and the one after that gets 10 although it belongs to event 1, which had no results.
    EXPECT_EQ(event->NewCondition(0, 0, 20, 0, 1)->GetId(), 6);
    EXPECT_EQ(battle.GetEvent(2)->NewResult(0, 0, 90, 1, 0)->GetId(), 9);
    EXPECT_EQ(event->NewResult(0, 0, 90, 1, 0)->GetId(), 10);
}

TEST_F(BattleEventTest, DelayCountsDownFromRoundTwo) {
    AddEvents(R"(Events { Id: 1 Delay: 2 Results { ActionId: 90 ActionData: 7 } })");
    CBattleInfo& battle = Play();
    // Starting from 0 makes the next call begin round 1. The delay of 2 then reads 2 in round 1, 1
    // in round 2 and 0 in round 3, where the event runs and its action stores 7.
    battle.SetCurrentRound(0);
    NextRound(battle);
    EXPECT_EQ(battle.GetEvent(1)->GetDelay(), 2) << "round 1 counts nothing down";
    EXPECT_TRUE(RunAll(battle).empty());
    NextRound(battle);
    EXPECT_EQ(battle.GetEvent(1)->GetDelay(), 1);
    EXPECT_TRUE(RunAll(battle).empty());
    NextRound(battle);
    EXPECT_EQ(RunAll(battle), std::vector<int>({1}));
    EXPECT_EQ(battle.GetCustomData(), 7);
}

TEST_F(BattleEventTest, DisabledEventsAndEventsOfDisabledGoalsWait) {
    m_args.add_goals()->set_id(4);
    m_args.mutable_goals(0)->set_disabled(true);
    AddEvents(R"(
        Events { Id: 1 Delay: 1 GoalId: 4 }
        Events { Id: 2 Delay: 1 Disabled: true }
        Events { Id: 3 Delay: 1 })");
    CBattleInfo& battle = Play();
    // The next round is 2, the first one that counts down, so an unchanged delay below is due to
    // the disabling and not to the round.
    battle.SetCurrentRound(1);
    NextRound(battle);
    EXPECT_EQ(battle.GetEvent(1)->GetDelay(), 1);
    EXPECT_EQ(battle.GetEvent(2)->GetDelay(), 1);
    EXPECT_EQ(battle.GetEvent(3)->GetDelay(), 0);
    // Event 3 runs in this round, as its delay has reached 0. It is not dynamic, so it stays
    // finished and is absent from the next list.
    EXPECT_EQ(RunAll(battle), std::vector<int>({3}));
    // Enabling the goal lets its event count down and run.
    battle.GetGoal(4)->SetDisabled(false);
    // Event 1 still has its delay of 1, so it needs this round to reach 0. Event 2 remains
    // disabled itself and does not run.
    NextRound(battle);
    EXPECT_EQ(RunAll(battle), std::vector<int>({1}));
}

TEST_F(BattleEventTest, LowerIdRunsFirstAndAnEventRunsOnce) {
    AddEvents(R"(
        Events { Id: 9 Results { ActionId: 40 ActionData: 1 } }
        Events { Id: 4 Results { ActionId: 40 ActionData: 10 } }
        Events { Id: 6 Dynamic: true Conditions { FieldId: 40 CompRule: 10 CompData: 100 } })");
    CBattleInfo& battle = Play();
    // Drops the notices sent while the battle was built, so the count below covers the events'
    // runs alone.
    m_host.events.clear();
    EXPECT_EQ(RunAll(battle), std::vector<int>({4, 9}));
    EXPECT_EQ(battle.GetScore(), 11);
    EXPECT_TRUE(battle.GetEvent(4)->IsFinished());
    EXPECT_TRUE(battle.IsRefreshPending());
    EXPECT_EQ(std::count(m_host.events.begin(), m_host.events.end(), BattleEvent::kBattleEventRan), 2);
    EXPECT_TRUE(RunAll(battle).empty());
}

TEST_F(BattleEventTest, DynamicEventsAreArmedAgainEachRound) {
    AddEvents(R"(Events { Id: 1 Dynamic: true Results { ActionId: 40 ActionData: 1 } })");
    CBattleInfo& battle = Play();
    battle.SetCurrentRound(1);
    // Within a round a dynamic event also runs once, otherwise this list would grow up to the
    // limit in RunAll(). Beginning a round clears the finish, so the score goes 1 and then 2.
    EXPECT_EQ(RunAll(battle).size(), 1u);
    NextRound(battle);
    EXPECT_EQ(RunAll(battle).size(), 1u);
    EXPECT_EQ(battle.GetScore(), 2);
}

TEST_F(BattleEventTest, ConditionsOnFactionsAndAreas) {
    // A negative object id in a condition or result names a team instead of a single area or
    // legion. Areas 5 and 6 form team -7, both owned by faction 2.
    FindAreaArgs(m_args, 5)->set_teamid(-7);
    FindAreaArgs(m_args, 6)->set_teamid(-7);
    FindAreaArgs(m_args, 2)->set_symbol(6);
    m_args.mutable_factions(0)->set_tag(12);
    CBattleInfo& battle = Play();
    // The event is only a holder for the conditions made below. They are checked singly through
    // CheckCondition(), so the ones piling up from earlier cases have no influence.
    CBattleEventInfo* event = CBattleEventInfo::Create(battle, 1);
    CBattleEventRules rules(battle, m_eventHost);
    struct SCase {
        int objType;
        int objId;
        int field;
        int rule;
        int data;
        const char* text;
        bool holds;
    };
    // Missing things differ in how they answer: an unknown faction, area or field fails whatever
    // the data, while an area without a legion and an action not yet counted read 0 and can equal
    // 0. Symbols are compared bit by bit: area 2 has 6, the bits 2 and 4, so "equals 4" holds and
    // "differs from 4" does not.
    const SCase cases[] = {
        {1, 1, 101, 0, 1, "", true},      // the player
        {1, 2, 101, 0, 1, "", false},
        {1, 9, 110, 0, 1, "", false},     // no such faction
        {1, 1, 110, 0, 1, "", true},
        {1, 1, 105, 20, 4, "", true},     // tag bits
        {1, 1, 140, 0, 100, "", true},    // coin
        {1, 1, 160, 0, 0, "Never", true}, // an uncounted action reads 0
        {1, 1, 122, 0, 0, "x2", false},   // favour with a faction named by text that is no number
        {1, 1, 122, 0, 0, "", false},
        {1, 1, 999, 0, 0, "", false},     // unknown field
        {2, 4, 211, 0, 2, "", true},
        {2, 4, 221, 0, 2, "", true},      // the owner's group
        {2, 4, 210, 0, 0, "", true},      // no legion
        {2, 99, 211, 0, 0, "", false},    // no such area
        {2, 2, 250, 0, 4, "", true},      // one symbol bit equals
        {2, 2, 250, 1, 4, "", false},     // every bit must differ
        {2, -7, 211, 1, 2, "", false},    // the whole team is faction 2
        {2, -7, 200, 0, 0, "", true},
        {2, -8, 200, 0, 0, "", false},    // an empty team
        {0, 0, 30, 0, 1, "", true},       // difficulty
        {0, 0, 21, 0, 0, "", true},
        {5, 1, 0, 0, 0, "", false},       // unknown object type
    };
    for (const SCase& c : cases) {
        CBattleEventCondition* condition = event->NewCondition(c.objType, c.objId, c.field, c.rule, c.data);
        // NewCondition() takes numbers only, so the text has to be set before the check.
        condition->SetText(c.text);
        EXPECT_EQ(rules.CheckCondition(*condition), c.holds)
            << "type " << c.objType << " id " << c.objId << " field " << c.field << " text " << c.text;
    }
}

TEST_F(BattleEventTest, TeamOfAreasNeedsOnePassingArea) {
    FindAreaArgs(m_args, 3)->set_teamid(-2);
    FindAreaArgs(m_args, 4)->set_teamid(-2);
    CBattleInfo& battle = Play();
    CBattleEventInfo* event = CBattleEventInfo::Create(battle, 1);
    CBattleEventRules rules(battle, m_eventHost);
    // Area 3 belongs to 1 and area 4 to 2: "not 1" holds on area 4.
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(2, -2, 211, 1, 1)));
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(2, -2, 211, 0, 1)));
    EXPECT_FALSE(rules.CheckCondition(*event->NewCondition(2, -2, 211, 0, 3)));
}

TEST_F(BattleEventTest, LegionCountOfATeam) {
    AddLegion(m_args, 11, 1, 1)->set_teamid(-5);
    AddLegion(m_args, 12, 4, 2)->set_teamid(-5);
    CBattleInfo& battle = Play();
    CBattleEventInfo* event = CBattleEventInfo::Create(battle, 1);
    CBattleEventRules rules(battle, m_eventHost);
    // Field 300 counts legions and so also works with a single id: 1 when the legion exists, 0
    // when it does not. An unknown team counts 0 instead of failing.
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(3, -5, 300, 0, 2)));
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(3, -6, 300, 0, 0)));
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(3, 11, 300, 0, 1)));
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(3, 13, 300, 0, 0)));
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(2, 4, 230, 0, 12)));
    // Field 210 reads the faction of the legion standing in the area, not the area's owner;
    // without a legion it would read 0 even though faction 2 owns area 4.
    EXPECT_TRUE(rules.CheckCondition(*event->NewCondition(2, 4, 210, 0, 2)));
}

TEST_F(BattleEventTest, LegionValuesAndTeamsWhereEveryLegionMustPass) {
    // The troop rows give the legions a strength. Without one the maximum would be 0 and the
    // percentage below would divide by zero, hence the assertion.
    m_bundle.Load("Troop", R"([
        {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Strength": 1000},
        {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500}])");
    AddLegion(m_args, 11, 1, 1)->set_teamid(-5);
    AddLegion(m_args, 12, 4, 2)->set_teamid(-5);
    CBattleInfo& battle = Play();
    CBattleLegionInfo* a = battle.GetLegion(11);
    CBattleLegionInfo* b = battle.GetLegion(12);
    ASSERT_GT(a->GetMaxStrength(), 0);
    a->SetStrength(a->GetMaxStrength() / 2);
    b->SetStrength(b->GetMaxStrength());
    a->SetSymbol(6);
    b->SetSymbol(4);
    // Worked out from the real strengths rather than taken as 50, because halving an odd maximum
    // rounds down: 2 of 5 gives 40. The product is formed in 64 bits so that a large strength
    // times 100 cannot overflow.
    const int halfPercent = static_cast<int>(static_cast<int64_t>(a->GetStrength()) * 100 / a->GetMaxStrength());
    CBattleEventInfo* event = CBattleEventInfo::Create(battle, 1);
    CBattleEventRules rules(battle, m_eventHost);
    struct SCase {
        int objId;
        int field;
        int rule;
        int data;
        bool holds;
    };
    // Unlike a team of areas, a team of legions passes only if each member does: with 11 at about
    // half and 12 at 100, "at least 100" fails. A team without members has none that fails, so it
    // passes with any data. For symbols, 6 and 4 share bit 4, while bit 2 is missing on legion 12.
    const SCase cases[] = {
        {11, 310, 0, halfPercent, true},
        {12, 310, 0, 100, true},
        {-5, 310, 10, 100, false},        // one of the team is below
        {-5, 310, 10, halfPercent, true},
        {-6, 310, 0, 12345, true},        // an empty team passes
        {13, 310, 0, 0, true},            // no legion reads 0
        {13, 311, 0, 0, false},           // its morale is no value
        {-5, 350, 0, 4, true},            // both carry bit 4
        {-5, 350, 0, 2, false},
        {11, 350, 1, 8, true},
        {11, 399, 0, 0, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(rules.CheckCondition(*event->NewCondition(3, c.objId, c.field, c.rule, c.data)), c.holds)
            << "legion " << c.objId << " field " << c.field << " data " << c.data;
    }
    a->SetMorale(7, true);
    // The expected morale is read back from the legion, so the check does not depend on how
    // SetMorale() treats the 7.
    EXPECT_EQ(rules.CheckCondition(*event->NewCondition(3, 11, 311, 0, a->GetMorale())), true);
}

TEST_F(BattleEventTest, ResultsOnLegionsAndTheirTeams) {
    m_bundle.Load("Troop", R"([
        {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Strength": 1000},
        {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500}])");
    AddLegion(m_args, 11, 1, 1)->set_teamid(-5);
    AddLegion(m_args, 12, 4, 2)->set_teamid(-5);
    AddLegion(m_args, 13, 5, 2);
    AddEvents(R"(
        Events { Id: 1
          Results { Id: 1 ObjType: 3 ObjId: -5 ActionId: 350 ActionData: 12 }
          Results { Id: 2 ObjType: 3 ObjId: 11 ActionId: 351 ActionData: 4 }
          Results { Id: 3 ObjType: 3 ObjId: 11 ActionId: 320 ActionData: -50 }
          Results { Id: 4 ObjType: 3 ObjId: 12 ActionId: 321 ActionData: -30 }
          Results { Id: 5 ObjType: 3 ObjId: 11 ActionId: 330 ActionData: 2 }
          Results { Id: 6 ObjType: 3 ObjId: 12 ActionId: 330 ActionData: 5 }
          Results { Id: 7 ObjType: 3 ObjId: 13 ActionId: 311 ActionData: 4 }
          Results { Id: 8 ObjType: 3 ObjId: 99 ActionId: 350 ActionData: 1 } })");
    // Adds the legion effects to the recorder. They are kept in a list of their own, so that the
    // other calls do not mix with them.
    class CEffects : public CRecordingEventHost {
    public:
        std::vector<std::string> effects;
        void ShowLegionEffect(CBattleLegionInfo& legion, const std::string& effect) override {
            effects.push_back(std::to_string(legion.GetId()) + " " + effect);
        }
    } host;
    CBattleInfo& battle = Play();
    CBattleLegionInfo* a = battle.GetLegion(11);
    CBattleLegionInfo* b = battle.GetLegion(12);
    // The values before the run are kept because the actions are relative: -50 takes half of the
    // maximum strength from what the legion has, and -30 lowers the morale by 30.
    const int full = a->GetStrength();
    ASSERT_GT(full, 0);
    const int morale = b->GetMorale();
    CBattleEventRules rules(battle, host);
    rules.RunEvent(*battle.GetEvent(1));
    EXPECT_EQ(a->GetSymbol(), 8);
    EXPECT_EQ(b->GetSymbol(), 12);
    EXPECT_EQ(a->GetStrength(), full - a->GetMaxStrength() / 2);
    EXPECT_EQ(b->GetMorale(), morale - 30);
    EXPECT_EQ(host.effects, std::vector<std::string>({"12 skill_50130"}));
    // The move to a free area happens; area 5 holds legion 13, so 12 stays.
    EXPECT_EQ(a->GetAreaLink(), battle.GetArea(2));
    EXPECT_EQ(battle.GetArea(2)->GetLegion(), a);
    // The move has to change three places together: the legion's link, the new area and the area
    // it left. A stale entry here would leave legion 11 standing in two areas.
    EXPECT_EQ(battle.GetArea(1)->GetLegion(), nullptr);
    EXPECT_EQ(b->GetAreaLink(), battle.GetArea(4));
    EXPECT_EQ(battle.GetLegion(13)->GetAIStrategy(), 4);
}

TEST_F(BattleEventTest, ResultsSetTheLegionsAttitudeRangeAndItsGeneralsSpeech) {
    m_bundle.Load("Troop", R"([{"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "Strength": 1000}])");
    m_bundle.Load("General", R"([{"Id": 501, "Level": 1, "Abilities": [50, 50, 50]}])");
    // Only legion 11 gets a general; the speech meant for legion 12 finds nobody. That result must
    // do nothing and must not create a general, which the save at the end confirms.
    AddLegion(m_args, 11, 1, 1)->mutable_general()->set_id(501);
    AddLegion(m_args, 12, 4, 2);
    AddEvents(R"(
        Events { Id: 1
          Results { Id: 1 ObjType: 3 ObjId: 11 ActionId: 310 ActionData: 2 }
          Results { Id: 2 ObjType: 3 ObjId: 11 ActionId: 312 ActionData: 3 }
          Results { Id: 3 ObjType: 3 ObjId: 11 ActionId: 317 ActionText: "speak_hold_the_ford" }
          Results { Id: 4 ObjType: 3 ObjId: 12 ActionId: 317 ActionText: "nobody_to_say_it" } })");
    CBattleInfo& battle = Play();
    m_host.events.clear();
    CBattleEventRules rules(battle, m_eventHost);
    // The event is run directly, without FindNextEvent(), so this test does not depend on delays
    // or on the choice of events.
    rules.RunEvent(*battle.GetEvent(1));
    CBattleLegionInfo* led = battle.GetLegion(11);
    EXPECT_EQ(led->GetAIAttitude(), 2);
    EXPECT_EQ(led->GetWarningRange(), 3);
    ASSERT_NE(led->GetGeneralInfo(), nullptr);
    EXPECT_EQ(led->GetGeneralInfo()->GetSpeakerText(), "speak_hold_the_ford");
    EXPECT_EQ(std::count(m_host.events.begin(), m_host.events.end(), BattleEvent::kLegionAttitudeChanged), 1);
    EXPECT_EQ(std::count(m_host.events.begin(), m_host.events.end(), BattleEvent::kLegionWarningRangeChanged),
              1);
    // The speech is kept by a save.
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.legions_size(), 2);
    EXPECT_EQ(saved.legions(0).general().speakertext(), "speak_hold_the_ford");
    EXPECT_FALSE(saved.legions(1).has_general());
}

TEST_F(BattleEventTest, ResultsOnTheBattleAndItsEventsAndGoals) {
    m_args.add_goals()->set_id(3);
    AddEvents(R"(
        Events { Id: 1 Results { Id: 1 ActionId: 11 ActionData: 2 } Results { Id: 2 ActionId: 13 ActionData: 5 }
                 Results { Id: 3 ActionId: 20 ActionData: 77 ActionData1: -4 } Results { Id: 4 ActionId: 12 ActionData: 8 ActionData1: 9 }
                 Results { Id: 5 ActionId: 33 ActionData: 3 } Results { Id: 6 ActionId: 62 ActionData: 3 }
                 Results { Id: 7 ActionId: 61 ActionData: 6 } Results { Id: 8 ActionId: 1 } }
        Events { Id: 2 Results { Id: 9 ActionId: 40 ActionData: 5 } }
        Events { Id: 5 })");
    CBattleInfo& battle = Play();
    EXPECT_EQ(RunAll(battle), std::vector<int>({1}));
    EXPECT_TRUE(battle.GetEvent(2)->IsDisabled());
    EXPECT_TRUE(battle.GetEvent(5)->IsFinished());
    EXPECT_TRUE(battle.GetGoal(3)->IsDisabled());
    EXPECT_EQ(battle.GetWeather(), 3);
    EXPECT_EQ(battle.GetTime(), 6);
    EXPECT_EQ(battle.GetStatus(), 30);
    // Calls come in the order of the result ids. The negative speaker -4 turns into speaker 4 with
    // the side switched, and the choice carries the id of its event followed by the two data
    // values as its place.
    EXPECT_EQ(m_eventHost.calls, std::vector<std::string>({"talk 77 4 flip", "choice 1 8 9"}));

    // Action 10 enables again with at least the given delay; 14 re-arms.
    CBattleEventInfo* later = CBattleEventInfo::Create(battle, 7);
    later->NewResult(0, 0, 10, 2, 3);
    later->NewResult(0, 0, 14, 5, 0);
    // Event 7 runs first, since 2 is still disabled and 5 finished. Its results re-arm event 5,
    // which follows at once, and enable event 2 with a delay of 3, which keeps it waiting.
    EXPECT_EQ(RunAll(battle), std::vector<int>({7, 5}));
    EXPECT_FALSE(battle.GetEvent(2)->IsDisabled());
    EXPECT_EQ(battle.GetEvent(2)->GetDelay(), 3);
}

TEST_F(BattleEventTest, ReachingAGoalPaysItsRewardsOnce) {
    pb::BattleGoalArgs* goal = m_args.add_goals();
    goal->set_id(3);
    goal->set_rewardcoin(50);
    goal->set_rewardtech(20);
    AddEvents(R"(
        Events { Id: 1 Results { Id: 1 ActionId: 30 ActionData: 3 } }
        Events { Id: 2 Results { Id: 2 ActionId: 30 ActionData: 3 } }
        Events { Id: 4 Results { Id: 3 ActionId: 30 ActionData: 99 } })");
    CBattleInfo& battle = Play();
    m_host.events.clear();
    RunAll(battle);
    EXPECT_TRUE(battle.GetGoal(3)->IsFinished());
    EXPECT_EQ(battle.GetPlayerFaction()->GetCoin(), 150);
    EXPECT_EQ(battle.GetPlayerFaction()->GetTech(), 20);
    EXPECT_EQ(std::count(m_host.events.begin(), m_host.events.end(), BattleEvent::kGoalRewarded), 1);
}

TEST_F(BattleEventTest, ResultsOnFactionsAndAreas) {
    FindAreaArgs(m_args, 5)->set_teamid(-3);
    FindAreaArgs(m_args, 6)->set_teamid(-3);
    AddEvents(R"(
        Events { Id: 1
          Results { Id: 1 ObjType: 1 ObjId: 2 ActionId: 107 ActionData: 255128000 }
          Results { Id: 2 ObjType: 1 ObjId: 2 ActionId: 105 ActionData: 5 }
          Results { Id: 3 ObjType: 1 ObjId: 2 ActionId: 121 ActionData: 30 }
          Results { Id: 4 ObjType: 1 ObjId: 2 ActionId: 110 ActionData: 1 }
          Results { Id: 5 ObjType: 1 ObjId: 8 ActionId: 121 ActionData: 30 }
          Results { Id: 6 ObjType: 2 ObjId: 1 ActionId: 240 ActionData: 1 }
          Results { Id: 7 ObjType: 2 ObjId: 1 ActionId: 250 ActionData: 6 }
          Results { Id: 8 ObjType: 2 ObjId: 1 ActionId: 251 ActionData: 2 }
          Results { Id: 9 ObjType: 2 ObjId: -3 ActionId: 210 ActionData: 4 }
          Results { Id: 10 ObjType: 2 ObjId: 2 ActionId: 210 ActionData: 0 }
          Results { Id: 11 ObjType: 2 ObjId: 3 ActionId: 241 ActionData: 2 } })");
    CBattleInfo& battle = Play();
    m_host.events.clear();
    RunAll(battle);
    const CBattleFactionInfo* faction = battle.GetFaction(2);
    // The colour is given as three groups of three decimal digits, 255, 128 and 000. They become
    // the bytes FF, 80 and 00 from the lowest up, with FF on top, which makes 0xFF0080FF.
    EXPECT_EQ(static_cast<uint32_t>(faction->GetColor()), 0xFF0080FFu);
    EXPECT_EQ(faction->GetTag(), 5);
    // The result for faction 8, which does not exist, also carried 30 coins; they must not end up
    // with faction 2.
    EXPECT_EQ(faction->GetCoin(), 30);
    EXPECT_EQ(faction->GetGroupId(), 1);
    EXPECT_EQ(std::count(m_host.events.begin(), m_host.events.end(), BattleEvent::kFactionGroupChanged), 1);
    EXPECT_TRUE(battle.GetArea(1)->IsKey());
    // Action 250 sets the bits of 6, then 251 clears bit 2, so 4 is left. The order of the two
    // results matters.
    EXPECT_EQ(battle.GetArea(1)->GetSymbol(), 4);
    EXPECT_EQ(battle.GetArea(5)->GetStatus(), 4);
    EXPECT_EQ(battle.GetArea(6)->GetStatus(), 4);
    EXPECT_EQ(battle.GetArea(3)->GetEmbattlePrivilege(), 2);
    // The team's change is shown with the sound on its first area only; an
    // unchanged status shows nothing.
    EXPECT_EQ(m_eventHost.calls, std::vector<std::string>({"status 5 from 0 sound", "status 6 from 0"}));
}

TEST_F(BattleEventTest, AidFallsBackToATeamLegionOnlyWhenThereIsOne) {
    AddEvents(R"(
        Events { Id: 1 Results { ObjType: 2 ObjId: 1 ActionId: 220 ActionData: 40 ActionData1: -9 } })");
    // The data value, 40, is the aid legion asked for first, and the second value, -9, names the
    // team to fall back on. The recorder refuses 40, but the record holds no aid legion of that
    // team yet.
    CBattleInfo& battle = Play();
    RunAll(battle);
    EXPECT_EQ(m_eventHost.aidAsked, std::vector<int>({40})) << "no aid legion of team -9: nothing more";

    pb::BattleArgs withAid = m_args;
    pb::BattleLegionArgs* aid = withAid.add_aidlegions();
    // With this legion in the record the refusal of 40 leads to a second request, for 41. The
    // battle has to be built again, because the running one does not see changes of the record.
    aid->set_id(41);
    aid->set_teamid(-9);
    aid->add_troops()->set_id(11101);
    m_args = withAid;
    m_eventHost.aidAsked.clear();
    CBattleInfo& again = Play();
    RunAll(again);
    EXPECT_EQ(m_eventHost.aidAsked, std::vector<int>({40, 41}));
}

}  // namespace
