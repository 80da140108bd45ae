/*
 * Ties the layer tree of a battle screen to a controller and its battle. Registration attaches the
 * map to the controller as observer and current map and may swap in map displays; release and
 * destruction undo this. Every update drains pending display refreshes, then works out the cells
 * under the camera and rebuilds the in-view lists if that rectangle moved or the controller marked
 * the set dirty. Those lists hold borrowed pointers into the battle, so they are good only until
 * its objects go. Selection calls repaint marks on the displays, and screen points become cells by
 * unprojecting through an applied camera.
 */
#include "CBattleMap.h"

#include <algorithm>

#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapScroller.h"
#include "GridGeometry.h"
#include "controller/CBattleController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "defs/CSkeletonDefinitions.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleEffectDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "displays/CMapDisplayFactory.h"
#include "displays/IAnimatedDisplay.h"
#include "displays/ISelectableDisplay.h"
#include "graphics/knGraphics.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/IScriptEntity.h"

namespace {

// The "Script" handlers the map selects while it lives and when it goes.
constexpr int kScriptMapHandler = 14;
constexpr int kScriptReleasedHandler = 2;
// Leaves room for the id under the order in one sort key. The order decides first only while ids
// stay below 1000000.
constexpr int64_t kOrderWeight = 1000000;

// A null display, or one that cannot be selected, is passed over, since the cast gives null for
// both.
void SetSelectedMark(IBattleDisplay* display, bool selected) {
    if (auto* selectable = dynamic_cast<ISelectableDisplay*>(display)) selectable->SetSelected(selected);
}

IScriptEntity* Script(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IScriptEntity*>(kernel->GetScript()) : nullptr;
}

}  // namespace

// Only stores the controller. Observing it and becoming its map wait for OnCreate.
CBattleMap::CBattleMap(CBattleController* controller) : IMap(this), m_controller(controller) {}

// Calls into the controller when one is set, so the controller must outlive the map.
CBattleMap::~CBattleMap() {
    // The layers go while this is still a map: their release asks it for its battle.
    RemoveAllLayers();
    // A map deleted without its release leaves nothing pointing at it.
    if (m_controller != nullptr) {
        if (m_controller->GetDisplays() == &CMapDisplayFactory::GetShared())
            m_controller->SetDisplays(m_previousDisplays);
        if (CMapDisplayFactory::GetShared().GetMap() == this) CMapDisplayFactory::GetShared().SetMap(nullptr);
        m_controller->RemoveObserver(this);
        // Another map may have taken this place by now, so the controller's map is cleared only if
        // it is still this one.
        if (m_controller->GetMap() == this) m_controller->SetMap(nullptr);
    }
    if (CDisplayRefreshQueue::GetCurrent() == &m_refreshQueue) CDisplayRefreshQueue::SetCurrent(nullptr);
}

CEntityCamera* CBattleMap::GetCamera() const {
    return m_kernel != nullptr ? dynamic_cast<CEntityCamera*>(m_kernel->GetCamera()) : nullptr;
}

CBattleInfo* CBattleMap::GetBattle() const {
    return m_controller != nullptr ? m_controller->GetBattle() : nullptr;
}

// ---- Life cycle ----

void CBattleMap::OnCreate(CKernel* kernel) {
    // Made before the controller is looked up, so a map that finds no controller still has its
    // scroller.
    m_scroller = std::make_unique<CMapScroller>(kernel);
    if (IScriptEntity* script = Script(kernel)) script->SelectHandler(kScriptMapHandler, this);
    // A controller given to the constructor wins; the kernel's is asked for only when there was
    // none.
    if (m_controller == nullptr && kernel != nullptr)
        m_controller = dynamic_cast<CBattleController*>(kernel->PeekBattleController());
    if (m_controller == nullptr) return;
    m_controller->AddObserver(this);
    m_controller->SetMap(this);
    CDisplayRefreshQueue::SetCurrent(&m_refreshQueue);
    // Battles built while the map shows them get map displays, unless the
    // controller was given displays of its own.
    if (m_controller->GetDisplays() == nullptr ||
        dynamic_cast<CHeadlessBattleDisplays*>(m_controller->GetDisplays()) != nullptr) {
        // Kept so that OnRelease or the destructor can hand the controller back what it had, which
        // may be null.
        m_previousDisplays = m_controller->GetDisplays();
        m_controller->SetDisplays(&CMapDisplayFactory::GetShared());
    }
    // Asked again after the swap above, so a controller that already used the shared factory also
    // has it pointed at this map.
    if (m_controller->GetDisplays() == &CMapDisplayFactory::GetShared())
        CMapDisplayFactory::GetShared().SetMap(this);
}

