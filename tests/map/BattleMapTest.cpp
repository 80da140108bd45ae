#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CBattleMap.h"
#include "CEntityAI.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "CMapLayer.h"
#include "CMapScroller.h"
#include "Game.pb.h"
#include "PackedBundle.h"
#include "RegisterMapCreators.h"
#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "displays/CBattleEffectDisplay.h"
#include "displays/CMapDisplayFactory.h"
#include "displays/IDisplay.h"
#include "displays/ISelectableDisplay.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IBattleView.h"
#include "ports/IProgress.h"
#include "ports/IScriptEntity.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr const char* kDemo = "battle/battle1.btlx";
constexpr float kCellWidth = 55.0f;
constexpr float kRowHeight = 48.0f;

// A display of the map's kind: it counts the refreshes the map's queue runs.
class CCountingDisplay : public IDisplay, public ISelectableDisplay {
public:
    int refreshes = 0;
    void OnRefresh() override { ++refreshes; }
};

class CCountingDisplays : public IBattleDisplayFactory {
public:
    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo& /*cell*/) override {
        return std::make_unique<CCountingDisplay>();
    }
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo& /*area*/) override {
        return std::make_unique<CCountingDisplay>();
    }
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo& /*river*/) override {
        return nullptr;
    }
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo& /*course*/) override {
        return nullptr;
    }
    bool FindImageWidth(const std::string& /*name*/, float* /*width*/) override { return false; }
};

CCountingDisplay* Counting(IBattleDisplay* display) { return dynamic_cast<CCountingDisplay*>(display); }

class CCountingLayer : public CMapLayer {
public:
    int draws = 0;
    explicit CCountingLayer(CBattleMap* map) : CMapLayer(map) {}
    std::string GetName() const override { return "MapCountingLayer"; }

protected:
    void Draw() override { ++draws; }
};

// A small battle map: one layer, the camera over the whole grid, and the
// scroller stepped with the map as the game tool steps it.
class CSmallMap : public CBattleMap {
public:
    CCountingLayer* layer = nullptr;
    std::vector<std::pair<CBattleAreaInfo*, CBattleAreaInfo*>> selections;

    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleSmallMap"; }
    void BuildLayers() override { layer = AddLayer(std::make_unique<CCountingLayer>(this)); }
    void SetupCamera() override {
        const CBattleInfo* battle = GetBattle();
        CEntityCamera* camera = GetCamera();
        camera->SetMapBounds(0.0f, 0.0f, battle->GetGridCols() * kCellWidth,
                             battle->GetGridRows() * kRowHeight, 0.0f);
        camera->SetMaxZoom(3.0f);
        camera->LookAt(true, 0.0f, 0.0f);
    }
    void OnUpdate(CKernel* kernel, float dt) override {
        CBattleMap::OnUpdate(kernel, dt);
        if (CMapScroller* scroller = GetScroller()) scroller->Update(dt);
    }
    using CBattleMap::SetupCamera;
    // The map's show state, as its screen sets it.
    void Show(bool on) { m_visible = on; }

protected:
    void OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* previous) override {
        selections.emplace_back(area, previous);
    }
};

class CTestScript : public IScriptEntity {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

class CTestProgress : public IProgress {
public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
};

// The kernel with the map library's camera, the packed game tables and the
// kernel's own game controller; a small map registered as the game
// registers its maps, over a recording device.
class BattleMap : public KernelTest {
protected:
    CPackedBundle m_bundle;
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    CCountingDisplays m_displays;
    CBattleGameController* m_controller = nullptr;
    CSmallMap* m_map = nullptr;

    void SetUp() override {
        KernelTest::SetUp();
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        FakeAll({"Camera", "DataSystem", "Script"});
        CEntityFactory::GetInstance().Register<CTestScript>("Script");
        RegisterMapCreators(CEntityFactory::GetInstance());
        StartKernel();
        for (const char* name : {"GameSpeed", "LastRootSeed"}) {
            const int value = std::string(name) == "GameSpeed" ? 1 : 0;
            m_kernel->GetSettings().Add(name, CVariableTable::kTypeInt, &value);
        }
        knTouchTracker::GetInstance().Clear();
        m_controller = dynamic_cast<CBattleGameController*>(m_kernel->GetBattleGameController());
        ASSERT_NE(m_controller, nullptr);
        m_controller->SetDisplays(&m_displays);
        auto map = std::make_unique<CSmallMap>(m_controller);
        m_map = map.get();
        m_kernel->AddEntity(m_map->GetName(), std::move(map));
        m_map->BuildLayers();
    }
    void TearDown() override {
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        knGraphics::SetInstance(m_previousDevice);
    }

