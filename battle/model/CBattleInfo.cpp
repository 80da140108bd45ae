/*
 * Owns the objects of one battle and keeps the links between them consistent. Factions, cells,
 * areas, legions and several other kinds live in keyed containers, where adding an object under a
 * taken key displaces the old one and a callback can cut its links. Areas also stand as raw
 * pointers in m_areaList and the primary map, so an area that goes has to be taken out of both.
 * Changed objects collect in a dirty set ordered by kind, which Refresh works off. Relations
 * between factions are made on first request and found through an index of unordered pairs.
 */
#include "model/CBattleInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "base/knLog.h"
#include "buff/IBuffableObject.h"
#include "controller/EBattleEvent.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattlePassageInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {


template <class T>
int IdOf(const T& object) {
    return object.GetId();
}

// Buildings and annotations are keyed by the id of their cell, so each container holds at most one
// object per cell.
template <class T>
int CellIdOf(const T& object) {
    return object.GetCell().GetId();
}

}  // namespace

CBattleInfo::CBattleInfo(IBattleHost& host, IBattleDisplayFactory* displays)
    : m_host(host),
      m_displays(displays),
      m_factions(IdOf, [this](CBattleFactionInfo& faction) { OnFactionDisplaced(faction); }),
      // A displaced cell leaves its area.
      m_grids(IdOf, [](CBattleGridInfo& cell) { cell.SetArea(nullptr); }),
      m_areas(IdOf,
              [this](CBattleAreaInfo& area) {
                  DetachArea(&area);
                  // A bulk removal drops the links to all its areas in one sweep afterwards, so
                  // the single step is left out then.
                  if (!m_detachingMany) ForgetAreaLinks({&area});
              }),
      // A displaced legion leaves its area first.
      m_legions(IdOf, [](CBattleLegionInfo& legion) { legion.SetArea(nullptr); }),
      m_aidLegions(IdOf, [](CBattleLegionInfo& legion) { legion.SetArea(nullptr); }),
      m_buildings(CellIdOf),
      m_annotations(CellIdOf),
      m_rivers(IdOf),
      m_events(IdOf),
      m_goals(IdOf) {
    // Without a row for the default map the rectangle keeps its initial size. GetGridCols and
    // GetGridRows answer 0 for a null map, and GetGridAt then finds no cell.
    const SMapTable& maps = GetDataTable<SMapTable>(GetData());
    if (const auto found = maps.Map.find(kDefaultMapId); found != maps.Map.end()) {
        m_map = found->second;
        m_rect.Width = m_map->GridCols;
        m_rect.Height = m_map->GridRows;
    }
}

CBattleInfo::~CBattleInfo() {
    // The objects below take themselves out of the dirty set as they go.
    ClearDirtyObjects();
    // Raw pointers are dropped before their owners. Buildings hold a reference to their cell, so
    // they go before the cells, and the cells go while the areas they link to still exist.
    m_currentFaction = m_playerFaction = m_previousFaction = nullptr;
    m_legions.Clear();
    m_aidLegions.Clear();
    m_buildings.Clear();
    m_annotations.Clear();
    m_passages.clear();
    m_rivers.Clear();
    m_riverCourses.clear();
    m_grids.Clear();
    m_displacedGrids.clear();
    m_primaryAreas.clear();
    m_areaList.clear();
    m_areas.Clear();
    m_factions.Clear();
    m_events.Clear();
    m_goals.Clear();
    // The index points at objects owned by m_relations, so it is emptied first.
    m_relationIndex.clear();
    m_relations.clear();
    m_relics.clear();
    m_pack.Clear();
    m_host.StopWeather();
}

// The constructor already reads tables through this, so the host needs its data system before a
// battle is built; the pointer is used unchecked.
CDataSystem& CBattleInfo::GetData() const { return *m_host.GetDataSystem(); }

bool CBattleInfo::IsEditorMode() const { return m_host.GetEditorMode() == kEditorMode; }

int CBattleInfo::GetGridCols() const { return m_map != nullptr ? m_map->GridCols : 0; }

int CBattleInfo::GetGridRows() const { return m_map != nullptr ? m_map->GridRows : 0; }

SBattlePixelRect CBattleInfo::GetPixelRect() const {
    return SBattlePixelRect::FromCells(m_rect.X, m_rect.Y, m_rect.Width, m_rect.Height);
}

