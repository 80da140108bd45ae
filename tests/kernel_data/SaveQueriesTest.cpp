// The table queries of the save, gift and expedition code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "data/ExpeditionTables.h"
#include "data/RewardTables.h"
#include "kernel_data/TableBundle.h"

namespace {

class SaveQueriesTest : public DataTablesTest {};

// Keeps the order of the rows, so the comparisons below check sorting as well. A null row would be
// dereferenced.
std::vector<int> Ids(const auto& rows) {
    std::vector<int> ids;
    for (const auto* row : rows) ids.push_back(row->Id);
    return ids;
}

TEST_F(SaveQueriesTest, ExpeditionsAreFoundByCityAndPlace) {
    Load("Expedition", R"([{"Id": 11, "CityId": 1}, {"Id": 21, "CityId": 2}, {"Id": 12, "CityId": 1},
                           {"Id": 13, "CityId": 1}])");
    // The expeditions of city 1 are found although one of city 2 stands between them in the table.
    EXPECT_EQ(Ids(m_data.GetExpeditionsOfCity(1)), (std::vector<int>{11, 12, 13}));
    EXPECT_TRUE(m_data.GetExpeditionsOfCity(9).empty());
    struct SCase {
        int expedition;
        int index;
    };
    // The index counts from 0 within the city, so 21 is first in city 2. The unknown expedition 99
    // also gives 0, so 0 does not prove that the expedition exists.
    const SCase cases[] = {{11, 0}, {12, 1}, {13, 2}, {21, 0}, {99, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_data.GetExpeditionIndexInCity(c.expedition), c.index) << c.expedition;
}

TEST_F(SaveQueriesTest, ExpeditionBuffsAreTakenByLevelAndPickedAmongTheOnesNotOnly) {
    Load("ExpeditionBuff", R"([{"Id": 5, "Level": 2}, {"Id": 1, "Level": 1, "Only": 1}, {"Id": 3, "Level": 2},
                               {"Id": 4, "Level": 2, "Only": 1}, {"Id": 2, "Level": 1, "Only": 1}])");
    std::vector<const SExpeditionBuffSetting*> rows;
    // The list includes row 4, which is marked Only, and is sorted by Id. Only the random pick
    // leaves such rows out.
    EXPECT_EQ(m_data.GetExpeditionBuffsOfLevel(2, rows), 3);
    EXPECT_EQ(Ids(rows), (std::vector<int>{3, 4, 5}));
    // A level without rows empties the vector, so the three rows of the call before do not remain.
    EXPECT_EQ(m_data.GetExpeditionBuffsOfLevel(7, rows), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(m_data.PickExpeditionBuff(1), 0) << "every row of the level is marked Only";
    EXPECT_EQ(m_data.PickExpeditionBuff(9), 0);
    std::set<int> picked;
    std::srand(3);
    // Forty draws are ample for both rows 3 and 5 to turn up, and the set drops the repeats. Row 4
    // must not appear.
    for (int i = 0; i < 40; ++i) picked.insert(m_data.PickExpeditionBuff(2));
    EXPECT_EQ(picked, (std::set<int>{3, 5}));
}

TEST_F(SaveQueriesTest, TimeLimitedGiftsAreListedAndGroupedByType) {
    Load("LimitTimeGetGift", R"([{"Id": 3, "Type": 2}, {"Id": 1, "Type": 1}, {"Id": 2, "Type": 2}])");
    // The null entry shows that the call replaces the content: if it stayed, Ids would dereference
    // it.
    std::vector<const SLimitTimeGetGiftSetting*> rows = {nullptr};
    m_data.GetLimitTimeGiftsOfType(rows, 2);
    EXPECT_EQ(Ids(rows), (std::vector<int>{2, 3}));
    std::map<int, std::vector<const SLimitTimeGetGiftSetting*>> groups;
    m_data.GroupLimitTimeGiftsByType(groups);
    // The size is checked first, because the subscripts below would insert an empty group for a
    // missing type.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Ids(groups[1]), (std::vector<int>{1}));
    EXPECT_EQ(Ids(groups[2]), (std::vector<int>{2, 3}));
}

TEST_F(SaveQueriesTest, PrivilegeProductsAreTheType2OnesThatGrantOne) {
    Load("Pay", R"([{"Id": 1, "Type": 2, "PrivilegeIds": [7]}, {"Id": 2, "Type": 2},
                    {"Id": 3, "Type": 1, "PrivilegeIds": [8]}, {"Id": 4, "Type": 2, "PrivilegeIds": [9, 10]}])");
    std::vector<const SPaySetting*> rows;
    // Pay 2 has the right type but no privileges, and pay 3 has a privilege but type 1, so both
    // are left out.
    m_data.GetPrivilegePaySettings(rows);
    EXPECT_EQ(Ids(rows), (std::vector<int>{1, 4}));
}

}  // namespace
