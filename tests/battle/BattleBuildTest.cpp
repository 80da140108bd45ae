// Building the model from a record and writing it back: seeds, template
// cells and their trimming, river courses and items, the sparse save, the
// registries' replacement rules and the legion ids.
#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "battle/BattleTestSupport.h"
#include "controller/EBattleEvent.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

using namespace battletest;

// GoogleTest makes a fresh fixture for each test, so changes to m_host or the tables don't leak
// between tests. Within one test the host stays the same across repeated Build calls while the
// model is rebuilt, so variables, queued draws and counters carry over from one Build to the next.
class BattleBuildTest : public BattleModelTest {};

// ---- Seeds ----

TEST_F(BattleBuildTest, SeedComesFromTheRecordThenLastRootSeedThenTwoDraws) {
    // This record has a GameSeed of 1234 and no RootSeed, which is why both getters below give
    // 1234. Setting RootSeed afterwards changes only the root.
    pb::BattleArgs args = FieldBattle(7, SField{});
    Build(args);
    EXPECT_EQ(m_battle->GetRandom().seed, 1234u);
    EXPECT_EQ(m_battle->GetRootSeed(), 1234) << "RootSeed falls back to the seed";

    args.set_rootseed(99);
    Build(args);
    EXPECT_EQ(m_battle->GetRootSeed(), 99);

    // Without GameSeed, the kernel's last root seed is used once and reset.
    args.clear_gameseed();
    // RootSeed has to go as well. A value left in the record would win over the seed and hide the
    // fallback that the last line of this test checks.
    args.clear_rootseed();
    m_host.variables["LastRootSeed"] = 12345;
    // The queue is filled before the first load although that load must not touch it. Its
    // unchanged size proves that LastRootSeed takes precedence, and the second load then finds
    // both numbers in place.
    m_host.draws = {7, 3};
    Build(args);
    EXPECT_EQ(m_battle->GetRandom().seed, 12345u);
    EXPECT_EQ(m_host.variables["LastRootSeed"], 0);
    EXPECT_EQ(m_host.draws.size(), 2u) << "no fresh draw while LastRootSeed is set";

    // The next load draws a and then b: b + a x 100000.
    Build(args);
    // The draws leave the queue in order, a = 7 and then b = 3, so the seed is 3 + 7 x 100000 =
    // 700003. Swapping the two draws would give 300007 instead.
    EXPECT_EQ(m_battle->GetRandom().seed, 700003u);
    EXPECT_EQ(m_battle->GetRootSeed(), 700003);
}

// The seed is unsigned in the model but signed in the record and in GetRootSeed. Values from
// 2147483648 upwards therefore show as negative numbers and must come back as the same 32 bits.
TEST_F(BattleBuildTest, FreshSeedWrapsInThirtyTwoBitsAndSurvivesTheSave) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.clear_gameseed();
    m_host.draws = {32767, 5};
    Build(args);
    // 32767 x 100000 + 5 = 3276700005, above the int range.
    EXPECT_EQ(m_battle->GetRandom().seed, 3276700005u);
    // 3276700005 - 4294967296 = -1018267291, the value the saved record must hold in both seed
    // fields.
    EXPECT_EQ(m_battle->GetRootSeed(), static_cast<int>(3276700005u - 4294967296u));
    const pb::BattleArgs saved = Save();
    EXPECT_EQ(saved.gameseed(), -1018267291);
    EXPECT_EQ(saved.rootseed(), -1018267291);
    // Loading converts -1018267291 back to unsigned, which adds 2^32 again and restores
    // 3276700005. Rejecting or clamping negative seeds on load would break saves of this kind.
    Build(saved);
    EXPECT_EQ(m_battle->GetRandom().seed, 3276700005u);
}

TEST_F(BattleBuildTest, TheNextDrawsRepeatAfterASaveAndLoad) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    Build(args);
    // These draws move the generator away from its starting state, so the save has to carry the
    // current state. A save that wrote back the seed the battle began with would replay the first
    // 37 draws and fail the comparison.
    for (int i = 0; i < 37; ++i) m_battle->GetRandom().Next(1000);
    const pb::BattleArgs saved = Save();
    // The reference draws are taken after Save, on the model that was just saved. Taken before it,
    // they would already be part of the saved state, and the reloaded model would continue behind
    // them.
    std::vector<int> before;
    for (int i = 0; i < 100; ++i) before.push_back(m_battle->GetRandom().NextRange(-50, 50));

    Build(saved);
    std::vector<int> after;
    for (int i = 0; i < 100; ++i) after.push_back(m_battle->GetRandom().NextRange(-50, 50));
    EXPECT_EQ(after, before);
}

TEST_F(BattleBuildTest, EditorModeNeitherSeedsNorSavesSeedsOrStage) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.set_refstageid(4);
    // The stage id is set above so that its absence from the save comes from the editor mode and
    // not from an empty record.
    m_host.editorMode = 1;
    Build(args);
    // The record still has its GameSeed here, so a seed of 0 shows that editor mode ignores even a
    // seed that is present.
    EXPECT_EQ(m_battle->GetRandom().seed, 0u);
    const pb::BattleArgs saved = Save();
    EXPECT_FALSE(saved.has_gameseed());
    EXPECT_FALSE(saved.has_rootseed());
    EXPECT_FALSE(saved.has_refstageid());

    m_host.editorMode = 2;
    Build(args);
    EXPECT_TRUE(Save().has_gameseed()) << "only mode 1 is the editor";
}

// ---- Template cells ----

