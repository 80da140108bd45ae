/*
 * Runs whole battles on the game kernel with a recording graphics device and checks the map around
 * them: its layer stacks, tools, view switching, camera fit, fast turns and the saved process
 * record. MapFixture starts the kernel with one kind of map and listens to the controller's
 * events. GameTool builds on it with a demo battle that is ready for taps, and ProcessRecord adds
 * a private writable folder. The tests act through taps, settings and frames of fixed length, then
 * look at the selection, the current command, the visible layers and the events received. Some map
 * state is static and shared between tests, so the fixture resets it each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CBattleProcessRecord.h"
#include "CBattleSideMaps.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "CMapGameTool.h"
#include "CMapModeTools.h"
#include "CMovieRecord.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "defs/CMovieAction.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "map/MapKernelFixture.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IMovieHooks.h"
#include "support/TestAlarm.h"

namespace {

namespace pb = Game::ProtoBuf;

constexpr const char* kDemo = "battle/battle1.btlx";

// Records the controller's events as the screens hear them.
class CEventRecorder : public IObserver {
public:
    // Event data is kept as bare pointers to be compared. The object behind one may be gone by the
    // time a test looks.
    std::vector<std::pair<int, void*>> events;
    void OnNotify(int eventId, void* data) override { events.emplace_back(eventId, data); }
    int Count(int eventId) const {
        int n = 0;
        for (const auto& [id, data] : events) n += id == eventId ? 1 : 0;
        return n;
    }
};

// The kernel with the map library's camera and the packed tables, and a map
// of the kind under test registered as its screen registers it.
template <class TMap>
class MapFixture : public MapKernelTest {
protected:
    knRecordingGraphics m_device;
    // The device that was active before the test. It has to be put back because m_device is a
    // member and dies with the fixture.
    knGraphics* m_previousDevice = nullptr;
    TMap* m_map = nullptr;
    CEventRecorder m_events;

    void SetUp() override {
        KernelTest::SetUp();
        // The recording device is installed and given a size before the kernel starts with its
        // map, so nothing in that start meets the previous device.
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        // The touch tracker is a singleton, so touches left over from an earlier test would
        // otherwise be seen by this one.
        knTouchTracker::GetInstance().Clear();
        m_map = StartKernelWithMap<TMap>();
        ASSERT_NE(m_map, nullptr);
        // Added once the kernel is up, so the recorder hears nothing of the start itself.
        m_controller->AddObserver(&m_events);
        // These two are static and outlive a map. A test that ended in the strategic view, or with
        // step time left over, would change the outcome of the next.
        CBattleGameMap::SetStrategicView(false);
        CBattleGameMap::SetCarriedStepTime(0.0f);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the controller has to drop its pointer while
        // both still exist.
        m_controller->RemoveObserver(&m_events);
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        // Put back last, so that the kernel and the interface are still taken apart with the
        // device they were using.
        knGraphics::SetInstance(m_previousDevice);
    }

    // Starts the demo battle and runs one frame so that the map can take it up. It returns a
    // reference, which is why the start is checked with EXPECT: the ASSERT macros need a function
    // that returns void.
    CBattleInfo& Start() {
        EXPECT_TRUE(m_controller->StartBattle(kDemo, 0, 0));
        Frames(1);
        return *m_controller->GetBattle();
    }
    CEntityCamera* Camera() const { return dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()); }
    void Frames(int count) {
        // Fixed steps of 1/60 second make a run independent of the machine's speed. 60 frames are
        // one second of game time.
        for (int i = 0; i < count; ++i) m_kernel->Update(1.0f / 60.0f);
    }
    // The screen point of an area's first cell.
    void AreaOnScreen(const CBattleAreaInfo& area, float* x, float* y) const {
        // Needs an area with at least one cell. UnmarkedArea checks for that before it offers an
        // area for tapping.
        const SBattlePointF centre = area.GetCells().front()->GetCenter();
        *x = centre.X;
        *y = centre.Y;
        Camera()->WorldToScreen(*x, *y);
    }
    // Keeps the order of GetLayers, so comparing the result with a list tests the drawing order as
    // well as the names.
    std::vector<std::string> LayerNames() const {
        std::vector<ILayer*> layers;
        m_map->GetLayers(layers);
        std::vector<std::string> names;
        for (ILayer* layer : layers) names.push_back(layer->GetName());
        return names;
    }
    bool Shown(const char* name) const {
        const ILayer* layer = m_map->FindLayer(name);
        // A name the map does not know fails the test here. This matters to callers that expect a
        // hidden layer, for whom the false below would look like success.
        EXPECT_NE(layer, nullptr) << name;
        return layer != nullptr && layer->IsVisible();
    }
};

using GameMap = MapFixture<CBattleGameMap>;
using FameMap = MapFixture<CBattleFameMap>;
using SumMap = MapFixture<CBattleSumMap>;

CBattleAreaDisplay* Marks(const CBattleAreaInfo* area) { return CMapGameTool::AreaDisplay(area); }

// ---- Stacks ----

TEST_F(GameMap, BuildsTheFiftyOneLayersInDrawOrderAndSixTools) {
    const std::vector<std::string> expected = {"MapGroundLayer",
                                               "MapTerrainLayer0",
                                               "MapTerrainLayer1",
                                               "MapSeaWaveLayer",
                                               "MapRiverLayer",
                                               "MapTerrainLayer2",
                                               "MapTerrainLayer3",
                                               "MapMarginLayer",
                                               "MapGridHexaLayer",
                                               "MapAreaDisabledLayer",
                                               "MapAreaLockedLayer",
                                               "MapAreaFactionFillLayer",
                                               "MapAreaCityLayer",
                                               "MapAreaProvinceLayer",
                                               "MapAreaFactionBorderLayer",
                                               "MapAreaHighlightLayer",
                                               "MapAreaAimedLayer",
                                               "MapGridAnnotationLayer0",
                                               "MapBuildingModelLayer",
                                               "MapTerrainEffectLayer",
                                               "MapGridAnnotationLayer1",
                                               "MapBuildingStrategicLayer",
                                               "MapBarracksStrategicLayer",
                                               "MapStrategicLayer",
                                               "MapTimeLayer",
                                               "MapAreaReachableLayer",
                                               "MapAreaKeySymbolLayer",
                                               "MapAreaBuffLayer",
                                               "MapBuildingFlagLayer",
                                               "MapLegionBottomLayer",
                                               "MapLegionModelLayer",
                                               "MapBuildingIconLayer",
                                               "MapLegionModelLayer_selected",
                                               "MapLegionStrategicLayer",
                                               "MapAllLegionStrategicLayer",
                                               "MapAllLegionStrategicGroupLayer",
                                               "MapSelectedLegionStrategicLayer",
                                               "MapGridAnnotationLayer2",
                                               "MapEffectLayer0",
                                               "MapAreaEmbattleLayer",
                                               "MapAreaCountrySymbolLayer",
                                               "MapAreaAimableLayer",
                                               "MapAreaAttackableLayer",
                                               "MapAreaSkillableLayer",
                                               "MapAreaExchangeableLayer",
                                               "MapAreaSelectionLayer",
                                               "MapLegionTextLayer",
                                               "MapBuildingTextLayer",
                                               "MapLegionSpeakLayer",
                                               "MapCloudShadowLayer",
                                               "MapCloudLayer"};
    EXPECT_EQ(LayerNames(), expected);
    for (int id : {1000, 1010, 1020, 1021, 1030, 1040}) {
        ASSERT_NE(m_map->GetTool(id), nullptr) << id;
        EXPECT_EQ(m_map->GetTool(id)->GetId(), id);
    }
    // Tool 1001 is the one the fame map has, and it is not found on this map.
    EXPECT_EQ(m_map->GetTool(1001), nullptr);
    // Before a tool is chosen the current tool is still an object, with id 0, so it can be used
    // without a check for null.
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), 0);
    // A placeholder is found and switched like the layer it stands for.
    EXPECT_TRUE(m_map->SetLayerState("MapCloudLayer", false));
    EXPECT_FALSE(Shown("MapCloudLayer"));
}

TEST_F(FameMap, HasThreeLayersAndItsToolCurrent) {
    EXPECT_EQ(LayerNames(),
              (std::vector<std::string>{"MapGroundLayer", "MapPassageLayer", "MapGridAnnotationLayer0"}));
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), 1001);
    EXPECT_EQ(m_map->GetName(), "BattleFameMap");
}

TEST_F(SumMap, HasFourteenLayersAndNoTool) {
    EXPECT_EQ(LayerNames(),
              (std::vector<std::string>{
                  "MapGroundLayer", "MapTerrainLayer0", "MapTerrainLayer1", "MapTerrainLayer2",
                  "MapTerrainLayer3", "MapMarginLayer", "MapShadeLayer", "MapAreaDisabledLayer",
                  "MapAreaLockedLayer", "MapAreaFactionFillLayer", "MapAreaFactionBorderLayer",
                  "MapGridAnnotationLayer0", "MapGridAnnotationLayer1", "MapGridAnnotationLayer2"}));
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), 0);
    EXPECT_EQ(m_map->GetName(), "BattleSumMap");
}

// ---- Game tool ----

// The demo battle under the game map, the game tool current, once the
// controller takes input.
class GameTool : public GameMap {
protected:
    // Turns a press and a release into taps on the map's current tool.
    CMapToolFeed m_feed;
    // Borrowed from the controller. Starting another battle would leave it pointing at the old
    // one.
    CBattleInfo* m_battle = nullptr;

    void SetUp() override {
        GameMap::SetUp();
        m_battle = &Start();
        // The camera is fitted from the battle, so this follows the start. The tool is set next
        // and play begins last, as taps are of no use until the controller takes input.
        m_map->SetupCamera();
        m_map->SetTool(CMapGameTool::kId);
        m_controller->BeginPlay();
        WaitForInput();
    }
    void WaitForInput() {
        // At most 1200 frames, or 20 seconds of game time. The ASSERT after it leaves just this
        // helper, so it marks the test as failed but does not stop the caller.
        for (int i = 0; i < 1200 && m_controller->IsInputBlocked(); ++i) Frames(1);
        ASSERT_FALSE(m_controller->IsInputBlocked());
    }
    // Presses on the centre of the area's first cell and releases dx and dy screen points away,
    // under the same touch id. The default of no movement makes a clean tap.
    void Tap(const CBattleAreaInfo& area, float dx = 0.0f, float dy = 0.0f) {
        float x = 0.0f;
        float y = 0.0f;
        AreaOnScreen(area, &x, &y);
        m_feed.TouchBegan(*m_map, 1, x, y);
        m_feed.TouchEnded(*m_map, 1, x + dx, y + dy);
    }
    // A player's legion that has somewhere to march to, else the first one.
    CBattleAreaInfo* PlayerLegionArea() const {
        // Kept as a fallback for when no legion can move. The result is null only if the player
        // has no legion in an area with status 0.
        CBattleAreaInfo* first = nullptr;
        std::vector<CBattleAreaInfo*> reach;
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
            const CBattleLegionInfo* legion = area->GetLegion();
            if (legion == nullptr || legion->GetFaction() != m_battle->GetPlayerFaction() ||
                area->GetStatus() != 0)
                continue;
            if (first == nullptr) first = area;
            // A legion with somewhere to go is preferred, because the march test needs reachable
            // areas to appear after the tap.
            if (m_controller->GetReachableFreeAreas(area, reach) > 0) return area;
        }
        return first;
    }
    // An open area other than the one given with none of the tap marks.
    CBattleAreaInfo* UnmarkedArea(const CBattleAreaInfo* not_this) const {
        // The marks depend on what is selected now, so this has to be called while the area of
        // interest is selected.
        for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
            const CBattleAreaDisplay* marks = Marks(area);
            if (area != not_this && area->GetStatus() == 0 && !area->GetCells().empty() && marks != nullptr &&
                !marks->IsReachable() && !marks->IsAttackable() && !marks->IsExchangeable())
                return area;
        }
        return nullptr;
    }
    // Looks at the running command and the waiting ones, since a tap might have queued a command
    // that has not begun.
    bool NoCommand() const {
        return m_controller->GetCurrentCommand() == nullptr && m_controller->GetPendingCount() == 0;
    }
    std::string LastSound() const { return m_kernel->GetLastSound(); }
};

TEST_F(GameTool, TapsSelectCancelAndMarch) {
    CBattleAreaInfo* own = PlayerLegionArea();
    ASSERT_NE(own, nullptr);
    // Released 10 points off on one axis: no tap.
    Tap(*own, 10.0f, 0.0f);
    // The limit is the same in the negative direction and on the other axis.
    Tap(*own, 0.0f, -10.0f);
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);

    // The first tap selects; the waiting legion of the player stands to attention.
    auto* legion = dynamic_cast<CBattleLegionDisplay*>(own->GetLegion()->GetDisplay());
    ASSERT_NE(legion, nullptr);
    // Puts all units in the waiting state first, so that a change seen after the tap comes from
    // the tap.
    legion->MakeAllUnitsToAnimation(10, 0.0f);
    ASSERT_TRUE(legion->AreAllUnitsWaiting());
    // Nine on each axis is still a tap, although the point is about 12.7 away in a straight line.
    // The limit of 10 therefore applies to each axis by itself.
    Tap(*own, 9.0f, 9.0f);
    EXPECT_EQ(m_map->GetSelectedArea(), own);
    EXPECT_EQ(LastSound(), "audio/sfx_draft.wav");
    EXPECT_FALSE(legion->AreAllUnitsWaiting());
    EXPECT_EQ(m_events.Count(BattleEvent::kAreaSelected), 1);

    // The same area again clears the selection and makes no command.
    Tap(*own);
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);
    EXPECT_EQ(LastSound(), "audio/sfx_cancel.wav");
    EXPECT_TRUE(legion->AreAllUnitsWaiting());
    // A second tap on the selected area might be taken for an order to go there. It must be a
    // plain cancel.
    EXPECT_TRUE(NoCommand());

    // An area neither reachable nor attackable is selected instead.
    Tap(*own);
    CBattleAreaInfo* other = UnmarkedArea(own);
    ASSERT_NE(other, nullptr);
    Tap(*other);
    EXPECT_EQ(m_map->GetSelectedArea(), other);
    EXPECT_TRUE(NoCommand());
    // Which sound plays depends on who stands there. An area with a legion of the player's would
    // sound like the first tap did, so it is left out of this check.
    if (other->GetLegion() == nullptr || other->GetLegion()->GetFaction() != m_battle->GetPlayerFaction()) {
        EXPECT_EQ(LastSound(), "audio/sfx_select.wav");
    }

    // A reachable area: the legion marches there.
    Tap(*other);
    // The tap before this one cleared the other area, so this one selects the legion afresh and
    // sets the reachable marks again.
    Tap(*own);
    CBattleAreaInfo* target = nullptr;
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
        // Keeps the last reachable area found. Any of them would do.
        if (Marks(area) != nullptr && Marks(area)->IsReachable()) target = area;
    }
    ASSERT_NE(target, nullptr);
    Tap(*target);
    ASSERT_NE(m_controller->GetCurrentCommand(), nullptr);
    EXPECT_EQ(m_controller->GetCurrentCommand()->GetType(), 30);
    // Giving the order ends the selection, so the next tap starts from nothing.
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);
}

TEST_F(GameTool, AnAttackableAreaIsAttacked) {
    CBattleAreaInfo* own = nullptr;
    CBattleAreaInfo* target = nullptr;
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
        const CBattleLegionInfo* legion = area->GetLegion();
        // Once a legion with a target is found, the rest of the list is passed over. A further tap
        // would change the selection that the attack depends on.
        if (own != nullptr || legion == nullptr || legion->GetFaction() != m_battle->GetPlayerFaction())
            continue;
        Tap(*area);
        for (CBattleAreaInfo* other : m_battle->GetAreaList()) {
            // An area that is reachable too is not used, as a tap on it might be taken as a march.
            if (Marks(other)->IsAttackable() && !Marks(other)->IsReachable()) target = other;
        }
        if (target != nullptr) {
            own = area;
        } else {
            // Clears the selection again before the next legion is tried. With the old one still
            // selected, the next tap could be read as an order for it.
            Tap(*area);
        }
    }
    ASSERT_NE(target, nullptr) << "no legion of the player has an enemy in reach";
    Tap(*target);
    ASSERT_NE(m_controller->GetCurrentCommand(), nullptr);
    EXPECT_EQ(m_controller->GetCurrentCommand()->GetType(), 40);
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);
}

TEST_F(GameTool, TapLockAndTheInputGate) {
    CBattleAreaInfo* own = PlayerLegionArea();
    ASSERT_NE(own, nullptr);
    // The lock is tested first, with the controller otherwise ready, so the lock alone keeps the
    // tap from selecting.
    m_controller->SetTapLock(true);
    Tap(*own);
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);
    m_controller->SetTapLock(false);

    // A moving camera keeps the controller busy: taps wait, unless the
    // battle editor runs.
    Camera()->MoveTo(false, Camera()->GetCenterX() + 300.0f, Camera()->GetCenterY());
    // Checks that the moving camera really blocks input. Without this the missing selection below
    // would prove nothing.
    ASSERT_TRUE(m_controller->IsInputBlocked());
    float x = 0.0f;
    float y = 0.0f;
    AreaOnScreen(*own, &x, &y);
    // The tool is called directly with one computed point. No frame runs between the two calls, so
    // the camera stands still and the editor setting is the sole difference.
    m_map->GetCurrentTool()->OnTap(1, x, y);
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr);
    m_kernel->SetBattleEditor(1);
    m_map->GetCurrentTool()->OnTap(1, x, y);
    EXPECT_EQ(m_map->GetSelectedArea(), own);
    // Set back so that the rest of the run does not pass the input gate.
    m_kernel->SetBattleEditor(0);
}

// ---- The other tools ----

TEST_F(GameTool, CastSkillWithoutTargetsFallsBackToTheGameTool) {
    // A legion without a general has no skill: back to the game tool at once, reported once.
    CBattleAreaInfo* plain = nullptr;
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) {
        const CBattleLegionInfo* legion = area->GetLegion();
        if (plain == nullptr && legion != nullptr && legion->GetFaction() == m_battle->GetPlayerFaction() &&
            area->GetStatus() == 0 && GetLegionSkill(*legion) == nullptr)
            plain = area;
    }
    ASSERT_NE(plain, nullptr);
    Tap(*plain);
    // The tap has just raised events of its own. They are dropped so that the counts below belong
    // to the tool change.
    m_events.events.clear();
    m_map->SetTool(CMapCastSkillTool::kId);
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), CMapGameTool::kId);
    // The step into the skill tool and back out is reported as one change. The data sent with it
    // is the tool that is current in the end, not the one that was asked for.
    ASSERT_EQ(m_events.Count(BattleEvent::kToolChanged), 1);
    EXPECT_EQ(m_events.events.back().second, m_map->GetCurrentTool());
    // Falling back must leave no area marked as a target.
    for (CBattleAreaInfo* area : m_battle->GetAreaList()) EXPECT_FALSE(Marks(area)->IsSkillTarget());
}

// Only a side the stage gives a role to may be picked; a second tap clears the pick.
TEST_F(GameTool, ChooseFactionRaisesItsEvents) {
    m_events.events.clear();
    m_map->SetTool(CMapChooseFactionTool::kId);
    EXPECT_EQ(m_events.Count(BattleEvent::kFactionChoiceEntered), 1);
    // While a side is being chosen the map shows whose land is whose and hides the legion models.
    EXPECT_FALSE(Shown("MapLegionModelLayer"));
    EXPECT_TRUE(Shown("MapAreaFactionFillLayer"));
    // The tool ignores taps while input is blocked, so the test waits once more after the change
    // of tool.
    WaitForInput();
    CBattleAreaInfo* own = PlayerLegionArea();
    // The demo's stage gives no side a role: no side may be chosen.
    Tap(*own);
    // The tap has to be refused silently: no event, and no faction remembered by the map.
    EXPECT_EQ(m_events.Count(BattleEvent::kFactionChosen), 0);
    EXPECT_EQ(m_map->GetChosenFaction(), nullptr);
    // The border war's stage gives the player's country one.
    m_battle->SetRefStageId(7);
    Tap(*own);
    ASSERT_EQ(m_events.Count(BattleEvent::kFactionChosen), 1);
    EXPECT_EQ(m_events.events.back().second, own->GetFaction());
    EXPECT_EQ(m_map->GetChosenFaction(), own->GetFaction());
    Tap(*own);
    // Clearing the pick is announced as event 20 with null data, so listeners must expect null
    // here.
    EXPECT_EQ(m_events.events.back(), (std::pair<int, void*>{20, nullptr}));
    m_map->SetTool(CMapGameTool::kId);
    EXPECT_EQ(m_events.Count(BattleEvent::kFactionChoiceLeft), 1);
}

TEST_F(GameTool, AutoSkipSavesTheViewOnItsFirstEntryOnly) {
    CEntityCamera* camera = Camera();
    const float firstX = camera->GetCenterX();
    // The tool stores the smallest zoom and not the current one, so this is the value to compare
    // with later.
    const float firstMin = camera->GetMinZoom();
    auto* tool = dynamic_cast<CMapAutoSkipTool*>(m_map->GetTool(CMapAutoSkipTool::kId));
    m_map->SetTool(CMapAutoSkipTool::kId);
    EXPECT_TRUE(CBattleGameMap::IsStrategicView());
    EXPECT_FLOAT_EQ(tool->GetSavedX(), firstX);
    EXPECT_FLOAT_EQ(tool->GetSavedZoom(), firstMin);
    // Moves the view while the tool is active, so that leaving has something new to store.
    camera->LookAt(true, firstX + 200.0f, camera->GetCenterY());
    const float leftAt = camera->GetCenterX();
    m_map->SetTool(CMapGameTool::kId);
    EXPECT_FALSE(CBattleGameMap::IsStrategicView());
    // On leaving, the saved place is replaced by where the camera stood at that moment.
    EXPECT_FLOAT_EQ(tool->GetSavedX(), leftAt);
    // The camera is now at the first place again. If entering the tool a second time saved the
    // view, the old x would come back and the last check would fail.
    camera->LookAt(true, firstX, camera->GetCenterY());
    m_map->SetTool(CMapAutoSkipTool::kId);
    EXPECT_FLOAT_EQ(tool->GetSavedX(), leftAt);
}

// ---- View refresh ----

constexpr const char* kStrategicNames[] = {
    "MapAreaCountrySymbolLayer",       "MapStrategicLayer",
    "MapBuildingStrategicLayer",       "MapBarracksStrategicLayer",
    "MapLegionStrategicLayer",         "MapAllLegionStrategicLayer",
    "MapSelectedLegionStrategicLayer", "MapAllLegionStrategicGroupLayer"};

// A battle loaded over the one in view: the map lists the new battle's
// objects at once, so no layer walks the old battle's freed ones on the next
// frame (the camera need not move for it).
TEST_F(GameMap, ABattleLoadedOverAnotherListsOnlyItsOwnObjects) {
    CBattleInfo& first = Start();
    // The lists must have entries from the first battle, or the loops below could not show that
    // stale ones were dropped.
    ASSERT_FALSE(m_map->GetVisibleAnnotations().empty()) << "the demo shows annotations";
    ASSERT_FALSE(m_map->GetVisibleCells().empty());
    m_map->SetSelectedArea(first.GetAreaList().front());
    ASSERT_NE(m_map->GetSelectedArea(), nullptr);
    // No frame runs between this start and the checks, so the lists must have been renewed by the
    // start itself. The reference named first refers to a battle that is gone from here on.
    ASSERT_TRUE(m_controller->StartBattle(kDemo, 0, 0));
    EXPECT_EQ(m_map->GetSelectedArea(), nullptr) << "the area selected was the battle before's";
    const CBattleInfo& second = *m_controller->GetBattle();
    // The addresses of all annotations and cells the new battle owns. A listed object that is not
    // among them was left from the battle before.
    std::set<const void*> owned;
    for (const auto& [cell, annotation] : second.GetAnnotationMap()) owned.insert(annotation.get());
    for (const auto& [id, cell] : second.GetGridMap()) owned.insert(cell.get());
    for (const CBattleAnnotationInfo* annotation : m_map->GetVisibleAnnotations())
        EXPECT_TRUE(owned.contains(annotation)) << "an annotation of the battle before";
    for (const CBattleGridInfo* cell : m_map->GetVisibleCells())
        EXPECT_TRUE(owned.contains(cell)) << "a cell of the battle before";
    // Two frames let the layers walk the new lists, which would fail on a pointer that is no
    // longer good.
    Frames(2);
}

TEST_F(GameMap, ViewRefreshFollowsModeZoomAndDisplayMode) {
    CBattleInfo& battle = Start();
    m_map->SetTool(CMapGameTool::kId);
    // A screen small beside the demo's grid leaves room to zoom out.
    m_device.Init(267, 150, 0, 267, 150);
    // Conquest with auto-play: the auto-skip tool and nothing more.
    battle.SetGameMode(1);
    // Called again after each change of mode, since the zoom limits are chosen by mode.
    m_map->SetupCamera();
    m_controller->SetAutoMode(true);
    ASSERT_TRUE(m_controller->IsAutoMode());
    // A step of zero seconds refreshes the view without letting game time pass.
    m_map->OnUpdate(m_kernel, 0.0f);
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), CMapAutoSkipTool::kId);
    EXPECT_FALSE(Shown("MapLegionTextLayer"));
    EXPECT_TRUE(Shown("MapStrategicLayer"));
    // Switched off before the next part, as auto-play would choose the auto-skip tool again.
    m_controller->SetAutoMode(false);

    // A rogue battle zoomed out below the threshold: the strategic view.
    battle.SetGameMode(4);
    m_map->SetupCamera();
    CEntityCamera* camera = Camera();
    // The switch lies halfway between the smallest and the strategic zoom: with 0.2 and 0.6 it
    // would be 0.4. The smallest zoom has to be under it for the next line to cross it.
    ASSERT_LT(camera->GetMinZoom(), (camera->GetMinZoom() + camera->GetStrategicZoom()) / 2.0f);
    camera->SetZoom(camera->GetMinZoom(), false);
    m_events.events.clear();
    struct SCase {
        int mode;
        bool grouped;
        // In the order of kStrategicNames, which the loop below relies on through its index.
        bool shown[8];
    };
    const SCase cases[] = {
        {0, false, {true, false, false, false, false, false, false, false}},
        {1, false, {false, false, true, true, false, true, true, false}},
        {1, true, {false, false, true, true, false, false, true, true}},
        {2, false, {false, true, true, true, true, false, false, false}},
    };
    // Mode 0 shows the country symbols alone. Grouping legions in mode 1 swaps the layer of single
    // legions for the one of groups and leaves the other layers of that mode as they are.
    for (const SCase& c : cases) {
        m_controller->SetStrategicMode(c.mode);
        m_controller->SetLegionGroups(c.grouped);
        m_map->OnUpdate(m_kernel, 0.0f);
        EXPECT_EQ(m_map->GetCurrentTool()->GetId(), CMapOuterAffairTool::kId);
        EXPECT_TRUE(CBattleGameMap::IsStrategicView());
        EXPECT_FALSE(Shown("MapLegionModelLayer"));
        EXPECT_TRUE(Shown("MapAreaFactionFillLayer"));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Shown(kStrategicNames[i]), c.shown[i]) << c.mode << " " << i;
    }
    EXPECT_EQ(m_controller->GetStrategicView(), 1);
    // Four updates with the camera zoomed out raise one event, because it reports the crossing and
    // not the state.
    EXPECT_EQ(m_events.Count(BattleEvent::kZoomedOutChanged), 1);
    // An unknown display mode leaves the seven layers alone.
    m_controller->SetStrategicMode(3);
    m_map->OnUpdate(m_kernel, 0.0f);
    // The rows are compared with the last case, whose layers must still be as mode 2 left them.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Shown(kStrategicNames[i]), cases[3].shown[i]) << i;

    // Zoomed back in: the normal view and the game tool.
    camera->SetZoom(camera->GetMaxZoom(), false);
    // Crossing back undoes the whole strategic view in one update: the tool, the flag, the faction
    // colours and the eight layers.
    m_map->OnUpdate(m_kernel, 0.0f);
    EXPECT_EQ(m_map->GetCurrentTool()->GetId(), CMapGameTool::kId);
    EXPECT_FALSE(CBattleGameMap::IsStrategicView());
    EXPECT_EQ(m_events.Count(BattleEvent::kZoomedOutChanged), 2);
    EXPECT_TRUE(Shown("MapLegionModelLayer"));
    EXPECT_FALSE(Shown("MapAreaFactionFillLayer"));
    EXPECT_FALSE(Shown("MapGridHexaLayer"));
    for (const char* name : kStrategicNames) EXPECT_FALSE(Shown(name)) << name;
    // The grid is a player's setting and is read on the next update, with no reload of the map.
    m_kernel->GetSettings().SetInt("AreaGrid", 1);
    m_map->OnUpdate(m_kernel, 0.0f);
    EXPECT_TRUE(Shown("MapGridHexaLayer"));
}

// ---- Camera fit ----

TEST_F(GameMap, CameraFitByScreenClassAndMode) {
    CBattleInfo& battle = Start();
    CEntityCamera* camera = Camera();
    // A small screen can zoom out further before the grid stops filling it, which keeps the
    // table's lower limits meaningful.
    m_device.Init(267, 150, 0, 267, 150);
    struct SCase {
        bool high;
        int mode;
        float max;
        float min;
    };
    // The rows for the low class are the high ones times 0.4: 4.0 becomes 1.6, 0.375 becomes 0.15
    // and 1.0 becomes 0.4.
    const SCase cases[] = {
        {true, 1, 4.0f, 0.375f}, {true, 4, 4.0f, 0.375f}, {true, 0, 4.0f, 1.0f},
        {false, 1, 1.6f, 0.15f}, {false, 4, 1.6f, 0.15f}, {false, 2, 1.6f, 0.4f},
    };
    for (const SCase& c : cases) {
        camera->SetHighResolution(c.high);
        battle.SetGameMode(c.mode);
        m_map->SetupCamera();
        float max = c.max;
        float min = c.min;
        // Changes its argument in place. The expected limits go through the same clamp as the real
        // ones, so the table need not know the size of the demo's grid.
        camera->ClampZoomToFill(max);
        camera->ClampZoomToFill(min);
        EXPECT_FLOAT_EQ(camera->GetMaxZoom(), max) << c.high << c.mode;
        EXPECT_FLOAT_EQ(camera->GetPinchLimit(), max) << c.high << c.mode;
        EXPECT_FLOAT_EQ(camera->GetMinZoom(), min) << c.high << c.mode;
        EXPECT_TRUE(camera->GetTiltByZoom());
        const float strategic = camera->GetStrategicZoom();
        // Mode 1 opens fully zoomed out, while the other modes in the table open at the strategic
        // zoom.
        EXPECT_FLOAT_EQ(camera->GetZoom(), c.mode == 1 ? min : strategic) << c.high << c.mode;
        // The marks lie halfway between neighbouring zooms. With a maximum of 1.6 and a strategic
        // zoom of 0.4, the normal mark would be at 1.0.
        EXPECT_FLOAT_EQ(battle.GetNormalZoomMark(), (max + strategic) / 2.0f);
        EXPECT_FLOAT_EQ(battle.GetStrategicZoomMark(), (strategic + min) / 2.0f);
    }
    // Mode 6 starts at the battle's stored view; without one, at the
    // strategic zoom on the grid's centre.
    camera->SetHighResolution(false);
    battle.SetGameMode(6);
    ASSERT_GT(battle.GetInitedCameraScale(), 0.0f);
    m_map->SetupCamera();
    // The stored scale is multiplied by 150 / 375 = 0.4, with 150 being the height of this screen.
    // A stored 2.0 would open at 0.8, if the clamp allows it.
    float stored = battle.GetInitedCameraScale() * 150.0f / 375.0f;
    camera->ClampZoomToFill(stored);
    EXPECT_FLOAT_EQ(camera->GetZoom(), stored);
    // Zero means that the battle has no stored view.
    battle.SetInitedCameraScale(0.0f);
    m_map->SetupCamera();
    EXPECT_FLOAT_EQ(camera->GetZoom(), camera->GetStrategicZoom());
    const CBattleInfo::SRect& grid = battle.GetRect();
    // Cells are 55 wide and rows 48 apart, with neighbouring rows shifted by half a cell. A grid
    // of 10 by 10 at 0, 0 has left -55 and top -32, so its centre is at 233.75 and 216.
    const float left = grid.X * 55.0f - 27.5f - (grid.Y % 2 == 0 ? 27.5f : 0.0f);
    const float top = grid.Y * 48.0f - 32.0f;
    EXPECT_NEAR(camera->GetCenterX(), left + (grid.Width * 55.0f + 27.5f) / 2.0f, 0.5f);
    EXPECT_NEAR(camera->GetCenterY(), top + (grid.Height * 48.0f + 16.0f) / 2.0f, 0.5f);
}

// ---- Turn drive ----

TEST_F(GameMap, FastStepsStopAtTheBudgetAFailedStepOrTheEnd) {
    CBattleInfo& battle = Start();
    m_controller->BeginPlay();
    battle.SetGameMode(1);
    m_map->SetupCamera();
    // Fast steps need a battle that is being played, so a wrong status is caught here and not in
    // the sums below.
    ASSERT_EQ(battle.GetStatus(), CBattleGameController::kStatusPlaying);
    // The clock moves 10 ms a reading; a reading may also change the battle.
    int reads = 0;
    // Called with the number of the reading before the clock answers, which lets a test change the
    // battle at an exact point inside the loop.
    std::function<void(int)> onRead;
    m_map->SetClock([&] {
        ++reads;
        if (onRead) onRead(reads);
        return static_cast<int64_t>(reads) * 10000;
    });
    // Runs one frame from a known state and returns the step time it carried over. Pause and
    // status are set again each time because the callbacks below change them.
    const auto frame = [&](bool computer, bool skip) {
        // The count also drives the clock, so each frame starts with a first reading of 10 ms.
        reads = 0;
        m_controller->SetPaused(false);
        battle.SetStatus(CBattleGameController::kStatusPlaying);
        m_controller->SetFastForward(true);
        m_controller->SetAutoMode(computer);
        m_controller->SetSkip(skip);
        CBattleGameMap::SetCarriedStepTime(0.0f);
        m_map->OnUpdate(m_kernel, 1.0f / 60.0f);
        return CBattleGameMap::GetCarriedStepTime();
    };
    // Two 10 ms steps fit; the third reading is at 30 ms.
    EXPECT_NEAR(frame(true, false), 0.02f, 1e-6f);
    // The readings are 10, 20, 30 and 40 ms, so the fourth is 30 ms after the first and the loop
    // ends there.
    EXPECT_EQ(reads, 4);
    // A step that cannot run stops the loop.
    onRead = [this](int n) {
        // Pauses the game at the third reading. The step after it cannot run, which leaves 0.01
        // carried where the full budget gave 0.02.
        if (n == 3) m_controller->SetPaused(true);
    };
    EXPECT_NEAR(frame(true, false), 0.01f, 1e-6f);
    // So does a battle that is no longer playing.
    onRead = [&battle](int n) {
        if (n == 3) battle.SetStatus(CBattleGameController::kStatusEnded);
    };
    EXPECT_NEAR(frame(true, false), 0.01f, 1e-6f);
    // Removed before the remaining frames, which need the clock without side effects.
    onRead = nullptr;
    // The player's own turns run only when skipped.
    EXPECT_FLOAT_EQ(frame(false, false), 0.0f);
    // Skipping makes the player's turn run as fast as a computer's, with the same 0.02 carried.
    EXPECT_NEAR(frame(false, true), 0.02f, 1e-6f);

    // A step as long as the frame's own 18 ms would end past the 30 ms: it
    // waits for the next frame, though 30 ms have not yet passed.
    int64_t now = 0;
    // This clock keeps its own time and ignores the counter. Each reading is 18 ms after the one
    // before, so a frame of 18 ms and a step of the same length would come to 36 ms, over the
    // limit of 30.
    m_map->SetClock([&] {
        const int64_t reading = now;
        now += 18000;
        return reading;
    });
    reads = 0;
    EXPECT_FLOAT_EQ(frame(true, false), 0.0f);
}

// ---- Process record ----

class CMoviePlayer : public IMovieHooks {
public:
    // Keeps the movies it is given, so the test can look into them after Play has returned.
    std::vector<std::unique_ptr<CMovieInfo>> played;
    CMovieInfo* FireElementHook(const std::string& /*name*/) override { return nullptr; }
    void PlayGuidance(int /*id*/) override {}
    void StopAll() override {}
    void Play(std::unique_ptr<CMovieInfo> movie) override { played.push_back(std::move(movie)); }
};

