#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "RegisterMapCreators.h"
#include "RegisterScenes.h"
#include "SceneHarness.h"
#include "battle/CMapBattleScreen.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "displays/CBattleAreaDisplay.h"
#include "input/knTouchTracker.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// The program's battle screen on the kernel with GUI and scenes; taps go
// the way the host's go, through the touch tracker and the kernel.
class MapBattleScreen : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> m_harness;
    CMapBattleScreen* m_screen = nullptr;

    void SetUp() override {
        ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
        }));
        m_harness =
            std::make_unique<CSceneHarness>([](CEntityFactory& factory) { RegisterMapCreators(factory); });
        m_screen = dynamic_cast<CMapBattleScreen*>(m_harness->Open("SceneBattleGame"));
    }
    void TearDown() override { m_harness.reset(); }

    CEntityCamera* Camera() const {
        return dynamic_cast<CEntityCamera*>(m_harness->GetKernel()->GetCamera());
    }
    void Tap(const CBattleAreaInfo& area) {
        const SBattlePointF centre = area.GetCells().front()->GetCenter();
        float x = centre.X;
        float y = centre.Y;
        Camera()->WorldToScreen(x, y);
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        m_harness->GetKernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
        m_harness->GetKernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
        m_harness->Step();
    }
};

TEST_F(MapBattleScreen, TapsOnALegionAndAReachableAreaPushOneMarch) {
    ASSERT_NE(m_screen, nullptr);
    CBattleGameMap* map = m_screen->GetMap();
    ASSERT_NE(map, nullptr);
    CKernel* kernel = m_harness->GetKernel();
    EXPECT_EQ(kernel->GetEntity("BattleGameMap"), map);
    EXPECT_EQ(map->GetCurrentTool()->GetId(), 1000);
    auto* controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(map->GetController(), controller);
    ASSERT_TRUE(m_harness->StepUntil([controller] { return !controller->IsInputBlocked(); }, 1200));
    CBattleInfo* battle = controller->GetBattle();
    ASSERT_NE(battle, nullptr);

    CBattleAreaInfo* own = nullptr;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        const CBattleLegionInfo* legion = area->GetLegion();
        std::vector<CBattleAreaInfo*> reach;
        if (own == nullptr && legion != nullptr && legion->GetFaction() == battle->GetPlayerFaction() &&
            legion->GetMobility() > 0 && controller->GetReachableFreeAreas(area, reach) > 0)
            own = area;
    }
    ASSERT_NE(own, nullptr);
    Tap(*own);
    ASSERT_EQ(map->GetSelectedArea(), own);
    CBattleAreaInfo* target = nullptr;
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        const auto* marks = dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay());
        if (marks != nullptr && marks->IsReachable()) target = area;
    }
    ASSERT_NE(target, nullptr);
    Tap(*target);
    const IBattleCommand* command = controller->GetCurrentCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetType(), 30);
    EXPECT_EQ(controller->GetPendingCount(), 0u);
    EXPECT_EQ(map->GetSelectedArea(), nullptr);
}

TEST_F(MapBattleScreen, TheWheelZoomsWithinThePinchLimit) {
    ASSERT_NE(m_screen, nullptr);
    CEntityCamera* camera = Camera();
    // A world wide enough to zoom in; the demo's grid fills the screen at its least zoom.
    camera->SetMapBounds(0.0f, 0.0f, 6000.0f, 4000.0f, 0.0f);
    camera->SetMinZoom(0.5f);
    camera->SetMaxZoom(2.0f);
    camera->SetPinchLimit(1.0f);
    camera->SetZoom(0.5f, false);
    const float before = camera->GetZoom();
    ASSERT_FLOAT_EQ(before, 0.5f);
    // The wheel's notches reach the screen as the kernel's zoom gesture.
    m_harness->GetKernel()->OnZoomGesture(1.0f);
    EXPECT_NEAR(camera->GetZoom(), std::min(before + 0.1f, camera->GetPinchLimit()), 1e-4f);
    for (int i = 0; i < 100; ++i) m_harness->GetKernel()->OnZoomGesture(1.0f);
    EXPECT_NEAR(camera->GetZoom(), camera->GetPinchLimit(), 1e-4f);
    m_harness->GetKernel()->OnZoomGesture(-2.0f);
    EXPECT_NEAR(camera->GetZoom(), std::max(camera->GetPinchLimit() - 0.2f, camera->GetMinZoom()), 1e-4f);
}

