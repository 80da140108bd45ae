// The empire adjustments of the computer's legions and troops.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/CommandTestSupport.h"
#include "controller/CBattleAdjustment.h"
#include "data/TroopTables.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CEquipmentInfo.h"

namespace battletest {
namespace {

// Titles 1..4; ranks of group 1 with values 1..4 (ids 11..14); the piece
// 7001 rises to 7004 and then 7005.
constexpr const char* kTitles = R"([{"Id": 1}, {"Id": 2}, {"Id": 3}, {"Id": 4}])";
// Rank 21 shares level 2 with rank 12 but has another type. A step up from rank 11 has to stay
// within type 1, so the cases below expect 12 and 13 and never 21.
constexpr const char* kRanks = R"([
    {"Id": 11, "Type": 1, "Level": 1}, {"Id": 12, "Type": 1, "Level": 2},
    {"Id": 13, "Type": 1, "Level": 3}, {"Id": 14, "Type": 1, "Level": 4}, {"Id": 21, "Type": 2, "Level": 2}])";
constexpr const char* kItems = R"([
    {"Id": 1001, "Category": 0},
    {"Id": 7001, "Category": 1, "Level": 1, "NextId": 7004}, {"Id": 7004, "Category": 1, "Level": 2, "NextId": 7005},
    {"Id": 7005, "Category": 1, "Level": 3}])";
constexpr const char* kEquipments =
    R"([{"Id": 7001, "Pos": 0}, {"Id": 7004, "Pos": 0}, {"Id": 7005, "Pos": 0}])";

// The two numbers the adjustments read. The tests change these fields after SetEmpire has handed
// over the pointer, so a new value counts from the next Adjust call on, without attaching the
// empire again.
class CEmpire : public IBattleEmpire {
public:
    int cities = 0;
    int boss = 0;
    int GetUnlockedCityCount() const override { return cities; }
    int GetInvasionBossLevel() const override { return boss; }
};

class BattleAdjustmentTest : public CommandTest {
protected:
    CEmpire m_empire;

    void LoadTables() override {
        CommandTest::LoadTables();
        m_bundle.Load("GeneralTitle", kTitles);
        m_bundle.Load("GeneralRank", kRanks);
        m_bundle.Load("Item", kItems);
        m_bundle.Load("Equipment", kEquipments);
        // The link step comes after the last Load, so it sees the four tables added here as well
        // as those of the base class.
        m_bundle.data.LinkTables();
    }
    // The computer's legion 6 with general 501 at level 28, title 1, rank 11
    // and piece 7001, at half strength; the player's legion 5 likewise.
    void StartBattle() {
        pb::BattleArgs args = Row(4);
        Soldiers(args, 5, 1, 1)->mutable_general()->set_id(501);
        Soldiers(args, 6, 3, 2)->mutable_general()->set_id(501);
        Start(args);
        for (int id : {5, 6}) {
            CBattleGeneralInfo& general = *Legion(id)->GetGeneralInfo();
            general.SetLevel(28);
            general.SetTitleId(1);
            general.SetRankId(11);
            general.EquipItem(std::make_unique<CEquipmentInfo>(m_bundle.data, 7001));
            // The strength is set last, as half of the maximum that holds once level, title, rank
            // and piece are in place. Set earlier, it could be half of a different maximum and the
            // check on the kept share would start from a wrong value.
            Legion(id)->SetStrength(Legion(id)->GetMaxStrength() / 2);
        }
        m_controller->SetEmpire(&m_empire);
    }
    CBattleGeneralInfo& General(int legion) { return *Legion(legion)->GetGeneralInfo(); }
};