    CBattleInfo& Start() {
        EXPECT_TRUE(m_controller->StartBattle(kDemo, 0, 0));
        m_map->SetupCamera();
        Frames(1);
        return *m_controller->GetBattle();
    }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) m_kernel->Update(1.0f / 60.0f);
    }
    // Fingers through the touch tracker, as the host's touches come, then to
    // the map's scroller, as its tool forwards them.
    int Down(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchBegan(x, y);
        m_map->GetScroller()->OnTouchBegan(id, x, y);
        return id;
    }
    void Move(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchMoved(x, y);
        m_map->GetScroller()->OnTouchMoved(id, x, y);
    }
    void Up(float x, float y) {
        const int id = knTouchTracker::GetInstance().TouchEnded(x, y);
        m_map->GetScroller()->OnTouchEnded(id, x, y);
    }
    // The screen point of a cell's centre.
    void CellOnScreen(const CBattleGridInfo& cell, float* x, float* y) const {
        const SBattlePointF centre = cell.GetCenter();
        *x = centre.X;
        *y = centre.Y;
        Camera()->WorldToScreen(*x, *y);
    }
    template <class T>
    static bool Unique(const std::vector<T*>& list) {
        return std::set<T*>(list.begin(), list.end()).size() == list.size();
    }
};

TEST_F(BattleMap, TheDemoBattleUnderASmallMapFollowsPanPinchAndTaps) {
    m_kernel->GetSettings().SetInt("LastRootSeed", 4321);
    CBattleInfo& battle = Start();
    // The kernel's controller reads the kernel's variables.
    EXPECT_EQ(battle.GetRootSeed(), 4321);
    EXPECT_EQ(m_kernel->GetSettings().GetInt("LastRootSeed"), 0);

    // The first frame refreshed every display the build queued, once.
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        ASSERT_NE(Counting(area->GetDisplay()), nullptr);
        EXPECT_EQ(Counting(area->GetDisplay())->refreshes, 1) << area->GetId();
    }
    EXPECT_EQ(m_map->GetRefreshQueue().GetSize(), 0u);
    // A changed area redraws at the next frame.
    CBattleAreaInfo* first = battle.GetAreaList().front();
    first->Refresh(false);
    first->Refresh(false);
    Frames(1);
    EXPECT_EQ(Counting(first->GetDisplay())->refreshes, 2);

    // At the top-left corner: every area of the demo is in view, each once.
    EXPECT_EQ(m_map->GetVisibleRect().firstColumn, 0);
    EXPECT_EQ(m_map->GetVisibleRect().firstRow, 0);
    EXPECT_EQ(m_map->GetVisibleAreas().size(), battle.GetAreaList().size());
    EXPECT_TRUE(Unique(m_map->GetVisibleAreas()));
    EXPECT_TRUE(Unique(m_map->GetVisibleLegions()));
    EXPECT_FALSE(m_map->GetVisibleLegions().empty());

    // A tap on a cell's centre hits that cell.
    const CBattleGridInfo* cell = battle.GetGridMap().begin()->second.get();
    float x = 0.0f;
    float y = 0.0f;
    CellOnScreen(*cell, &x, &y);
    EXPECT_EQ(m_map->GetGridAtScreen(0, x, y), cell);

    // Pan: a drag to the left moves the view right and the rectangle with it;
    // the glide stops and the camera settles inside the map.
    const SBattlePointF before = {Camera()->GetCenterX(), Camera()->GetCenterY()};
    Down(900.0f, 400.0f);
    for (int i = 1; i <= 10; ++i) {
        Frames(1);
        Move(900.0f - 30.0f * i, 400.0f);
    }
    Up(600.0f, 400.0f);
    Frames(120);
    EXPECT_GT(Camera()->GetCenterX(), before.X + 250.0f);
    EXPECT_FALSE(Camera()->IsMoving());
    EXPECT_GT(m_map->GetVisibleRect().firstColumn, 0);
    // The same cell is still found where the camera now shows it.
    CellOnScreen(*cell, &x, &y);
    EXPECT_EQ(m_map->GetGridAtScreen(0, x, y), cell);
    EXPECT_EQ(m_map->GetGridAtScreen(0, -5000.0f, -5000.0f), nullptr);

    // Pinch: two fingers drawn apart zoom in; fewer cells are in view.
    const int widthBefore = m_map->GetVisibleRect().lastColumn - m_map->GetVisibleRect().firstColumn;
    Down(500.0f, 375.0f);
    Down(700.0f, 375.0f);
    Move(900.0f, 375.0f);
    Up(900.0f, 375.0f);
    Up(500.0f, 375.0f);
    Frames(60);
    EXPECT_NEAR(Camera()->GetZoom(), 2.0f, 1e-3f);
    EXPECT_LT(m_map->GetVisibleRect().lastColumn - m_map->GetVisibleRect().firstColumn, widthBefore);
    EXPECT_TRUE(Unique(m_map->GetVisibleAreas()));

    // The world pass of the kernel's draw reaches the map's layers.
    const int draws = m_map->layer->draws;
    m_kernel->Draw();
    EXPECT_EQ(m_map->layer->draws, draws + 1);
}

