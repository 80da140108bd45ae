// The buff engine: comparison codes, negated keys, instance merging and
// countdowns, corrections, rolls, shuffles, cyclic tables, save and reload.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "buff/BuffRules.h"
#include "buff/IBuffGeneral.h"
#include "buff/SBuffChain.h"
#include "data/CDataSystem.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Six areas (1 2 3 over 4 5 6); factions 1 (player, group 1) owning 1 and 2,
// 2 (group 2) owning 3; faction 1's turn in round 3.
class BuffEngineTest : public BattleModelTest {
protected:
    // SetUp fills this description and a test may still add buffs to it. BuildPlaying then hands
    // it to Build, so placements belong before that call.
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true);
        AddFaction(m_args, 2, 2);
        FindAreaArgs(m_args, 1)->set_factionid(1);
        FindAreaArgs(m_args, 2)->set_factionid(1);
        FindAreaArgs(m_args, 3)->set_factionid(2);
    }
    // The turn and round are set after Build because they act on the battle it leaves in m_battle.
    // Faction 1 being on turn matters later: an instance placed with source 0 is recorded as
    // placed by faction 1.
    CBattleInfo& BuildPlaying() {
        Build(m_args);
        m_battle->SetCurrentFaction(m_battle->GetFaction(1));
        m_battle->SetCurrentRound(3);
        return *m_battle;
    }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    // The area's instance operations, which its buff interface hides.
    static CBattleBuffableInfo& Held(CBattleAreaInfo& area) { return area; }
    // The id must be in the table the test loaded, since the pointer is dereferenced after the
    // check. An ASSERT macro would not compile here, as it returns without a value.
    const SBuffSetting& Setting(int id) {
        const SBuffSetting* setting = m_bundle.data.GetBuffDefinitions().Find(id);
        EXPECT_NE(setting, nullptr) << id;
        return *setting;
    }
    // The ids come in the holder's own order, so a comparison with a list checks order and repeats
    // as well as presence.
    static std::vector<int> Ids(CBattleBuffableInfo& holder) {
        std::vector<int> ids;
        for (const auto& buff : holder.GetBuffs()) ids.push_back(buff->Id);
        return ids;
    }
};

// A general of fixed abilities.
class CFixedGeneral : public IBuffGeneral {
public:
    std::vector<int> abilities;
    // An index outside the list counts as ability 0, so a general given only {100} contributes
    // nothing for index 1.
    int GetBuffAbility(int index) const override {
        return index >= 0 && index < static_cast<int>(abilities.size()) ? abilities[index] : 0;
    }
};

// A bare buffable object: a general, and targets of its own choosing.
class CFakeBuffable : public IBuffableObject {
public:
    CBattleInfo& battle;
    const IBuffGeneral* general = nullptr;
    TObjects targets;
    int executed = 0;

    explicit CFakeBuffable(CBattleInfo& b) : battle(b) {}
    CBattleInfo& GetBattle() const override { return battle; }
    void Refresh() override {}
    void ResetBuffState() override { ClearBuffState(); }
    // The setting and the other object are ignored: the test decides who is reached, and an empty
    // list stands for a ranged buff that finds nobody.
    void CollectBuffTargets(const SBuffSetting&, IBuffableObject*, TObjects& out) override { out = targets; }
    int GetId() const override { return 900; }
    int GetObjType() const override { return kObjArea; }
    int GetFactionId() const override { return 1; }
    CBattleAreaInfo* GetArea() override { return nullptr; }
    const IBuffGeneral* GetGeneral() const override { return general; }
    bool ExecuteBuffResult(const SBuffResult& result, IBuffableObject* other) override {
        ++executed;
        return IBuffableObject::ExecuteBuffResult(result, other);
    }
};