TEST_F(BattleAdjustmentTest, EmpireCases) {
    struct SCase {
        int cities;
        int level;
        int title;
        int rank;
        int piece;
    };
    const SCase cases[] = {
        {0, 30, 2, 12, 7001},    // 28 + 0 + 5, clamped
        {12, 30, 2, 12, 7001},   // one title and one rank step, equipment kept below 30
        {30, 30, 3, 13, 7004},   // two steps each, the piece one step
        {45, 30, 3, 13, 7005},   // the piece (45 - 30) / 15 + 1 = 2 steps
        {100, 30, 4, 11, 7005},  // four steps: the titles stop at the gap after 4, no rank of value 5
    };
    // The case of 100 cities shows how title and rank differ when a step is missing. The title
    // climbs one by one and keeps what it reached, 4 of the 5 asked for. The rank is sought by its
    // final value of 5, and as no such row exists it stays at 11.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cities);
        // gtest has already run SetUp once for this test. Running it again gives each case a fresh
        // battle, since the previous case has raised the level, title and rank of legion 6.
        SetUp();
        StartBattle();
        m_empire.cities = c.cities;
        IBattleAdjustment* adjustment = m_controller->GetAdjustment(CBattleAdjustmentEmpire::kKey);
        ASSERT_NE(adjustment, nullptr);
        adjustment->AdjustLegion(*Legion(6));
        EXPECT_EQ(General(6).GetLevel(), c.level);
        EXPECT_EQ(General(6).GetTitle()->Id, c.title);
        EXPECT_EQ(General(6).GetRank()->Id, c.rank);
        ASSERT_NE(General(6).GetEquipment(0), nullptr);
        EXPECT_EQ(General(6).GetEquipment(0)->GetEquipmentId(), c.piece);
        // The legion began at half strength and must still be at half of its new maximum, so the
        // adjustment rescales the strength. The tolerance of 1 covers integer division.
        EXPECT_NEAR(Legion(6)->GetStrength(), Legion(6)->GetMaxStrength() / 2, 1);
        // The player's group is never changed.
        adjustment->AdjustLegion(*Legion(5));
        EXPECT_EQ(General(5).GetLevel(), 28);
        EXPECT_EQ(General(5).GetEquipment(0)->GetEquipmentId(), 7001);
    }
}

TEST_F(BattleAdjustmentTest, TroopLevelsRiseAndClamp) {
    StartBattle();
    IBattleAdjustment& adjustment = *m_controller->GetAdjustment(CBattleAdjustmentEmpire::kKey);
    CBattleTroopInfo& troop = *Legion(6)->GetTroop(0);
    troop.SetLevel(3);
    // With 12 cities the troop gains three levels, from 3 to 6. With 50 cities and a start at 29
    // the gain is cut off at level 30.
    m_empire.cities = 12;
    adjustment.AdjustTroop(troop);
    EXPECT_EQ(troop.GetLevel(), 6);
    troop.SetLevel(29);
    m_empire.cities = 50;
    adjustment.AdjustTroop(troop);
    EXPECT_EQ(troop.GetLevel(), 30);
    CBattleTroopInfo& own = *Legion(5)->GetTroop(0);
    own.SetLevel(3);
    adjustment.AdjustTroop(own);
    EXPECT_EQ(own.GetLevel(), 3);
}

TEST_F(BattleAdjustmentTest, BossMultipliesStrengthAndDamagePercents) {
    StartBattle();
    m_empire.boss = 7;
    IBattleAdjustment* boss = m_controller->GetAdjustment(CBattleAdjustmentEmpireBoss::kKey);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetKey(), 2);
    boss->AdjustLegion(*Legion(6));
    // The boss level enters as level plus one: 7 gives 8 to the power of 0.3, about 1.866. Times
    // 100 and truncated, that is 186 percent.
    const float factor = std::pow(8.0f, 0.3f);
    EXPECT_EQ(Legion(6)->GetDefStrengthPercent(), static_cast<int>(factor * 100.0f));
    EXPECT_EQ(Legion(6)->GetDefDamagePercent(), static_cast<int>(factor * 100.0f));
    EXPECT_EQ(Legion(6)->GetDefStrengthPercent(), 186);
    // The percent is a truncated whole number, so the rescaled strength can miss the exact half by
    // up to about one hundredth of the maximum, plus one for rounding.
    EXPECT_NEAR(Legion(6)->GetStrength(), Legion(6)->GetMaxStrength() / 2,
                Legion(6)->GetMaxStrength() / 100 + 1);
    EXPECT_EQ(General(6).GetLevel(), 30);  // the base adjustment ran first
    // Without an invasion only the base adjustment runs.
    m_empire.boss = 0;
    // The 186 comes from the earlier call: without a boss level the percent neither falls back to
    // 100 nor grows further.
    boss->AdjustLegion(*Legion(6));
    EXPECT_EQ(Legion(6)->GetDefStrengthPercent(), 186);
    // Nor is the player's group touched.
    m_empire.boss = 7;
    boss->AdjustLegion(*Legion(5));
    EXPECT_EQ(Legion(5)->GetDefStrengthPercent(), 100);
}

}  // namespace
}  // namespace battletest