class TemplateTest : public BattleBuildTest {
protected:
    // A template on map 9 (100 columns) with cells 205 and 206 in area 1 and
    // an annotation on each.
    pb::BattleArgs Template() const {
        pb::BattleArgs tmpl;
        // A cell id is row x columns + column. With 100 columns, 205 is column 5 of row 2 and 206
        // is its right neighbour, so a rectangle one cell wide can separate them.
        for (int id : {205, 206}) {
            pb::BattleGridArgs* cell = tmpl.add_grids();
            cell->set_id(id);
            cell->set_areaid(1);
            for (int terrain : {10000, 0, 0, 0}) cell->add_terrainids(terrain);
            pb::BattleAnnotationArgs* note = tmpl.add_annotations();
            note->set_gridid(id);
            note->set_foreicon("tmpl.png");
        }
        return tmpl;
    }
    pb::BattleArgs Battle(int x, int y, int w, int h) const {
        pb::BattleArgs args;
        args.set_version(11);
        args.set_mapid(9);
        args.set_templatepath("battle/t.btlx");
        args.mutable_rect()->set_x(x);
        args.mutable_rect()->set_y(y);
        args.mutable_rect()->set_width(w);
        args.mutable_rect()->set_height(h);
        // Area 1 is primary and is the area the template's cells name. Area 2 gets no cell from
        // the template or the record, so it shows what happens to areas that end up empty.
        pb::BattleAreaArgs* area = args.add_areas();
        area->set_id(1);
        area->set_cityid(1);
        area->set_primary(true);
        args.add_areas()->set_id(2);
        return args;
    }
};

TEST_F(TemplateTest, TemplateCellsAreKeptOnlyInsideTheRectangle) {
    m_host.templates["battle/t.btlx"] = Template();
    // The rectangle is one cell at column 5, row 2. It covers 205 and shuts out 206, and the
    // second Build moves it one column right to reverse the result.
    Build(Battle(5, 2, 1, 1));
    EXPECT_NE(m_battle->GetGrid(205), nullptr);
    EXPECT_EQ(m_battle->GetGrid(206), nullptr);
    EXPECT_EQ(m_battle->GetGrid(205)->GetColumn(), 5);
    EXPECT_EQ(m_battle->GetGrid(205)->GetRow(), 2);
    // Template annotations only on the cells that now exist.
    EXPECT_NE(m_battle->GetAnnotation(205), nullptr);
    EXPECT_EQ(m_battle->GetAnnotation(206), nullptr);
    // Area 2 owns no cell and is gone from every place.
    EXPECT_NE(m_battle->GetArea(1), nullptr);
    EXPECT_EQ(m_battle->GetArea(2), nullptr);
    // The list is checked apart from the lookup because the model keeps areas in more than one
    // place. An empty area removed from the map only would leave a stale entry here.
    EXPECT_EQ(m_battle->GetAreaList().size(), 1u);

    Build(Battle(6, 2, 1, 1));
    EXPECT_EQ(m_battle->GetGrid(205), nullptr);
    EXPECT_NE(m_battle->GetGrid(206), nullptr);

    // Cells of the template are never written back.
    const pb::BattleArgs saved = Save();
    // The save keeps the path and leaves out the cells, so the next load takes them from the
    // template again. Writing them too would turn shared cells into the record's own.
    EXPECT_EQ(saved.grids_size(), 0);
    EXPECT_EQ(saved.templatepath(), "battle/t.btlx");
}

TEST_F(TemplateTest, RecordAnnotationReplacesTheTemplatesOnItsCell) {
    m_host.templates["battle/t.btlx"] = Template();
    // Two columns wide this time, so both template cells exist and both have a template annotation
    // before the record's annotations are applied.
    pb::BattleArgs args = Battle(5, 2, 2, 1);
    pb::BattleAnnotationArgs* own = args.add_annotations();
    own->set_gridid(206);
    own->set_backicon("own.png");
    args.add_annotations()->set_gridid(999);  // no such cell: skipped
    Build(args);
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.annotations_size(), 2);
    EXPECT_EQ(saved.annotations(0).foreicon(), "tmpl.png");
    EXPECT_EQ(saved.annotations(1).gridid(), 206);
    EXPECT_EQ(saved.annotations(1).backicon(), "own.png");
    // The replacement is whole and not merged field by field: the record's note sets only
    // BackIcon, so the template's ForeIcon on 206 must be gone.
    EXPECT_FALSE(saved.annotations(1).has_foreicon());
}

TEST_F(TemplateTest, AnUnreadableTemplateLeavesNoCellAndNoArea) {
    // No template is registered with the host under this path, so the read yields nothing. The
    // rectangle is wide enough to hold cells 205 and 206, which rules out trimming as the cause of
    // the empty model.
    Build(Battle(0, 0, 100, 80));
    // Comparing the whole list also checks that the template is asked for exactly once, with the
    // path as the record gives it.
    EXPECT_EQ(m_host.templateReads, std::vector<std::string>{"battle/t.btlx"});
    EXPECT_TRUE(m_battle->GetGridMap().empty());
    EXPECT_TRUE(m_battle->GetAreaList().empty());
    // Area 1 was marked primary, so this list would still hold it if dropping an area without
    // cells forgot the primary list.
    EXPECT_TRUE(m_battle->GetPrimaryAreas().empty());
}