TEST_F(BattleMap, TheVisibleListsRebuildOnlyWhenTheViewMovesOrTheControllerAsks) {
    CBattleInfo& battle = Start();
    const CBattleMap::SGridRect rect = m_map->GetVisibleRect();
    // Lists rebuilt by hand would come back; a marker shows whether the frame rebuilt them.
    const size_t areas = m_map->GetVisibleAreas().size();
    m_map->SetVisibleRect({0, 0, 0, 0});
    m_map->RefreshVisibleObjects();
    EXPECT_LT(m_map->GetVisibleAreas().size(), areas);
    m_map->SetVisibleRect(rect);
    Frames(1);
    EXPECT_LT(m_map->GetVisibleAreas().size(), areas) << "the same rectangle keeps the lists";
    m_controller->SetVisibleSetDirty(true);
    Frames(1);
    EXPECT_EQ(m_map->GetVisibleAreas().size(), areas) << "the dirty flag rebuilds them";
    EXPECT_FALSE(m_controller->IsVisibleSetDirty());
    EXPECT_EQ(&battle, m_controller->GetBattle());
}

TEST_F(BattleMap, AnAreaOfSixVisibleCellsIsListedOnceInFirstSeenOrder) {
    CBattleInfo& battle = Start();
    const std::vector<CBattleAreaInfo*>& areas = m_map->GetVisibleAreas();
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas.front()->GetCells().size(), 6u);
    EXPECT_EQ(std::count(areas.begin(), areas.end(), areas.front()), 1);
    // First seen in cell id order.
    std::vector<CBattleAreaInfo*> expected;
    for (const auto& [id, cell] : battle.GetGridMap()) {
        CBattleAreaInfo* area = cell->GetArea();
        if (area != nullptr && std::find(expected.begin(), expected.end(), area) == expected.end())
            expected.push_back(area);
    }
    EXPECT_EQ(areas, expected);
    // The cells come by order, then id.
    const auto& cells = m_map->GetVisibleCells();
    EXPECT_EQ(cells.size(), battle.GetGridMap().size());
    EXPECT_TRUE(
        std::is_sorted(cells.begin(), cells.end(), [](const CBattleGridInfo* a, const CBattleGridInfo* b) {
            return std::make_pair(a->GetOrder(), a->GetId()) < std::make_pair(b->GetOrder(), b->GetId());
        }));
}

TEST_F(BattleMap, TheSelectedLegionStaysListedOffScreen) {
    CBattleInfo& battle = Start();
    CBattleAreaInfo* held = nullptr;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        if (area->GetLegion() != nullptr) held = area;
    }
    ASSERT_NE(held, nullptr);
    m_map->SetSelectedArea(held);
    // A rectangle of one cell far from the area.
    const CBattleGridInfo* cell = held->GetCells().front();
    const int column = cell->GetColumn() > 15 ? 0 : 31;
    m_map->SetVisibleRect({column, 0, column, 0});
    m_map->RefreshVisibleObjects();
    EXPECT_TRUE(m_map->GetVisibleAreas().empty());
    ASSERT_EQ(m_map->GetVisibleLegions().size(), 1u);
    EXPECT_EQ(m_map->GetVisibleLegions().front(), held->GetLegion());
}

