#pragma once

#include "CElement.h"
#include "CGameStrategy.h"
#include "battle_screens/BattleHudFixture.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "model/building/CBattleBuildingInfo.h"
#include "util/CVarSet.h"

// The demo conquest on the battle screen, with the outer affairs' faction
// page open so that touches drive the strategy legions. Touches go through
// the touch tracker, so the screen sees the real number of fingers.
class BattleStrategyFixture : public BattleHudFixture {
protected:
    static constexpr const char* kConquest = "battle/battle2.btlx";
    static constexpr int kConquestStage = 8;

    void StartConquest(bool withDevice = false, const char* battle = kConquest) {
        ASSERT_TRUE(SetScreenCreator(CSceneBattleGame::kName, [] {
            return std::unique_ptr<ICreator>(std::make_unique<CSceneCreator<CSceneBattleGame>>());
        }));
        knTouchTracker::GetInstance().Clear();
        m_harness = std::make_unique<CSceneHarness>(
            [](CEntityFactory& factory) {
                RegisterMapCreators(factory);
                factory.Register<CGameStrategy>("GameStrategy");
            },
            withDevice);
        CVarSet arguments;
        CVarSet::AddString(arguments, battle);
        CVarSet::AddInt(arguments, kConquestStage);
        m_harness->Change(CSceneBattleGame::kName, arguments);
        ASSERT_TRUE(m_harness->StepUntil([this] { return FindHud() != nullptr; }, 600));
        m_hud = FindHud();
        ASSERT_NE(m_hud, nullptr);
        ASSERT_NE(Controller(), nullptr);
        ASSERT_EQ(Battle()->GetGameMode(), 1);
        Controller()->AddObserver(&m_commands);
        ASSERT_TRUE(m_harness->StepUntil([this] { return Controller()->IsStarted(); }, 600));
        ASSERT_TRUE(WaitPlayerTurn(2400));
        ASSERT_TRUE(IsPlayerTurnOpen());
    }
    void TearDown() override {
        knTouchTracker::GetInstance().Clear();
        BattleHudFixture::TearDown();
    }

    // The faction page of the outer affairs.
    // The outer affairs' faction page. The demo map is too small to zoom out
    // past the strategic zoom, so the view the map would set is set here,
    // again after every frame (the map puts back the normal view).
    bool m_armed = false;
    void ArmStrategy(int page = 1) {
        m_armed = true;
        m_page = page;
        Rearm();
    }
    int m_page = 1;
    void Rearm() {
        if (!m_armed) return;
        Controller()->SetStrategicView(1);
        Controller()->SetStrategicMode(m_page);
    }
    // Wheel notches outward (strategic) or inward through the kernel, a frame
    // each, until the map shows the view asked for; false when it never did.
    bool WheelUntil(bool strategic, int notches = 12) {
        for (int i = 0; i < notches && CBattleGameMap::IsStrategicView() != strategic; ++i) {
            Kernel()->OnZoomGesture(strategic ? -1.0f : 1.0f);
            m_harness->Step();
        }
        return CBattleGameMap::IsStrategicView() == strategic;
    }
    CGameStrategy* Strategy() const { return CGameStrategy::GetInstance(); }
    CBattleLegionInfo* PlayerLegion() const { return Battle()->GetLegion(1); }

    // The screen point of the area's first cell, scrolled into view.
    void PointOf(int areaId, float& x, float& y) {
        CBattleAreaInfo* area = Battle()->GetArea(areaId);
        ASSERT_NE(area, nullptr);
        if (!ScreenPoint(*area, x, y)) {
            const SBattlePointF centre = area->GetCells().front()->GetCenter();
            Camera()->LookAt(false, centre.X, centre.Y);
            m_harness->Step();
            Rearm();
            ASSERT_TRUE(ScreenPoint(*area, x, y));
        }
    }

    void Down(float x, float y) {
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
    }
    void Move(float x, float y) {
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchMoved(tracker.TouchMoved(x, y), x, y);
    }
    void Up(float x, float y) {
        knTouchTracker& tracker = knTouchTracker::GetInstance();
        Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
    }
    void Tap(float x, float y) {
        Down(x, y);
        Up(x, y);
    }
    // The screen's tap clock runs by whole milliseconds of each frame.
    void Wait(int milliseconds) {
        for (int i = 0; i < milliseconds / 10; ++i) m_harness->Step(0.0104f);
        if (milliseconds % 10 != 0) m_harness->Step((static_cast<float>(milliseconds % 10) + 0.4f) / 1000.0f);
        Rearm();
    }

    // A tap on the report's tab of that index.
    bool TapReportTab(int index) {
        CElement* tabs = m_hud->FindElement("rpt_report_tab");
        if (tabs == nullptr) return false;
        for (const auto& child : tabs->GetChildren()) {
            CElement* tab = child.get();
            if (tab == nullptr || tab->GetId() != "btn_report_tab" || tab->GetTag() != index) continue;
            const SGuiRect& bounds = tab->GetScreenBounds();
            Tap(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
            Wait(200);
            return true;
        }
        return false;
    }
    // A clicked button holds every touch for a moment: the wait lets it go.
    bool Click(const char* name) {
        const bool clicked = m_harness->Click(name);
        Wait(200);
        return clicked;
    }

    bool Visible(const char* name) const {
        const CElement* element = m_hud->FindElement(name);
        return element != nullptr && element->IsVisible();
    }

    // Puts the facility of that id into the area's building.
    void InstallFacility(int areaId, int facilityId) {
        CBattleAreaInfo* area = Battle()->GetArea(areaId);
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->GetBuilding(), nullptr) << areaId;
        const auto& rows = Battle()->GetData().GetFacilityTable().Map;
        const auto found = rows.find(facilityId);
        ASSERT_NE(found, rows.end());
        area->GetBuilding()->InstallFacility(*found->second);
    }
};
