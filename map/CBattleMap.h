#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "IMap.h"
#include "displays/CDisplayRefreshQueue.h"
#include "model/SBattlePoint.h"
#include "ports/IController.h"

class CBattleAnnotationInfo;
class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleController;
class CBattleFactionInfo;
class CBattleGridInfo;
class CBattleInfo;
class CBattleLegionInfo;
class CEntityCamera;
class CMapScroller;
class CBattleEffectDisplay;
class IAnimatedDisplay;
class IBattleDisplayFactory;

// The base of the battle maps: on top of the layer tree it keeps what the
// layers of a battle read every frame, the cells in view and the areas,
// legions, buildings and annotations on them, the selection, the refresh
// queue of the battle's displays and the map's effects, and hit-tests screen
// points against the grid. It observes its controller (borrowed; the kernel
// owns it) and owns its scroller, its effects and its queue. While the map is
// registered with the kernel it is the map of its controller, and its queue
// is the one displays join. Main thread only.
class CBattleMap : public IMap, public IObserver {
public:
    // Inclusive cell bounds of the view; empty (last below first) at the start.
    struct SGridRect {
        int firstColumn = 0;
        int firstRow = 0;
        int lastColumn = -1;
        int lastRow = -1;

        bool operator==(const SGridRect&) const = default;
        bool Contains(int column, int row) const {
            return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
        }
    };

protected:
    CBattleController* m_controller = nullptr;

    // ---- In view ----
    SGridRect m_visibleRect;
    // By cell order, then id.
    std::vector<CBattleGridInfo*> m_visibleCells;
    std::vector<CBattleGridInfo*> m_visibleOpenSeaCells;
    // Each object once, in the order its first visible cell comes in id order.
    std::vector<CBattleAreaInfo*> m_visibleAreas;
    std::vector<CBattleLegionInfo*> m_visibleLegions;
    std::vector<CBattleBuildingInfo*> m_visibleBuildings;
    std::vector<CBattleAnnotationInfo*> m_visibleAnnotations;
    // Scratch of the rebuild: the objects already listed.
    std::unordered_set<const void*> m_seen;
    std::vector<std::pair<int64_t, CBattleGridInfo*>> m_sortedCells;
    std::vector<CBattleFactionInfo*> m_factions;

    // ---- Selection ----
    CBattleGridInfo* m_selectedGrid = nullptr;
    CBattleAreaInfo* m_selectedArea = nullptr;
    CBattleLegionInfo* m_selectedLegion = nullptr;

    std::vector<std::unique_ptr<IAnimatedDisplay>> m_effects;
    CDisplayRefreshQueue m_refreshQueue;
    // The controller's displays before the map gave it its own.
    IBattleDisplayFactory* m_previousDisplays = nullptr;
    std::unique_ptr<CMapScroller> m_scroller;

    // ---- ILayer ----
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;

    // ---- Battle map slots ----
    // After the selected area changed: the open areas next to a new one are
    // marked reachable.
    virtual void OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* previous);

public:
    // Creates the layer stack and the tools.
    virtual void BuildLayers() {}
    // Fits the camera to the battle.
    virtual void SetupCamera() {}
    CEntityCamera* GetCamera() const;

    // The controller whose battle the map shows (null: the kernel's current
    // one when the map is registered).
    explicit CBattleMap(CBattleController* controller = nullptr);
    ~CBattleMap() override;

    // ---- IEntity ----
    // Only while the map is shown.
    void Update(CKernel* kernel, float dt) override;
    // Checks the vassals' orders, drains the refresh queue, then rebuilds
    // the lists when the view moved or the controller asks for it.
    void OnUpdate(CKernel* kernel, float dt) override;

    // ---- IObserver ----
    void OnNotify(int /*eventId*/, void* /*data*/) override {}

    CBattleController* GetController() const { return m_controller; }
    // The controller's battle; null when none is loaded.
    CBattleInfo* GetBattle() const;
    CMapScroller* GetScroller() const { return m_scroller.get(); }
    CDisplayRefreshQueue& GetRefreshQueue() { return m_refreshQueue; }

    // ---- Selection ----
    // Every area display's selected mark follows; OnAreaSelected (new, old).
    // Nothing without a battle.
    void SetSelectedArea(CBattleAreaInfo* area);
    void SetSelectedLegion(CBattleLegionInfo* legion);
    void SetSelectedGrid(CBattleGridInfo* cell);
    CBattleAreaInfo* GetSelectedArea() const { return m_selectedArea; }
    CBattleLegionInfo* GetSelectedLegion() const { return m_selectedLegion; }
    CBattleGridInfo* GetSelectedGrid() const { return m_selectedGrid; }

    // ---- The view and the grid ----
    // The cells under the screen through the camera of the index, two cells
    // of margin each way, clamped to the grid.
    SGridRect GetVisibleGridRect(int cameraIndex) const;
    // The cell under a screen point; it may lie outside the grid. False when
    // the point misses the ground.
    bool ScreenToGrid(int cameraIndex, float x, float y, int* column, int* row) const;
    // Null outside the grid or without a battle.
    CBattleGridInfo* GetGridAtScreen(int cameraIndex, float x, float y) const;
    // Moves the camera to the area's centre, zooming when the zoom is not
    // below the camera's least.
    void FocusCamera(const CBattleAreaInfo* area, float zoom);
    // Rebuilds the lists of what lies in the visible rectangle.
    void RefreshVisibleObjects();

    const SGridRect& GetVisibleRect() const { return m_visibleRect; }
    void SetVisibleRect(const SGridRect& rect) { m_visibleRect = rect; }
    const std::vector<CBattleGridInfo*>& GetVisibleCells() const { return m_visibleCells; }
    const std::vector<CBattleGridInfo*>& GetVisibleOpenSeaCells() const { return m_visibleOpenSeaCells; }
    const std::vector<CBattleAreaInfo*>& GetVisibleAreas() const { return m_visibleAreas; }
    const std::vector<CBattleLegionInfo*>& GetVisibleLegions() const { return m_visibleLegions; }
    const std::vector<CBattleBuildingInfo*>& GetVisibleBuildings() const { return m_visibleBuildings; }
    const std::vector<CBattleAnnotationInfo*>& GetVisibleAnnotations() const { return m_visibleAnnotations; }

    // ---- Effects ----
    IAnimatedDisplay* AddEffect(std::unique_ptr<IAnimatedDisplay> effect);
    // A one-shot skeleton effect at the map point, from the skeleton setting
    // of the name; null when the tables have none.
    CBattleEffectDisplay* CreateEffect(SBattlePointF point, const std::string& name, int state, int layer,
                                       float timeScale);
    const std::vector<std::unique_ptr<IAnimatedDisplay>>& GetEffects() const { return m_effects; }
    std::vector<std::unique_ptr<IAnimatedDisplay>>& GetEffects() { return m_effects; }
};