// The conquest demo battle: the wheel zooms the map in to its normal view
// and back out to its strategic view, as the host's wheel events do.
TEST(MapBattleScreenConquest, TheWheelZoomsTheConquestDemoInAndDownToItsStrategicView) {
    ASSERT_TRUE(SetScreenCreator("SceneBattleGame", [] {
        return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CMapBattleScreen>>());
    }));
    CMapBattleScreen::SetBattle("battle/battle2.btlx");
    struct SDefaultAfter {
        ~SDefaultAfter() { CMapBattleScreen::SetBattle(CMapBattleScreen::kDefaultBattle); }
    } restore;
    CSceneHarness harness([](CEntityFactory& factory) { RegisterMapCreators(factory); });
    auto* screen = dynamic_cast<CMapBattleScreen*>(harness.Open("SceneBattleGame"));
    ASSERT_NE(screen, nullptr);
    CBattleGameMap* map = screen->GetMap();
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 10; ++i) harness.Step();
    ASSERT_NE(map->GetBattle(), nullptr);
    ASSERT_EQ(map->GetBattle()->GetGameMode(), 1);
    const auto* camera = dynamic_cast<const CEntityCamera*>(harness.GetKernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    ASSERT_LT(camera->GetMinZoom(), camera->GetStrategicZoom());
    const auto shown = [map](const char* name) {
        const ILayer* layer = map->FindLayer(name);
        return layer != nullptr && layer->IsVisible();
    };
    struct SRow {
        float notches;
        bool strategic;
    };
    for (const SRow& row : {SRow{40.0f, false}, SRow{-40.0f, true}, SRow{40.0f, false}}) {
        SCOPED_TRACE(row.notches);
        for (int i = 0; i < 10; ++i) {
            harness.GetKernel()->OnZoomGesture(row.notches / 10.0f);
            harness.Step();
        }
        for (int i = 0; i < 30; ++i) harness.Step();
        EXPECT_EQ(camera->GetZoom() < camera->GetStrategicZoom(), row.strategic) << camera->GetZoom();
        EXPECT_EQ(CBattleGameMap::IsStrategicView(), row.strategic);
        EXPECT_EQ(shown("MapAreaFactionFillLayer"), row.strategic);
        EXPECT_EQ(shown("MapLegionModelLayer"), !row.strategic);
        EXPECT_EQ(shown("MapAreaCityLayer"), !row.strategic);
    }
}

TEST_F(MapBattleScreen, TheEmbattleToolSwapsTheButtonsOfTheFormShownAtEachUse) {
    ASSERT_NE(m_screen, nullptr);
    CBattleGameMap* map = m_screen->GetMap();
    // A screen on top whose form holds the two buttons.
    CSceneBase* top = m_harness->Open(CSceneTestHost::kName);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->GetCurrentForm(), nullptr);
    const auto addButton = [top](const char* id) {
        auto button = std::make_unique<CElement>();
        button->SetId(id);
        return top->GetCurrentForm()->AddChild(std::move(button), false);
    };
    CElement* pause = addButton("btn_pause");
    CElement* start = addButton("btn_start");
    map->SetTool(1030);
    EXPECT_FALSE(pause->IsVisible());
    EXPECT_TRUE(start->IsVisible());
    map->SetTool(1000);
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_FALSE(start->IsVisible());
    // The form goes; the tool keeps nothing of it.
    map->SetTool(1030);
    top->UnloadForm();
    m_harness->Step();
    map->SetTool(1000);
    EXPECT_EQ(map->GetCurrentTool()->GetId(), 1000);
}

TEST(MapBattleScreenNames, BattlesByNameOrFile) {
    CSceneHarness harness;
    EXPECT_EQ(CMapBattleScreen::ResolveBattle("battle1"), "battle/battle1.btlx");
    EXPECT_EQ(CMapBattleScreen::ResolveBattle("battle/battle1.btlx"), "battle/battle1.btlx");
    EXPECT_EQ(CMapBattleScreen::ResolveBattle("nosuch"), "");
    EXPECT_EQ(CMapBattleScreen::ResolveBattle("battle/../x.btlx"), "");
    EXPECT_EQ(CMapBattleScreen::ResolveBattle("/etc/passwd"), "");
    EXPECT_EQ(CMapBattleScreen::ResolveBattle(""), "");
}

}  // namespace
