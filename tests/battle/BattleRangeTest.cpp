// Neighbourhoods, rings, ranges, range codes, buff targets, step distances,
// entry costs and the dirty marking.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "data/CDataSystem.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

using namespace battletest;
using TAreas = CBattleAreaInfo::TAreaList;

// Drops order and repeats, for checks that care only about which areas were found. A repeated area
// would go unnoticed here, so some tests compare the list's size as well.
std::set<int> Ids(const TAreas& areas) {
    std::set<int> ids;
    for (const CBattleAreaInfo* area : areas) ids.insert(area->GetId());
    return ids;
}

// Keeps order and repeats, so comparing two of these lists also fails on a different order of
// discovery or on an area listed twice.
std::vector<int> Order(const TAreas& areas) {
    std::vector<int> ids;
    for (const CBattleAreaInfo* area : areas) ids.push_back(area->GetId());
    return ids;
}

// The walk as written, without any bound: every walk of 1..n steps.
void NaiveWithin(CBattleAreaInfo* area, TAreas& out, int n) {
    if (n <= 0) return;
    TAreas neighbors;
    area->GetNeighborAreasCached(neighbors);
    for (CBattleAreaInfo* next : neighbors) {
        // An area is appended when it is first met, depth first, so the list is in order of
        // discovery and not of distance. The start isn't treated specially: with two or more steps
        // a neighbour leads back to it and it is added too.
        if (std::find(out.begin(), out.end(), next) == out.end()) out.push_back(next);
        // The walk goes on even through areas already listed, because a later visit may have more
        // steps left. With up to six neighbours the work grows about sixfold per step, so callers
        // keep n small.
        NaiveWithin(next, out, n - 1);
    }
}

// The plain walk with one shortcut that keeps its order: an area whose walk
// of at least as many steps has ended adds nothing.
void MemoWithin(CBattleAreaInfo* area, TAreas& out, int n, std::map<CBattleAreaInfo*, int>& finished) {
    if (n <= 0) return;
    const auto done = finished.find(area);
    // An area finished with 3 steps has already put everything within 3 steps of it into the list,
    // so coming back with 2 can add nothing. Coming back with 4 still has to walk.
    if (done != finished.end() && done->second >= n) return;
    TAreas neighbors;
    area->GetNeighborAreasCached(neighbors);
    for (CBattleAreaInfo* next : neighbors) {
        if (std::find(out.begin(), out.end(), next) == out.end()) out.push_back(next);
        MemoWithin(next, out, n - 1, finished);
    }
    // Recorded only after the loop: while a walk is still running, its areas aren't all listed
    // yet, and skipping on its account would change the order. A walk of 4 steps may meet its own
    // area again with 2 left; that inner walk records 2 first, and the outer one then raises it to
    // 4.
    int& best = finished[area];
    best = std::max(best, n);
}

// A 9 x 9 field of one-cell areas on map 7: area id = column + row x 9 + 1.
class BattleRangeTest : public BattleModelTest {
protected:
    // The args stay open for each test to edit; nothing takes effect until Build, and Area works
    // only after that.
    pb::BattleArgs m_args;

