/*
 * Builds a small battle of one camp and three towns, draws a building's level icons onto a
 * recording graphics device and measures the quads that come out. The fixture swaps in its own
 * tables, device and refresh queue before the kernel starts and puts the previous device back at
 * the end. A test builds the battle, drains the queue, fills an icon record with PrepareIconRecord
 * and hands it to DrawLevelIcon. Flushing before and after a draw separates its vertices from
 * earlier ones, so QuadWidths can start at a remembered flush index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "battle/BattleTestSupport.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CDisplayRefreshQueue.h"
#include "displays/CMapDisplayFactory.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"
#include "kernel/KernelTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "systems/CCommonRes.h"

namespace {

namespace pb = Game::ProtoBuf;

// A building plate drawn through the "Resource" entity's battle atlases (the
// packed demo art) onto a recording device.
class BuildingPlates : public KernelTest {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    battletest::CTableBundle m_bundle;
    battletest::CTestHost m_host;
    CMapDisplayFactory m_factory;
    CDisplayRefreshQueue m_queue;
    // The battle is built on m_host and m_factory, and m_host points into m_bundle, so it is
    // declared after them and must not outlive them.
    std::unique_ptr<CBattleInfo> m_battle;

    void SetUp() override {
        KernelTest::SetUp();
        battletest::LoadStandardTables(m_bundle);
        // Two troop icons by name, over a type of function 4 that owns no strength.
        m_bundle.Load("Terrain", R"([{"Id": 10000, "TypeId": 10000, "Layers": [0]},
            {"Id": 1070300, "TypeId": 10703, "Layers": [2], "Icon": "camp",
             "BD_Icon": "bt15_factory_back.png,bt15_goal_tip.png"},
            {"Id": 1070400, "TypeId": 10704, "Layers": [2], "Icon": "town", "BD_Icon": "bt15_goal_tip.png"},
            {"Id": 1070500, "TypeId": 10705, "Layers": [2], "Icon": "town", "BD_Icon": "bt15_goal_tip.png"},
            {"Id": 1070600, "TypeId": 10706, "Layers": [2], "Icon": "town", "BD_Icon": "bt15_goal_tip.png"}])");
        // The three Func 1 types hold one level inside the numeral range 1 to 14 and one just
        // beyond each end, 15 and 0.
        m_bundle.Load("TerrainType", R"([{"Id": 10000, "Func": 0, "Compatible": true},
            {"Id": 10703, "Func": 4, "Level": 3, "Compatible": true},
            {"Id": 10704, "Func": 1, "Level": 3, "Compatible": true},
            {"Id": 10705, "Func": 1, "Level": 15, "Compatible": true},
            {"Id": 10706, "Func": 1, "Level": 0, "Compatible": true}])");
        m_host.data = &m_bundle.data;
        // The device in place before is kept so that TearDown can put it back.
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        FakeAll({"Camera", "Resource"});
        RegisterMapCreators(CEntityFactory::GetInstance());
        CPackedBundle::Use(CPackedBundle::GetRoot());
        StartKernel();
        CDisplayRefreshQueue::SetCurrent(&m_queue);
    }
    void TearDown() override {
        // The battle goes first, while the current queue, the kernel and the device it was made
        // under are still in place.
        m_battle.reset();
        CDisplayRefreshQueue::SetCurrent(nullptr);
        KernelTest::TearDown();
        CPackedBundle::Use("");
        // m_device dies with the fixture, so the global device pointer must stop pointing at it,
        // but not before the kernel is torn down.
        knGraphics::SetInstance(m_previousDevice);
    }
    CCommonRes* Res() const { return dynamic_cast<CCommonRes*>(m_kernel->GetResource()); }
};

// The widths of the quads (two triangles, six vertices) of format 0 drawn
// since the mark, in order.
std::vector<float> QuadWidths(const knRecordingGraphics& device, std::size_t firstFlush) {
    std::vector<float> widths;
    for (std::size_t f = firstFlush; f < device.GetFlushes().size(); ++f) {
        const std::vector<knVertex>& v = device.GetFlushes()[f].vertices;
        // Writing the bound as i + 6 <= size avoids an unsigned underflow on an empty flush and
        // leaves out a trailing group of fewer than six vertices.
        for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
            // The spread of x over the six vertices gives the width whatever their order: 10, 34,
            // 10, 34, 34, 10 gives 24.
            float lo = v[i].x, hi = v[i].x;
            for (std::size_t j = i; j < i + 6; ++j) {
                lo = std::min(lo, v[j].x);
                hi = std::max(hi, v[j].x);
            }
            widths.push_back(hi - lo);
        }
    }
    return widths;
}

TEST_F(BuildingPlates, TroopIconsShrinkInTurnAndOnlyCityLevels1To14ShowANumeral) {
    ASSERT_NE(Res(), nullptr);
    ASSERT_TRUE(Res()->LoadAtlases());
    knImage* back = Res()->GetImage("bt15_factory_back.png");
    knImage* tip = Res()->GetImage("bt15_goal_tip.png");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(tip, nullptr);

    battletest::SField field;
    pb::BattleArgs args = battletest::FieldBattle(7, field);
    // One building per area: a camp, then towns of levels 3, 15 and 0.
    const int cells[] = {0, 2, 4, 60};
    // Paired with the cells by index: cell 4 gets terrain 1070500, whose type 10705 has level 15.
    const int terrains[] = {1070300, 1070400, 1070500, 1070600};
    for (int i = 0; i < 4; ++i) {
        pb::BattleBuildingArgs* building = args.add_buildings();
        building->set_gridid(cells[i]);
        building->set_terrainid(terrains[i]);
    }
    m_battle = std::make_unique<CBattleInfo>(m_host, &m_factory);
    m_battle->BuildFromArgs(args);
    m_battle->PostLoad();
    m_battle->Refresh();
    // The fixture's queue is the current one, so the test drains it itself before it looks at a
    // display.
    m_queue.Drain();
    // GetBuilding takes the cell's id, not the order in which the buildings were added, as the
    // lookup of cell 60 below shows.
    auto* display = dynamic_cast<CBattleBuildingDisplay*>(m_battle->GetBuilding(0)->GetDisplay());
    ASSERT_NE(display, nullptr);
    CBattleBuildingDisplay::PrepareSharedImages();

    const float textScale = 1.0f;
    const float k = 2.0f;
    const int mode = 0;
    SBuildingIconRecord record;
    // Pending vertices are pushed out before the count is taken; otherwise they would land after
    // the mark and be measured as icons.
    m_device.Flush();
    const std::size_t mark = m_device.GetFlushes().size();
    ASSERT_TRUE(display->PrepareIconRecord(textScale, k, record, nullptr, mode));
    display->DrawLevelIcon(k, record);
    m_device.Flush();
    EXPECT_FALSE(record.showsStrength);
    EXPECT_FALSE(record.showsNames);
    const std::vector<float> widths = QuadWidths(m_device, mark);
    ASSERT_EQ(widths.size(), 2u) << ::testing::PrintToString(widths);
    // The first icon is drawn at 0.6 and the second at 0.4 of its source width, both times k. With
    // k at 2, a source 50 wide would give 60 as the first icon and 40 as the second.
    EXPECT_NEAR(widths[0], back->GetSrcW() * 0.6f * k, 0.01f);
    EXPECT_NEAR(widths[1], tip->GetSrcW() * 0.4f * k, 0.01f);

    // A town's one icon, then its numeral when the level has one.
    struct SCase {
        int cell;
        // Level 3 in cell 2 gives the icon and one numeral quad; levels 15 and 0 in cells 4 and 60
        // leave the icon alone.
        std::size_t quads;
    } cases[] = {{2, 2}, {4, 1}, {60, 1}};
    for (const SCase& c : cases) {
        auto* town = dynamic_cast<CBattleBuildingDisplay*>(m_battle->GetBuilding(c.cell)->GetDisplay());
        ASSERT_NE(town, nullptr) << c.cell;
        SBuildingIconRecord plate;
        m_device.Flush();
        const std::size_t from = m_device.GetFlushes().size();
        ASSERT_TRUE(town->PrepareIconRecord(textScale, k, plate, nullptr, mode)) << c.cell;
        town->DrawLevelIcon(k, plate);
        m_device.Flush();
        EXPECT_EQ(QuadWidths(m_device, from).size(), c.quads) << c.cell;
    }
}

}  // namespace