void CBattleMap::OnRelease(CKernel* kernel) {
    if (IScriptEntity* script = Script(kernel)) script->SelectHandler(kScriptReleasedHandler, nullptr);
    if (m_controller != nullptr) {
        if (m_controller->GetDisplays() == &CMapDisplayFactory::GetShared())
            m_controller->SetDisplays(m_previousDisplays);
        if (CMapDisplayFactory::GetShared().GetMap() == this) CMapDisplayFactory::GetShared().SetMap(nullptr);
        m_controller->RemoveObserver(this);
        if (m_controller->GetMap() == this) m_controller->SetMap(nullptr);
    }
    // Displays would otherwise go on joining the queue of a map that has left the kernel. A queue
    // set by another map is left in place.
    if (CDisplayRefreshQueue::GetCurrent() == &m_refreshQueue) CDisplayRefreshQueue::SetCurrent(nullptr);
    m_scroller.reset();
}

// ---- Frame ----

void CBattleMap::Update(CKernel* kernel, float dt) {
    if (m_visible) IMap::Update(kernel, dt);
}

void CBattleMap::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (const CBattleInfo* battle = GetBattle()) {
        // Over a copy: a check may change the factions.
        battle->GetFactions(m_factions);
        for (CBattleFactionInfo* faction : m_factions) faction->ValidateSlaveOrder();
    }
    // Stands before the early return below, so queued displays are refreshed even in frames where
    // the view stays still.
    m_refreshQueue.Drain();
    const SGridRect rect = GetVisibleGridRect(0);
    const bool dirty = m_controller != nullptr && m_controller->IsVisibleSetDirty();
    // The starting rectangle ends at -1, while one computed for a battle with a camera is clamped
    // to 0 or more. The two differ, so the first such frame builds the lists without a dirty flag.
    if (!dirty && rect == m_visibleRect) return;
    // Stored before the rebuild, because RefreshVisibleObjects filters the cells by this member.
    m_visibleRect = rect;
    RefreshVisibleObjects();
    if (m_controller != nullptr) m_controller->SetVisibleSetDirty(false);
}

// ---- Selection ----

void CBattleMap::SetSelectedArea(CBattleAreaInfo* area) {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    // The marks of the former selection may lie on any area, so every area display is wiped before
    // OnAreaSelected sets new ones. A null area thus just clears the board.
    for (CBattleAreaInfo* each : battle->GetAreaList()) {
        if (auto* display = dynamic_cast<CBattleAreaDisplay*>(each->GetDisplay())) {
            display->SetRemainingMoves(0);
            display->SetReachable(false);
            display->SetAttackable(false);
            display->SetSkillTarget(false);
            display->SetAimable(false);
            display->SetExchangeable(false);
        }
        SetSelectedMark(each->GetDisplay(), each == area);
    }
    CBattleAreaInfo* previous = m_selectedArea;
    // Set before the hook runs, so an override already reads the new selection from the map and
    // gets the old one as its argument.
    m_selectedArea = area;
    OnAreaSelected(area, previous);
}

void CBattleMap::OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* /*previous*/) {
    if (area == nullptr) return;
    CBattleAreaInfo::TAreaList neighbours;
    area->GetNeighborAreasCached(neighbours);
    for (CBattleAreaInfo* next : neighbours) {
        auto* display = next != nullptr ? dynamic_cast<CBattleAreaDisplay*>(next->GetDisplay()) : nullptr;
        // Adds marks only and clears none; it relies on SetSelectedArea having wiped the old ones.
        if (display != nullptr && next->GetStatus() == 0) display->SetReachable(true);
    }
}

// Touches no display, unlike the setters for the area and the cell.
void CBattleMap::SetSelectedLegion(CBattleLegionInfo* legion) { m_selectedLegion = legion; }

// Without a battle the cell is still stored and just the marks are skipped, whereas
// SetSelectedArea then changes nothing.
void CBattleMap::SetSelectedGrid(CBattleGridInfo* cell) {
    if (const CBattleInfo* battle = GetBattle()) {
        for (const auto& [id, each] : battle->GetGridMap())
            SetSelectedMark(each->GetDisplay(), each.get() == cell);
    }
    m_selectedGrid = cell;
}

