// The command identities and the selection rules of the challenge's drops.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "command/BattleCommandKinds.h"
#include "data/ItemTables.h"
#include "util/CRandom.h"

namespace {

// Walks the whole table once, collecting ids and names in sets to find duplicates and looking each
// id up again. Gaps and ends of the id range are tried afterwards.
TEST(BattleCommandKindTest, TypeIdsAreUniqueAndFoundByType) {
    const auto kinds = GetBattleCommandKinds();
    // The count is fixed on purpose: adding or removing a kind fails here until this number is
    // changed with it.
    EXPECT_EQ(kinds.size(), 44u);
    std::set<int> types;
    std::set<std::string> names;
    for (const SBattleCommandKind& kind : kinds) {
        // insert returns false in second when the value is already there, so a repeated id or name
        // fails and is printed.
        EXPECT_TRUE(types.insert(kind.type).second) << kind.type;
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        // Addresses are compared, so the lookup must return the very element of the table. This
        // also needs kinds to be a view, since a copied container would hold its rows elsewhere.
        EXPECT_EQ(FindBattleCommandKind(kind.type), &kind);
        // A full refresh leaves no room for the light one.
        EXPECT_FALSE(kind.fullRefresh && kind.lightRefresh) << kind.name;
    }
    // An id without a row gives null, not the nearest kind: 59 lies just below type 60 and 231
    // just above type 230.
    EXPECT_EQ(FindBattleCommandKind(0), nullptr);
    EXPECT_EQ(FindBattleCommandKind(59), nullptr);
    EXPECT_EQ(FindBattleCommandKind(231), nullptr);
}

TEST(BattleCommandKindTest, FlagsOfSampleCommands) {
    using B = EBattleCommandBase;
    using F = EBattleCommandFocus;
    // The values are written out here, so a wrong row in the table is caught even where the
    // command class repeats the same mistake.
    struct SCase {
        int type;
        const char* name;
        B base;
        bool camera;
        bool full;
        bool light;
        F focus;
    };
    const SCase cases[] = {
        {10, "CBattleEndTurnCommand", B::Command, false, false, false, F::None},
        {30, "CBattleMarchCommand", B::Dest, true, true, false, F::BothAreas},
        {40, "CBattleAttackCommand", B::Dest, true, true, false, F::Own},
        {62, "CBattleRecallLegionCommand", B::Area, false, false, true, F::Area},
        {63, "CBattleExchangeLegionCommand", B::Dest, false, false, true, F::BothAreas},
        {73, "CBattleAcceptAidCommand", B::Area, true, true, false, F::Area},
        {91, "CBattleJoinGeneralCommand", B::General, false, true, false, F::Area},
        {120, "CBattleSendGiftCommand", B::Command, false, false, true, F::None},
        {151, "CBattleTradeFoodToCoinCommand", B::Command, false, false, false, F::None},
        {202, "CBattleTakeApartEquipmentCommand", B::Command, false, false, false, F::None},
        {230, "CBattleTeleportCommand", B::Area, false, true, false, F::Area},
    };
    for (const SCase& c : cases) {
        const SBattleCommandKind* kind = FindBattleCommandKind(c.type);
        // Ends the test on a missing type before the row is read through the pointer.
        ASSERT_NE(kind, nullptr) << c.type;
        EXPECT_STREQ(kind->name, c.name);
        EXPECT_EQ(kind->base, c.base) << c.name;
        EXPECT_EQ(kind->cameraMove, c.camera) << c.name;
        EXPECT_EQ(kind->fullRefresh, c.full) << c.name;
        EXPECT_EQ(kind->lightRefresh, c.light) << c.name;
        EXPECT_EQ(kind->focus, c.focus) << c.name;
    }
}

// Runs both drop rules on one generator and checks the answers and the number of draws. Later
// drops depend on the seed, so a rule that skipped its draw for a refused setting would shift each
// roll that follows.
TEST(BattleCommandKindTest, DropRulesDrawOncePerSettingTested) {
    struct SCase {
        int category;
        int level;
        std::vector<int> ranges;
        bool item;
        bool equipment;
    };
    // Ranges that hold every roll, none, or that are not exactly two values.
    const SCase cases[] = {
        {6, 1, {1, 100}, true, true},   {6, 4, {1, 100}, true, false}, {5, 3, {1, 100}, false, true},
        {6, 0, {1, 100}, true, false},  {6, 2, {0, 0}, false, false},  {6, 2, {1, 50, 100}, false, false},
        {6, 2, {100}, false, false},    {6, 2, {}, false, false},
    };
    for (const SCase& c : cases) {
        SItemSetting item;
        item.Category = c.category;
        item.Level = c.level;
        item.DropRngs = c.ranges;
        SEquipmentSetting equipment;
        // The equipment only points to the item, so both rules judge the same category, level and
        // range. Category 5, level 3 is refused as an item yet accepted as equipment; category 6,
        // level 4 is the reverse.
        equipment.Item = &item;
        CRandom random;
        random.seed = 99;
        // The copy starts from the same seed and is advanced by hand, to show where two draws
        // should leave the generator.
        CRandom expected = random;
        EXPECT_EQ(AcceptsItemDrop(item, random), c.item) << c.category << " " << c.level << " " << c.ranges.size();
        EXPECT_EQ(AcceptsEquipmentDrop(equipment, random), c.equipment) << c.category << " " << c.level;
        // Two draws are expected in each case, even for an empty range or a category that is
        // refused anyway.
        expected.NextRange(1, 100);
        expected.NextRange(1, 100);
        EXPECT_EQ(random.seed, expected.seed) << "one draw each";
    }
    // The roll itself decides at the edges of the range.
    CRandom random;
    random.seed = 7;
    // Drawing from a copy reveals the first roll r and leaves random untouched, so the rule below
    // draws that same r.
    CRandom peek = random;
    const int r = peek.NextRange(1, 100);
    SItemSetting item;
    item.Category = 6;
    // The range {r, r} holds just the coming roll, which shows that both ends are inclusive.
    // Starting at r + 1 instead leaves it out.
    item.DropRngs = {r, r};
    EXPECT_TRUE(AcceptsItemDrop(item, random));
    item.DropRngs = {r + 1, 100};
    // A new generator with the same seed is needed, because the accepted call has already moved
    // random past r.
    CRandom again;
    again.seed = 7;
    EXPECT_FALSE(AcceptsItemDrop(item, again));
}

}  // namespace