// The operand comes from the rule and the actual value from the game, so 10 means actual >=
// operand: with operand 5, 5 passes and 4 fails. 11 is the strict form, and -10 and -11 turn the
// direction round. 20 and 21 look at bits: 6 and 2 share one, 6 and 1 share none.
TEST(BuffRulesTest, ComparisonCodesAndTheInvalidOnes) {
    struct SCase {
        int code;
        int operand;
        int actual;
        bool expected;
    };
    const SCase cases[] = {
        {0, 5, 5, true},   {0, 5, 6, false},   {1, 5, 6, true},    {1, 5, 5, false},
        {10, 5, 5, true},  {10, 5, 4, false},  {11, 5, 5, false},  {11, 5, 6, true},
        {-10, 5, 5, true}, {-10, 5, 6, false}, {-11, 5, 5, false}, {-11, 5, 4, true},
        {20, 6, 2, true},  {20, 6, 1, false},  {21, 6, 1, true},   {21, 6, 2, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CompareBuffValue(c.code, c.operand, c.actual), c.expected) << c.code << " " << c.operand;
    }
    // Equal values are used because a code that fell back to equality or to a non-strict
    // comparison would return true for them. The pair (1, 1) would also show a fallback to the
    // shared-bit test.
    for (int code : {2, 5, 9, 12, 15, 19, 22, 30, -1, -12}) {
        EXPECT_FALSE(CompareBuffValue(code, 0, 0)) << code;
        EXPECT_FALSE(CompareBuffValue(code, 1, 1)) << code;
    }
}

// The operands are alternatives, which is easy to misread for a "not equal" rule: {5, 6} accepts 5
// because it differs from 6, and only a list in which no operand differs, such as {5, 5}, rejects
// it.
TEST(BuffRulesTest, TestPassesWhenAnyOperandPasses) {
    SBuffCondition condition;
    condition.Rule = kBuffRuleNe;
    condition.Data = {5, 6};
    EXPECT_TRUE(TestBuffCondition(condition, 5));  // 6 differs
    condition.Data = {5, 5};
    EXPECT_FALSE(TestBuffCondition(condition, 5));
    condition.Rule = kBuffRuleNb;
    condition.Data = {1, 2};
    EXPECT_TRUE(TestBuffCondition(condition, 1));
    condition.Rule = kBuffRuleEq;
    // With an empty Data list the test falls back to FirstData as its single operand, so 0 matches
    // and 3 does not.
    condition.Data.clear();
    condition.FirstData = 0;
    EXPECT_TRUE(TestBuffCondition(condition, 0));
    EXPECT_FALSE(TestBuffCondition(condition, 3));
}

TEST_F(BuffEngineTest, NegatedKeysNegateEverySecondValueOfPairs) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001"><results>
        <global func="Bases.BuffResist-" args="10002,30"/>
        <global func="Bases.CodeBoost-" args="7,40"/>
        <global func="Bases.TempData-" args="5"/>
      </results></buff>
      <buff id="10002"/></buffs>)");
    BuildPlaying();
    EXPECT_TRUE(Area(1).ApplyBuff(Setting(10001), nullptr));
    // The minus belongs to the value of the pair and not to its id. The entry stays under 10002
    // with -30, and at() would throw if the sign had moved the key to -10002. A single argument,
    // as for TempData, is itself the value.
    EXPECT_EQ(Area(1).GetBuffResists().at(10002), -30);
    EXPECT_EQ(Area(1).GetCodeBoosts().at(7), -40);
    EXPECT_EQ(Area(1).GetTempData(), -5);
}

