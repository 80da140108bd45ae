#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CMapModeTools.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle_screens/BattleStrategyFixture.h"
#include "displays/CBattleBuildingDisplay.h"
#include "layers/CMapAreaStatusLayers.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "support/SkipOrFail.h"

namespace {

int Channel(uint32_t colour, int c) { return static_cast<int>((colour >> (8 * c)) & 0xffu); }

// The demo conquest zoomed out with the wheel, as a player does it: the
// strategic view with its overview pieces, probed on the world's picture.
class StrategicView : public BattleStrategyFixture {
protected:
    static constexpr const char* kLargeConquest = "battle/battle4.btlx";

    bool Strategic() const { return CBattleGameMap::IsStrategicView(); }
    // Frames for the fill's fade and the pieces' render.
    void Settle() {
        for (int i = 0; i < 60; ++i) m_harness->Step();
    }
    // The world point's pixel on the screen; false when it is off it.
    bool OnScreen(float wx, float wy, int& x, int& y) const {
        float sx = wx;
        float sy = wy;
        Camera()->WorldToScreen(sx, sy);
        const float pixels = static_cast<float>(CSceneHarness::kWidth) / Camera()->GetViewWidth();
        x = static_cast<int>(std::lround(sx * pixels));
        y = static_cast<int>(std::lround(sy * pixels));
        return x >= 0 && y >= 0 && x < CSceneHarness::kWidth && y < CSceneHarness::kHeight;
    }
    uint32_t AtWorld(const CSceneHarness::SPicture& picture, SBattlePointF point) const {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(OnScreen(point.X, point.Y, x, y)) << point.X << "," << point.Y;
        return picture.At(x, y);
    }
    SBattlePointF CellCentre(int column, int row) const {
        return CBattleGridInfo::GetCellCenter(column, row);
    }
};

TEST_F(StrategicView, TheWheelZoomsOutOfTheOpeningViewIntoTheStrategicViewAndBack) {
    StartConquest(true, kLargeConquest);
    // The threshold lies inside the zoom's range, away from both ends.
    EXPECT_GT(Camera()->GetStrategicZoom(), Camera()->GetMinZoom() * 1.1f);
    EXPECT_LT(Camera()->GetStrategicZoom(), Camera()->GetMaxZoom() * 0.9f);
    // From the opening view (a fresh conquest opens at the least zoom, in
    // the strategic view) the wheel leaves it inwards and comes back.
    EXPECT_TRUE(Strategic());
    EXPECT_FLOAT_EQ(Camera()->GetZoom(), Camera()->GetMinZoom());
    ASSERT_TRUE(WheelUntil(false));
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), CMapGameTool::kId);

    ASSERT_TRUE(WheelUntil(true)) << "zoom " << Camera()->GetZoom() << " of " << Camera()->GetStrategicZoom();
    EXPECT_LT(Camera()->GetZoom(), Camera()->GetStrategicZoom());
    EXPECT_EQ(Controller()->GetStrategicView(), 1);
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), CMapOuterAffairTool::kId);
    // The faction page of the view the player reached, by its button: a
    // legion taken there and dragged to the next area gets an order.
    ASSERT_TRUE(Visible("btn_faction"));
    ASSERT_TRUE(Click("btn_faction"));
    ASSERT_EQ(Controller()->GetStrategicMode(), 1);
    ASSERT_TRUE(Strategic());
    float x = 0.0f;
    float y = 0.0f;
    PointOf(101, x, y);
    Down(x, y);
    ASSERT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), PlayerLegion());
    float nextX = 0.0f;
    float nextY = 0.0f;
    PointOf(102, nextX, nextY);
    Move((x + nextX) / 2.0f, (y + nextY) / 2.0f);
    Move(nextX, nextY);
    Up(nextX, nextY);
    ASSERT_TRUE(Visible("btn_strategy_legion_task_select_defend"));
    if (m_harness->HasDevice()) {
        EXPECT_TRUE(IsDrawn(Shoot("strategic_order")));
    }
    ASSERT_TRUE(Click("btn_strategy_legion_task_select_defend"));
    EXPECT_NE(Strategy()->FindOrder({-1, PlayerLegion()->GetId()}), nullptr);
    ASSERT_TRUE(Strategic());

    ASSERT_TRUE(WheelUntil(false));
    EXPECT_EQ(Controller()->GetStrategicView(), 0);
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), CMapGameTool::kId);
}