TEST_F(TemplateTest, RiverCoursesOfTheTemplateStayWhenTheyTouchTheRectangle) {
    pb::BattleArgs tmpl = Template();
    // Rect (5, 2, 1, 1): pixel rectangle x 220..302.5, y 64..128.
    const auto addCourse = [](pb::BattleArgs& args, std::vector<std::array<int, 3>> nodes) {
        pb::BattleRiverNodeArgs* course = args.add_battlerivernodes();
        for (const auto& node : nodes) {
            pb::RiverNodeArgs* record = course->add_nodes();
            record->set_x(node[0]);
            record->set_y(node[1]);
            record->set_w(node[2]);
        }
    };
    // This course overlaps the rectangle in y (100..200 against 64..128) and misses it in x alone,
    // since 181 + 10 = 191 is left of 220. A node's width counts half to either side.
    addCourse(tmpl, {{{180, 100, 20}}, {{181, 200, 20}}});  // x 170..191: left of it
    // Its right edge is 208 + 12 = 220 and its lowest node is at 64, exactly the rectangle's top
    // left corner. A strict comparison in place of the touching rule would drop it.
    addCourse(tmpl, {{{208, 10, 24}}, {{205, 64, 24}}});    // x 193..220, y 10..64: touches a corner
    // The reverse of the first course: x runs 295..405 and overlaps the rectangle, so only the y
    // test can drop it.
    addCourse(tmpl, {{{300, 0, 10}}, {{400, 20, 10}}});     // y 0..20: above it
    m_host.templates["battle/t.btlx"] = tmpl;

    pb::BattleArgs args = Battle(5, 2, 1, 1);
    // The second course again in the record, and one of its own.
    *args.add_battlerivernodes() = tmpl.battlerivernodes(1);
    // This course spans x 198..212 and so lies left of the rectangle at 220, yet it is kept below.
    // The rectangle trims the template's courses, not those of the record.
    addCourse(args, {{{200, 90, 4}}, {{210, 95, 4}}});
    Build(args);

    const auto& courses = m_battle->GetRiverCourses();
    // Two remain: the template course that touches the corner and the record's own. The record's
    // copy of the template course adds no second entry, and the surviving one keeps its template
    // mark, so it isn't saved.
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_TRUE(courses[0]->IsTemplate());
    EXPECT_EQ(courses[0]->GetNodes()[1].Y, 64);
    EXPECT_FALSE(courses[1]->IsTemplate());
    EXPECT_EQ(courses[1]->GetNodes()[0].X, 200);

    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.battlerivernodes_size(), 1) << "template courses are never written";
    EXPECT_EQ(saved.battlerivernodes(0).nodes(0).x(), 200);

    // A cutting save leaves out even the record's own course, which the save before it still
    // wrote. The flag goes into the record but must not switch cutting on again at the next load.
    m_battle->SetCutting(true);
    const pb::BattleArgs cut = Save();
    EXPECT_TRUE(cut.iscutting());
    EXPECT_EQ(cut.battlerivernodes_size(), 0);
    Build(cut);
    EXPECT_FALSE(m_battle->IsCutting()) << "IsCutting is never loaded";
}

TEST(RiverCourseBox, StartsFromTheFirstNodeSoNegativeBoundsCount) {
    CTableBundle bundle;
    LoadStandardTables(bundle);
    // The battle is declared last so that it is destroyed first. Its destructor calls the host to
    // stop the weather, so the host has to outlive it.
    CTestHost host;
    host.data = &bundle.data;
    CBattleInfo battle(host);
    pb::BattleRiverNodeArgs record;
    for (const auto& [x, y, w] : {std::array<int, 3>{-10, -5, 4}, {30, 50, 10}, {20, 8, 6}}) {
        pb::RiverNodeArgs* node = record.add_nodes();
        node->set_x(x);
        node->set_y(y);
        node->set_w(w);
    }
    // Half of each node's width extends the box in x only, while y is taken from the nodes as it
    // is. The widest reach need not belong to the outermost node, so every node's two edges are
    // compared.
    const CBattleRiverNodeInfo::SBox box = CBattleRiverNodeInfo::Create(battle, false, record)->GetBox();
    // x: -12, -8, 25, 35, 17, 23 -> -12..35; y: -5, 50, 8 -> -5..50.
    EXPECT_EQ(box.left, -12);
    EXPECT_EQ(box.right, 35);
    EXPECT_EQ(box.top, -5);
    EXPECT_EQ(box.bottom, 50);
}

// ---- River items ----

TEST_F(BattleBuildTest, RiverItemsOfUnknownRiversOrOutsideTheBattleAreDropped) {
    // The picture is 100 by 40 pixels and Center is its middle, so an item's left edge is x - 50
    // and its top is y - 20.
    m_host.rivers[12] = {"river/r12.png", 100, 40, 12};
    pb::BattleArgs args = FieldBattle(7, SField{});  // Rect (0, 0, 6, 4): x -55..302.5, y -32..176
    const auto addRiver = [&args](int id, int x, int y) {
        pb::BattleRiverArgs* river = args.add_rivers();
        river->set_id(id);
        river->mutable_center()->set_x(x);
        river->mutable_center()->set_y(y);
    };
    addRiver(13, 100, 100);    // unknown river
    addRiver(12, 400, 100);    // left 350: outside
    // The right edge of the battle is 302.5 and this item starts at 353 - 50 = 303. The small gap
    // shows that the half pixel counts and that the bound isn't rounded up.
    addRiver(2012, 353, 100);  // river 12 again (2012 mod 1000); left 303: outside by 0.5
    Build(args);
    EXPECT_TRUE(m_battle->GetRiverMap().empty());

    args.clear_rivers();
    // 1012 mod 1000 is also 12, so both items share one key and the later one wins. Alone, this
    // one would be dropped because its left edge is 303.
    addRiver(1012, 353, 196);  // outside; then replaced by the next item of river 12
    addRiver(12, 350, 196);    // left 300, top 176: touches the corner
    Build(args);
    ASSERT_NE(m_battle->GetRiver(12), nullptr);
    // Position stays the record's centre. The left and top edges of 300 and 176 serve only the
    // test against the rectangle.
    EXPECT_EQ(m_battle->GetRiver(12)->GetPosition(), (SBattlePoint{350, 196}));
    EXPECT_GE(m_displays.requests.rivers, 1);

    m_host.editorMode = 1;
    args.clear_rivers();
    addRiver(12, 4000, 4000);
    Build(args);
    EXPECT_NE(m_battle->GetRiver(12), nullptr) << "the editor keeps rivers outside the battle";
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.rivers_size(), 1);
    // The item is saved with its id and full centre although it lies far outside, so an editor
    // save loses no misplaced river.
    EXPECT_EQ(saved.rivers(0).id(), 12);
    EXPECT_EQ(saved.rivers(0).center().x(), 4000);
}