    void SetUp() override {
        BattleModelTest::SetUp();
        SField field;
        field.w = 9;
        field.h = 9;
        field.bw = 1;
        field.bh = 1;
        m_args = FieldBattle(7, field);
    }
    // Column and row count from 0 and ids from 1, so the centre At(4, 4) is 4 + 36 + 1 = 41.
    static int At(int column, int row) { return column + row * 9 + 1; }
    // Cells are numbered over the map's 30 columns, not the field's 9, so the centre's cell is 4 +
    // 120 = 124 while its area id is 41. Mixing the two picks another place.
    static int Cell(int column, int row) { return column + row * 30; }
    CBattleAreaInfo& Area(int id) { return *m_battle->GetArea(id); }
    void BuildWithRings(const pb::BattleArgs& args) {
        Build(args);
        // Build alone leaves the areas without terrain types and with empty rings. Tests about
        // ranges up to 3 need both passes; the types are filled for the whole map before the first
        // ring is computed.
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->ComputeRings();
    }
    // Steps between areas over the neighbour lists.
    std::map<int, int> Bfs(int from) {
        // The map holds the distances and also serves as the visited set. The start enters with 0
        // steps.
        std::map<int, int> steps = {{from, 0}};
        std::deque<CBattleAreaInfo*> queue = {&Area(from)};
        while (!queue.empty()) {
            CBattleAreaInfo* area = queue.front();
            queue.pop_front();
            for (CBattleAreaInfo* next : area->GetNeighborAreas()) {
                // emplace succeeds only for an area not met before. The queue hands out areas by
                // rising distance, so that first entry is already the shortest and is never
                // corrected.
                if (steps.emplace(next->GetId(), steps[area->GetId()] + 1).second) queue.push_back(next);
            }
        }
        return steps;
    }
};

TEST_F(BattleRangeTest, StepDistanceCases) {
    Build(m_args);
    struct SCase {
        int c1, r1, c2, r2, distance;
    };
    // Even rows sit half a cell to the left, so going down from (5, 0) reaches (4, 1) or (5, 1),
    // and (6, 1) takes two steps; on odd rows the sides are swapped. From (0, 0) to (8, 8), eight
    // steps down win four columns on the way and four more go sideways: 12.
    const SCase cases[] = {
        {3, 2, 7, 2, 4}, {5, 0, 4, 1, 1},  {5, 0, 6, 1, 2}, {5, 1, 6, 2, 1},
        {5, 1, 4, 2, 2}, {0, 0, 8, 8, 12}, {4, 4, 4, 4, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CBattleAreaInfo::GetAreaDistance(Area(At(c.c1, c.r1)), Area(At(c.c2, c.r2))), c.distance)
            << c.c1 << "," << c.r1 << " -> " << c.c2 << "," << c.r2;
    }
}

TEST_F(BattleRangeTest, StepDistanceIsTheShortestWalkOverNeighbours) {
    Build(m_args);
    // Every fourth area is a start, 21 in all, which covers odd and even rows and the field's
    // edges. Each pair is measured in both directions, since the row shift could make them differ.
    for (int from = 1; from <= 81; from += 4) {
        for (const auto& [to, steps] : Bfs(from)) {
            ASSERT_EQ(CBattleAreaInfo::GetAreaDistance(Area(from), Area(to)), steps) << from << " -> " << to;
            ASSERT_EQ(CBattleAreaInfo::GetAreaDistance(Area(to), Area(from)), steps) << to << " -> " << from;
        }
    }
}