// With the map's own displays, a legion that leaves the battle leaves the
// map's lists at once: the layers walk them before the next frame's refresh.
TEST_F(BattleMap, ALegionRemovedInViewLeavesTheVisibleListAtOnce) {
    m_controller->SetDisplays(nullptr);
    auto owned = std::make_unique<CSmallMap>(m_controller);
    CSmallMap* shown = owned.get();
    m_kernel->AddEntity("BattleShownMap", std::move(owned));
    ASSERT_EQ(m_controller->GetDisplays(), &CMapDisplayFactory::GetShared());
    EXPECT_EQ(CMapDisplayFactory::GetShared().GetMap(), shown);
    CBattleInfo& battle = Start();
    ASSERT_FALSE(shown->GetVisibleLegions().empty());
    const int gone = shown->GetVisibleLegions().front()->GetId();
    const size_t before = shown->GetVisibleLegions().size();
    ASSERT_TRUE(battle.RemoveLegion(gone));
    ASSERT_EQ(shown->GetVisibleLegions().size(), before - 1);
    for (const CBattleLegionInfo* legion : shown->GetVisibleLegions()) EXPECT_NE(legion->GetId(), gone);
    Frames(2);
}

TEST_F(BattleMap, SelectingAnAreaMarksItsDisplayAloneAndTellsTheMap) {
    CBattleInfo& battle = Start();
    CBattleAreaInfo* a = battle.GetAreaList()[0];
    CBattleAreaInfo* b = battle.GetAreaList()[1];
    m_map->SetSelectedArea(a);
    m_map->SetSelectedArea(b);
    for (CBattleAreaInfo* area : battle.GetAreaList())
        EXPECT_EQ(Counting(area->GetDisplay())->IsSelected(), area == b) << area->GetId();
    m_map->SetSelectedArea(nullptr);
    for (CBattleAreaInfo* area : battle.GetAreaList())
        EXPECT_FALSE(Counting(area->GetDisplay())->IsSelected());
    using Pair = std::pair<CBattleAreaInfo*, CBattleAreaInfo*>;
    EXPECT_EQ(m_map->selections, (std::vector<Pair>{{a, nullptr}, {b, a}, {nullptr, b}}));
}

TEST_F(BattleMap, AnEffectIsMadeFromItsSkeletonSettingAtItsPoint) {
    Start();
    const std::size_t before = m_map->GetEffects().size();
    CBattleEffectDisplay* effect = m_map->CreateEffect({120.0f, 240.0f}, "troop_infantry", 70, 0, 2.0f);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->GetMapX(), 120.0f);
    EXPECT_FLOAT_EQ(effect->GetMapY(), 240.0f);
    EXPECT_FLOAT_EQ(effect->GetTimeScale(), 2.0f);
    EXPECT_EQ(effect->GetMap(), m_map);
    ASSERT_EQ(m_map->GetEffects().size(), before + 1);
    EXPECT_EQ(m_map->GetEffects().back().get(), effect);
    // A name the tables lack makes nothing.
    EXPECT_EQ(m_map->CreateEffect({0.0f, 0.0f}, "no_such_skeleton", 70, 0, 1.0f), nullptr);
    EXPECT_EQ(m_map->GetEffects().size(), before + 1);
}

TEST_F(BattleMap, FocusingAnAreaMovesTheCameraToItsCentre) {
    CBattleInfo& battle = Start();
    CBattleAreaInfo* area = battle.GetAreaList().back();
    CEntityCamera* camera = Camera();
    struct SCase {
        float zoom;
        float expectedZoom;
    };
    // Below the least zoom the zoom is kept.
    for (const SCase c : {SCase{1.5f, 1.5f}, SCase{0.1f, 1.5f}}) {
        m_map->FocusCamera(area, c.zoom);
        Frames(300);
        EXPECT_NEAR(camera->GetZoom(), c.expectedZoom, 1e-3f) << c.zoom;
    }
    // The view centre is the area's centre, unless the map's edge holds it back.
    float x = static_cast<float>(area->GetCenterPos().X);
    float y = static_cast<float>(area->GetCenterPos().Y);
    camera->WorldToScreen(x, y);
    EXPECT_NEAR(x, 667.0f, 2.0f);
    EXPECT_NEAR(y, 375.0f, 2.0f);
}