TEST_F(BattleBuildTest, ZerosOfRiverItemsAndCoursesAreWrittenAsTheirRecordsSay) {
    m_host.rivers[12] = {"river/r12.png", 100, 40, 12};
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.add_rivers()->set_id(12);  // no Center: placed at (0, 0)
    pb::BattleRiverNodeArgs* course = args.add_battlerivernodes();
    // The first node is zero in all three fields. Only the presence checks below can tell a
    // written zero from a missing field, as both read back as 0.
    for (const auto& [x, y, w] : {std::tuple{0, 0, 0}, std::tuple{40, 0, 8}}) {
        pb::RiverNodeArgs* node = course->add_nodes();
        node->set_x(x);
        node->set_y(y);
        node->set_w(w);
    }
    Build(args);
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.rivers_size(), 1);
    EXPECT_TRUE(saved.rivers(0).has_center()) << "always written";
    // An item's centre and a course's nodes follow opposite rules: the centre message is always
    // present but leaves out zero coordinates, while the nodes write their zeros.
    EXPECT_FALSE(saved.rivers(0).center().has_x());
    EXPECT_FALSE(saved.rivers(0).center().has_y());
    ASSERT_EQ(saved.battlerivernodes_size(), 1);
    for (const pb::RiverNodeArgs& node : saved.battlerivernodes(0).nodes()) {
        EXPECT_TRUE(node.has_x() && node.has_y() && node.has_w()) << "every node field, zeros included";
    }
    // Byte equality is stricter than comparing values, since it also fails when a zero field
    // changes from written to unwritten.
    EXPECT_EQ(saved.battlerivernodes(0).SerializeAsString(), args.battlerivernodes(0).SerializeAsString());
}

// ---- The sparse save ----

TEST(PixelRect, FollowsTheRowParity) {
    // Columns are 55 pixels apart and rows 48. For the odd row 3, left is 2 x 55 - 27.5 = 82.5 and
    // top is 3 x 48 - 32 = 112. The width is half a cell more than the 4 columns: 4.5 x 55 =
    // 247.5.
    const SBattlePixelRect odd = SBattlePixelRect::FromCells(2, 3, 4, 5);
    EXPECT_DOUBLE_EQ(odd.left, 82.5);
    EXPECT_DOUBLE_EQ(odd.right, 330.0);
    EXPECT_DOUBLE_EQ(odd.top, 112.0);
    EXPECT_DOUBLE_EQ(odd.bottom, 368.0);
    // Starting on an even row moves the same rectangle 27.5 pixels left, from 82.5 to 55, and
    // leaves its size at 247.5 by 256.
    const SBattlePixelRect even = SBattlePixelRect::FromCells(2, 4, 4, 5);
    EXPECT_DOUBLE_EQ(even.left, 55.0);
    EXPECT_DOUBLE_EQ(even.right, 302.5);
    EXPECT_DOUBLE_EQ(even.top, 160.0);
    EXPECT_DOUBLE_EQ(even.bottom, 416.0);
    EXPECT_FALSE(even.IsOutside(302.5, 416.0, 400.0, 500.0)) << "touching counts as inside";
    EXPECT_TRUE(even.IsOutside(302.6, 0.0, 400.0, 500.0));
}

TEST_F(BattleBuildTest, DefaultsAreNotWrittenAndTheRectangleAlwaysIs) {
    pb::BattleArgs args;
    args.set_mapid(7);
    args.set_gameseed(5);
    // The smallest region a load lets through: one cell in the map's corner.
    args.mutable_rect()->set_width(1);
    args.mutable_rect()->set_height(1);
    args.add_areas()->set_id(1);
    pb::BattleGridArgs* cell = args.add_grids();
    cell->set_id(0);
    cell->set_areaid(1);
    Build(args);
    const pb::BattleArgs saved = Save();
    EXPECT_TRUE(saved.has_rect());
    EXPECT_FALSE(saved.rect().has_x()) << "a zero column is not written";
    EXPECT_FALSE(saved.rect().has_y()) << "a zero row is not written";
    EXPECT_EQ(saved.rect().width(), 1);
    EXPECT_EQ(saved.rect().height(), 1);
    // Presence is tested and not values, because reading an absent field returns its default and
    // would hide a field that was written needlessly.
    for (bool present : {saved.has_difficulty(), saved.has_assetvisible(), saved.has_autovisible(),
                         saved.has_domain(), saved.has_status(), saved.has_initedcamerapos(),
                         saved.has_initedcamerascale(), saved.has_currentfactionid(), saved.has_score()}) {
        EXPECT_FALSE(present);
    }
    EXPECT_EQ(saved.version(), 11) << "a built battle is always current";
    // The field is absent, so 1 comes from the record format's own default, as does the true of
    // AssetVisible. The defaults that the save leaves out must stay equal to those of the format,
    // or a reload would change the battle.
    EXPECT_EQ(saved.difficulty(), 1);
    EXPECT_TRUE(saved.assetvisible());
    // The cell with id 0 writes no Id and no terrain offsets, but its four layers.
    ASSERT_EQ(saved.grids_size(), 1);
    EXPECT_FALSE(saved.grids(0).has_id());
    EXPECT_EQ(saved.grids(0).terrainids_size(), 4);
    // The cell came without any terrain. Loading fills its four layers and puts the default ground
    // in the first.
    EXPECT_EQ(saved.grids(0).terrainids(0), CBattleGridInfo::kDefaultGroundTerrain);
    EXPECT_EQ(saved.grids(0).terrainoffsets_size(), 0);

    // Off-default values come back.
    args.set_difficulty(4);
    args.set_assetvisible(false);
    // The two scales sit on either side of the limit: a scale is written only when it is greater
    // than 0.01, so one exactly at the limit counts as unset.
    args.set_initedcamerascale(0.02f);
    args.set_custommiddlescale(0.01f);
    // Only y is set, so the position must be written for its y while the zero x is left out.
    args.mutable_initedcamerapos()->set_y(-3);
    Build(args);
    const pb::BattleArgs again = Save();
    EXPECT_EQ(again.difficulty(), 4);
    EXPECT_TRUE(again.has_assetvisible());
    EXPECT_FALSE(again.assetvisible());
    EXPECT_TRUE(again.has_initedcamerascale()) << "0.02 is above 0.01";
    EXPECT_FALSE(again.has_custommiddlescale()) << "0.01 is not";
    EXPECT_FALSE(again.initedcamerapos().has_x());
    EXPECT_EQ(again.initedcamerapos().y(), -3);
}