// ---- The view and the grid ----

CBattleMap::SGridRect CBattleMap::GetVisibleGridRect(int cameraIndex) const {
    const CBattleInfo* battle = GetBattle();
    CEntityCamera* camera = GetCamera();
    if (battle == nullptr || camera == nullptr) return {};
    // ScreenToWorld takes no camera index, so the wanted camera has to be applied first. It stays
    // applied after the return.
    camera->ApplyCamera(cameraIndex);
    // The screen the camera unprojects from.
    const knGraphics* device = knGraphics::GetInstance();
    float width = device != nullptr ? static_cast<float>(device->GetLogicalWidth()) : 0.0f;
    float height = device != nullptr ? static_cast<float>(device->GetLogicalHeight()) : 0.0f;
    // If either side is missing, both are taken from the camera, so width and height come from the
    // same source.
    if (width <= 0.0f || height <= 0.0f) {
        width = camera->GetViewWidth();
        height = camera->GetViewHeight();
    }
    // Top left, bottom right and top right, in that order; the indices below depend on it.
    float corners[3][2] = {{0.0f, 0.0f}, {width, height}, {width, 0.0f}};
    int cells[3][2] = {};
    for (int i = 0; i < 3; ++i) {
        // Overwrites the corner with its world position, which the next line turns into a cell.
        camera->ScreenToWorld(corners[i][0], corners[i][1]);
        PointToGridCell(corners[i][0], corners[i][1], &cells[i][0], &cells[i][1]);
    }
    SGridRect rect;
    // With corner cells (3,4), (12,10) and (14,4), the columns run from 1 to max(12,14)+2 = 16 and
    // the rows from 2 to 12. On a grid of 15 columns and 20 rows the last column is then clamped
    // to 14.
    rect.firstColumn = cells[0][0] - 2;
    rect.firstRow = cells[0][1] - 2;
    // The tilted view is wider at the top.
    rect.lastColumn = std::max(cells[1][0], cells[2][0]) + 2;
    rect.lastRow = cells[1][1] + 2;
    // The floor of 0 keeps the upper bound from falling below the lower one on an empty grid,
    // where std::clamp would be undefined.
    const int lastColumn = std::max(battle->GetGridCols() - 1, 0);
    const int lastRow = std::max(battle->GetGridRows() - 1, 0);
    rect.firstColumn = std::clamp(rect.firstColumn, 0, lastColumn);
    rect.lastColumn = std::clamp(rect.lastColumn, 0, lastColumn);
    rect.firstRow = std::clamp(rect.firstRow, 0, lastRow);
    rect.lastRow = std::clamp(rect.lastRow, 0, lastRow);
    return rect;
}

bool CBattleMap::ScreenToGrid(int cameraIndex, float x, float y, int* column, int* row) const {
    CEntityCamera* camera = GetCamera();
    if (camera == nullptr) return false;
    camera->ApplyCamera(cameraIndex);
    // Replaces x and y, which are this method's own copies, with the world position. On a miss the
    // column and row are left unwritten.
    if (!camera->ScreenToWorld(x, y)) return false;
    PointToGridCell(x, y, column, row);
    return true;
}

CBattleGridInfo* CBattleMap::GetGridAtScreen(int cameraIndex, float x, float y) const {
    const CBattleInfo* battle = GetBattle();
    int column = 0;
    int row = 0;
    if (battle == nullptr || !ScreenToGrid(cameraIndex, x, y, &column, &row)) return nullptr;
    return battle->GetGridAt(column, row);
}

void CBattleMap::FocusCamera(const CBattleAreaInfo* area, float zoom) {
    CEntityCamera* camera = GetCamera();
    if (area == nullptr || area->GetCells().empty() || camera == nullptr) return;
    const auto x = static_cast<float>(area->GetCenterPos().X);
    const auto y = static_cast<float>(area->GetCenterPos().Y);
    // A zoom under the camera's minimum serves as a request to move without zooming.
    if (zoom >= camera->GetMinZoom()) {
        camera->MoveToAndZoom(true, x, y, zoom);
    } else {
        camera->MoveTo(true, x, y);
    }
}