TEST_F(BattleRangeTest, RingsAndRangesAroundTheCentre) {
    BuildWithRings(m_args);
    CBattleAreaInfo& center = Area(At(4, 4));
    TAreas ring;
    EXPECT_EQ(center.GetRing(ring, 1), 6);
    EXPECT_EQ(center.GetRing(ring, 2), 12);
    EXPECT_EQ(center.GetRing(ring, 3), 18);
    // A full ring n has 6 x n areas. Ring 4 would fit on this field with 24, but areas hold only
    // three rings, so asking for it returns 0.
    EXPECT_EQ(center.GetRing(ring, 4), 0);
    const std::map<int, int> steps = Bfs(center.GetId());
    // Both bounds are inclusive. The centre has 0 steps, so it is in the expected set only when lo
    // is 0.
    const auto within = [&steps](int lo, int hi) {
        std::set<int> ids;
        for (const auto& [id, n] : steps) {
            if (n >= lo && n <= hi) ids.insert(id);
        }
        return ids;
    };

    TAreas out;
    center.GetAreasInRange(out, 2, 2);
    EXPECT_EQ(Ids(out), within(2, 2));
    // A lower bound of 0 doesn't bring in the area itself: up to 3 steps the answer comes from the
    // rings, which start at distance 1.
    center.GetAreasInRange(out, 0, 1);
    EXPECT_EQ(Ids(out), within(1, 1));
    center.GetAreasInRange(out, 3, 2);
    EXPECT_TRUE(out.empty());
    center.GetAreasInRange(out, 1, 4);
    EXPECT_EQ(Ids(out), within(0, 4)) << "walks of two steps come back to the area itself";
    // 1 + 6 + 12 + 18 + 24 = 61: the size check also proves that no area is listed twice, which
    // the set comparison would hide.
    EXPECT_EQ(out.size(), 61u);
    // Above 3 steps the result is the walk up to the upper bound minus the walk up to one below
    // the lower bound. Here the walk of two steps contains the centre, so it is taken out again.
    center.GetAreasInRange(out, 3, 5);
    EXPECT_EQ(Ids(out), within(3, 5));
    center.GetAreasInRange(out, 2, 5);
    std::set<int> twoToFive = within(2, 5);
    twoToFive.insert(center.GetId());
    EXPECT_EQ(Ids(out), twoToFive) << "one step never returns, so the area stays";
    center.GetAreasWithin(out, 2);
    EXPECT_EQ(Ids(out), within(1, 2));
}

TEST_F(BattleRangeTest, RingsAreEmptyBeforeTheyAreComputed) {
    // A plain Build on purpose, without the pass that computes the rings.
    Build(m_args);
    TAreas out;
    Area(At(4, 4)).GetAreasInRange(out, 1, 3);
    EXPECT_TRUE(out.empty());
    Area(At(4, 4)).GetAreasInRange(out, 1, 4);
    EXPECT_FALSE(out.empty()) << "ranges above 3 walk";
}

TEST_F(BattleRangeTest, BoundedWalksGiveTheOrderOfTheFullWalk) {
    SField field;  // 2 x 2 blocks on 30 x 20: 150 areas of four cells
    field.w = 30;
    field.h = 20;
    Build(FieldBattle(7, field));
    // The first and last areas lie in corners and the other two further in, so the order is
    // compared both with cut-off and with fuller neighbour lists.
    for (int start : {1, 17, 80, 150}) {
        for (int n = 1; n <= 5; ++n) {
            TAreas bounded;
            TAreas naive;
            m_battle->GetArea(start)->CollectWithinSteps(bounded, n);
            NaiveWithin(m_battle->GetArea(start), naive, n);
            ASSERT_EQ(Order(bounded), Order(naive)) << "from " << start << " in " << n;
        }
    }
    // Far past the area count the order still follows the full walk.
    Build(FieldBattle(7, SField{}));  // 6 areas of four cells
    for (int start = 1; start <= 6; ++start) {
        for (int n = 1; n <= 60; ++n) {
            TAreas bounded;
            TAreas memo;
            // Must be new for each walk: an entry means that the area's surroundings are already
            // in this very output list, which isn't true of an empty one.
            std::map<CBattleAreaInfo*, int> finished;
            m_battle->GetArea(start)->CollectWithinSteps(bounded, n);
            MemoWithin(m_battle->GetArea(start), memo, n, finished);
            // Up to 9 steps the plain walk is still affordable and confirms the shortcut version,
            // which then stands in for it up to 60.
            if (n <= 9) {
                TAreas naive;
                NaiveWithin(m_battle->GetArea(start), naive, n);
                ASSERT_EQ(Order(memo), Order(naive)) << "from " << start << " in " << n;
            }
            ASSERT_EQ(Order(bounded), Order(memo)) << "from " << start << " in " << n;
        }
    }
    Build(FieldBattle(7, field));
    // A range far beyond the map ends at once with every area.
    TAreas all;
    // The walk has to stop once more steps can't add anything. Work that grew with the step count
    // wouldn't finish here.
    m_battle->GetArea(80)->CollectWithinSteps(all, 1000000000);
    EXPECT_EQ(all.size(), 150u);
    TAreas far;
    m_battle->GetArea(80)->GetAreasInRange(far, 3, 2000000000);
    TAreas near;
    // Two steps, one below the lower bound of 3. This list includes area 80 itself, so the
    // subtraction leaves it out of the expected count.
    NaiveWithin(m_battle->GetArea(80), near, 2);
    EXPECT_EQ(far.size(), 150u - near.size()) << "all but the area itself and those within two steps";
}