// The rogue demo opens at the strategic zoom, above its view's threshold
// (halfway down to the least zoom): one turn of the wheel outwards reaches
// the view, and the wheel inwards leaves it.
TEST_F(StrategicView, TheRogueDemoOpensAboveItsViewAndTheWheelReachesIt) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle3.btlx");
    CVarSet::AddInt(arguments, 3);
    Start(false, arguments);
    ASSERT_EQ(Battle()->GetGameMode(), 4);
    EXPECT_FLOAT_EQ(Camera()->GetZoom(), Camera()->GetStrategicZoom());
    EXPECT_FALSE(Strategic());
    ASSERT_TRUE(WheelUntil(true, 2));
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), CMapOuterAffairTool::kId);
    ASSERT_TRUE(WheelUntil(false, 2));
    EXPECT_EQ(m_hud->GetMap()->GetCurrentTool()->GetId(), CMapGameTool::kId);
}

TEST_F(StrategicView, ThePiecesShowWhoHoldsWhatWithBordersRiversAndCities) {
    StartConquest(true, kLargeConquest);
    if (!m_harness->HasDevice()) {
        MF_SKIP_OR_FAIL("no headless EGL context");
        return;
    }
    ASSERT_TRUE(WheelUntil(true));
    Settle();
    const CMapAreaFactionFillLayer* fill = CMapAreaFactionFillLayer::GetCurrent();
    ASSERT_NE(fill, nullptr);
    ASSERT_GT(fill->GetAlpha(), 0.1f);
    // The whole field at the least zoom.
    Camera()->LookAt(true, Camera()->GetWorldX() + Camera()->GetWorldWidth() * 0.5f,
                     Camera()->GetWorldY() + Camera()->GetWorldHeight() * 0.5f);
    Settle();
    const CSceneHarness::SPicture world = m_harness->WorldScreenshot();
    ASSERT_EQ(world.width, CSceneHarness::kWidth);
    Shoot("strategic_view");

    const auto middle = [this](int areaId) {
        const CBattleAreaInfo* area = Battle()->GetArea(areaId);
        EXPECT_NE(area, nullptr) << areaId;
        const CBattleGridInfo* cell = area->GetCells()[area->GetCells().size() / 2];
        return CellCentre(cell->GetColumn(), cell->GetRow());
    };
    // Inside the areas of the player (406) and of its enemy (418) the
    // pieces show each side's own colour over the grass that the unclaimed
    // land between them (410) shows bare.
    const uint32_t unclaimed = AtWorld(world, middle(410));
    const uint32_t player = AtWorld(world, middle(406));
    const uint32_t enemy = AtWorld(world, middle(418));
    const auto distance = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(Channel(a, c) - Channel(b, c)));
        return most;
    };
    EXPECT_GT(distance(player, unclaimed), 20) << std::hex << player << " " << unclaimed;
    EXPECT_GT(distance(enemy, unclaimed), 20) << std::hex << enemy << " " << unclaimed;
    EXPECT_GT(distance(player, enemy), 20) << std::hex << player << " " << enemy;

    // The border of the two sides (402 the player's, 403 the march's): each
    // side of it in its own colour.
    const SBattlePointF north = CellCentre(9, 9);
    const SBattlePointF south = CellCentre(9, 10);
    const uint32_t above = AtWorld(world, {north.X, north.Y + 8.0f});
    const uint32_t below = AtWorld(world, {south.X, south.Y - 8.0f});
    EXPECT_GT(distance(above, below), 20) << std::hex << above << " " << below;

    // The river is drawn over the unclaimed land.
    const auto& courses = Battle()->GetRiverCourses();
    ASSERT_FALSE(courses.empty());
    const auto& nodes = courses.front()->GetNodes();
    ASSERT_GE(nodes.size(), 2u);
    const SBattlePointF onRiver{static_cast<float>(nodes[0].X + nodes[1].X) * 0.5f,
                                static_cast<float>(nodes[0].Y + nodes[1].Y) * 0.5f};
    const uint32_t river = AtWorld(world, onRiver);
    ASSERT_TRUE(m_hud->GetMap()->SetLayerState("MapRiverLayer", false));
    const uint32_t dry = AtWorld(m_harness->WorldScreenshot(), onRiver);
    m_hud->GetMap()->SetLayerState("MapRiverLayer", true);
    EXPECT_GT(distance(river, dry), 20) << std::hex << river << " " << dry;

    // The city of the capital: its mark stands out of the player's fill.
    const CBattleBuildingInfo* city = Battle()->GetArea(101)->GetBuilding();
    ASSERT_NE(city, nullptr);
    float point[3];
    dynamic_cast<const CBattleBuildingDisplay*>(city->GetDisplay())->GetPoint(point);
    const uint32_t mark = AtWorld(world, {point[2], point[1]});
    const uint32_t field = AtWorld(world, middle(101));
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(Channel(mark, c) - Channel(field, c)));
    EXPECT_GT(most, 40) << std::hex << mark << " " << field;
}