class ProcessRecord : public GameMap {
protected:
    std::filesystem::path m_root;
    void SetUp() override {
        GameMap::SetUp();
        // The folder's name holds the seed and the test's name, which keeps tests of this fixture
        // that run side by side out of each other's files.
        m_root = std::filesystem::temp_directory_path() /
                 ("mf_proc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        // The slash at the end belongs to the root, because file names are joined directly to it.
        knFileUtilsLinux::SetWritableRoot(m_root.string() + "/");
    }
    void TearDown() override {
        // The root is reset before the folder is deleted, so nothing that runs later in the
        // teardown can write into it.
        knFileUtilsLinux::SetWritableRoot("");
        std::filesystem::remove_all(m_root);
        GameMap::TearDown();
    }
    void Write(const std::string& bytes) const {
        // Writes the file for mode 0 and stage 0, so a test must set its battle to these before it
        // loads. The stream is a temporary and closes at the end of the statement, which puts the
        // bytes on disk before any Load.
        std::ofstream(GetProcessFilePath(0, 0), std::ios::binary) << bytes;
    }
    static std::unique_ptr<CMovieClip> Clip(float delay, bool continuous,
                                            std::vector<std::pair<const char*, float>> actions) {
        auto clip = std::make_unique<CMovieClip>();
        clip->SetDelay(delay);
        clip->SetContinuous(continuous);
        for (const auto& [node, actionDelay] : actions) {
            // The action gets the name held in the table of kinds and not the caller's pointer.
            // The name must be a known one, as the result of the lookup is used at once.
            auto action = std::make_unique<CMovieAction>(CMovieRecord::FindKind(node)->node);
            action->SetDelay(actionDelay);
            clip->AddAction(std::move(action), 0.0f);
        }
        return clip;
    }
};

TEST_F(ProcessRecord, FileNamesByModeAndStage) {
    struct SCase {
        int mode;
        int stage;
        const char* name;
    };
    // The mode decides which stages count. Mode 0 takes stage 0 and refuses 1, mode 2 takes 11 and
    // refuses 10, and mode 1 puts the stage into the name, as in conquest42.proc, but refuses 5
    // and -3.
    const SCase cases[] = {{0, 0, "campaign.proc"},
                           {1, 42, "conquest42.proc"},
                           {2, 11, "challenge.proc"},
                           {1, 0, "conquest0.proc"},
                           {3, 0, ""},
                           {0, 6000001, ""},
                           {0, 1, ""},
                           {1, -3, ""},
                           {2, 10, ""},
                           {1, 5, ""}};
    for (const SCase& c : cases) {
        const std::string path = GetProcessFilePath(c.mode, c.stage);
        // An empty path is the answer for a battle that has no record, and callers have to treat
        // it as no file.
        if (*c.name == '\0') {
            EXPECT_EQ(path, "") << c.mode << " " << c.stage;
        } else {
            EXPECT_EQ(path, m_root.string() + "/" + c.name) << c.mode << " " << c.stage;
        }
    }
}

TEST_F(ProcessRecord, SavedClipsLoadAndPlayTheSame) {
    CBattleInfo& battle = Start();
    battle.SetGameMode(0);
    battle.SetRefStageId(0);
    CBattleProcessRecord record(&battle);
    CMoviePlayer player;
    // A record without clips has nothing to play and says so, without calling the player.
    EXPECT_FALSE(record.Play(player));
    record.AddClip(Clip(0.0f, false, {{"sound", 0.5f}, {"music", 0.0f}}));
    record.AddClip(Clip(1.5f, true, {{"talk", 0.0f}}));
    pb::BattleProcessArgs args;
    record.Save(&args);
    ASSERT_EQ(args.movieclips_size(), 2);
    // A delay of zero and a clip that is not continuous are left out when saving. Loading must
    // give the same values for missing fields, which the loop below confirms.
    EXPECT_FALSE(args.movieclips(0).has_delay());
    EXPECT_FALSE(args.movieclips(0).has_continuous());
    EXPECT_TRUE(args.movieclips(1).has_continuous());
    Write(args.SerializeAsString());

    // A second record reads the file, so what it holds can only have come from disk.
    CBattleProcessRecord loaded(&battle);
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetClips().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CMovieClip& a = *record.GetClips()[i];
        const CMovieClip& b = *loaded.GetClips()[i];
        EXPECT_FLOAT_EQ(a.GetDelay(), b.GetDelay());
        EXPECT_EQ(a.IsContinuous(), b.IsContinuous());
        ASSERT_EQ(a.GetActions().size(), b.GetActions().size());
        for (size_t j = 0; j < a.GetActions().size(); ++j) {
            // Compares the text of the names. The two records need not share the same pointer.
            EXPECT_STREQ(a.GetActions()[j]->GetNode(), b.GetActions()[j]->GetNode());
            EXPECT_FLOAT_EQ(a.GetActions()[j]->GetDelay(), b.GetActions()[j]->GetDelay());
        }
    }
    ASSERT_TRUE(loaded.Play(player));
    // Both clips go to the player as one movie, in the order in which they were added.
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0]->GetClips().size(), 2u);
    EXPECT_EQ(player.played[0]->GetClips()[1]->GetActions().size(), 1u);
}