TEST_F(BattleRangeTest, NeighboursAreListedOnceInOrderOfDiscovery) {
    Build(FieldBattle(7, SField{}));
    TAreas out;
    m_battle->GetArea(1)->ComputeNeighborAreas(out);
    EXPECT_EQ(Order(out), (std::vector<int>{2, 4, 5})) << "area 4 touches area 1 through three cell edges";
    // The blocks lie three to a row, so area 5 is the middle one of the lower row. Its first cell
    // (2, 2) touches areas 1, 4 and 2, and area 6 appears only with the next cell. Area 3 shares
    // no edge with it.
    EXPECT_EQ(Order(m_battle->GetArea(5)->GetNeighborAreas()), (std::vector<int>{1, 4, 2, 6}));
}

TEST_F(BattleRangeTest, TheAreaBeyondLiesOnTheFarSideOfTheTarget) {
    Build(m_args);
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(3, 4)), &Area(At(4, 4)), 2), &Area(At(5, 4)));
    // The last argument limits how far the first area may be from the target. From two steps away
    // the result is still the area directly behind the target, not one as far behind it as the
    // first area is in front.
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(2, 4)), &Area(At(4, 4)), 2), &Area(At(5, 4)));
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(1, 4)), &Area(At(4, 4)), 2), nullptr)
        << "three steps away";
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(7, 4)), &Area(At(8, 4)), 2), nullptr)
        << "nothing beyond";
    // With a limit of 0 even an adjacent area is too far away.
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(3, 4)), &Area(At(4, 4)), 0), nullptr);
    // Down right from (4, 3) on an odd row: (5, 4), then (5, 5).
    EXPECT_EQ(CBattleAreaInfo::GetAreaBeyond(&Area(At(4, 3)), &Area(At(5, 4)), 1), &Area(At(5, 5)));
}