TEST_F(BattleBuildTest, AnEndedBattleSavesOnlyItsHead) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1, true);
    args.set_gamemode(2);
    args.set_domain(3);
    args.set_difficulty(2);
    args.set_autovisible(false);
    args.set_shortrange(4);
    args.set_winningmovieid(8);
    args.set_failingmovieid(9);
    // This status makes the battle an ended one for the save. The map, rectangle, areas, cells,
    // faction, score and round limit in this record must all be missing from the result.
    args.set_status(40);
    args.set_score(500);
    args.set_maxround(12);
    Build(args);
    m_battle->SetCutting(true);
    const pb::BattleArgs saved = Save();

    // The expected record is built by hand and compared as bytes, so a field that is added to the
    // head or slips past the early end of the save fails this test.
    pb::BattleArgs expected;
    expected.set_gameseed(1234);
    expected.set_rootseed(1234);
    expected.set_iscutting(true);
    expected.set_version(11);
    expected.set_gamemode(2);
    expected.set_domain(3);
    expected.set_difficulty(2);
    expected.set_autovisible(false);
    expected.set_shortrange(4);
    expected.set_winningmovieid(8);
    expected.set_failingmovieid(9);
    expected.set_status(40);
    EXPECT_EQ(saved.SerializeAsString(), expected.SerializeAsString()) << saved.DebugString();
}

TEST_F(BattleBuildTest, AreasSaveSparselyAndOnlyWithCells) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    pb::BattleAreaArgs* first = FindAreaArgs(args, 1);
    first->mutable_centerpos()->set_y(5);
    // For EmbattlePrivilege the default is -1 and 0 is a real value. Area 1 must therefore write
    // its 0, and area 2 with -1 writes nothing.
    first->set_embattleprivilege(0);
    first->set_cityid(77);  // no such city: city 0
    pb::BattleAreaArgs* second = FindAreaArgs(args, 2);
    second->mutable_centerpos()->set_x(0);
    second->mutable_centerpos()->set_y(0);
    second->set_embattleprivilege(-1);
    // Item id 0 is dropped, but the unknown id 4242 is kept and saved, so a table that lacks a row
    // doesn't erase the treasure from the record.
    second->add_treasureitemids(0);
    second->add_treasureitemids(1001);
    second->add_treasureitemids(4242);  // unknown: a default item row
    pb::BattleBuffArgs* buff = second->add_buffs();
    buff->set_id(10001);
    buff->set_count(0);
    args.add_areas()->set_id(99);  // no cells: not written
    Build(args);
    const pb::BattleArgs saved = Save();
    // The field has six areas with cells. The seventh was added without any and drops out of the
    // save.
    ASSERT_EQ(saved.areas_size(), 6) << "area 99 has no cell";
    EXPECT_EQ(saved.areas(5).id(), 6);
    const pb::BattleAreaArgs& a = saved.areas(0);
    EXPECT_FALSE(a.centerpos().has_x());
    EXPECT_EQ(a.centerpos().y(), 5);
    EXPECT_EQ(a.embattleprivilege(), 0);
    EXPECT_TRUE(a.has_embattleprivilege());
    EXPECT_FALSE(a.has_cityid()) << "an unknown city falls back to city 0, which is not written";
    ASSERT_NE(m_battle->GetArea(1)->GetCity(), nullptr);
    EXPECT_EQ(m_battle->GetArea(1)->GetCityId(), 0);
    const pb::BattleAreaArgs& b = saved.areas(1);
    // A centre of (0, 0) is left out as a whole even though the record set it, unlike the centre
    // of a river item.
    EXPECT_FALSE(b.has_centerpos());
    EXPECT_FALSE(b.has_embattleprivilege());
    EXPECT_EQ(std::vector<int>(b.treasureitemids().begin(), b.treasureitemids().end()),
              (std::vector<int>{1001, 4242}));
    ASSERT_EQ(b.buffs_size(), 1);
    EXPECT_EQ(b.buffs(0).id(), 10001);
    EXPECT_FALSE(b.buffs(0).has_count());
}

TEST_F(BattleBuildTest, CachesGoBackInKeyOrderAndThePackAsItCame) {
    // The tables must be replaced before Build, because loading looks up the pack's items and
    // equipment in them.
    m_bundle.Load("Item", R"([{"Id": 1001, "Category": 0}, {"Id": 4, "Category": 0, "StackSize": 10},
                             {"Id": 6, "Category": 0},
                             {"Id": 9, "Category": 0}, {"Id": 55, "Category": 1}])");
    m_bundle.Load("Equipment", R"([{"Id": 55, "Pos": 0}])");
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.set_hascitycaches(true);
    // Key 3 comes first and again last. The save must give key 1 first, with 33 as the one value
    // left for key 3.
    for (const auto& [key, value] : {std::pair{3, 30}, {1, 10}, {3, 33}}) {
        pb::IntIntArgs* entry = args.add_cityfactioncaches();
        entry->set_value1(key);
        entry->set_value2(value);
    }
    // 77 names no item and 56 no piece: both are dropped.
    for (const auto& [id, count] : {std::pair{9, 2}, {4, 100000}, {6, 0}, {77, 5}}) {
        pb::ItemArgs* item = args.add_packitems();
        item->set_id(id);
        item->set_count(count);
    }
    args.add_packequips()->set_id(55);
    args.add_packequips()->set_id(56);
    // Type 1 has a row and type 8 has none. The unknown relic keeps its place with a null setting,
    // so code that walks the relics has to check the pointer before using it.
    for (const auto& [type, level] : {std::pair{1, 2}, {8, 8}}) {
        pb::RogueRelicArgs* relic = args.add_roguerelics();
        relic->set_type(type);
        relic->set_level(level);
        relic->set_exp(type * 10);
    }
    args.add_challengeoptionids(71);
    args.add_challengeoptionids(72);  // unknown: kept as an empty entry, not written
    Build(args);
    EXPECT_TRUE(m_battle->HasChallengeOptions());
    // Both ids count as entries in the model, although only 71 has a row and is written back.
    // Saving and loading again would thus shorten the list to one.
    EXPECT_EQ(m_battle->GetChallengeOptions().size(), 2u);
    ASSERT_NE(m_battle->GetRelics()[0].setting, nullptr);
    EXPECT_EQ(m_battle->GetRelics()[1].setting, nullptr);

    const pb::BattleArgs saved = Save();
    EXPECT_TRUE(saved.hascitycaches());
    ASSERT_EQ(saved.cityfactioncaches_size(), 2);
    EXPECT_EQ(saved.cityfactioncaches(0).value1(), 1);
    EXPECT_EQ(saved.cityfactioncaches(1).value2(), 33) << "a repeated key keeps the last value";
    ASSERT_EQ(saved.packitems_size(), 2) << saved.ShortDebugString();
    EXPECT_EQ(saved.packitems(0).id(), 9);
    EXPECT_EQ(saved.packitems(0).count(), 2);
    EXPECT_EQ(saved.packitems(1).id(), 4);
    EXPECT_EQ(saved.packitems(1).count(), 99999) << "a stack holds at most 99999, whatever the bag's limit";
    ASSERT_EQ(saved.packequips_size(), 1);
    EXPECT_EQ(saved.packequips(0).id(), 55);
    ASSERT_EQ(saved.roguerelics_size(), 2);
    EXPECT_EQ(saved.roguerelics(1).type(), 8) << "an unknown relic saves as it came";
    EXPECT_EQ(saved.roguerelics(1).exp(), 80);
    EXPECT_EQ(std::vector<int>(saved.challengeoptionids().begin(), saved.challengeoptionids().end()),
              std::vector<int>{71});
}