TEST_F(BuffEngineTest, MergeRulesByGroupAndQuality) {
    // The four share group 500, so each merge below has to decide between the newcomer and the
    // instance already there. The qualities 5, 3, 5 and 1 lead in turn to a refusal, a replacement
    // on a tie and a forced replacement.
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" group="500" quality="5" round="3"/>
      <buff id="10002" group="500" quality="3" round="3"/>
      <buff id="10003" group="500" quality="5" round="3"/>
      <buff id="10004" group="500" quality="1" round="3"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    ASSERT_NE(Held(area).InsertBuff(10001, 0), nullptr);
    // A lower quality appended meets a better instance: nothing is added.
    EXPECT_EQ(area.MergeBuff(10002, 0, false)->Id, 10001);
    EXPECT_EQ(Ids(area), std::vector<int>{10001});
    // Equal quality replaces.
    EXPECT_EQ(area.MergeBuff(10003, 0, false)->Id, 10003);
    EXPECT_EQ(Ids(area), std::vector<int>{10003});
    // ReplaceBuff replaces whatever the quality.
    EXPECT_EQ(area.MergeBuff(10004, 0, true)->Id, 10004);
    EXPECT_EQ(Ids(area), std::vector<int>{10004});
    // An id that the table does not define yields null, even when replacement is asked for.
    EXPECT_EQ(area.MergeBuff(19999, 0, true), nullptr);
}

TEST_F(BuffEngineTest, MergingAPresentIdRefreshesItsCounters) {
    // A merge keeps the larger of the held and the table value, separately for rounds and uses.
    // The table says 2 rounds and 3 uses, and the two halves of the test put the held counters on
    // opposite sides of those numbers.
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" round="2" count="3"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    SBattleBuff* buff = Held(area).InsertBuff(10001, 2);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->Source, 2);
    // Rounds are above the table and uses below it: 5 against 2 stays 5, while 1 against 3 rises
    // to 3.
    buff->Round = 5;
    buff->Count = 1;
    EXPECT_EQ(area.MergeBuff(10001, 0, false), buff);
    EXPECT_EQ(buff->Round, 5);
    EXPECT_EQ(buff->Count, 3);
    EXPECT_EQ(buff->Source, 1);  // the faction whose turn it is
    // Now the other way round: 1 round rises to 2, and 7 uses stay 7. The list still holds one
    // instance, because merging a present id updates it in place.
    buff->Round = 1;
    buff->Count = 7;
    area.MergeBuff(10001, 2, false);
    EXPECT_EQ(buff->Round, 2);
    EXPECT_EQ(buff->Count, 7);
    EXPECT_EQ(area.GetBuffs().size(), 1u);
}

TEST_F(BuffEngineTest, RoundCountdown) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" round="1"/><buff id="10002" round="2"/>
      <buff id="10003"/><buff id="10004" count="3"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    for (int id : {10001, 10002, 10003, 10004}) Held(area).InsertBuff(id, 0);

    // Countdowns in the battle's first round change nothing. The counters stay as well as the
    // instances, for 10002 still needs two countdowns afterwards to leave.
    m_battle->SetCurrentRound(1);
    area.CountDownRounds(1);
    EXPECT_EQ(Ids(area), (std::vector<int>{10001, 10002, 10003, 10004}));

    m_battle->SetCurrentRound(2);
    area.CountDownRounds(2);  // placed by faction 1: faction 2's countdown leaves them
    EXPECT_EQ(area.GetBuffs().size(), 4u);
    // 10001 goes from 1 to 0 and leaves, and 10002 goes from 2 to 1. 10003 has neither rounds nor
    // uses, so it lasts only until the first countdown that applies to it.
    area.CountDownRounds(1);
    EXPECT_EQ(Ids(area), (std::vector<int>{10002, 10004}));
    EXPECT_EQ(area.GetBuffs()[0]->Round, 1);
    area.CountDownRounds(1);
    EXPECT_EQ(Ids(area), std::vector<int>{10004});  // counted, not timed: never by rounds
}