TEST_F(BattleRangeTest, RangeCodesPickTheirAreas) {
    AddFaction(m_args, 1, 1, true);
    AddFaction(m_args, 2, 1);
    AddFaction(m_args, 3, 2);
    for (int id = 1; id <= 81; ++id) {
        pb::BattleAreaArgs* area = FindAreaArgs(m_args, id);
        // Each faction gets 27 areas, and the centre, 41, goes to faction 3, which is alone in
        // group 2. The last column, nine areas, forms city 1.
        area->set_factionid(id % 3 + 1);
        if (id % 9 == 0) area->set_cityid(1);
    }
    // Any status but 0 used here takes an area out of play. Area 32 touches the centre and has the
    // same owner; area 9 belongs to city 1. Each is therefore missing from different results
    // below.
    FindAreaArgs(m_args, At(4, 3))->set_status(1);
    FindAreaArgs(m_args, 9)->set_status(2);
    BuildWithRings(m_args);
    CBattleAreaInfo& center = Area(At(4, 4));
    TAreas out;
    // The tens digit is the reach in steps. A positive code puts the area itself first, and a
    // negative one leaves it out.
    center.CollectAreasByRangeCode(30, nullptr, out);
    EXPECT_EQ(out.front(), &center);
    EXPECT_EQ(out.size(), 1u + 6 + 12 + 18 - 1) << "one area within range is out of play";
    center.CollectAreasByRangeCode(-30, nullptr, out);
    EXPECT_EQ(out.size(), 6u + 12 + 18 - 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), &center), 0);
    center.CollectAreasByRangeCode(11, nullptr, out);
    // Five of the six neighbours are in play, and they have different owners: the last digit
    // doesn't filter by faction here.
    EXPECT_EQ(out.size(), 1u + 5);

    // 60: the other areas of the city in play (area 9 is out of play).
    Area(18).CollectAreasByRangeCode(-60, nullptr, out);
    EXPECT_EQ(Ids(out), (std::set<int>{27, 36, 45, 54, 63, 72, 81}));
    center.CollectAreasByRangeCode(60, nullptr, out);
    // The centre is counted once on its own; of the 72 areas in city 0, the centre and the
    // out-of-play area 32 are taken off.
    EXPECT_EQ(out.size(), 1u + 72 - 2) << "areas without a city share the neutral city 0";
    // 70: the owner's other areas whatever their status.
    center.CollectAreasByRangeCode(-70, nullptr, out);
    // 27 areas of faction 3 minus the centre. Area 32 counts although it is out of play.
    EXPECT_EQ(out.size(), 26u);
    // 80: the same group in play; 90: every area in play.
    center.CollectAreasByRangeCode(-80, nullptr, out);
    std::set<int> group;
    for (int id = 1; id <= 81; ++id) {
        // Group 2 consists of faction 3 alone, so this is the result of code 70 without area 32.
        if (id != center.GetId() && id % 3 + 1 == 3 && id != At(4, 3)) group.insert(id);
    }
    EXPECT_EQ(Ids(out), group);
    center.CollectAreasByRangeCode(-90, nullptr, out);
    // Missing are the centre itself and the two areas out of play.
    EXPECT_EQ(out.size(), 81u - 3);
    center.CollectAreasByRangeCode(45, nullptr, out);
    EXPECT_EQ(Order(out), std::vector<int>{center.GetId()}) << "an unknown code adds nothing";
}

TEST_F(BattleRangeTest, BuffTargetsFollowTheRelationDigitAndTheKind) {
    // The centre belongs to faction 1 (group 1); its ring-1 areas alternate
    // between faction 2 (group 1) and faction 3 (group 2); legions stand on all.
    AddFaction(m_args, 1, 1, true);
    AddFaction(m_args, 2, 1);
    AddFaction(m_args, 3, 2);
    for (int id = 1; id <= 81; ++id) FindAreaArgs(m_args, id)->set_factionid(id % 2 == 0 ? 2 : 3);
    const int centerId = At(4, 4);
    FindAreaArgs(m_args, centerId)->set_factionid(1);
    // A legion of the owner on every area lets the legion codes be checked against the same sets
    // as the area codes.
    for (int id = 1; id <= 81; ++id) AddLegion(m_args, id, id, id == centerId ? 1 : (id % 2 == 0 ? 2 : 3));
    BuildWithRings(m_args);
    CBattleAreaInfo& center = Area(centerId);
    TAreas within2;
    center.GetAreasWithin(within2, 2);
    std::set<int> enemies;
    std::set<int> friends;
    for (const CBattleAreaInfo* area : within2)
        (area->GetFactionId() == 3 ? enemies : friends).insert(area->GetId());

    const auto targets = [&](int range) {
        SBuffSetting setting;
        setting.Range = range;
        std::vector<IBuffableObject*> out;
        center.CollectBuffTargets(setting, nullptr, out);
        return out;
    };
    std::set<int> ids;
    // 21 reads as two steps, relation digit 1 for the other group. Without a third digit the
    // targets are areas.
    for (IBuffableObject* target : targets(21)) {
        EXPECT_EQ(target->GetObjType(), IBuffableObject::kObjArea);
        ids.insert(target->GetId());
    }
    EXPECT_EQ(ids, enemies);
    ids.clear();
    // The third digit 3 asks for the legions standing on those areas, so the targets are traced
    // back to their areas before comparing.
    for (IBuffableObject* target : targets(213)) {
        EXPECT_EQ(target->GetObjType(), IBuffableObject::kObjLegion);
        ids.insert(target->GetArea()->GetId());
    }
    EXPECT_EQ(ids, enemies);
    EXPECT_TRUE(targets(-21).empty());
    ids.clear();
    for (IBuffableObject* target : targets(-20)) ids.insert(target->GetId());
    EXPECT_EQ(ids, friends) << "same group, without the firing area";
    EXPECT_EQ(targets(20).size(), friends.size() + 1) << "the area itself and its group";
    // Relation digit 2 takes any faction; code 2 without another object is the area alone.
    EXPECT_EQ(targets(2).size(), 1u);

    // Applied, a negative range reaches its targets and leaves the firing area out.
    SBuffSetting setting;
    setting.Range = -20;
    auto result = std::make_unique<SBuffResult>();
    result->Func = "Props.ExtraMarchCostMobility+";
    result->Args = {1};
    result->FirstArg = 1;
    // The result must be filled in before this line: once moved into the setting, the local
    // pointer is empty.
    setting.Results.push_back(std::move(result));
    std::vector<IBuffableObject*> affected;
    EXPECT_TRUE(center.ApplyBuff(setting, nullptr, &affected));
    ids.clear();
    for (IBuffableObject* target : affected) ids.insert(target->GetId());
    EXPECT_EQ(ids, friends);
    // The buff adds 1, so a 0 here shows that the firing area wasn't touched, beyond its absence
    // from the list.
    EXPECT_EQ(center.GetProps().ExtraMarchCostMobility, 0);

    // The lambda holds the centre by reference and reads its owner on each call, so this change
    // affects the calls below without a rebuild.
    center.SetFactionId(0);
    EXPECT_TRUE(targets(20).empty()) << "an unowned area fires at nothing";
    EXPECT_TRUE(targets(2).empty());
}