TEST_F(BattleBuildTest, RelationsAndStrategyOnlyInAConquestOutsideTheEditor) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1, true);
    AddFaction(args, 2, 2);
    pb::BattleRelationArgs* relation = args.add_relations();
    relation->set_afactionid(1);
    relation->set_bfactionid(2);
    relation->set_favor(40);
    pb::BattleRelationArgs* stray = args.add_relations();
    // Once relations are loaded at all, this one must still be dropped since one of its sides
    // doesn't exist. The size of 1 below depends on that.
    stray->set_afactionid(1);
    stray->set_bfactionid(5);  // no faction 5
    Build(args);
    EXPECT_TRUE(m_battle->GetRelations().empty()) << "not a conquest";

    args.set_gamemode(1);
    // Game mode 1 is the conquest, so here only the editor mode keeps the relations out. The third
    // build changes just that one setting.
    m_host.editorMode = 1;
    Build(args);
    EXPECT_TRUE(m_battle->GetRelations().empty());

    m_host.editorMode = 0;
    Build(args);
    ASSERT_EQ(m_battle->GetRelations().size(), 1u);
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.relations_size(), 1);
    EXPECT_EQ(saved.relations(0).favor(), 40);
    EXPECT_FALSE(saved.relations(0).has_maderound()) << "-100 is the default";
}

// ---- Registries ----

TEST_F(BattleBuildTest, LaterEntriesReplaceEarlierOnesOfTheSameId) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1)->set_coin(5);
    AddFaction(args, 2, 2);
    // This entry replaces the first faction 1 completely, with group 3 and coin 9. It is the third
    // in the record, so its order index counted from zero is 2.
    AddFaction(args, 1, 3)->set_coin(9);
    AddLegion(args, 4, 1, 1);
    // The same legion id now stands in area 2. Replacing the first legion must also clear area 1's
    // link to it, or that area would keep pointing at a legion that is no longer registered.
    AddLegion(args, 4, 2, 1, 11201);
    for (int id : {3, 3}) args.add_events()->set_id(id);
    Build(args);
    ASSERT_EQ(m_battle->GetFactionMap().size(), 2u);
    EXPECT_EQ(m_battle->GetFaction(1)->GetGroupId(), 3);
    EXPECT_EQ(m_battle->GetFaction(1)->GetOrderIndex(), 2) << "its order index is the later position";
    // The first legion 4 was replaced and left area 1 without legion.
    EXPECT_EQ(m_battle->GetArea(1)->GetLegion(), nullptr);
    ASSERT_NE(m_battle->GetArea(2)->GetLegion(), nullptr);
    EXPECT_EQ(m_battle->GetArea(2)->GetLegion(), m_battle->GetLegion(4));
    EXPECT_EQ(m_battle->GetEventMap().size(), 1u);

    // Factions come back in ascending id, whatever their order index: 1 (the later entry), then 2.
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.factions_size(), 2);
    EXPECT_EQ(saved.factions(0).id(), 1);
    EXPECT_EQ(saved.factions(0).coin(), 9);
    EXPECT_EQ(saved.factions(1).id(), 2);
}

TEST_F(BattleBuildTest, ADisplacedCellLeavesItsAreaAndTheRegistry) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    // Cell 0 already exists in area 1. This second entry gives the same id water terrain and area
    // 2, so the first cell object has to leave both the registry and its area's list.
    pb::BattleGridArgs* again = args.add_grids();
    again->set_id(0);
    again->set_areaid(2);
    for (int terrain : {1010200, 0, 0, 0}) again->add_terrainids(terrain);
    Build(args);
    EXPECT_TRUE(m_battle->GetGrid(0)->IsWater());
    EXPECT_EQ(m_battle->GetGrid(0)->GetArea(), m_battle->GetArea(2));
    // Each area of the field starts with 4 cells. Area 1 drops to 3 and area 2 grows to 5, so the
    // total stays at 24.
    EXPECT_EQ(m_battle->GetArea(1)->GetCells().size(), 3u);
    EXPECT_EQ(m_battle->GetArea(2)->GetCells().size(), 5u);
}

TEST_F(BattleBuildTest, RemovalsOfAbsentKeysChangeNothing) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.add_events()->set_id(5);
    Build(args);
    EXPECT_FALSE(m_battle->RemoveBuilding(0));
    EXPECT_FALSE(m_battle->RemoveAnnotation(0));
    EXPECT_FALSE(m_battle->RemoveRiver(3));
    EXPECT_FALSE(m_battle->RemovePassage(0, 1));
    m_battle->RemoveEvent(6);
    m_battle->RemoveGoal(6);
    EXPECT_EQ(m_battle->GetEventMap().size(), 1u);
    // A removal that finds nothing must not ask the displays for a refresh either.
    EXPECT_EQ(m_displays.visibleRefreshes, 0);
}

