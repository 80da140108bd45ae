// The links drawn between tables after loading.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "kernel_data/TableBundle.h"

namespace {

// Loads a few hand-written rows, calls LinkTables directly instead of going through Init, and
// checks the pointers, merged lists and made rows it leaves behind. Tables, and buffs where a test
// uses them, have to be loaded before that call, because linking works on what is already there.
// Many rows are wrong on purpose, with missing ids, wrong categories or clashing ids, to pin down
// what linking does with them.
class LinkTablesTest : public DataTablesTest {
protected:
    // Reads a buff file of just these definitions, as Init would.
    void LoadBuffs(const std::string& xml) {
        m_bundle.WriteDefinition(CBuffDefinitions::kFileName, "<buffs>" + xml + "</buffs>");
        // Reads the buff file alone, so the tables a test has put in with Load stay as they are.
        m_data.LoadBuffSettings();
    }

    std::vector<int> LevelsOf(int troopId) const {
        // The set sorts the levels and merges repeats, so its size is the number of different
        // levels. Rows are taken from Map, so a row that lost its Id to another would not be
        // counted.
        std::set<int> levels;
        for (const auto& [id, row] : m_data.GetTroopLevelTable().Map) {
            if (row->TroopId == troopId) levels.insert(row->Level);
        }
        return {levels.begin(), levels.end()};
    }
};

TEST_F(LinkTablesTest, OptionalFacilitiesAccumulateAlongALevelChain) {
    // Two chains of neighbouring ids with rising levels. The second has a gap in the middle, where
    // 16 lists no facilities.
    Load("TerrainType", R"([{"Id": 5, "Level": 1, "OptionalFacilityIds": [1]},
                            {"Id": 6, "Level": 2, "OptionalFacilityIds": [2]},
                            {"Id": 7, "Level": 3, "OptionalFacilityIds": [3, 1]},
                            {"Id": 15, "Level": 1, "OptionalFacilityIds": [1]},
                            {"Id": 16, "Level": 2},
                            {"Id": 17, "Level": 3, "OptionalFacilityIds": [3]}])");
    Load("Terrain", R"([{"Id": 100, "TypeId": 6}, {"Id": 101, "TypeId": 5}, {"Id": 102, "TypeId": 6}])");
    m_data.LinkTables();
    const auto& types = m_data.GetTerrainTypeTable().Map;
    EXPECT_EQ(types.at(5)->OptionalFacilityIds, std::vector<int>{1});
    // A type keeps its own ids in front and the inherited ones follow: 2 of its own, then 1 from
    // type 5.
    EXPECT_EQ(types.at(6)->OptionalFacilityIds, (std::vector<int>{2, 1}));
    // Type 6 passes on 2 and 1, but 7 already has 1, so only 2 is appended to 3, 1.
    EXPECT_EQ(types.at(7)->OptionalFacilityIds, (std::vector<int>{3, 1, 2}));
    // A type without a list of its own inherits nothing, although 15 below it has one. It
    // therefore passes nothing on, and 17 keeps just its 3.
    EXPECT_TRUE(types.at(16)->OptionalFacilityIds.empty());
    EXPECT_EQ(types.at(17)->OptionalFacilityIds, std::vector<int>{3});

    const auto& terrains = types.at(6)->Terrains;
    ASSERT_EQ(terrains.size(), 2u);
    // The terrains stand in the order of their table; 101 between them belongs to type 5.
    EXPECT_EQ(terrains[0]->Id, 100);
    EXPECT_EQ(terrains[1]->Id, 102);
    EXPECT_TRUE(types.at(7)->Terrains.empty());
}