TEST_F(BattleRangeTest, EntryCostFromTerrainPropsAndAgreements) {
    FindGridArgs(m_args, Cell(2, 2))->set_terrainids(1, 1030000);  // hills: 1 extra
    AddFaction(m_args, 1, 1, true);
    AddFaction(m_args, 2, 2);
    FindAreaArgs(m_args, At(5, 5))->set_factionid(2);
    Build(m_args);
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) area->RefreshTerrainTypes();
    // Plain ground: 0 + 3 + 0.
    EXPECT_EQ(Area(At(1, 1)).GetEntryCost(), 3);
    // The hills lie on layer 1 of this cell above its ground; the dearer extra of 1 gives 1 + 3 =
    // 4.
    EXPECT_EQ(Area(At(2, 2)).GetEntryCost(), 4) << "hills are the dearer of the area's types";
    Area(At(1, 1)).GetProps().ExtraMarchCostMobility = -10;
    // 3 - 10 would be -7; the cost stops at 1, so entering an area is never free.
    EXPECT_EQ(Area(At(1, 1)).GetEntryCost(), 1);

    // An area without terrain types: 3 - 1.
    Build(m_args);
    EXPECT_EQ(Area(At(5, 5)).GetEntryCost(), 2);

    // A conquest lowers the cost once more unless the two sides hold an agreement below 2.
    // The pair's relation, made on first use, starts with agreement 2.
    m_bundle.Load("ConquestRelation", R"([{"Id": 1, "InitialAgreement": 2}, {"Id": 2}])");
    pb::BattleArgs conquest = m_args;
    conquest.set_gamemode(1);
    Build(conquest);
    // 3 - 1 for the missing terrain types and - 1 for the conquest, because agreement 2 isn't
    // below 2.
    EXPECT_EQ(Area(At(5, 5)).GetEntryCost(), 1);
    // The pointer leads to the battle's live relation, so the next cost already follows the new
    // value: the conquest discount is gone and 2 remains.
    m_battle->GetRelation(1, 2)->Agreement = 1;
    EXPECT_EQ(Area(At(5, 5)).GetEntryCost(), 2);
    m_battle->GetRelation(1, 2)->Agreement = 2;
    EXPECT_EQ(Area(At(5, 5)).GetEntryCost(), 1);
    Area(At(5, 5)).GetProps().ExtraMarchCostMobility = -5;
    EXPECT_EQ(Area(At(5, 5)).GetEntryCost(), 1) << "never below 1";
}

