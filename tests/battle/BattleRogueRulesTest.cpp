// The rogue randomisation's order of candidate cities and its pick of generals.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "BattleTestSupport.h"
#include "data/TroopTables.h"
#include "model/BattleRogueRules.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"

namespace {

using namespace battletest;

class BattleRogueRulesTest : public BattleModelTest {
protected:
    void SetUp() override {
        BattleModelTest::SetUp();
        m_bundle.Load("Terrain", R"([
            {"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1110101, "TypeId": 11101, "Layers": [2]},
            {"Id": 1100502, "TypeId": 11005, "Layers": [2]}])");
    }
    void PutBuilding(CBattleInfo& battle, int areaId, int terrainId) {
        pb::BattleBuildingArgs record;
        record.set_terrainid(terrainId);
        CBattleGridInfo* cell = battle.GetArea(areaId)->GetCells().front();
        CBattleBuildingInfo::Create(battle, *cell)->LoadFromArgs(record);
    }
};

TEST_F(BattleRogueRulesTest, TerrainKeyOrdersBeforeTheDraw) {
    CBattleInfo& battle = Build(FieldBattle(7, SField{}));
    PutBuilding(battle, 1, 1100502);
    PutBuilding(battle, 2, 1110101);
    // Whatever the draws, key 2 x 10000 + draw sorts after key 1 x 10000 + draw,
    // and an area without a building (key 0) before both.
    for (uint32_t seed : {1u, 77u, 4242u, 99999u}) {
        battle.GetRandom().seed = seed;
        std::vector<CBattleAreaInfo*> areas = {battle.GetArea(1), battle.GetArea(2), battle.GetArea(3)};
        CRandom expected = battle.GetRandom();
        OrderRogueCandidates(areas, battle.GetRandom());
        EXPECT_EQ(areas[0]->GetId(), 3) << seed;
        EXPECT_EQ(areas[1]->GetId(), 2) << seed;
        EXPECT_EQ(areas[2]->GetId(), 1) << seed;
        for (int i = 0; i < 3; ++i) expected.Next(10000);
        EXPECT_EQ(battle.GetRandom().seed, expected.seed) << "one draw per area";
    }
}

TEST(BattleRogueGeneral, PicksAmongTheUnusedOnly) {
    SGeneralSetting a;
    a.Id = 1;
    SGeneralSetting b;
    b.Id = 2;
    const std::vector<const SGeneralSetting*> candidates = {&a, &b};
    std::set<int> used = {1};
    CRandom random;
    random.seed = 5;
    EXPECT_EQ(PickRogueGeneral(candidates, used, random), &b);
    EXPECT_EQ(used, (std::set<int>{1, 2}));
    const uint32_t seed = random.seed;
    EXPECT_EQ(PickRogueGeneral(candidates, used, random), nullptr);
    EXPECT_EQ(random.seed, seed) << "no draw without candidates";
    EXPECT_EQ(PickRogueGeneral({}, used, random), nullptr);
}

}  // namespace