TEST_F(BuffEngineTest, AnInstanceOfNoSourceCountsDownOnEveryFactionsTurn) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" round="2"/><buff id="10002" round="2"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    // InsertBuff called with 0 records the faction on turn, so a source of 0 can only be had by
    // writing it over the new instance.
    Held(area).InsertBuff(10001, 0)->Source = 0;  // as a record without a source loads
    Held(area).InsertBuff(10002, 0)->Source = 1;
    m_battle->SetCurrentRound(2);
    area.CountDownRounds(2);
    ASSERT_EQ(Ids(area), (std::vector<int>{10001, 10002}));
    EXPECT_EQ(area.GetBuffs()[0]->Round, 1);
    EXPECT_EQ(area.GetBuffs()[1]->Round, 2) << "faction 2's turn leaves faction 1's instance";
    // This second countdown, under yet another faction id, takes the instance without a source
    // from 1 to 0. The one from faction 1 has still not been touched.
    area.CountDownRounds(3);
    EXPECT_EQ(Ids(area), std::vector<int>{10002});
}

TEST_F(BuffEngineTest, UseCountdownRemovesEveryInstanceOnceOneIsSpent) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" count="2"><results>
      <global func="Bases.TempData+" args="1"/></results></buff></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    Held(area).InsertBuff(10001, 0);
    // InsertBuff adds a second instance of the same id, where MergeBuff would have refreshed the
    // first. With 2 and 5 uses, the first is spent while the second still has some left, and both
    // leave together.
    Held(area).InsertBuff(10001, 0)->Count = 5;
    Held(area).CountDownBuff(10001);
    EXPECT_EQ(area.GetBuffs().size(), 2u);
    Held(area).CountDownBuff(10001);  // the first had 1 use left
    EXPECT_TRUE(area.GetBuffs().empty());
}

TEST_F(BuffEngineTest, TemporaryMinimumsApplyToNewInstancesOnly) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001"><results><global func="Bases.TempBuffRound=" args="4"/>
        <global func="Bases.TempBuffCount=" args="2"/></results></buff>
      <buff id="10002" round="1"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    SBattleBuff* old = Held(area).InsertBuff(10002, 0);
    // Applying 10001 sets the holder's minimums to 4 rounds and 2 uses. They act when an instance
    // is created, so the one already held is not raised.
    area.ApplyBuff(Setting(10001), nullptr);
    // The merge finds 10002 present and compares it with the table's 1 round, not with the minimum
    // of 4, so it stays at 1.
    EXPECT_EQ(area.MergeBuff(10002, 0, false), old);
    EXPECT_EQ(old->Round, 1);
    // The new instance starts from the table's 1 round and no uses, and is raised to 4 and 2.
    SBattleBuff* fresh = Held(area).InsertBuff(10002, 0);
    EXPECT_EQ(fresh->Round, 4);
    EXPECT_EQ(fresh->Count, 2);
}

// A correction list is read in threes: whose general (0 own, 1 the other's), which ability, and
// what percentage of it to add to a base of 100. The abilities differ by owner and by index, so
// mixing up the first two numbers would change the results. The total is held between 25 and 250.
TEST_F(BuffEngineTest, CorrectionPercents) {
    BuildPlaying();
    CFixedGeneral mine;
    mine.abilities = {100, 50};
    CFixedGeneral theirs;
    theirs.abilities = {0, 200};
    CFakeBuffable self(*m_battle);
    CFakeBuffable other(*m_battle);
    self.general = &mine;
    other.general = &theirs;
    struct SCase {
        std::vector<int> list;
        int expected;
    };
    const SCase cases[] = {
        {{}, 100},
        {{0, 0, 50, 1}, 100},         // not triples
        {{0, 0, 50}, 150},            // own ability 100 x 50%
        {{1, 1, 10, 0, 1, 20}, 130},  // theirs 200 x 10% + mine 50 x 20%
        {{0, 0, 200}, 250},           // 300 clamps
        {{0, 0, -90}, 25},            // 10 clamps
    };
    for (const SCase& c : cases) EXPECT_EQ(ComputeBuffCorrection(c.list, self, &other), c.expected);
    // Without another object the triple that refers to it adds nothing and the base of 100
    // remains.
    EXPECT_EQ(ComputeBuffCorrection({1, 1, 10}, self, nullptr), 100);
}