TEST_F(LinkTablesTest, MadeTroopLevelsFillTheGapsFromTheTopRow) {
    // UpCostNums is a flat list of pairs: [2, 50] reads as 50 of number 2. Troop 1 has just its
    // level 0 row, while the top row of troop 2 is level 1.
    Load("TroopLevel", R"([{"Id": 1000, "TroopId": 1, "Level": 0, "PlusAttack": 4, "UpCostNums": [2, 50]},
                           {"Id": 2000, "TroopId": 2, "Level": 0}, {"Id": 2001, "TroopId": 2, "Level": 1,
                            "PlusAttack": 9}])");
    m_data.LinkTables();
    const auto& map = m_data.GetTroopLevelTable().Map;
    for (int level = 1; level <= 30; ++level) {
        // A made row's Id is the Id of the troop's top row plus the level, and its other values
        // are copied from that row.
        const STroopLevelSetting* made = map.at(1000 + level);
        EXPECT_EQ(made->TroopId, 1);
        EXPECT_EQ(made->Level, level);
        EXPECT_EQ(made->PlusAttack, 4);
        EXPECT_EQ(made->UpCostNums.GetCounter(2), 50);
    }
    EXPECT_FALSE(map.contains(1031));
    // Counted from the top row 2001, level 2 gets 2001 + 2 = 2003 and level 30 gets 2031. The Id
    // 2002 is therefore left out.
    EXPECT_EQ(map.at(2003)->Level, 2);
    EXPECT_EQ(map.at(2031)->Level, 30);
    EXPECT_EQ(map.at(2031)->PlusAttack, 9);
    EXPECT_FALSE(map.contains(2002));
    // Three rows were read, levels 1 to 30 made for troop 1 and levels 2 to 30 for troop 2.
    EXPECT_EQ(m_data.GetTroopLevelTable().List.size(), 3u + 30u + 29u);
    EXPECT_EQ(m_data.GetTroopSetting(1, 17), map.at(1017));
}

TEST_F(LinkTablesTest, AMadeTroopLevelNeverTakesTheIdOfAnotherRow) {
    // Troop 1's level 5 would be Id 1005, which troop 2 holds; troop 2's own
    // gaps run into the rows made for troop 1; troop 3's level 0 would be its
    // own top row's Id.
    Load("TroopLevel", R"([{"Id": 1000, "TroopId": 1, "Level": 0}, {"Id": 1005, "TroopId": 2, "Level": 0},
                           {"Id": 3000, "TroopId": 3, "Level": 5}])");
    m_data.LinkTables();
    const auto& map = m_data.GetTroopLevelTable().Map;
    EXPECT_EQ(map.at(1005)->TroopId, 2);
    EXPECT_EQ(map.at(1005)->Level, 0);
    // Level 5 of troop 2 would be 1005 + 5 = 1010, but troop 1 was filled first and holds it as
    // its level 10.
    EXPECT_EQ(map.at(1010)->TroopId, 1);

    std::vector<int> troop1 = LevelsOf(1);
    // Levels 0 to 30 are 31, less level 5, which is dropped and not moved to another Id.
    EXPECT_EQ(troop1.size(), 30u);
    EXPECT_EQ(std::count(troop1.begin(), troop1.end(), 5), 0);
    // Level n of troop 2 would need Id 1005 + n. The rows made for troop 1 end at 1030, so levels
    // 1 to 25 are blocked and 26, at 1031, is the first that fits.
    EXPECT_EQ(LevelsOf(2), (std::vector<int>{0, 26, 27, 28, 29, 30}));
    EXPECT_EQ(map.at(3000)->Level, 5);
    EXPECT_EQ(map.at(3000)->TroopId, 3);
    EXPECT_EQ(LevelsOf(3).size(), 30u);  // every level but 0
    // Asking for the missing level gives the row of level 30 and not null.
    EXPECT_EQ(m_data.GetTroopSetting(3, 0)->Level, 30);
    // Every row still in the map is the one its Id was given to.
    for (const auto& [id, row] : map) EXPECT_EQ(row->Id, id);
}

