// The common and the area buff vocabularies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// Area 1 belongs to faction 1, and the buff table holds 10001 without a type and 10002 of type 7.
// SetUp prepares arguments alone; the battle is built in Playing, so a test can still replace the
// table first.
class BuffVocabularyTest : public BattleModelTest {
protected:
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        m_args = FieldBattle(7, SField{});
        AddFaction(m_args, 1, 1, true);
        FindAreaArgs(m_args, 1)->set_factionid(1);
        m_bundle.LoadBuffs(R"(<buffs><buff id="10001"/><buff id="10002" type="7"/></buffs>)");
    }
    CBattleAreaInfo& Playing() {
        Build(m_args);
        m_battle->SetCurrentFaction(m_battle->GetFaction(1));
        return *m_battle->GetArea(1);
    }
    // FirstData repeats the first entry of the list, or 0 for an empty one, and must be read
    // before data is moved away.
    static SBuffCondition Condition(const char* key, std::vector<int> data, int rule = kBuffRuleEq,
                                    int type = 0) {
        SBuffCondition c;
        c.Field = key;
        c.Rule = rule;
        c.Type = type;
        c.FirstData = data.empty() ? 0 : data.front();
        c.Data = std::move(data);
        return c;
    }
    static SBuffResult Result(const char* key, std::vector<int> args) {
        SBuffResult r;
        r.Func = key;
        r.FirstArg = args.empty() ? 0 : args.front();
        r.Args = std::move(args);
        return r;
    }
};

// After two inserts of 10001, SumBuff holds for {10001, 2} and not for {10001, 3}. IncBuff needs
// one id of its list to be present, so {5, 10001} matches although 5 is absent.
TEST_F(BuffVocabularyTest, BuffCountsSeeRepeatedEntries) {
    CBattleAreaInfo& area = Playing();
    EXPECT_TRUE(area.CheckCondition(Condition("ExcBuffType", {7})));
    EXPECT_FALSE(area.CheckCondition(Condition("IncBuffType", {7})));
    static_cast<CBattleBuffableInfo&>(area).InsertBuff(10001, 0);
    static_cast<CBattleBuffableInfo&>(area).InsertBuff(10001, 0);
    EXPECT_TRUE(area.CheckCondition(Condition("SumBuff", {10001, 2}, kBuffRuleGte)));
    EXPECT_FALSE(area.CheckCondition(Condition("SumBuff", {10001, 3}, kBuffRuleGte)));
    // Without the second number there is no count to compare with, and the check fails although
    // two entries exist.
    EXPECT_FALSE(area.CheckCondition(Condition("SumBuff", {10001}, kBuffRuleGte)));
    EXPECT_TRUE(area.CheckCondition(Condition("IncBuff", {5, 10001})));
    EXPECT_FALSE(area.CheckCondition(Condition("ExcBuff", {10001})));
    EXPECT_FALSE(area.CheckCondition(Condition("NoSuchKey", {})));
}

TEST_F(BuffVocabularyTest, BattleRoundConditions) {
    CBattleAreaInfo& area = Playing();
    struct SCase {
        int round;
        std::vector<int> data;
        bool expected;
    };
    // The data is {remainder, divisor}: 9 % 3 is 0 and matches, 10 % 3 is 1 and does not. With a
    // divisor of 0 the round itself is compared, so 10 equals 10.
    const SCase cases[] = {
        {9, {0, 3}, true}, {10, {0, 3}, false}, {10, {10, 0}, true}, {7, {0, -1}, true}, {7, {0}, false},
    };
    for (const SCase& c : cases) {
        m_battle->SetCurrentRound(c.round);
        EXPECT_EQ(area.CheckCondition(Condition("Battle.CurrentRoundModY", c.data)), c.expected) << c.round;
    }
    // One draw would say little about the upper end of the range, hence the repetition; a roll of
    // 100 would fail here.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(area.CheckCondition(Condition("Random100", {99}, kBuffRuleLte)));
    }
}

// The value is stored under the id of the buff that owns the result, here 10042, so a condition
// with the same owner reads it back.
TEST_F(BuffVocabularyTest, TempVarsKeyOnTheOwningBuff) {
    CBattleAreaInfo& area = Playing();
    // Both write and read point to this local, so it has to outlive them.
    SBuffSetting owner;
    owner.Id = 10042;
    SBuffResult write = Result("Bases.TempVar=", {6});
    write.Owner = &owner;
    EXPECT_TRUE(area.ExecuteBuffResult(write, nullptr));
    EXPECT_EQ(area.GetTempVars().at(10042), 6);
    SBuffCondition read = Condition("Bases.TempVar", {6});
    read.Owner = &owner;
    EXPECT_TRUE(area.CheckCondition(read));
    EXPECT_FALSE(area.ExecuteBuffResult(Result("Bases.TempVar+", {}), nullptr));
}