TEST_F(BattleBuildTest, ChallengeOptionsDropTheGoalsOfOtherDifficulties) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    // The values are bit masks, with 0 meaning every difficulty. Under difficulty 2 the masks 2, 3
    // and 6 contain the bit and stay, 0 stays as well, and 1 and 4 are dropped.
    const int masks[] = {0, 1, 2, 3, 4, 6};
    for (int i = 0; i < 6; ++i) {
        pb::BattleGoalArgs* goal = args.add_goals();
        goal->set_id(i + 1);
        goal->set_difficulty(masks[i]);
        goal->set_condition(100 + i);
    }
    Build(args);
    // Conditions run from 100 in step with the index, so 101 belongs to index 1, whose goal id is
    // 2.
    EXPECT_EQ(m_battle->FindGoalByCondition(101)->GetId(), 2);
    EXPECT_EQ(m_battle->FindGoalByCondition(99), nullptr);
    // Setting the options does two things in one call: option 71 brings difficulty 2, and the
    // goals are then filtered by it.
    m_battle->SetChallengeOptions({m_bundle.data.GetChallConquestBuffTable().Map.at(71)});
    EXPECT_EQ(m_battle->GetDifficulty(), 2);
    std::vector<int> left;
    for (const auto& [id, goal] : m_battle->GetGoalMap()) left.push_back(goal->GetDifficulty());
    EXPECT_EQ(left, (std::vector<int>{0, 2, 3, 6}));

    m_battle->SetChallengeOptions({});
    EXPECT_FALSE(m_battle->HasChallengeOptions());
    EXPECT_EQ(m_battle->GetDifficulty(), 2) << "an empty list leaves the difficulty";
}

TEST_F(BattleBuildTest, ScoreChangesNotifyTheObservers) {
    Build(FieldBattle(7, SField{}));
    // The score is 0 already, so this call is silent. Only the first change to 15 raises the
    // event, which is why the list holds it once.
    m_battle->SetScore(0);
    m_battle->SetScore(15);
    m_battle->SetScore(15);
    EXPECT_EQ(m_host.events, std::vector<int>{BattleEvent::kScoreChanged});
}

TEST_F(BattleBuildTest, DestroyingTheModelStopsTheWeather) {
    Build(FieldBattle(7, SField{}));
    m_battle.reset();
    EXPECT_EQ(m_host.weatherStops, 1);
}

TEST_F(BattleBuildTest, CityDistancesComeFromTheCaches) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    const auto add = [](google::protobuf::RepeatedPtrField<pb::IntIntArgs>* list, int key, int value) {
        pb::IntIntArgs* entry = list->Add();
        entry->set_value1(key);
        entry->set_value2(value);
    };
    add(args.mutable_cityborderdistancecaches(), CBattleInfo::GetCityPairKey(4, 2), 6);
    add(args.mutable_cityborderdistancecaches(), CBattleInfo::GetCityPairKey(1, 3), 9);
    for (const auto& [city, faction] : {std::pair{1, 10}, {2, 10}, {3, 20}, {4, 20}}) {
        add(args.mutable_cityfactioncaches(), city, faction);
    }
    Build(args);
    // The key is the smaller city x 100000 + the larger, here 2 x 100000 + 4. It doesn't depend on
    // the argument order, so the entry stored for (4, 2) is found for (2, 4).
    EXPECT_EQ(CBattleInfo::GetCityPairKey(4, 2), 200004);
    EXPECT_EQ(m_battle->GetCityBorderDistance(2, 4), 6);
    EXPECT_EQ(m_battle->GetCityBorderDistance(2, 3), CBattleInfo::kUncachedDistance);
    auto& owners = m_battle->GetCityFactionCaches();
    auto& borders = m_battle->GetCityBorderDistanceCaches();
    // Owner 10 holds cities 1 and 2, owner 20 holds 3 and 4. Of their four pairs only 1-3 with 9
    // and 2-4 with 6 are cached, and the smaller distance wins.
    EXPECT_EQ(m_battle->GetOwnerCityDistance(10, 20, owners, borders), 6);
    // Rect Width + Height when no pair is cached.
    EXPECT_EQ(m_battle->GetOwnerCityDistance(10, 30, owners, borders), 10);
}

// ---- Legion ids ----

TEST_F(BattleBuildTest, ANewLegionIdIsAboveEveryLiveLegion) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1, true);
    args.set_lastlegionid(3);
    AddLegion(args, 7, 1, 1);
    // A sublegion waits inside its area's record and not in the list of legions, but its id is in
    // use all the same. Looking only at the registered legions would give 8 here.
    pb::BattleLegionArgs* waiting = FindAreaArgs(args, 2)->add_sublegions();
    waiting->set_id(9);
    waiting->add_troops()->set_id(11101);
    Build(args);
    // LastLegionId + 1 would be 4; the ids 7 and 9 are live, so the next is 10.
    CBattleLegionInfo* made = m_battle->GetArea(3)->CreateLegion(11201);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), 10);
    EXPECT_EQ(m_battle->GetLastLegionId(), 10);
    EXPECT_EQ(m_battle->GetLegion(7)->GetAreaLink(), m_battle->GetArea(1)) << "legion 7 is untouched";
    // The counter moved to 10 with the legion made above, so the next id is 11.
    EXPECT_EQ(CBattleLegionInfo::Create(*m_battle, 0, true)->GetId(), 11);

    // The counter is at the largest int, where adding 1 would overflow. The search for an id has
    // to turn to the low end, where 1 is free because the legions in the battle have 7, 9 and 10.
    m_battle->SetLastLegionId(2147483647);
    const int id = CBattleLegionInfo::Create(*m_battle, 0, false)->GetId();
    EXPECT_EQ(id, 1) << "with every id above taken, the lowest free one";
}