TEST_F(LinkTablesTest, ItemsRelicsLuckAndTradeChains) {
    // The categories decide the links below: 1 fits equipment and 5 fits a relic. Item 13, of
    // category 2, fits neither table.
    Load("Item", R"([{"Id": 10, "Category": 1}, {"Id": 11, "Category": 5}, {"Id": 12, "Category": 1},
                     {"Id": 13, "Category": 2}])");
    Load("Equipment", R"([{"Id": 10}, {"Id": 11}, {"Id": 13}])");
    Load("RogueRelic", R"([{"Id": 11}, {"Id": 10}])");
    // The three cases of a luck row: a general whose item exists, one whose item has to be made,
    // and 0 for no general.
    Load("GeneralLuck",
         R"([{"Pool": 1, "GeneralId": 13}, {"Pool": 1, "GeneralId": 55}, {"Pool": 2, "GeneralId": 0}])");
    // Rows 2 and 3 both follow row 1, and row 4 follows a row that does not exist, which must not
    // stop the linking.
    Load("ConquestTradeItem", R"([{"Id": 1}, {"Id": 2, "PreviousId": 1}, {"Id": 3, "PreviousId": 1},
                                  {"Id": 4, "PreviousId": 99}])");
    m_data.LinkTables();

    const auto& items = m_data.GetItemTable().Map;
    const auto& equipment = m_data.GetEquipmentTable().Map;
    const auto& relics = m_data.GetRogueRelicTable().Map;
    EXPECT_EQ(equipment.at(10)->Item, items.at(10));
    EXPECT_EQ(equipment.at(11)->Item, nullptr);
    EXPECT_EQ(equipment.at(13)->Item, nullptr);
    EXPECT_EQ(relics.at(11)->Item, items.at(11));
    EXPECT_EQ(relics.at(10)->Item, nullptr);

    const auto& luck = m_data.GetGeneralLuckTable().List;
    EXPECT_EQ(luck[0]->Item, items.at(13));
    EXPECT_TRUE(items.at(13)->InLuckPool);
    ASSERT_TRUE(items.contains(55));  // made for the luck pool
    EXPECT_EQ(items.at(55)->Index, 55);
    EXPECT_TRUE(items.at(55)->InLuckPool);
    EXPECT_EQ(luck[2]->Item, nullptr);
    EXPECT_FALSE(items.contains(0));

    const auto& trade = m_data.GetConquestTradeItemTable().Map;
    // When two rows name the same predecessor, the later one in the table is kept as Next.
    EXPECT_EQ(trade.at(1)->Next, trade.at(3));
    EXPECT_EQ(trade.at(2)->Next, nullptr);
}

TEST_F(LinkTablesTest, SkinsSkillGroupsAndSkillsCastByBuffs) {
    // A general of Type 2 is a skin of the one in BaseId. The base of 12 is missing, and 13 has a
    // skill without a row.
    Load("General", R"([{"Id": 10, "SkillIds": [50]}, {"Id": 11, "Type": 2, "BaseId": 10, "SkillIds": [51]},
                        {"Id": 12, "Type": 2, "BaseId": 99}, {"Id": 13, "SkillIds": [98]}])");
    Load("Skill", R"([{"Id": 50, "BaseId": 5}, {"Id": 51, "BaseId": 5}, {"Id": 702, "MovieId": 3}])");
    Load("Equipment", R"([{"Id": 1, "UpSkillId": 51}, {"Id": 2, "UpSkillId": 98}])");
    // Four spellings of func: the first three cast a skill and name it in the first argument,
    // while a plain "Cast" must not count as one.
    LoadBuffs(R"(<buff id="10001"><results><troop func="CastSkillTo" args="700,9"/>
                                            <troop func="Props.CastSkill=1" args="701"/></results></buff>
                 <buff id="10002"><results><troop func="CastSkillTo+" args="702,4"/>
                                            <troop func="Cast" args="703"/></results></buff>)");
    // Makes sure the buffs were read, since without them no skill could be made and the checks on
    // 700 and 701 would fail for the wrong reason.
    ASSERT_EQ(m_data.GetBuffDefinitions().GetBuffs().size(), 2u);
    m_data.LinkTables();

    const auto& generals = m_data.GetGeneralTable().Map;
    EXPECT_EQ(generals.at(10)->SkinIds, std::set<int>{11});
    EXPECT_TRUE(generals.at(11)->SkinIds.empty());

    const auto& skills = m_data.GetSkillTable().Map;
    ASSERT_TRUE(skills.contains(700));
    // The second argument gives the movie, 9 for skill 700. Skill 701 has no second argument and
    // falls back to its own id.
    EXPECT_EQ(skills.at(700)->MovieId, 9);
    EXPECT_EQ(skills.at(700)->BaseId, 700);
    EXPECT_TRUE(skills.at(700)->IsActive);
    EXPECT_EQ(skills.at(700)->BuffIds, std::vector<int>{700});
    EXPECT_EQ(skills.at(701)->MovieId, 701);
    EXPECT_EQ(skills.at(702)->MovieId, 3);  // an existing row is never changed
    EXPECT_FALSE(skills.contains(703));

    // Skill 51 belongs to the group with BaseId 5, as does 50. So general 10, who has 50, counts
    // as well as the skin 11, who has 51 itself.
    EXPECT_EQ(m_data.GetEquipmentTable().Map.at(1)->UpSkillGeneralIds, (std::set<int>{10, 11}));
    // General 13 has the same skill 98, but without a skill row there is no group to match by.
    EXPECT_TRUE(m_data.GetEquipmentTable().Map.at(2)->UpSkillGeneralIds.empty());
}

}  // namespace