TEST_F(BuffEngineTest, BoostsRaiseTheFirstValueAndCorrectionsTheList) {
    BuildPlaying();
    CFixedGeneral mine;
    mine.abilities = {100};
    CFakeBuffable self(*m_battle);
    self.general = &mine;
    SBuffResult result;
    result.Args = {10, 20};
    result.FirstArg = 10;
    // Boost names the code whose percentage raises this result. The CodeBoost call below files 50
    // under code 3, so a first value of 10 becomes 15.
    result.Boost = 3;
    self.ExecuteBuffResult(
        [] {
            SBuffResult r;
            r.Func = "Bases.CodeBoost=";
            r.Args = {3, 50};
            return r;
        }(),
        nullptr);
    SBuffResult boosted = self.BoostResult(result, nullptr);
    EXPECT_EQ(boosted.FirstArg, 15);
    EXPECT_EQ(boosted.Args, (std::vector<int>{10, 20}));
    // The two steps reach different places. The correction of 150 percent applies to the boosted
    // first value, 15, and also to the list, whose 10 and 20 were never boosted and so become 15
    // and 30.
    result.Corrections = {0, 0, 50};
    boosted = self.BoostResult(result, nullptr);
    EXPECT_EQ(boosted.FirstArg, 22);  // 15 x 150 / 100, truncated
    EXPECT_EQ(boosted.Args, (std::vector<int>{15, 30}));
}

// The own ability of 100 at 50 percent gives a factor of 150. The condition's 14 becomes 21, which
// 20 is below, and the added 10 becomes 15, so TempData ends at 20 + 15 = 35. The TempVar entry
// has no corrections and adds a plain 10; its arguments put the value before the key 7.
TEST_F(BuffEngineTest, CorrectedEntriesRunAsCorrectedCopiesAndTheOthersAsRead) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001"><results><global func="Bases.TempData=" args="20"/></results></buff>
      <buff id="10002"><conditions>
        <global field="Bases.TempData" rule="lt" data="14" corrections="0,0,50"/>
      </conditions><results>
        <global func="Bases.TempData+" args="10" corrections="0,0,50"/>
        <global func="Bases.TempVar+" args="10,7"/>
      </results></buff></buffs>)");
    BuildPlaying();
    CFixedGeneral mine;
    mine.abilities = {100};
    CFakeBuffable self(*m_battle);
    self.general = &mine;
    EXPECT_TRUE(self.ApplyBuff(Setting(10001), nullptr));
    EXPECT_EQ(self.GetTempData(), 20);
    EXPECT_TRUE(self.ApplyBuff(Setting(10002), nullptr)) << "20 < 14 x 1.5, though not below 14";
    EXPECT_EQ(self.GetTempData(), 35);
    EXPECT_EQ(self.GetTempVars().at(7), 10);
    // The definitions keep the values as read.
    EXPECT_EQ(Setting(10002).Results[0]->Args, std::vector<int>{10});
    EXPECT_EQ(Setting(10002).Conditions[0]->Data, std::vector<int>{14});
    self.general = nullptr;
    EXPECT_FALSE(self.ApplyBuff(Setting(10002), nullptr)) << "35 is not below 14";
}

TEST_F(BuffEngineTest, RollWithFullResistanceMakesNoDraw) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001"/><buff id="10002"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    SBuffResult set;
    // Resistance 100 takes the whole chance of 50 away from 10001, so the roll passes on to the
    // next entry.
    set.Func = "Bases.BuffResist=";
    set.Args = {10001, 100};
    area.ExecuteBuffResult(set, nullptr);
    SBuffResult roll;
    roll.Args = {10001, 50, 10002};
    // An unchanged seed proves that no number was drawn. Neither an impossible entry nor a certain
    // one costs a draw; the lone 50 percent entry further down does. This count matters because
    // later rolls continue from the same seed.
    const uint32_t before = m_battle->GetRandom().seed;
    EXPECT_EQ(area.RollBuff(roll), &Setting(10002));  // 10002 has chance 100
    EXPECT_EQ(m_battle->GetRandom().seed, before);
    roll.Args = {10002, 50};
    area.RollBuff(roll);
    EXPECT_NE(m_battle->GetRandom().seed, before);
}