TEST_F(BattleBuildTest, LegionsWithoutAnAreaAreDroppedAndShipsAreAdded) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 1, 1, true);
    AddLegion(args, 1, 1, 1);
    AddLegion(args, 2, 77, 1);  // no area 77
    // An aid legion may name an area that doesn't exist. It isn't placed on the map, so it is kept
    // where legion 2 is dropped for the same area id.
    pb::BattleLegionArgs* aid = args.add_aidlegions();
    aid->set_id(3);
    aid->set_areaid(77);
    aid->add_troops()->set_id(11101);
    Build(args);
    EXPECT_EQ(m_battle->GetLegion(2), nullptr);
    ASSERT_NE(m_battle->GetAidLegion(3), nullptr);
    EXPECT_EQ(m_battle->GetLegion(1)->GetTroopCount(), 2) << "PostLoad adds the ship";
    EXPECT_EQ(m_battle->GetAidLegion(3)->GetTroopCount(), 1) << "aid legions are left alone";
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.aidlegions_size(), 1);
    EXPECT_EQ(saved.aidlegions(0).areaid(), 77) << "an aid legion keeps its record's area";
    ASSERT_EQ(saved.legions_size(), 1);
    ASSERT_EQ(saved.legions(0).troops_size(), 2);
    // The ship that PostLoad added is saved as an ordinary second troop behind the legion's own.
    EXPECT_EQ(saved.legions(0).troops(1).id(), 41101);
}

TEST_F(BattleBuildTest, PostLoadFindsThePlayerAndOrdersTheAreasDownTheMap) {
    pb::BattleArgs args = FieldBattle(7, SField{});
    AddFaction(args, 3, 3);
    AddFaction(args, 1, 1, true);
    AddFaction(args, 2, 2);
    // These are the centres of areas 1 to 6 in order. Areas 1 and 3 share y = 50, which tests the
    // tie: area 1 stays ahead of area 3.
    const int ys[] = {50, -4, 50, 7, 0, 3};
    for (int area = 1; area <= 6; ++area) FindAreaArgs(args, area)->mutable_centerpos()->set_y(ys[area - 1]);
    Build(args);
    EXPECT_EQ(m_battle->GetPlayerFaction(), m_battle->GetFaction(1));
    // A load refuses a second player faction; should the model come to have
    // one, the last in id order is the player.
    m_battle->GetFaction(3)->SetPlayer(true);
    // PostLoad can run again on a built model and looks for the player afresh, so it replaces the
    // player found during the load.
    m_battle->PostLoad();
    EXPECT_EQ(m_battle->GetPlayerFaction(), m_battle->GetFaction(3)) << "the last one in id order";
    std::vector<int> order;
    for (const CBattleAreaInfo* area : m_battle->GetAreaList()) order.push_back(area->GetId());
    // Ascending y gives -4, 0, 3, 7, 50, 50, which are areas 2, 5, 6, 4, 1 and 3.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 6, 4, 1, 3}));
    // The refresh at the end redraws every area and cell.
    EXPECT_GE(m_displays.requests.areas, 6);
    EXPECT_GE(m_host.refreshRequests, 1);
}

TEST_F(BattleBuildTest, ChallengeBattlesTakeTheInvadersCountryAndPresets) {
    // The two presets differ in form. The first lists only troops, 11201 at level 3 ahead of
    // 41101, while the second starts with the interest 5 and the key flag 1 and ends with troop
    // 11101 at level 4.
    m_bundle.Load("LegionPreset", R"([{"Id": 1, "Data": "11201|3|41101|1"},
                                      {"Id": 2, "Data": "5|1|3|2|100|100|100|1|80|0|1|0|0|0|0|0|11101|4"}])");
    m_bundle.Load("Country", R"([{"Id": 1}, {"Id": 2}, {"Id": 9}])");
    // Saved troops write the level of the row they bound.
    m_bundle.Load("TroopLevel", R"([{"Id": 1, "TroopId": 11201, "Level": 3},
                                    {"Id": 2, "TroopId": 11101, "Level": 4}])");
    pb::BattleArgs args = FieldBattle(7, SField{});
    args.set_gamemode(2);
    AddFaction(args, 1, 1, true)->set_countryid(1);
    // Faction 2 isn't the player but shares group 1 with it. It shows that the invader's country
    // goes by group and not by the player flag.
    AddFaction(args, 2, 1)->set_countryid(1);
    AddFaction(args, 3, 2)->set_countryid(2);
    AddLegion(args, 1, 1, 1);
    // Legions 2, 3 and 4 belong to faction 3, the enemy group, and legion 1 to the player. Three
    // enemy legions against two presets make the choice start over at the first preset.
    AddLegion(args, 2, 2, 3);
    AddLegion(args, 3, 3, 3);
    AddLegion(args, 4, 4, 3);
    m_host.hasInvasion = true;
    // The invasion brings country 9 and the preset ids 1 and 2. It must be on the host before
    // Build, since the load applies it.
    m_host.invasion = {9, {1, 2}};
    Build(args);
    EXPECT_EQ(m_battle->GetFaction(1)->GetCountryId(), 1);
    EXPECT_EQ(m_battle->GetFaction(2)->GetCountryId(), 1) << "same group as the player";
    EXPECT_EQ(m_battle->GetFaction(3)->GetCountryId(), 9);
    // Legions 2, 3, 4 take presets 1, 2, 1.
    const pb::BattleArgs saved = Save();
    ASSERT_EQ(saved.legions_size(), 4);
    EXPECT_EQ(saved.legions(0).troops(0).id(), 11101) << "the player's legion keeps its troops";
    EXPECT_EQ(saved.legions(1).troops(0).id(), 11201);
    EXPECT_EQ(saved.legions(1).troops(0).level(), 3);
    EXPECT_EQ(saved.legions(2).aiinterest(), 5);
    EXPECT_TRUE(saved.legions(2).iskey());
    EXPECT_EQ(saved.legions(2).troops(0).id(), 11101);
    EXPECT_EQ(saved.legions(2).troops(0).level(), 4);
    // Legion 4 is the third enemy legion and there is no third preset, so it gets preset 1 again
    // with troop 11201.
    EXPECT_EQ(saved.legions(3).troops(0).id(), 11201);
}

}  // namespace