TEST_F(BattleMap, TheEffectsSeeTheLiveMapAndItsBattleOnlyWhileTheyExist) {
    IBattleView* view = IBattleView::GetCurrent();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->HasBattleModel());
    std::vector<IBattleView::SLayer> layers;
    EXPECT_TRUE(view->GetMapLayers(layers));
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].name, "MapCountingLayer");
    EXPECT_EQ(layers[0].layer, m_map->layer);

    CBattleInfo& battle = Start();
    EXPECT_TRUE(view->HasBattleModel());
    EXPECT_EQ(view->GetMapId(), battle.GetMapId());
    // A map that goes leaves no map, no observer and no queue behind.
    const IObserver* gone = m_map;
    ASSERT_TRUE(m_kernel->ReleaseEntity("BattleSmallMap"));
    m_map = nullptr;
    EXPECT_FALSE(view->GetMapLayers(layers));
    EXPECT_TRUE(layers.empty());
    const auto& observers = m_controller->GetObservers();
    EXPECT_EQ(std::count(observers.begin(), observers.end(), gone), 0);
    // The kernel's game controller came with the computer factions' AI, which stays.
    EXPECT_TRUE(std::any_of(observers.begin(), observers.end(),
                            [](IObserver* o) { return dynamic_cast<CEntityAI*>(o) != nullptr; }));
    // And with the kernel's side of a battle's end: the writable folder its saves go to.
    ASSERT_NE(m_controller->GetSession(), nullptr);
    EXPECT_EQ(m_controller->GetSession()->GetWritableFolder(),
              knFileUtils::GetInstance()->GetWritablePath(""));
    EXPECT_EQ(CDisplayRefreshQueue::GetCurrent(), nullptr);
    battle.GetAreaList().front()->Refresh(false);  // nothing to join
}

TEST_F(BattleMap, TheMapSelectsItsScriptHandlersWhileItLives) {
    auto* script = dynamic_cast<IScriptEntity*>(m_kernel->GetScript());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetHandlerCode(), 14);
    EXPECT_EQ(script->GetTarget(), static_cast<void*>(m_map));
    m_kernel->ReleaseEntity("BattleSmallMap");
    m_map = nullptr;
    EXPECT_EQ(script->GetHandlerCode(), 2);
    EXPECT_EQ(script->GetTarget(), nullptr);
}

TEST_F(BattleMap, TheKernelsGameControllerPlaysTheChapterAlternativeTheProfileHolds) {
    // The demo battle twice beside each other, the alternative marked.
    pb::BattleArgs args;
    ASSERT_TRUE(CBattleController::ReadBattleArgs(kDemo, &args));
    const auto write = [this](const pb::BattleArgs& record, const char* name) {
        std::ofstream(m_dir / name, std::ios::binary) << record.SerializeAsString();
    };
    write(args, "stage.btlx");
    args.set_customdata(33);
    write(args, "stage_s2.btlx");
    const std::string path = (m_dir / "stage.btlx").string();

    auto* progress =
        static_cast<IProgress*>(m_kernel->AddEntity("Progress", std::make_unique<CTestProgress>()));
    // Stage 1 of the demo tables is in chapter 1.
    ASSERT_TRUE(m_controller->StartBattle(path, 1, 0));
    EXPECT_NE(m_controller->GetBattle()->GetCustomData(), 33);
    progress->SetChapterAlternative(1, 2);
    ASSERT_TRUE(m_controller->StartBattle(path, 1, 0));
    EXPECT_EQ(m_controller->GetBattle()->GetCustomData(), 33);
    // Another chapter's alternative changes nothing.
    progress->SetChapterAlternative(1, 0);
    progress->SetChapterAlternative(2, 2);
    ASSERT_TRUE(m_controller->StartBattle(path, 1, 0));
    EXPECT_NE(m_controller->GetBattle()->GetCustomData(), 33);
}

TEST_F(BattleMap, EachFrameAVassalDropsAnOrderAgainstAFactionThatIsGone) {
    CBattleInfo& battle = Start();
    CBattleFactionInfo* vassal = nullptr;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        if (faction->IsVassal()) vassal = faction.get();
    }
    ASSERT_NE(vassal, nullptr);
    vassal->SetSlaveOrder(2);
    vassal->SetSlaveTargetFactionId(99);
    Frames(1);
    EXPECT_EQ(vassal->GetSlaveOrder(), 0);
    EXPECT_EQ(vassal->GetSlaveTargetFactionId(), -1);
}

TEST_F(BattleMap, AHiddenMapNeitherUpdatesNorDrainsItsQueue) {
    CBattleInfo& battle = Start();
    CBattleAreaInfo* area = battle.GetAreaList().front();
    const int refreshes = Counting(area->GetDisplay())->refreshes;
    area->Refresh(false);
    m_map->Show(false);
    Frames(1);
    EXPECT_EQ(Counting(area->GetDisplay())->refreshes, refreshes);
    m_map->Show(true);
    Frames(1);
    EXPECT_EQ(Counting(area->GetDisplay())->refreshes, refreshes + 1);
}

}  // namespace