// The process file goes through the regular-file reader: a FIFO is refused
// without waiting for a writer, a device without reading it to its end.
TEST_F(ProcessRecord, WhatIsNoRegularFileOrTooLargeIsRefusedWithoutBlocking) {
    // Lives until the end of the test and so covers each Load below.
    const mftest::CTestAlarm alarm(30);
    CBattleInfo& battle = Start();
    battle.SetGameMode(0);
    battle.SetRefStageId(0);
    const std::string path = GetProcessFilePath(0, 0);
    struct SCase {
        const char* name;
        // Puts the unsuitable thing at the record's path. An ASSERT in one of these leaves just
        // the lambda, and the loop goes on.
        std::function<void()> plant;
    };
    const SCase cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"folder", [&] { std::filesystem::create_directory(path); }},
        {"one byte over the cap", [&] { Write(std::string(CBattleProcessRecord::kMaxFileSize + 1, '\0')); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind. For a link this removes the link itself and not
        // what it points to, and on the first round there is nothing to remove.
        std::filesystem::remove_all(path);
        c.plant();
        CBattleProcessRecord record(&battle);
        EXPECT_FALSE(record.Load());
        // A refused file leaves the record empty, so a caller that ignores the result finds no
        // clips to play.
        EXPECT_TRUE(record.GetClips().empty());
    }
}

TEST_F(ProcessRecord, ABadFileLoadsNothing) {
    CBattleInfo& battle = Start();
    battle.SetGameMode(0);
    battle.SetRefStageId(0);
    CBattleProcessRecord record(&battle);
    EXPECT_FALSE(record.Load());  // no file yet
    // Bytes that do not parse as the message. The file exists and has an ordinary size, so the
    // refusal comes from its content.
    Write("\xff\xff\xff\xff not a record");
    EXPECT_FALSE(record.Load());
    pb::BattleProcessArgs args;
    args.add_movieclips()->add_actions()->set_node("sound");
    // The first clip is good and the second names an unknown action. The file is refused as a
    // whole, and the good clip must not stay in the record.
    args.add_movieclips()->add_actions()->set_node("no-such-action");
    Write(args.SerializeAsString());
    EXPECT_FALSE(record.Load());
    EXPECT_TRUE(record.GetClips().empty());
    // A stage without a process file.
    battle.SetRefStageId(6000001);
    // This stage has an empty path in mode 0, so the load fails even though the file for stage 0
    // is still in the folder.
    EXPECT_FALSE(record.Load());
}

}  // namespace