TEST_F(BuffEngineTest, ShuffleDrawsOncePerTarget) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" range="1" patch="2"><results>
      <global func="Bases.TempData+" args="1"/></results></buff></buffs>)");
    BuildPlaying();
    CFakeBuffable source(*m_battle);
    // This vector owns the objects, while the source refers to them by plain pointer, so it has to
    // stay alive through both calls to ApplyBuff.
    std::vector<std::unique_ptr<CFakeBuffable>> targets;
    for (int i = 0; i < 5; ++i) {
        targets.push_back(std::make_unique<CFakeBuffable>(*m_battle));
        source.targets.push_back(targets.back().get());
    }
    // The copy is taken before the buff runs and advanced by five draws of its own. The battle
    // must end on the same seed, which fixes the number of draws at one for each target.
    CRandom expected = m_battle->GetRandom();
    std::vector<int> keys;
    for (int i = 0; i < 5; ++i) keys.push_back(expected.Next(1000));
    IBuffableObject::TObjects affected;
    EXPECT_TRUE(source.ApplyBuff(Setting(10001), nullptr, &affected));
    EXPECT_EQ(m_battle->GetRandom().seed, expected.seed);
    ASSERT_EQ(affected.size(), 5u);
    // Equal neighbours are allowed, since two draws below 1000 may give the same key.
    for (std::size_t i = 1; i < affected.size(); ++i) {
        EXPECT_LE(affected[i - 1]->GetSortKey(), affected[i]->GetSortKey());
    }
    for (const auto& target : targets) EXPECT_EQ(target->GetTempData(), 1);
    // A single target is not shuffled: no draw.
    source.targets.resize(1);
    const uint32_t before = m_battle->GetRandom().seed;
    source.ApplyBuff(Setting(10001), nullptr);
    EXPECT_EQ(m_battle->GetRandom().seed, before);
}

TEST_F(BuffEngineTest, RangedBuffWithoutTargetsAndBuffWithoutResults) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" range="1" count="2"><results><global func="Bases.TempData+" args="1"/></results></buff>
      <buff id="10002" count="2" pass="10003"/>
      <buff id="10003"><results><global func="Bases.TempData+" args="7"/></results></buff></buffs>)");
    BuildPlaying();
    CFakeBuffable source(*m_battle);
    // The source's target list is empty, so there is nobody to run the result on and the buff
    // counts as not applied.
    EXPECT_FALSE(source.ApplyBuff(Setting(10001), nullptr));
    CBattleAreaInfo& area = Area(1);
    Held(area).InsertBuff(10002, 0);
    // False tells that the buff had no results of its own, not that nothing happened: its pass
    // buff still runs and adds 7. A caller must not take false as "state unchanged".
    EXPECT_FALSE(area.ApplyBuff(Setting(10002), nullptr));
    EXPECT_EQ(area.GetTempData(), 7);              // the pass buff ran
    EXPECT_EQ(area.GetBuffs().front()->Count, 2);  // no use counted down
}

// TempData starts at 0, so the test for 9 fails and 10002 runs in place of the buff's own results.
// The value 2 tells which one ran, and the true result comes from the fail buff.
TEST_F(BuffEngineTest, FailBuffRunsWhenConditionsFail) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" fail="10002"><conditions><global field="Bases.TempData" rule="eq" data="9"/></conditions>
        <results><global func="Bases.TempData=" args="1"/></results></buff>
      <buff id="10002"><results><global func="Bases.TempData=" args="2"/></results></buff></buffs>)");
    BuildPlaying();
    EXPECT_TRUE(Area(1).ApplyBuff(Setting(10001), nullptr));
    EXPECT_EQ(Area(1).GetTempData(), 2);
}