TEST_F(BattleRangeTest, AFreeNeighbourOnlyForThePlayersSeatInARogueBattle) {
    AddFaction(m_args, 1, 1, true);
    AddFaction(m_args, 2, 2);
    const int seat = At(4, 4);
    FindAreaArgs(m_args, seat)->set_factionid(1);
    FindAreaArgs(m_args, seat)->set_primary(true);
    FindAreaArgs(m_args, seat)->set_cityid(1);
    FindAreaArgs(m_args, At(1, 1))->set_factionid(2);
    FindAreaArgs(m_args, At(1, 1))->set_primary(true);
    m_args.set_gamemode(4);
    Build(m_args);
    EXPECT_TRUE(Area(seat).HasFreeNeighbor());
    EXPECT_FALSE(Area(At(1, 1)).HasFreeNeighbor()) << "not the player's";
    EXPECT_FALSE(Area(At(4, 5)).HasFreeNeighbor()) << "not a seat";
    m_host.embattle = true;
    // The host's flag is asked on each call, so the answer changes without a rebuild.
    EXPECT_FALSE(Area(seat).HasFreeNeighbor());
    m_host.embattle = false;
    // One neighbour without a legion would be enough for a free one, so all of them are filled.
    for (CBattleAreaInfo* neighbor : Area(seat).GetNeighborAreas()) neighbor->CreateLegion(11101);
    EXPECT_FALSE(Area(seat).HasFreeNeighbor()) << "every neighbour holds a legion";

    m_args.set_gamemode(0);
    // The rebuild also removes the legions created above. The neighbours are free again, and only
    // the game mode can make the answer false.
    Build(m_args);
    EXPECT_FALSE(Area(seat).HasFreeNeighbor());
}

TEST_F(BattleRangeTest, DirtyMarksGatherTheObjectsNearAChangeByKind) {
    AddFaction(m_args, 1, 1, true);
    for (int id = 1; id <= 81; ++id) FindAreaArgs(m_args, id)->set_factionid(1);
    AddLegion(m_args, 1, At(4, 5), 1);
    pb::BattleBuildingArgs* building = m_args.add_buildings();
    building->set_gridid(Cell(4, 4));
    building->set_terrainid(1050100);
    BuildWithRings(m_args);
    Area(At(4, 4)).RefreshTerrainTypes();
    // Loading may already have marked objects, so the list is emptied to make the counts below
    // come from the one mark alone.
    m_battle->ClearDirtyObjects();
    Area(At(4, 4)).MarkNearbyBuffsDirty();
    const std::vector<IBuffableObject*>& dirty = m_battle->GetDirtyObjects();
    // 37 areas within three steps, one faction, one legion and its two troops, one building.
    std::map<int, int> kinds;
    for (const IBuffableObject* object : dirty) ++kinds[object->GetObjType()];
    // The 37 areas share one faction, yet it is counted once: an object is listed a single time
    // however many areas lead to it.
    EXPECT_EQ(kinds, (std::map<int, int>{{1, 1}, {2, 37}, {3, 1}, {4, 2}, {5, 1}}));
    EXPECT_TRUE(
        std::is_sorted(dirty.begin(), dirty.end(), [](const IBuffableObject* a, const IBuffableObject* b) {
            // The order follows GetBuffObjType, which isn't the number counted above: areas come
            // first, then legions, and factions after them.
            return a->GetBuffObjType() < b->GetBuffObjType();
        }));

    // A refresh visits only the dirty objects, then forgets them.
    const int before = m_displays.requests.areas;
    m_battle->Refresh();
    EXPECT_EQ(m_displays.requests.areas - before, 37);
    EXPECT_TRUE(m_battle->GetDirtyObjects().empty());
    m_battle->Refresh();
    EXPECT_EQ(m_displays.requests.areas - before, 37 + 81) << "with nothing dirty, every area";

    // A legion that goes away leaves the dirty set.
    m_battle->GetLegion(1)->MarkBuffsDirty();
    // The list holds plain pointers. A removed legion or one of its troops left in it would be
    // visited by the next refresh.
    m_battle->RemoveLegion(1);
    for (const IBuffableObject* object : m_battle->GetDirtyObjects()) {
        EXPECT_NE(object->GetObjType(), IBuffableObject::kObjLegion);
        EXPECT_NE(object->GetObjType(), IBuffableObject::kObjTroop);
    }
}

