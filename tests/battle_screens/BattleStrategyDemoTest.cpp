#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "CMapModeTools.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CBattleHudMapTouches.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle_screens/BattleStrategyFixture.h"
#include "builders/TipBuilders.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneTip.h"
#include "model/events/CBattleGoalInfo.h"
#include "support/SkipOrFail.h"

namespace {

// The demo conquest of two groups, drawn: a legion is chosen and dragged to a
// task, a group is drawn round by a lasso, and the tips, the report and the
// faction panels open, each frame kept for a look by hand.
class BattleStrategyDemo : public BattleStrategyFixture {
protected:
    int m_shots = 0;

    void Shoot(const std::string& name) {
        m_harness->Step();
        const std::string file = "strategy_" + std::to_string(m_shots++) + "_" + name;
        EXPECT_TRUE(IsDrawn(BattleHudFixture::Shoot(file))) << name;
        Rearm();
    }

    CSceneTip* TopTip() const { return dynamic_cast<CSceneTip*>(m_harness->Top()); }
    // The form of the tip on top; "" without a tip.
    std::string TipForm() const {
        const CSceneTip* tip = TopTip();
        return tip != nullptr && tip->GetForm() != nullptr ? tip->GetForm()->GetId() : std::string();
    }
    void CloseTip() {
        m_harness->GetManager()->CloseScene(CSceneTip::kName);
        Wait(200);
    }
    static std::vector<CGroupRepeaterItem*> RowsOf(CSceneBase* scene, const char* name) {
        const auto* rows =
            scene != nullptr ? dynamic_cast<const CVGroupRepeater*>(scene->FindElement(name)) : nullptr;
        return rows != nullptr ? rows->GetItems() : std::vector<CGroupRepeaterItem*>();
    }
};

TEST_F(BattleStrategyDemo, TheConquestIsCommandedByTouchesAndItsPanelsOpen) {
    StartConquest(true, "battle/battle4.btlx");
    if (!m_harness->HasDevice()) {
        MF_SKIP_OR_FAIL("no headless EGL context");
        return;
    }
    ASSERT_EQ(Battle()->GetFactionMap().size(), 3u);
    // The conquest opens zoomed out on its whole field: the player zooms in
    // all the way, for the cities in the field's corner.
    ASSERT_TRUE(WheelUntil(false));
    for (int i = 0; i < 12; ++i) {
        Kernel()->OnZoomGesture(1.0f);
        m_harness->Step();
    }

    // The mission button: the open mission of the demo in its group tip.
    ASSERT_TRUE(Visible("btn_mission"));
    ASSERT_TRUE(Click("btn_mission"));
    ASSERT_EQ(TipForm(), "form_mission_group_tips");
    EXPECT_FALSE(RowsOf(TopTip(), "rpt_mission").empty());
    // Every row stands inside the dark middle of the back, clear of its gold rim.
    const SGuiRect back = TopTip()->GetForm()->GetDesignBounds();
    for (CGroupRepeaterItem* row : RowsOf(TopTip(), "rpt_mission")) {
        const SGuiRect bounds = row->GetDesignBounds();
        EXPECT_GE(bounds.x, back.x + 32.0f);
        EXPECT_LE(bounds.x + bounds.w, back.x + back.w - 32.0f);
    }
    Shoot("mission_tip");
    CloseTip();

    // An area chosen on the map, then its terrain: the area tip.
    TapArea(101);
    ASSERT_EQ(m_hud->GetMap()->GetSelectedArea(), Battle()->GetArea(101));
    ASSERT_TRUE(Visible("btn_terrain_click"));
    ASSERT_TRUE(Click("btn_terrain_click"));
    ASSERT_EQ(TipForm(), "form_area_info");
    EXPECT_FALSE(RowsOf(TopTip(), "rpt_buff_info").empty());
    Shoot("area_tip");
    CloseTip();

    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    PointOf(101, x, y);

    // A legion chosen and dragged onto its neighbour's area: the task menu,
    // whose defend entry gives the legion its order.
    Down(x, y);
    ASSERT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), PlayerLegion());
    Shoot("selected");
    float nextX = 0.0f;
    float nextY = 0.0f;
    PointOf(102, nextX, nextY);
    Move((x + nextX) / 2.0f, y);
    Move(nextX, nextY);
    Up(nextX, nextY);
    ASSERT_TRUE(Visible("gbox_strategy_legion_task_select"));
    ASSERT_TRUE(Visible("btn_strategy_legion_task_select_defend"));
    Shoot("task_menu");
    ASSERT_TRUE(Click("btn_strategy_legion_task_select_defend"));
    EXPECT_FALSE(Visible("gbox_strategy_legion_task_select"));
    const CGameStrategyBase* order = Strategy()->FindOrder({-1, PlayerLegion()->GetId()});
    ASSERT_NE(order, nullptr);
    EXPECT_NE(order->AIStrategy, 0);
    EXPECT_EQ(m_hud->GetMapTouches().GetSelectedLegion(), nullptr);
    Wait(400);

    // A lasso drawn round the second legion's seat, begun on the enemy's
    // ground below it: a new group of that legion.
    const auto screen = [this](float wx, float wy, float& sx, float& sy) {
        sx = wx;
        sy = wy;
        Camera()->WorldToScreen(sx, sy);
    };
    const SBattlePoint seat = Battle()->GetArea(102)->GetCenterPos();
    const float rx = 60.0f;
    const float ry = 55.0f;
    float sx = 0.0f;
    float sy = 0.0f;
    screen(static_cast<float>(seat.X), static_cast<float>(seat.Y) + ry, sx, sy);
    Tap(sx, sy);
    Wait(100);
    Down(sx, sy);
    ASSERT_TRUE(m_hud->GetMapTouches().IsLassoActive());
    for (int step = 1; step <= 24; ++step) {
        const float angle = 1.5707963f + static_cast<float>(step) * 6.2831853f / 24.0f;
        float px = 0.0f;
        float py = 0.0f;
        screen(static_cast<float>(seat.X) + rx * std::cos(angle),
               static_cast<float>(seat.Y) + ry * std::sin(angle), px, py);
        Move(px, py);
    }
    Shoot("lasso");
    Up(sx, sy);
    EXPECT_GE(Battle()->GetLegion(3)->GetGroupId(), 0);
    EXPECT_EQ(Strategy()->GetPlans().GetGroups().size(), 1u);

    // The report switch slides the panel in; its tabs show the cities and
    // the diplomacy of the vassal and its master.
    ASSERT_TRUE(Click("btn_switch_report_visible"));
    for (int i = 0; i < 12; ++i) m_harness->Step(0.02f);
    ASSERT_TRUE(m_hud->GetReport().IsShown());
    ASSERT_TRUE(TapReportTab(1));
    EXPECT_EQ(m_hud->GetReport().GetTab(), 1);
    EXPECT_TRUE(Visible("gbox_city_report"));
    Shoot("city_report");
    ASSERT_TRUE(TapReportTab(2));
    EXPECT_TRUE(Visible("gbox_diplomacy_report"));
    EXPECT_EQ(RowsOf(m_hud, "rpt_diplomacy_infos").size(), 2u);
    Shoot("diplomacy_report");
    ASSERT_TRUE(Click("btn_switch_report_visible"));
    for (int i = 0; i < 12; ++i) m_harness->Step(0.02f);
    EXPECT_FALSE(m_hud->GetReport().IsShown());

    // Choosing a faction on the map: the vassal tapped, its master's flag.
    m_armed = false;
    Controller()->SetStrategicMode(0);
    m_hud->GetMap()->SetTool(CMapChooseFactionTool::kId);
    for (int i = 0; i < 30; ++i) m_harness->Step(0.02f);
    TapArea(201);
    ASSERT_EQ(m_hud->GetFactionChoice().GetChosenFaction(), Battle()->GetFaction(3));
    for (int i = 0; i < 20; ++i) m_harness->Step(0.02f);
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    ASSERT_TRUE(info->IsVisible());
    EXPECT_EQ(info->FindElement("btn_diplomacy_type")->GetTag(), 11);
    Shoot("faction_info");
}

}  // namespace