void CBattleInfo::SetScore(int score) {
    if (score == m_score) {
        return;
    }
    // Stored before the notice, so an observer that asks for the score gets the new one.
    m_score = score;
    m_host.NotifyObservers(BattleEvent::kScoreChanged, nullptr);
}

// Gathers the ids in use from legions, aid legions and the legions waiting in areas, then goes one
// above the highest of these and the last id given. With a last id of 7 and live ids 3 and 9 the
// answer is 10. Remembering the last id keeps the id of a dead legion from being given again while
// there is room above.
int CBattleInfo::TakeNewLegionId() {
    std::set<int> live;
    for (const auto& [id, legion] : m_legions) live.insert(id);
    for (const auto& [id, legion] : m_aidLegions) live.insert(id);
    std::vector<CBattleLegionInfo*> waiting;
    for (const CBattleAreaInfo* area : m_areaList) {
        area->GetSubLegions(waiting);
        for (const CBattleLegionInfo* legion : waiting) live.insert(legion->GetId());
    }
    const int highest = std::max(m_lastLegionId, live.empty() ? 0 : *live.rbegin());
    if (highest < std::numeric_limits<int>::max()) {
        m_lastLegionId = std::max(highest, 0) + 1;
        return m_lastLegionId;
    }
    // Every id above is taken: the lowest free one, leaving LastLegionId alone.
    int id = 1;
    // Live ids 1, 2, 5 and the int maximum give 3. Starting at lower_bound skips zero and negative
    // ids, which would end the walk at once.
    for (auto it = live.lower_bound(1); it != live.end() && *it == id; ++it) ++id;
    return id;
}

// ---- Challenge options and city caches ----

void CBattleInfo::SetChallengeOptions(const std::vector<const SChallConquestBuffSetting*>& options) {
    // An empty choice only switches the options off; the difficulty and the goals removed by an
    // earlier choice stay as they are.
    if (options.empty()) {
        m_hasChallengeOptions = false;
        m_challengeOptions.clear();
        return;
    }
    m_hasChallengeOptions = true;
    m_challengeOptions = options;
    // Must be set before the goals are filtered, since the filter tests their masks against
    // m_difficulty.
    m_difficulty = 2;
    RemoveGoalsOutsideDifficulty();
}

// Gives the same key for either order: 7 and 3, or 3 and 7, both make 300007. Pairs stay distinct
// while the ids lie between 0 and 99999.
int CBattleInfo::GetCityPairKey(int a, int b) {
    // Computed wide: city ids of the tables are small, but a damaged record may hold any.
    const int64_t key = static_cast<int64_t>(std::min(a, b)) * 100000 + std::max(a, b);
    // Keeps the low 32 bits, so a key too large for int wraps instead of overflowing.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(key)));
}

int CBattleInfo::GetCityBorderDistance(int cityA, int cityB) const {
    const auto found = m_cityBorderDistanceCaches.find(GetCityPairKey(cityA, cityB));
    return found != m_cityBorderDistanceCaches.end() ? found->second : kUncachedDistance;
}