TEST_F(BattleRangeTest, DirtyListKeepsEachKindInArrivalOrderAcrossRemovalsAndClears) {
    AddFaction(m_args, 1, 1, true);
    for (int id = 1; id <= 81; ++id) FindAreaArgs(m_args, id)->set_factionid(1);
    AddLegion(m_args, 1, At(4, 5), 1);
    BuildWithRings(m_args);
    m_battle->ClearDirtyObjects();
    CBattleLegionInfo& legion = *m_battle->GetLegion(1);
    CBattleFactionInfo& faction = *m_battle->GetFaction(1);
    // Kinds arrive interleaved and some twice; the list reads by kind, then by first arrival.
    const std::vector<IBuffableObject*> arrivals = {&faction,        &Area(At(7, 7)), &legion,
                                                    &Area(At(1, 1)), &Area(At(7, 7)), &faction,
                                                    &legion,         &Area(At(3, 2))};
    for (IBuffableObject* object : arrivals) m_battle->AddDirtyObject(object);
    // Eight arrivals give five entries. The faction came first but its kind reads last, and the
    // second arrival of (7, 7) doesn't move it.
    const std::vector<IBuffableObject*> ordered = {&Area(At(7, 7)), &Area(At(1, 1)), &Area(At(3, 2)), &legion,
                                                   &faction};
    EXPECT_EQ(m_battle->GetDirtyObjects(), ordered);

    m_battle->RemoveDirtyObject(&Area(At(1, 1)));
    // Removing an object that is no longer listed changes nothing.
    m_battle->RemoveDirtyObject(&Area(At(1, 1)));
    EXPECT_EQ(m_battle->GetDirtyObjects(),
              (std::vector<IBuffableObject*>{&Area(At(7, 7)), &Area(At(3, 2)), &legion, &faction}));
    m_battle->AddDirtyObject(&Area(At(1, 1)));
    EXPECT_EQ(
        m_battle->GetDirtyObjects(),
        (std::vector<IBuffableObject*>{&Area(At(7, 7)), &Area(At(3, 2)), &Area(At(1, 1)), &legion, &faction}))
        << "an object taken out comes back as a new arrival";

    // Cleared objects, by a clear or by a refresh, can be marked again.
    m_battle->ClearDirtyObjects();
    EXPECT_TRUE(m_battle->GetDirtyObjects().empty());
    m_battle->AddDirtyObject(&legion);
    m_battle->AddDirtyObject(&Area(At(7, 7)));
    EXPECT_EQ(m_battle->GetDirtyObjects(), (std::vector<IBuffableObject*>{&Area(At(7, 7)), &legion}));
    m_battle->Refresh();
    EXPECT_TRUE(m_battle->GetDirtyObjects().empty());
    m_battle->AddDirtyObject(&faction);
    EXPECT_EQ(m_battle->GetDirtyObjects(), (std::vector<IBuffableObject*>{&faction}));
}

}  // namespace
