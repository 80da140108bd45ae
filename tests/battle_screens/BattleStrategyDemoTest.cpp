#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "BattleStrategyFixture.h"
#include "builders/TipBuilders.h"
#include "controls/CGroupRepeater.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleGoalInfo.h"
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
        const CSceneHarness::SPicture picture = m_harness->Screenshot();
        ASSERT_EQ(picture.width, CSceneHarness::kWidth);
        bool drawn = false;
        for (size_t i = 0; i + 3 < picture.rgba.size() && !drawn; i += 4)
            drawn = picture.rgba[i] != 0 || picture.rgba[i + 1] != 0 || picture.rgba[i + 2] != 0;
        EXPECT_TRUE(drawn) << name;
        const std::filesystem::path folder = std::filesystem::path(MF_BINARY_DIR) / "battle_screens";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / ("strategy_" + std::to_string(m_shots++) + "_" + name + ".ppm"),
                          std::ios::binary);
        out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
        for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
            out.write(reinterpret_cast<const char*>(&picture.rgba[i]), 3);
        Rearm();
    }
};

TEST_F(BattleStrategyDemo, TheConquestIsCommandedByTouchesAndItsPanelsOpen) {
    StartConquest(true, "battle/battle4.btlx");
    if (!m_harness->HasDevice()) {
        MF_SKIP_OR_FAIL("no headless EGL context");
        return;
    }
    ASSERT_EQ(Battle()->GetFactionMap().size(), 3u);
    ArmStrategy();
    float x = 0.0f;
    float y = 0.0f;
    PointOf(101, x, y);

    // A legion chosen and dragged onto its neighbour's area: the task menu.
    Down(x, y);
    ASSERT_EQ(m_hud->GetSelectedLegion(), PlayerLegion());
    Shoot("selected");
    float nextX = 0.0f;
    float nextY = 0.0f;
    PointOf(102, nextX, nextY);
    Move((x + nextX) / 2.0f, y);
    Move(nextX, nextY);
    Up(nextX, nextY);
    ASSERT_TRUE(Visible("gbox_strategy_legion_task_select"));
    EXPECT_TRUE(Visible("btn_strategy_legion_task_select_defend"));
    Shoot("task_menu");
    m_hud->FindElement("gbox_strategy_legion_task_select")->SetVisible(false);
    m_hud->ClearStrategySelection();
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
    ASSERT_TRUE(m_hud->IsLassoActive());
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

    // The time and weather tip beside the day button.
    CSceneTip* tip = PublicMethod::OpenTipScene(Kernel());
    ASSERT_NE(tip, nullptr);
    CSceneBattleGame::ShowTimeWeatherTip(tip, m_hud->FindElement("btn_pause"), 1, 2, 300.0f);
    Shoot("weather_tip");
    m_harness->GetManager()->CloseScene(CSceneTip::kName);

    // The report: its cities and its diplomacy, the vassal and its master.
    m_hud->SetReportTab(2);
    m_hud->SetReportShown(true);
    for (int i = 0; i < 12; ++i) m_harness->Step(0.02f);
    ASSERT_TRUE(m_hud->IsReportShown());
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(
        m_hud->FindElement("gbox_report")->FindElement("rpt_diplomacy_infos"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetItems().size(), 2u);
    Shoot("diplomacy_report");

    // The vassal picked: its master's flag.
    Controller()->NotifyObservers(20, Battle()->GetFaction(3));
    for (int i = 0; i < 20; ++i) m_harness->Step(0.02f);
    const CElement* info = m_hud->FindElement("gbox_select_faction_info");
    ASSERT_TRUE(info->IsVisible());
    EXPECT_EQ(info->FindElement("btn_diplomacy_type")->GetTag(), 11);
    Shoot("faction_info");
}

}  // namespace