int CBattleInfo::GetOwnerCityDistance(int ownerA, int ownerB, const std::map<int, int>& owners,
                                      const std::map<int, int>& distances) const {
    // Width plus height is both the answer when no pair has a distance and the upper limit: on a
    // 40 by 30 map, known distances 90 and 12 give 12, while 90 alone gives 70.
    const int64_t start = static_cast<int64_t>(m_rect.Width) + m_rect.Height;
    int64_t best = start;
    std::vector<int> citiesA;
    std::vector<int> citiesB;
    for (const auto& [city, owner] : owners) {
        // Two separate tests, so asking for one owner twice fills both lists.
        if (owner == ownerA) citiesA.push_back(city);
        if (owner == ownerB) citiesB.push_back(city);
    }
    for (int a : citiesA) {
        for (int b : citiesB) {
            const auto found = distances.find(GetCityPairKey(a, b));
            if (found != distances.end()) best = std::min<int64_t>(best, found->second);
        }
    }
    return static_cast<int>(
        std::clamp<int64_t>(best, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- Dirty set ----

void CBattleInfo::AddDirtyObject(IBuffableObject* object) {
    if (object == nullptr || object->IsDirtyMarked()) {
        return;
    }
    object->SetDirtyMarked(true);
    // After the kinds up to its own: the list stays ordered as a stable sort by kind would leave it.
    const int kind = object->GetBuffObjType();
    // With kinds 5, 10, 10 in the set, a new 7 goes to index 1 and a new 10 to index 3.
    // m_dirtyKinds and m_dirtyList run in parallel, so both must change at the same index.
    const auto at = std::upper_bound(m_dirtyKinds.begin(), m_dirtyKinds.end(), kind);
    m_dirtyList.insert(m_dirtyList.begin() + (at - m_dirtyKinds.begin()), object);
    // The iterator belongs to m_dirtyKinds and is still valid, as only m_dirtyList has grown so
    // far.
    m_dirtyKinds.insert(at, kind);
}

void CBattleInfo::RemoveDirtyObject(IBuffableObject* object) {
    if (object == nullptr || !object->IsDirtyMarked()) {
        return;
    }
    object->SetDirtyMarked(false);
    const auto at = std::find(m_dirtyList.begin(), m_dirtyList.end(), object);
    if (at == m_dirtyList.end()) return;
    // The kind goes first: erasing from m_dirtyList would invalidate the iterator from which the
    // index is worked out.
    m_dirtyKinds.erase(m_dirtyKinds.begin() + (at - m_dirtyList.begin()));
    m_dirtyList.erase(at);
}

void CBattleInfo::ClearDirtyObjects() {
    for (IBuffableObject* object : m_dirtyList) object->SetDirtyMarked(false);
    m_dirtyList.clear();
    m_dirtyKinds.clear();
}

std::size_t CBattleInfo::GetMemorySize() const {
    std::size_t size = sizeof(*this);
    for (const auto& [id, faction] : m_factions) size += faction->GetMemorySize();
    for (const auto& [id, cell] : m_grids) size += cell->GetMemorySize();
    for (const CBattleAreaInfo* area : m_areaList) size += area->GetMemorySize();
    for (const auto& [id, legion] : m_legions) size += legion->GetMemorySize();
    for (const auto& [id, legion] : m_aidLegions) size += legion->GetMemorySize();
    for (const auto& [id, building] : m_buildings) size += building->GetMemorySize();
    for (const auto& [id, annotation] : m_annotations) size += annotation->GetMemorySize();
    size += m_relations.size() * sizeof(SBattleRelation);
    return size;
}

// An empty dirty set means a full pass over the areas and then the factions; otherwise just the
// marked objects are refreshed, lower kinds first.
void CBattleInfo::Refresh() {
    m_host.SetRefreshRequested();
    // The lists are lent out for the pass: a refresh started from within it fills lists of its own.
    if (m_dirtyList.empty()) {
        std::vector<CBattleAreaInfo*> areas = std::move(m_refreshAreas);
        areas.assign(m_areaList.begin(), m_areaList.end());
        for (CBattleAreaInfo* area : areas) area->Refresh(false);
        for (const auto& [id, faction] : m_factions) faction->Refresh();
        areas.clear();
        // Handed back empty, so that the next pass can reuse its memory.
        m_refreshAreas = std::move(areas);
    } else {
        std::vector<IBuffableObject*> objects = std::move(m_refreshObjects);
        objects.assign(m_dirtyList.begin(), m_dirtyList.end());
        // Walks a copy, as marking or removing an object during the pass changes m_dirtyList and
        // could invalidate an iterator over it.
        for (IBuffableObject* object : objects) object->Refresh();
        ClearDirtyObjects();
        objects.clear();
        m_refreshObjects = std::move(objects);
    }
    m_refreshPending = false;
}

// ---- Factions ----

CBattleFactionInfo* CBattleInfo::GetFaction(int id) const { return m_factions.Find(id); }

CBattleFactionInfo* CBattleInfo::AddFaction(std::unique_ptr<CBattleFactionInfo> faction) {
    return m_factions.Add(std::move(faction));
}

void CBattleInfo::OnFactionDisplaced(const CBattleFactionInfo& faction) {
    // These are plain pointers and would dangle once the displaced faction is destroyed.
    if (m_currentFaction == &faction) m_currentFaction = nullptr;
    if (m_playerFaction == &faction) m_playerFaction = nullptr;
    if (m_previousFaction == &faction) m_previousFaction = nullptr;
}

void CBattleInfo::GetFactions(std::vector<CBattleFactionInfo*>& out) const {
    out.clear();
    for (const auto& [id, faction] : m_factions) out.push_back(faction.get());
    // Factions with equal order indexes keep the container's order.
    std::stable_sort(out.begin(), out.end(), [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

// ---- Cells ----

CBattleGridInfo* CBattleInfo::GetGrid(int id) const { return m_grids.Find(id); }

CBattleGridInfo* CBattleInfo::AddGrid(std::unique_ptr<CBattleGridInfo> cell) {
    CBattleGridInfo* added = cell.get();
    if (std::unique_ptr<CBattleGridInfo> old = m_grids.Replace(std::move(cell)); old != nullptr) {
        // Kept instead of destroyed, because others may hold references to the old cell, as a
        // building does in m_cell.
        m_displacedGrids.push_back(std::move(old));
    }
    return added;
}

CBattleGridInfo* CBattleInfo::GetGridAt(int column, int row) const {
    const int cols = GetGridCols();
    // The column has to be checked by itself: with 10 columns, column 12 of row 1 would otherwise
    // give id 22, which is column 2 of row 2.
    if (column < 0 || row < 0 || column >= cols || row >= GetGridRows()) {
        return nullptr;
    }
    return GetGrid(column + row * cols);
}

// Bounds are inclusive on all sides. Every cell is tested, so the cost follows the size of the
// map, not that of the rectangle.
void CBattleInfo::GetGridsInRect(std::vector<CBattleGridInfo*>& out, int minColumn, int minRow, int maxColumn,
                                 int maxRow) const {
    out.clear();
    for (const auto& [id, cell] : m_grids) {
        if (cell->GetColumn() >= minColumn && cell->GetColumn() <= maxColumn && cell->GetRow() >= minRow &&
            cell->GetRow() <= maxRow) {
            out.push_back(cell.get());
        }
    }
}

// ---- Areas ----

CBattleAreaInfo* CBattleInfo::GetArea(int id) const { return m_areas.Find(id); }

CBattleAreaInfo* CBattleInfo::GetPrimaryArea(int cityId) const {
    const auto found = m_primaryAreas.find(cityId);
    return found != m_primaryAreas.end() ? found->second : nullptr;
}

void CBattleInfo::SetPrimaryArea(int cityId, CBattleAreaInfo* area) {
    if (area == nullptr) {
        m_primaryAreas.erase(cityId);
    } else {
        m_primaryAreas[cityId] = area;
    }
}

// Takes an area out of the list, the primary map, its cells and its legion.
void CBattleInfo::DetachArea(CBattleAreaInfo* area) {
    // In a bulk removal RemoveEmptyAreas has already cleaned both lookups, so the search per area
    // is saved.
    if (!m_detachingMany) {
        m_areaList.erase(std::remove(m_areaList.begin(), m_areaList.end(), area), m_areaList.end());
        for (auto it = m_primaryAreas.begin(); it != m_primaryAreas.end();) {
            it = it->second == area ? m_primaryAreas.erase(it) : std::next(it);
        }
    }
    // Works on a copy, since SetArea may change the very list being walked.
    for (CBattleGridInfo* cell : std::vector<CBattleGridInfo*>(area->GetCells())) cell->SetArea(nullptr);
    // A legion that already links to another area keeps that link.
    if (CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr && legion->GetAreaLink() == area) {
        legion->SetArea(nullptr);
    }
    // The dirty set must not keep a pointer to an area that is about to go.
    RemoveDirtyObject(area);
}

void CBattleInfo::ForgetAreaLinks(const std::unordered_set<const CBattleAreaInfo*>& gone) {
    if (!m_areaLinksUsed || gone.empty()) {
        return;
    }
    for (CBattleAreaInfo* area : m_areaList) area->ForgetAreas(gone);
}

CBattleAreaInfo* CBattleInfo::AddArea(std::unique_ptr<CBattleAreaInfo> area) {
    CBattleAreaInfo* added = area.get();
    if (m_areas.Find(added->GetId()) == added) {
        return added;
    }
    m_areas.Add(std::move(area));
    // An area that replaces one of the same id goes to the end of the list, not to the old one's
    // place.
    m_areaList.push_back(added);
    return added;
}

void CBattleInfo::RemoveEmptyAreas() {
    std::unordered_set<const CBattleAreaInfo*> gone;
    for (const auto& [id, area] : m_areas) {
        if (area->GetCells().empty()) gone.insert(area.get());
    }
    if (gone.empty()) return;
    // One pass over the list and the primary areas for all of them, not one
    // per area: a record may name many areas that own no cell.
    std::erase_if(m_areaList, [&gone](const CBattleAreaInfo* area) { return gone.contains(area); });
    std::erase_if(m_primaryAreas, [&gone](const auto& entry) { return gone.contains(entry.second); });
    // Makes the displacement callback skip its own searches and link clearing, which are done here
    // once for the whole set.
    m_detachingMany = true;
    m_areas.EraseIf([&gone](const CBattleAreaInfo& area) { return gone.contains(&area); });
    m_detachingMany = false;
    // The areas have been erased by now: the pointers in the set serve as addresses to compare and
    // must not be followed.
    ForgetAreaLinks(gone);
}

void CBattleInfo::GetAssignedAreas(std::vector<CBattleAreaInfo*>& out) const {
    out.clear();
    for (const auto& [id, area] : m_areas) {
        if (!area->GetCells().empty()) out.push_back(area.get());
    }
}

void CBattleInfo::GetCityAreas(int cityId, std::vector<CBattleAreaInfo*>& out) const {
    out.clear();
    for (CBattleAreaInfo* area : m_areaList) {
        // An area whose GetCity is null is left out, even if its city id matches.
        if (area->GetCity() != nullptr && area->GetCityId() == cityId) out.push_back(area);
    }
}

// ---- Legions ----

CBattleLegionInfo* CBattleInfo::GetLegion(int id) const { return m_legions.Find(id); }

CBattleLegionInfo* CBattleInfo::GetAidLegion(int id) const { return m_aidLegions.Find(id); }

CBattleLegionInfo* CBattleInfo::AddLegion(std::unique_ptr<CBattleLegionInfo> legion) {
    return m_legions.Add(std::move(legion));
}

CBattleLegionInfo* CBattleInfo::AddAidLegion(std::unique_ptr<CBattleLegionInfo> legion) {
    return m_aidLegions.Add(std::move(legion));
}

bool CBattleInfo::RemoveLegion(int id, bool quiet) {
    CBattleLegionInfo* legion = m_legions.Find(id);
    if (legion == nullptr) {
        return false;
    }
    // The quiet flag silences the host and the observers only; the display still refreshes below
    // unless m_building is set.
    if (!quiet) {
        m_host.OnLegionRemoved(*legion);
        m_host.NotifyObservers(BattleEvent::kLegionRemoving, legion);
    }
    // Read before Erase takes the legion away, as the last notice carries the area, which may be
    // null.
    CBattleAreaInfo* area = legion->GetAreaLink();
    m_legions.Erase(id);
    if (m_displays != nullptr && !m_building) m_displays->RefreshVisibleObjects();
    if (!quiet) m_host.NotifyObservers(BattleEvent::kLegionRemoved, area);
    return true;
}

bool CBattleInfo::RemoveAidLegion(int id) { return m_aidLegions.Erase(id); }

// Ownership passes to the caller; unlike RemoveLegion, this method itself announces nothing.
std::unique_ptr<CBattleLegionInfo> CBattleInfo::TakeLegion(int id) { return m_legions.Extract(id); }

// ---- Buildings, annotations, passages and rivers ----

CBattleBuildingInfo* CBattleInfo::GetBuilding(int cellId) const { return m_buildings.Find(cellId); }

CBattleBuildingInfo* CBattleInfo::AddBuilding(std::unique_ptr<CBattleBuildingInfo> building) {
    CBattleBuildingInfo* added = building.get();
    if (m_buildings.Find(added->GetCell().GetId()) != added) {
        m_buildings.Add(std::move(building));
        added->GetCell().SetBuilding(added);
        m_host.SetRefreshRequested();
    }
    return added;
}

bool CBattleInfo::RemoveBuilding(int cellId) {
    if (!m_buildings.Erase(cellId)) {
        return false;
    }
    if (m_displays != nullptr && !m_building) m_displays->RefreshVisibleObjects();
    return true;
}

CBattleAnnotationInfo* CBattleInfo::GetAnnotation(int cellId) const { return m_annotations.Find(cellId); }

CBattleAnnotationInfo* CBattleInfo::AddAnnotation(std::unique_ptr<CBattleAnnotationInfo> annotation) {
    return m_annotations.Add(std::move(annotation));
}

bool CBattleInfo::RemoveAnnotation(int cellId) { return m_annotations.Erase(cellId); }

void CBattleInfo::RemoveAllAnnotations() {
    m_annotations.EraseIf([](const CBattleAnnotationInfo&) { return true; });
}

CBattlePassageInfo* CBattleInfo::AddPassage(std::unique_ptr<CBattlePassageInfo> passage) {
    CBattlePassageInfo* added = passage.get();
    // An earlier passage between the same two cells is replaced. A passage lacking either end has
    // no pair to look up and is simply added.
    if (added->GetSource() != nullptr && added->GetTarget() != nullptr) {
        RemovePassage(added->GetSource()->GetId(), added->GetTarget()->GetId());
    }
    m_passages.push_back(std::move(passage));
    return added;
}

bool CBattleInfo::RemovePassage(int cellA, int cellB) {
    const auto size = m_passages.size();
    std::erase_if(m_passages, [cellA, cellB](const auto& passage) { return passage->Joins(cellA, cellB); });
    return m_passages.size() != size;
}

CBattlePassageInfo* CBattleInfo::FindPassage(int cellA, int cellB) const {
    for (const auto& passage : m_passages) {
        if (passage->Joins(cellA, cellB)) return passage.get();
    }
    return nullptr;
}

CBattleRiverInfo* CBattleInfo::GetRiver(int settingId) const { return m_rivers.Find(settingId); }

CBattleRiverInfo* CBattleInfo::AddRiver(std::unique_ptr<CBattleRiverInfo> river) {
    return m_rivers.Add(std::move(river));
}

bool CBattleInfo::RemoveRiver(int settingId) { return m_rivers.Erase(settingId); }

CBattleRiverNodeInfo* CBattleInfo::AddRiverCourse(std::unique_ptr<CBattleRiverNodeInfo> course) {
    m_riverCourses.push_back(std::move(course));
    return m_riverCourses.back().get();
}

void CBattleInfo::RemoveRiverCourse(const CBattleRiverNodeInfo* course) {
    // The load drops a course just made: the last one.
    if (!m_riverCourses.empty() && m_riverCourses.back().get() == course) {
        m_riverCourses.pop_back();
        return;
    }
    std::erase_if(m_riverCourses, [course](const auto& held) { return held.get() == course; });
}

// ---- Events, goals and relations ----

CBattleEventInfo* CBattleInfo::GetEvent(int id) const { return m_events.Find(id); }

CBattleEventInfo* CBattleInfo::AddEvent(std::unique_ptr<CBattleEventInfo> event) {
    return m_events.Add(std::move(event));
}

void CBattleInfo::RemoveEvent(int id) { m_events.Erase(id); }

void CBattleInfo::GetEvents(std::vector<CBattleEventInfo*>& out) const {
    out.clear();
    for (const auto& [id, event] : m_events) out.push_back(event.get());
    std::stable_sort(out.begin(), out.end(), [](const CBattleEventInfo* a, const CBattleEventInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

CBattleGoalInfo* CBattleInfo::GetGoal(int id) const { return m_goals.Find(id); }

CBattleGoalInfo* CBattleInfo::AddGoal(std::unique_ptr<CBattleGoalInfo> goal) {
    return m_goals.Add(std::move(goal));
}

void CBattleInfo::RemoveGoal(int id) { m_goals.Erase(id); }

void CBattleInfo::GetGoals(std::vector<CBattleGoalInfo*>& out) const {
    out.clear();
    for (const auto& [id, goal] : m_goals) out.push_back(goal.get());
    std::stable_sort(out.begin(), out.end(), [](const CBattleGoalInfo* a, const CBattleGoalInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

// Among several matches the first in container order wins, whatever the order indexes say.
CBattleGoalInfo* CBattleInfo::FindGoalByCondition(int condition) const {
    for (const auto& [id, goal] : m_goals) {
        if (goal->GetCondition() == condition) return goal.get();
    }
    return nullptr;
}

void CBattleInfo::RemoveGoalsOutsideDifficulty() {
    m_goals.EraseIf([this](const CBattleGoalInfo& goal) {
        const int mask = goal.GetDifficulty();
        // At difficulty 2 a goal with mask 1 is removed, masks 2 and 3 stay, and mask 0 stays at
        // any difficulty.
        return mask != 0 && (mask & m_difficulty) == 0;
    });
}

// Keeps ids and not pointers, so the snapshot holds nothing that dangles when an event is removed.
void CBattleInfo::SnapshotEvents() {
    m_eventSnapshot.clear();
    for (const auto& [id, event] : m_events) m_eventSnapshot.push_back(id);
}

void CBattleInfo::SnapshotGoals() {
    m_goalSnapshot.clear();
    for (const auto& [id, goal] : m_goals) m_goalSnapshot.push_back(id);
}

namespace {

// Makes one key for both orders: factions 5 and 2 put 2 in the upper half and 5 in the lower.
// Going through uint32_t keeps a negative id from spreading its sign bits into the other half.
uint64_t RelationKey(int a, int b) {
    const auto low = static_cast<uint32_t>(std::min(a, b));
    const auto high = static_cast<uint32_t>(std::max(a, b));
    return static_cast<uint64_t>(low) << 32 | high;
}

}  // namespace

SBattleRelation* CBattleInfo::FindRelation(int factionA, int factionB) const {
    const auto found = m_relationIndex.find(RelationKey(factionA, factionB));
    return found != m_relationIndex.end() ? found->second : nullptr;
}

const SConquestRelationSetting* CBattleInfo::FindRelationSetting(int factionA, int factionB) const {
    const CBattleFactionInfo* a = GetFaction(factionA);
    const CBattleFactionInfo* b = GetFaction(factionB);
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    const int countryA = a->GetCountryId();
    const int countryB = b->GetCountryId();
    const SConquestRelationTable& table = GetDataTable<SConquestRelationTable>(GetData());
    // The first fitting row in table order wins. A row of stage 0 fits every stage, so it beats a
    // later row for the exact stage.
    for (const auto& row : table.Owned) {
        const bool stage = row->StageId == m_refStageId || row->StageId == 0;
        const bool pair = (row->ACountryId == countryA && row->BCountryId == countryB) ||
                          (row->ACountryId == countryB && row->BCountryId == countryA);
        if (stage && pair) return row.get();
    }
    // Key 1 serves two factions of the same country, key 2 those of different ones.
    const auto fallback = table.Map.find(countryA == countryB ? 1 : 2);
    return fallback != table.Map.end() ? fallback->second : nullptr;
}

SBattleRelation* CBattleInfo::CreateRelation(int factionA, int factionB) {
    if (factionA == factionB || GetFaction(factionA) == nullptr || GetFaction(factionB) == nullptr) {
        return nullptr;
    }
    auto relation = std::make_unique<SBattleRelation>();
    relation->AFactionId = factionA;
    relation->BFactionId = factionB;
    // Without even the fallback rows the record (of a battle file) starts at war with no favour.
    if (const SConquestRelationSetting* setting = FindRelationSetting(factionA, factionB);
        setting != nullptr) {
        relation->Setting = setting;
        relation->Agreement = setting->InitialAgreement;
        relation->Favor = setting->InitialFavor;
    }
    // The index keeps a raw pointer, which stays valid because moving the unique_ptr or growing
    // the vector does not move the relation itself.
    m_relationIndex[RelationKey(factionA, factionB)] = relation.get();
    m_relations.push_back(std::move(relation));
    return m_relations.back().get();
}

SBattleRelation* CBattleInfo::GetRelation(int asking, int other) {
    if (GetMode() != EGameMode::kConquest || IsEditorMode()) {
        return nullptr;
    }
    SBattleRelation* relation = FindRelation(asking, other);
    // Made on first use only from a relation setting (settings without the
    // fallback rows make none).
    if (relation == nullptr && FindRelationSetting(asking, other) != nullptr) {
        relation = CreateRelation(asking, other);
    }
    // CreateRelation refuses a faction's relation with itself, so null can come back even where a
    // setting exists.
    if (relation == nullptr) {
        return nullptr;
    }
    const CBattleFactionInfo* f = GetFaction(asking);
    const CBattleFactionInfo* o = GetFaction(other);
    // Link is seen from the asking side and rewritten on each call, since both directions share
    // one record. In a group 4 of factions 4, 6 and 9, 4 asking about 6 gives 1, 6 about 4 gives
    // 2, and 6 about 9 gives 3; different groups give 0.
    if (f->GetGroupId() != o->GetGroupId()) {
        relation->Link = 0;
    } else if (f->GetId() == f->GetGroupId()) {
        relation->Link = 1;
    } else {
        relation->Link = o->GetId() == o->GetGroupId() ? 2 : 3;
    }
    return relation;
}