// Works from m_visibleRect as it stands, so a caller that changed the view must store the new
// rectangle first. Without a battle the lists stay as they were.
void CBattleMap::RefreshVisibleObjects() {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    m_visibleCells.clear();
    m_visibleOpenSeaCells.clear();
    m_visibleAreas.clear();
    m_visibleLegions.clear();
    m_visibleBuildings.clear();
    m_visibleAnnotations.clear();
    m_sortedCells.clear();
    m_seen.clear();
    const size_t cellCount = battle->GetGridMap().size();
    m_visibleCells.reserve(cellCount);
    m_sortedCells.reserve(cellCount);

    // A cell's objects are listed at their first visible cell only, so an
    // area of k cells in view is drawn once, not k times.
    const auto firstSeen = [this](const void* object) {
        return object != nullptr && m_seen.insert(object).second;
    };
    for (const auto& [id, owned] : battle->GetGridMap()) {
        CBattleGridInfo* cell = owned.get();
        if (!m_visibleRect.Contains(cell->GetColumn(), cell->GetRow())) continue;
        // Order 2 with id 7 gives 2000007 and order 1 with id 900 gives 1000900, so the second
        // cell comes first. The cast comes before the product because order 3000 already gives
        // 3000000000, too much for a 32-bit int.
        m_sortedCells.emplace_back(static_cast<int64_t>(cell->GetOrder()) * kOrderWeight + cell->GetId(),
                                   cell);
        if (cell->IsOpenWater()) m_visibleOpenSeaCells.push_back(cell);
        // The legion is looked up only at the area's first visible cell, as later cells would give
        // the same one.
        if (CBattleAreaInfo* area = cell->GetArea(); firstSeen(area)) {
            m_visibleAreas.push_back(area);
            if (CBattleLegionInfo* legion = area->GetLegion(); firstSeen(legion))
                m_visibleLegions.push_back(legion);
        }
        if (CBattleBuildingInfo* building = cell->GetBuilding(); firstSeen(building))
            m_visibleBuildings.push_back(building);
        if (CBattleAnnotationInfo* annotation = cell->GetAnnotation(); firstSeen(annotation))
            m_visibleAnnotations.push_back(annotation);
    }
    // The selected legion stays listed while its area is out of view.
    if (m_selectedArea != nullptr) {
        // Taken from the selected area, not from m_selectedLegion. If the legion was already
        // listed through a visible cell, firstSeen keeps it from being added twice.
        if (CBattleLegionInfo* legion = m_selectedArea->GetLegion(); firstSeen(legion))
            m_visibleLegions.push_back(legion);
    }
    std::sort(m_sortedCells.begin(), m_sortedCells.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, cell] : m_sortedCells) m_visibleCells.push_back(cell);
    // A legion once in view counts as seen: its display shows from then on.
    for (CBattleLegionInfo* legion : m_visibleLegions) {
        auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
        // The zero count limits MarkSeen to legions not yet seen, so later rebuilds do not repeat
        // it.
        if (display != nullptr && display->GetVisibleCount() == 0) display->MarkSeen();
    }
}

// ---- Effects ----

CBattleEffectDisplay* CBattleMap::CreateEffect(SBattlePointF point, const std::string& name, int state,
                                               int layer, float timeScale) {
    const CBattleInfo* battle = GetBattle();
    const CKernel* kernel = CKernel::PeekInstance();
    // The battle's own tables come first; the kernel's serve when no battle is loaded, and with
    // neither there is no effect.
    const CDataSystem* data = battle != nullptr   ? &battle->GetData()
                              : kernel != nullptr ? kernel->GetDataSystem()
                                                  : nullptr;
    const SSkeletonSetting* setting = data != nullptr ? FindSkeletonSetting(*data, name) : nullptr;
    if (setting == nullptr) return nullptr;
    auto effect = std::make_unique<CBattleEffectDisplay>(this, setting, state, timeScale, layer, "");
    effect->SetPoint(0.0f, point.Y, point.X);
    // The raw pointer is taken before ownership moves into m_effects. It is borrowed and dies with
    // its entry there.
    CBattleEffectDisplay* made = effect.get();
    AddEffect(std::move(effect));
    return made;
}

IAnimatedDisplay* CBattleMap::AddEffect(std::unique_ptr<IAnimatedDisplay> effect) {
    if (effect == nullptr) return nullptr;
    // Growth of the vector moves the owning pointers, not the effects, so pointers returned
    // earlier stay valid.
    m_effects.push_back(std::move(effect));
    return m_effects.back().get();
}