TEST_F(BuffEngineTest, CyclicTablesEnd) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" subs="10002" moment="1"/><buff id="10002" subs="10001,10003" moment="1"/>
      <buff id="10003" subs="10003"/>
      <buff id="10011" pass="10012"><results><global func="Bases.TempData+" args="1"/></results></buff>
      <buff id="10012" pass="10011"><results><global func="Bases.TempData+" args="10"/></results></buff>
      <buff id="10021" fail="10022"><conditions><global field="ObjType" data="99"/></conditions></buff>
      <buff id="10022" fail="10021"><conditions><global field="ObjType" data="99"/></conditions></buff>
      <buff id="10031"><results><global func="ApplyBuff=" args="10031"/></results></buff></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    Held(area).InsertBuff(10001, 0);
    IBuffableObject::TSettings active;
    EXPECT_EQ(area.GetActiveBuffs(active), 3);  // 10001, its sub 10002, and 10003 once
    // 10011 adds 1 and passes to 10012, which adds 10 and passes back. The chain stops at the buff
    // already run, so the sum is 11 and not 22 or more.
    EXPECT_TRUE(area.ApplyBuff(Setting(10011), nullptr));
    EXPECT_EQ(area.GetTempData(), 11);
    // The two fail buffs point at each other and neither condition can hold for an area. Both
    // applying and merely checking must come back with false instead of going round.
    EXPECT_FALSE(area.ApplyBuff(Setting(10021), nullptr));
    EXPECT_FALSE(area.CheckBuffConditions(Setting(10021), nullptr, true));
    area.ApplyBuff(Setting(10031), nullptr);  // ends at the nesting limit
}

// Two buffs are held and each brings one sub. 10001 is denied and takes 10002 with it, although
// nothing denies that sub by itself. 10003 stays with its sub 10004, and the comparison also fixes
// their order.
TEST_F(BuffEngineTest, DeniedBuffsLeaveWithTheirSubs) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" denym="0" subs="10002"/><buff id="10002"/>
      <buff id="10003" subs="10004" index="-1"/><buff id="10004" denym="0"/></buffs>)");
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    Held(area).InsertBuff(10001, 0);
    Held(area).InsertBuff(10003, 0);
    IBuffableObject::TSettings active;
    area.GetActiveBuffs(active);
    std::vector<int> ids;
    for (const SBuffSetting* setting : active) ids.push_back(setting->Id);
    EXPECT_EQ(ids, (std::vector<int>{10003, 10004}));
}

TEST_F(BuffEngineTest, EventMomentHoldsItsReasonForTheCallOnly) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" moment="512">
      <conditions><global field="TriggerProc" data="33"/></conditions>
      <results><global func="Bases.TempData+" args="1"/></results></buff></buffs>)");
    // Index 0 in the message is area 1. The instance comes in through the build here, not through
    // InsertBuff.
    m_args.mutable_areas(0)->add_buffs()->set_id(10001);
    BuildPlaying();
    CBattleAreaInfo& area = Area(1);
    EXPECT_EQ(area.TriggerEvent(30, nullptr), 0);
    // The return value counts the buffs that applied: reason 30 fails the TriggerProc condition
    // and gives 0, and 33 gives 1. The reason is back at 0 afterwards, so a later trigger of
    // another kind cannot match on a leftover.
    EXPECT_EQ(area.TriggerEvent(33, nullptr), 1);
    EXPECT_EQ(area.GetTriggerReason(), 0);
    EXPECT_EQ(area.TriggerBuffs(IBuffableObject::kMomentRecompute, nullptr), 0);
}

