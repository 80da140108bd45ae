/*
 * Carries the movie actions' reads and changes to the displays of areas, buildings, legions and
 * effects. A model object leads to its display through a checked cast; without a display a change
 * does nothing and a read gives a neutral answer, such as false, null or an empty point. Two
 * things last between calls: the legion views, which store a legion id, and the effect handles,
 * which store a bare pointer. Both are resolved through the current map at each use, so neither
 * relies on a display still being there.
 */
#include "CMapMovieView.h"

#include <algorithm>

#include "CBattleGameMap.h"
#include "CBattleMap.h"
#include "CKernel.h"
#include "CMapGameTool.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleEffectDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

CBattleLegionDisplay* LegionDisplayOf(const CBattleLegionInfo* legion) {
    return legion != nullptr ? dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
}

CBattleBuildingDisplay* BuildingDisplayOf(const CBattleAreaInfo& area) {
    const CBattleBuildingInfo* building = area.GetBuilding();
    return building != nullptr ? dynamic_cast<CBattleBuildingDisplay*>(building->GetDisplay()) : nullptr;
}

SMovieRect ToMovieRect(const SDisplayRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

// A legion's display, found anew through the current battle on every call:
// a legion that left the battle answers as one without a display.
class CMapMovieView::CLegionView final : public IMovieLegionView {
    int m_legionId;

    // Map, battle and legion may each be missing; the null is passed on to LegionDisplayOf, which
    // accepts it. The methods below test the result and use it within the one call, and none of
    // them stores it.
    CBattleLegionDisplay* Display() const {
        CBattleMap* map = GetMap();
        CBattleInfo* battle = map != nullptr ? map->GetBattle() : nullptr;
        return LegionDisplayOf(battle != nullptr ? battle->GetLegion(m_legionId) : nullptr);
    }

public:
    explicit CLegionView(int legionId) : m_legionId(legionId) {}

    SBattlePointF GetPosition() const override {
        const CBattleLegionDisplay* display = Display();
        return display != nullptr ? SBattlePointF{display->GetMapX(), display->GetMapY()} : SBattlePointF{};
    }
    // SetPoint takes the height first, then y, then x, so the point's parts go in reversed. The
    // legion keeps the height it has.
    void PlaceAt(SBattlePointF point) override {
        if (CBattleLegionDisplay* display = Display())
            display->SetPoint(display->GetHeight(), point.Y, point.X);
    }
    // Works on the troop displays the legion has at this moment; a troop display added later is
    // not reached by this call.
    void SetVisible(bool visible) override {
        CBattleLegionDisplay* display = Display();
        if (display == nullptr) return;
        for (CBattleTroopDisplay* troop : display->GetTroopDisplays()) troop->SetVisible(visible);
    }
    void SetTopmost(bool topmost) override {
        if (CBattleLegionDisplay* display = Display()) display->SetRaised(topmost);
    }
    // A missing legion reads as fully opaque, the same value as one that was never faded.
    float GetOpacity() const override {
        const CBattleLegionDisplay* display = Display();
        return display != nullptr ? display->GetAlpha() : 1.0f;
    }
    // Values outside the range are cut to it: 1.3 is set as 1.0 and -0.2 as 0.0.
    void SetOpacity(float opacity) override {
        if (CBattleLegionDisplay* display = Display()) display->SetAlpha(std::clamp(opacity, 0.0f, 1.0f));
    }
    void PlayAllUnits(int state) override {
        if (CBattleLegionDisplay* display = Display()) display->MakeAllUnitsToAnimation(state, 0.0f);
    }
    // A trail mark lasts one step of the march: the arrival clears it.
    bool MoveTowards(bool autoTurn, bool cameraFollow, SBattlePointF target, float step) override {
        CBattleLegionDisplay* display = Display();
        // A legion that is gone counts as arrived; otherwise an action that waits for the arrival
        // would never end.
        if (display == nullptr) return true;
        const bool arrived = display->MoveTowards(target.X, target.Y, autoTurn, step, cameraFollow);
        if (arrived) display->SetTrailMark(0);
        return arrived;
    }
    // The legion's ground layer leaves footprints of the mark as it walks.
    void SetTrailMark(int mark) override {
        if (CBattleLegionDisplay* display = Display()) display->SetTrailMark(mark);
    }
};

CMapMovieView::CMapMovieView() = default;
CMapMovieView::~CMapMovieView() = default;

// The names are tried in order and the first entity that is a CBattleMap wins. An entity of
// another type under one of the names is passed over like a missing one.
CBattleMap* CMapMovieView::GetMap() {
    CKernel* kernel = CKernel::PeekInstance();
    if (kernel == nullptr) return nullptr;
    for (const char* name : {"BattleGameMap", "BattleFameMap", "BattleSumMap"}) {
        if (auto* map = dynamic_cast<CBattleMap*>(kernel->GetEntity(name))) return map;
    }
    return nullptr;
}

bool CMapMovieView::GetAreaPosition(const CBattleAreaInfo& area, SBattlePointF& point) const {
    const CBattleAreaDisplay* display = CMapGameTool::AreaDisplay(&area);
    if (display == nullptr) return false;
    float at[3];
    display->GetPosition(at);
    // The array runs from the last axis to the first: {5, 120, 300} gives X 300 and Y 120, and
    // at[0] is dropped.
    point = {at[2], at[1]};
    return true;
}

// Same axis order as for an area. An area without a building, or a building without a display,
// gives false and leaves the point as the caller set it.
bool CMapMovieView::GetBuildingPosition(const CBattleAreaInfo& area, SBattlePointF& point) const {
    const CBattleBuildingDisplay* display = BuildingDisplayOf(area);
    if (display == nullptr) return false;
    float at[3];
    display->GetPoint(at);
    point = {at[2], at[1]};
    return true;
}

// The display is tested before the map is indexed, as indexing would add an empty slot for the id.
// A view is made on the first request and no method here erases it, so the pointer stays valid as
// long as this object does, even after the legion has left. This object owns the view; callers
// must not delete it.
IMovieLegionView* CMapMovieView::GetLegionView(const CBattleLegionInfo& legion) {
    if (LegionDisplayOf(&legion) == nullptr) return nullptr;
    std::unique_ptr<CLegionView>& view = m_legionViews[legion.GetId()];
    if (view == nullptr) view = std::make_unique<CLegionView>(legion.GetId());
    return view.get();
}

// Returns a handle above 0, or 0 when there is no map or the map makes no effect. The number is
// raised before use and not reused: with effect 1 finished and 2 still running, the next call
// drops 1 and returns 3.
int CMapMovieView::PlayEffect(SBattlePointF point, const std::string& name, int animation, int zorder,
                              float speed) {
    CBattleMap* map = GetMap();
    CBattleEffectDisplay* effect =
        map != nullptr ? map->CreateEffect(point, name, animation, zorder, speed) : nullptr;
    if (effect == nullptr) return 0;
    // Handles that finished effects left behind are dropped as new ones come.
    std::erase_if(m_effects, [this](const auto& entry) { return !IsEffectPlaying(entry.first); });
    m_effects[++m_nextEffect] = effect;
    return m_nextEffect;
}

namespace {

// The map's effect behind the handle's pointer, while the map still holds it.
CBattleEffectDisplay* HeldEffect(const void* held) {
    CBattleMap* map = CMapMovieView::GetMap();
    if (map == nullptr || held == nullptr) return nullptr;
    // The stored pointer is only compared, and the effect is then reached through the map's own
    // list. The pointer itself must not be followed, as the map may have deleted the effect since.
    for (const auto& effect : map->GetEffects()) {
        if (effect.get() == held) return dynamic_cast<CBattleEffectDisplay*>(effect.get());
    }
    return nullptr;
}

}  // namespace

// An unknown handle is ignored, and so is the 0 of a failed PlayEffect, which is not stored.
void CMapMovieView::SetEffectFacing(int effect, int facing) {
    const auto found = m_effects.find(effect);
    if (CBattleEffectDisplay* held = found != m_effects.end() ? HeldEffect(found->second) : nullptr)
        held->SetFacing(facing);
}

// False has three causes: the handle is unknown, the map no longer holds the effect, or it holds
// one that has finished. A caller waiting for the end therefore also stops waiting when the effect
// could not be made.
bool CMapMovieView::IsEffectPlaying(int effect) const {
    const auto found = m_effects.find(effect);
    const CBattleEffectDisplay* held = found != m_effects.end() ? HeldEffect(found->second) : nullptr;
    return held != nullptr && !held->IsFinished();
}

void CMapMovieView::SetAreaHighlight(const CBattleAreaInfo& area, bool on, uint32_t color) {
    if (CBattleAreaDisplay* display = CMapGameTool::AreaDisplay(&area)) display->SetHighlight(on, color);
}

// The cast keeps the colour's 32 bits and changes only their reading: 0xFFFFFFFF arrives as -1.
void CMapMovieView::AddBuildingPrompt(const CBattleAreaInfo& area, const std::string& text, uint32_t color,
                                      const std::string& icon, float distance) {
    if (CBattleBuildingDisplay* display = BuildingDisplayOf(area))
        display->AddHit(text, static_cast<int32_t>(color), icon, 0.0f, distance);
}

void CMapMovieView::AddLegionPrompt(const CBattleLegionInfo& legion, const std::string& text, uint32_t color,
                                    const std::string& icon, float distance) {
    if (CBattleLegionDisplay* display = LegionDisplayOf(&legion))
        display->AddHit(text, static_cast<int32_t>(color), icon, 0.0f, distance);
}

// The fit exists for a CBattleGameMap; with another kind of map, or none, the cast gives null and
// the camera stays where it is.
void CMapMovieView::FitCameraToCells(int x, int y, int width, int height) {
    if (auto* map = dynamic_cast<CBattleGameMap*>(GetMap())) map->FitCameraToCells(x, y, width, height);
}

// Goes from the screen point to the grid cell and from there to its area, so the answer is null
// where no cell is found and for a cell that belongs to no area.
CBattleAreaInfo* CMapMovieView::GetAreaAtScreen(float x, float y) const {
    CBattleMap* map = GetMap();
    const CBattleGridInfo* cell = map != nullptr ? map->GetGridAtScreen(0, x, y) : nullptr;
    return cell != nullptr ? cell->GetArea() : nullptr;
}

bool CMapMovieView::GetAreaRect(const CBattleAreaInfo& area, SMovieRect& rect) const {
    const CBattleAreaDisplay* display = CMapGameTool::AreaDisplay(&area);
    // An area without cells is refused even when it has a display, which also keeps its bounds out
    // of the union in GetFactionRect.
    if (display == nullptr || area.GetCells().empty()) return false;
    rect = ToMovieRect(display->GetBounds());
    return true;
}

// Joins the rectangles of the faction's areas, skipping those that have none. False, with the
// rectangle untouched, when no area gives one.
bool CMapMovieView::GetFactionRect(const CBattleFactionInfo& faction, SMovieRect& rect) const {
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    bool any = false;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const CBattleAreaInfo* area : areas) {
        SMovieRect one;
        if (!GetAreaRect(*area, one)) continue;
        // The first rectangle seeds the union; starting from zeros would pull the point (0, 0)
        // into it.
        if (!any) {
            rect = one;
            right = one.left + one.width;
            bottom = one.top + one.height;
            any = true;
            continue;
        }
        rect.left = std::min(rect.left, one.left);
        rect.top = std::min(rect.top, one.top);
        // Right and bottom are kept as edges because the left and top may still move. Spans 10 to
        // 30 and 5 to 15 give left 5 and right 30, hence a width of 25 at the end.
        right = std::max(right, one.left + one.width);
        bottom = std::max(bottom, one.top + one.height);
    }
    if (!any) return false;
    rect.width = right - rect.left;
    rect.height = bottom - rect.top;
    return true;
}