// At every zoom of every demo battle the world's picture has no black stretch
// on the screen's edge: what lies past the world is covered.
TEST_F(StrategicView, NothingIsBlackAtTheScreenEdgeAtAnyZoom) {
    constexpr int kBlackRun = 6;
    struct SDemo {
        const char* battle;
        int stage;
    };
    for (const SDemo& demo :
         {SDemo{"battle/battle1.btlx", 1}, SDemo{"battle/battle2.btlx", 2}, SDemo{"battle/battle3.btlx", 3},
          SDemo{"battle/battle4.btlx", 2}, SDemo{"battle/battle5.btlx", 1}}) {
        const char* battle = demo.battle;
        CVarSet arguments;
        CVarSet::AddString(arguments, battle);
        CVarSet::AddInt(arguments, demo.stage);
        Start(true, arguments);
        if (!m_harness->HasDevice()) {
            MF_SKIP_OR_FAIL("no headless EGL context");
            return;
        }
        CEntityCamera* camera = Camera();
        const float low = camera->GetMinZoom();
        const float high = camera->GetMaxZoom();
        for (int step = 0; step <= 6; ++step) {
            const float zoom = low + (high - low) * static_cast<float>(step) / 6.0f;
            for (const auto& corner : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 1.0f}, std::pair{0.0f, 1.0f}}) {
                camera->SetZoom(zoom, false);
                camera->LookAt(false, camera->GetWorldX() + camera->GetWorldWidth() * corner.first,
                               camera->GetWorldY() + camera->GetWorldHeight() * corner.second);
                m_harness->Step();
                const CSceneHarness::SPicture world = m_harness->WorldScreenshot();
                ASSERT_EQ(world.width, CSceneHarness::kWidth);
                // What is not drawn is black over a stretch; a black pixel or
                // two of a picture at the edge (a legion's ring) is not that.
                int black = 0;
                int firstX = -1;
                int firstY = -1;
                const auto edge = [&](int x0, int y0, int dx, int dy, int count) {
                    int run = 0;
                    for (int i = 0; i < count; ++i) {
                        const int x = x0 + dx * i;
                        const int y = y0 + dy * i;
                        run = (world.At(x, y) & 0xffffffu) == 0 ? run + 1 : 0;
                        if (run != kBlackRun) continue;
                        if (black++ == 0) {
                            firstX = x;
                            firstY = y;
                        }
                    }
                };
                edge(0, 0, 1, 0, world.width);
                edge(0, world.height - 1, 1, 0, world.width);
                edge(0, 0, 0, 1, world.height);
                edge(world.width - 1, 0, 0, 1, world.height);
                EXPECT_EQ(black, 0) << battle << " zoom " << camera->GetZoom() << " tilt "
                                    << camera->GetTilt() << " at " << firstX << "," << firstY;
            }
        }
        TearDown();
    }
}

}  // namespace