// Rolls, recomputation and instances continue alike after a save and reload.
TEST_F(BuffEngineTest, ReloadedBattleContinuesTheSameWay) {
    m_bundle.LoadBuffs(R"(<buffs>
      <buff id="10001" moment="1" count="3"><conditions><global field="Random100" rule="lte" data="60"/></conditions>
        <results><area func="Props.ExtraCoinIncome+" args="5"/>
          <global func="AppendBuffT=" args="10002,50"/></results></buff>
      <buff id="10002" round="2"/>
      <buff id="10003" moment="1024" round="9"><results><area func="Props.ExtraFoodIncome+" args="2"/></results></buff>
      </buffs>)");
    for (int area = 0; area < 3; ++area) {
        m_args.mutable_areas(area)->add_buffs()->set_id(10001);
        m_args.mutable_areas(area)->mutable_buffs(0)->set_count(3);
        pb::BattleBuffArgs* late = m_args.mutable_areas(area)->add_buffs();
        late->set_id(10003);
        late->set_round(9);
    }
    m_args.mutable_factions(0)->add_buffs()->set_id(10002);
    // The trace ends with the seed, so two battles that show the same incomes and instances but
    // drew a different number of times still compare as unequal.
    const auto run = [&] {
        m_battle->RefreshBuffs(false);
        std::string trace;
        for (int id = 1; id <= 6; ++id) {
            trace += std::to_string(Area(id).GetProps().ExtraCoinIncome) + "/" +
                     std::to_string(Area(id).GetProps().ExtraFoodIncome) + ":";
            for (const auto& buff : Area(id).GetBuffs()) trace += std::to_string(buff->Id) + ",";
            trace += " ";
        }
        return trace + std::to_string(m_battle->GetRandom().seed);
    };
    BuildPlaying();
    EXPECT_EQ(m_battle->GetFaction(1)->GetBuffs().size(), 1u);
    // One refresh before saving makes the save that of a battle already under way, with numbers
    // drawn and buffs possibly appended.
    run();
    const pb::BattleArgs saved = Save();
    EXPECT_EQ(saved.factions(0).buffs_size(), 1);
    const std::string first = run() + run();

    // Build puts the reloaded battle in m_battle, which run reads at each call, so the same lambda
    // now traces the new one. Turn and round are set as BuildPlaying set them for the first.
    Build(saved);
    m_battle->SetCurrentFaction(m_battle->GetFaction(1));
    m_battle->SetCurrentRound(3);
    EXPECT_EQ(run() + run(), first);
    // Guards against two traces that agree because nothing happened: "/2:" appears only where the
    // late food bonus of 2 reached an area.
    EXPECT_NE(first.find("/2:"), std::string::npos);
}

// Each refresh adds itself, the objects it reset and its time to the
// battle's tally: a whole refresh every object, a dirty one only its own.
TEST_F(BuffEngineTest, RefreshesTallyTheObjectsTheyReset) {
    BuildPlaying();
    // This is a reference, so the reads below see the live tallies. The starting values are kept
    // because the build may already have counted refreshes.
    const SBuffChain& chain = m_battle->GetBuffChain();
    const int64_t refreshesBefore = chain.Refreshes;
    const int64_t objectsBefore = chain.RefreshedObjects;
    const int whole = m_battle->RefreshBuffs(false);
    EXPECT_GT(whole, 1);
    EXPECT_EQ(chain.Refreshes, refreshesBefore + 1);
    EXPECT_EQ(chain.RefreshedObjects, objectsBefore + whole);
    // With one object marked, the next refresh resets just that one, although the call is the same
    // as the whole refresh above.
    m_battle->AddDirtyObject(&Area(1));
    EXPECT_EQ(m_battle->RefreshBuffs(false), 1);
    EXPECT_EQ(chain.Refreshes, refreshesBefore + 2);
    EXPECT_EQ(chain.RefreshedObjects, objectsBefore + whole + 1);
    // The time has only a lower bound, as a short refresh may measure as zero.
    EXPECT_GE(chain.RefreshSeconds, 0.0);
}

}  // namespace