// The arguments read as an id with its chance, then a last id as the fallback: 10001 when the 50
// percent roll succeeds, otherwise 10002.
TEST_F(BuffVocabularyTest, RolledInsertTriesEachPairInOrder) {
    CBattleAreaInfo& area = Playing();
    // The copy is taken before the call so that it makes the same roll; equal seeds afterwards
    // show that the insert advanced the generator just as far.
    CRandom expected = m_battle->GetRandom();
    const bool first = expected.Chance(50);
    EXPECT_TRUE(area.ExecuteBuffResult(Result("InsertBuff=", {10001, 50, 10002}), nullptr));
    ASSERT_EQ(area.GetBuffs().size(), 1u);
    EXPECT_EQ(area.GetBuffs()[0]->Id, first ? 10001 : 10002);
    EXPECT_EQ(m_battle->GetRandom().seed, expected.seed);
    // After a successful roll the area holds 10001, which has no type 7 to clear, so the return
    // value does not matter in that case.
    EXPECT_TRUE(area.ExecuteBuffResult(Result("ClearTypeBuffs=", {3, 7}), nullptr) || first);
}

TEST_F(BuffVocabularyTest, BattleResults) {
    CBattleAreaInfo& area = Playing();
    // Red sits in the lowest byte and alpha in the highest. Three numbers leave alpha at 255, so
    // 255, 0, 0 becomes 0xFF0000FF.
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.Temp.CloudColor=", {255, 0, 0}), nullptr));
    EXPECT_EQ(m_battle->GetCloudColor(), 0xFF0000FFu);
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.Temp.CloudColor=", {1, 2, 3, 4}), nullptr));
    EXPECT_EQ(m_battle->GetCloudColor(), 0x04030201u);
    // The result reports true although the pack stays empty, so success does not mean that an item
    // arrived.
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.AddItem=", {3, 1, 100}), nullptr));
    EXPECT_TRUE(m_battle->GetPack().GetAllItems().empty());
    // An item of the table goes into the pack; an id without a row adds nothing.
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.AddItem=", {1001, 2}), nullptr));
    EXPECT_EQ(m_battle->GetPack().GetItemCount(1001), 2);
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.AddItem=", {555, 2}), nullptr));
    EXPECT_EQ(m_battle->GetPack().GetItemCount(555), 0);
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Battle.Weather=", {3}), nullptr));
    EXPECT_EQ(m_battle->GetWeather(), 3);
}

TEST_F(BuffVocabularyTest, AreaKeysAndRouting) {
    CBattleAreaInfo& area = Playing();
    CBattleAreaInfo& empty = *m_battle->GetArea(2);
    EXPECT_TRUE(empty.CheckCondition(Condition("ExcTerrainType", {10100})));
    EXPECT_FALSE(empty.CheckCondition(Condition("IsPlayer", {1})));
    EXPECT_TRUE(area.CheckCondition(Condition("IsPlayer", {1})));
    EXPECT_FALSE(empty.CheckCondition(Condition("ObjType", {2}, kBuffRuleEq, 4)));  // no legion
    // The type sends the result to the faction that owns the area, which is why it fails on an
    // area without an owner.
    SBuffResult toOwner = Result("Bases.TempData=", {1});
    toOwner.Type = IBuffableObject::kObjFaction;
    EXPECT_FALSE(empty.ExecuteBuffResult(toOwner, nullptr));  // unowned
    EXPECT_TRUE(area.ExecuteBuffResult(toOwner, nullptr));
    EXPECT_EQ(m_battle->GetFaction(1)->GetTempData(), 1);
    // The arguments are pairs of troop and level; the trailing 41102 has no level and is dropped.
    EXPECT_TRUE(area.ExecuteBuffResult(Result("Props.ExtraTroopIdLevels+", {41101, 2, 41102}), nullptr));
    EXPECT_EQ(area.GetProps().ExtraTroopIdLevels, (std::map<int, int>{{41101, 2}}));
    area.ExecuteBuffResult(Result("Props.CityAreaBuffs+", {10001}), nullptr);
    area.ExecuteBuffResult(Result("Props.CityAreaBuffs+", {10001}), nullptr);
    EXPECT_EQ(area.GetProps().CityAreaBuffs, (std::vector<int>{10001, 10001}));
    EXPECT_TRUE(area.ExecuteBuffResult(Result("EmbattlePrivilege=", {4}), nullptr));
    EXPECT_TRUE(area.CheckCondition(Condition("EmbattlePrivilege", {4})));
}

// GetActiveBuffs consumes the pending id. 10002 has no round, so its result runs once and leaves
// no entry; 10001 with two rounds stays on the area as a buff.
TEST_F(BuffVocabularyTest, PendingBuffBecomesAnInstanceOrRunsOnce) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" round="2"/>
      <buff id="10002"><results><global func="Bases.TempData+" args="1"/></results></buff></buffs>)");
    CBattleAreaInfo& area = Playing();
    IBuffableObject::TSettings active;
    area.SetExtraBuffId(10002);
    area.GetActiveBuffs(active);
    EXPECT_EQ(area.GetTempData(), 1);
    EXPECT_TRUE(area.GetBuffs().empty());
    EXPECT_EQ(area.GetExtraBuffId(), 0);
    area.SetExtraBuffId(10001);
    EXPECT_EQ(area.GetActiveBuffs(active), 1);
    EXPECT_EQ(area.GetBuffs().size(), 1u);
}

}  // namespace
