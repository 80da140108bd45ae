#include "model/CBattleInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "base/knLog.h"
#include "buff/IBuffableObject.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "model/CBattleAnnotationInfo.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleBuildingInfo.h"
#include "model/CBattleEventInfo.h"
#include "model/CBattleFactionInfo.h"
#include "model/CBattleGoalInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleLegionInfo.h"
#include "model/CBattlePassageInfo.h"
#include "model/CBattleRiverInfo.h"
#include "model/CBattleRiverNodeInfo.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"

namespace {

// Observer event of a changed score.
constexpr int kEventScoreChanged = 34;

template <class Map>
typename Map::mapped_type::pointer FindIn(const Map& map, int key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second.get() : nullptr;
}

}  // namespace

CBattleInfo::CBattleInfo(IBattleHost& host, IBattleDisplayFactory* displays)
    : m_host(host), m_displays(displays) {
    const SMapTable& maps = GetData().GetMapTable();
    if (const auto found = maps.Map.find(kDefaultMapId); found != maps.Map.end()) {
        m_map = found->second;
        m_rect.Width = m_map->GridCols;
        m_rect.Height = m_map->GridRows;
    }
}

CBattleInfo::~CBattleInfo() {
    // The objects below take themselves out of the dirty set as they go.
    ClearDirtyObjects();
    m_currentFaction = m_playerFaction = m_previousFaction = nullptr;
    m_legions.clear();
    m_aidLegions.clear();
    m_buildings.clear();
    m_annotations.clear();
    m_passages.clear();
    m_rivers.clear();
    m_riverCourses.clear();
    m_grids.clear();
    m_displacedGrids.clear();
    m_primaryAreas.clear();
    m_areaList.clear();
    m_areas.clear();
    m_factions.clear();
    m_events.clear();
    m_goals.clear();
    m_relations.clear();
    m_relics.clear();
    m_pack.Clear();
    m_host.StopWeather();
}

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
    m_score = score;
    m_host.NotifyObservers(kEventScoreChanged, nullptr);
}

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
    for (auto it = live.lower_bound(1); it != live.end() && *it == id; ++it) ++id;
    return id;
}

// ---- Challenge options and city caches ----

void CBattleInfo::SetChallengeOptions(const std::vector<const SChallConquestBuffSetting*>& options) {
    if (options.empty()) {
        m_hasChallengeOptions = false;
        m_challengeOptions.clear();
        return;
    }
    m_hasChallengeOptions = true;
    m_challengeOptions = options;
    m_difficulty = 2;
    RemoveGoalsOutsideDifficulty();
}

int CBattleInfo::GetCityPairKey(int a, int b) {
    // Computed wide: city ids of the tables are small, but a damaged record may hold any.
    const int64_t key = static_cast<int64_t>(std::min(a, b)) * 100000 + std::max(a, b);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(key)));
}

int CBattleInfo::GetCityBorderDistance(int cityA, int cityB) const {
    const auto found = m_cityBorderDistanceCaches.find(GetCityPairKey(cityA, cityB));
    return found != m_cityBorderDistanceCaches.end() ? found->second : kUncachedDistance;
}

int CBattleInfo::GetOwnerCityDistance(int ownerA, int ownerB, const std::map<int, int>& owners,
                                      const std::map<int, int>& distances) const {
    const int64_t start = static_cast<int64_t>(m_rect.Width) + m_rect.Height;
    int64_t best = start;
    std::vector<int> citiesA;
    std::vector<int> citiesB;
    for (const auto& [city, owner] : owners) {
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
    if (object == nullptr) {
        return;
    }
    if (m_dirtyMembers.insert(object).second) {
        m_dirtyObjects.push_back(object);
    }
    m_dirtyList.clear();
}

void CBattleInfo::RemoveDirtyObject(IBuffableObject* object) {
    if (m_dirtyMembers.erase(object) == 0) {
        return;
    }
    m_dirtyObjects.erase(std::remove(m_dirtyObjects.begin(), m_dirtyObjects.end(), object),
                         m_dirtyObjects.end());
    m_dirtyList.erase(std::remove(m_dirtyList.begin(), m_dirtyList.end(), object), m_dirtyList.end());
}

const std::vector<IBuffableObject*>& CBattleInfo::GetDirtyObjects() {
    if (m_dirtyList.empty() && !m_dirtyObjects.empty()) {
        m_dirtyList = m_dirtyObjects;
        std::stable_sort(m_dirtyList.begin(), m_dirtyList.end(), [](IBuffableObject* a, IBuffableObject* b) {
            return a->GetBuffObjType() < b->GetBuffObjType();
        });
    }
    return m_dirtyList;
}

void CBattleInfo::ClearDirtyObjects() {
    m_dirtyObjects.clear();
    m_dirtyMembers.clear();
    m_dirtyList.clear();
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

void CBattleInfo::Refresh() {
    m_host.SetRefreshRequested();
    const std::vector<IBuffableObject*> dirty = GetDirtyObjects();
    if (dirty.empty()) {
        for (CBattleAreaInfo* area : std::vector<CBattleAreaInfo*>(m_areaList)) area->Refresh(false);
        for (const auto& [id, faction] : m_factions) faction->Refresh();
    } else {
        for (IBuffableObject* object : dirty) object->Refresh();
        ClearDirtyObjects();
    }
    m_refreshPending = false;
}

// ---- Factions ----

CBattleFactionInfo* CBattleInfo::GetFaction(int id) const { return FindIn(m_factions, id); }

CBattleFactionInfo* CBattleInfo::AddFaction(std::unique_ptr<CBattleFactionInfo> faction) {
    CBattleFactionInfo* added = faction.get();
    std::unique_ptr<CBattleFactionInfo>& slot = m_factions[added->GetId()];
    if (slot.get() != added) {
        const CBattleFactionInfo* old = slot.get();
        if (old != nullptr) {
            if (m_currentFaction == old) m_currentFaction = nullptr;
            if (m_playerFaction == old) m_playerFaction = nullptr;
            if (m_previousFaction == old) m_previousFaction = nullptr;
        }
        slot = std::move(faction);
    }
    return added;
}

void CBattleInfo::GetFactions(std::vector<CBattleFactionInfo*>& out) const {
    out.clear();
    for (const auto& [id, faction] : m_factions) out.push_back(faction.get());
    std::stable_sort(out.begin(), out.end(), [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

// ---- Cells ----

CBattleGridInfo* CBattleInfo::GetGrid(int id) const { return FindIn(m_grids, id); }

CBattleGridInfo* CBattleInfo::AddGrid(std::unique_ptr<CBattleGridInfo> cell) {
    CBattleGridInfo* added = cell.get();
    std::unique_ptr<CBattleGridInfo>& slot = m_grids[added->GetId()];
    if (slot.get() != added) {
        if (slot != nullptr) {
            slot->SetArea(nullptr);
            m_displacedGrids.push_back(std::move(slot));
        }
        slot = std::move(cell);
    }
    return added;
}

CBattleGridInfo* CBattleInfo::GetGridAt(int column, int row) const {
    const int cols = GetGridCols();
    if (column < 0 || row < 0 || column >= cols || row >= GetGridRows()) {
        return nullptr;
    }
    return GetGrid(column + row * cols);
}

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

CBattleAreaInfo* CBattleInfo::GetArea(int id) const { return FindIn(m_areas, id); }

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
    m_areaList.erase(std::remove(m_areaList.begin(), m_areaList.end(), area), m_areaList.end());
    for (auto it = m_primaryAreas.begin(); it != m_primaryAreas.end();) {
        it = it->second == area ? m_primaryAreas.erase(it) : std::next(it);
    }
    for (CBattleGridInfo* cell : std::vector<CBattleGridInfo*>(area->GetCells())) cell->SetArea(nullptr);
    if (CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr && legion->GetAreaLink() == area) {
        legion->SetArea(nullptr);
    }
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
    std::unique_ptr<CBattleAreaInfo>& slot = m_areas[added->GetId()];
    if (slot.get() == added) {
        return added;
    }
    std::unique_ptr<CBattleAreaInfo> old = std::move(slot);
    slot = std::move(area);
    if (old != nullptr) {
        DetachArea(old.get());
        ForgetAreaLinks({old.get()});
    }
    m_areaList.push_back(added);
    return added;
}

void CBattleInfo::RemoveEmptyAreas() {
    std::unordered_set<const CBattleAreaInfo*> gone;
    for (CBattleAreaInfo* area : m_areaList) {
        if (area->GetCells().empty()) gone.insert(area);
    }
    if (gone.empty()) {
        return;
    }
    std::vector<std::unique_ptr<CBattleAreaInfo>> doomed;
    for (const CBattleAreaInfo* area : gone) {
        const auto found = m_areas.find(area->GetId());
        doomed.push_back(std::move(found->second));
        m_areas.erase(found);
    }
    m_areaList.erase(std::remove_if(m_areaList.begin(), m_areaList.end(),
                                    [&gone](const CBattleAreaInfo* area) { return gone.contains(area); }),
                     m_areaList.end());
    for (auto it = m_primaryAreas.begin(); it != m_primaryAreas.end();) {
        it = gone.contains(it->second) ? m_primaryAreas.erase(it) : std::next(it);
    }
    for (const auto& area : doomed) {
        if (CBattleLegionInfo* legion = area->GetLegion(); legion != nullptr) legion->SetArea(nullptr);
        RemoveDirtyObject(area.get());
    }
    ForgetAreaLinks(gone);
}

void CBattleInfo::GetAssignedAreas(std::vector<CBattleAreaInfo*>& out) const {
    out.clear();
    for (const auto& [id, area] : m_areas) {
        if (!area->GetCells().empty()) out.push_back(area.get());
    }
    std::sort(out.begin(), out.end(),
              [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
}

void CBattleInfo::GetCityAreas(int cityId, std::vector<CBattleAreaInfo*>& out) const {
    out.clear();
    for (CBattleAreaInfo* area : m_areaList) {
        if (area->GetCity() != nullptr && area->GetCityId() == cityId) out.push_back(area);
    }
}

// ---- Legions ----

CBattleLegionInfo* CBattleInfo::GetLegion(int id) const { return FindIn(m_legions, id); }

CBattleLegionInfo* CBattleInfo::GetAidLegion(int id) const { return FindIn(m_aidLegions, id); }

namespace {

CBattleLegionInfo* AddLegionTo(CBattleInfo::TLegions& legions, std::unique_ptr<CBattleLegionInfo> legion) {
    CBattleLegionInfo* added = legion.get();
    std::unique_ptr<CBattleLegionInfo>& slot = legions[added->GetId()];
    if (slot.get() != added) {
        if (slot != nullptr) slot->SetArea(nullptr);
        slot = std::move(legion);
    }
    return added;
}

}  // namespace

CBattleLegionInfo* CBattleInfo::AddLegion(std::unique_ptr<CBattleLegionInfo> legion) {
    return AddLegionTo(m_legions, std::move(legion));
}

CBattleLegionInfo* CBattleInfo::AddAidLegion(std::unique_ptr<CBattleLegionInfo> legion) {
    return AddLegionTo(m_aidLegions, std::move(legion));
}

bool CBattleInfo::RemoveLegion(int id) { return m_legions.erase(id) > 0; }

bool CBattleInfo::RemoveAidLegion(int id) { return m_aidLegions.erase(id) > 0; }

// ---- Buildings, annotations, passages and rivers ----

CBattleBuildingInfo* CBattleInfo::GetBuilding(int cellId) const { return FindIn(m_buildings, cellId); }

CBattleBuildingInfo* CBattleInfo::AddBuilding(std::unique_ptr<CBattleBuildingInfo> building) {
    CBattleBuildingInfo* added = building.get();
    std::unique_ptr<CBattleBuildingInfo>& slot = m_buildings[added->GetCell().GetId()];
    if (slot.get() != added) {
        slot = std::move(building);
        added->GetCell().SetBuilding(added);
        m_host.SetRefreshRequested();
    }
    return added;
}

bool CBattleInfo::RemoveBuilding(int cellId) {
    const auto found = m_buildings.find(cellId);
    if (found == m_buildings.end()) {
        return false;
    }
    std::unique_ptr<CBattleBuildingInfo> doomed = std::move(found->second);
    m_buildings.erase(found);
    doomed.reset();
    if (m_displays != nullptr) m_displays->RefreshVisibleObjects();
    return true;
}

CBattleAnnotationInfo* CBattleInfo::GetAnnotation(int cellId) const { return FindIn(m_annotations, cellId); }

CBattleAnnotationInfo* CBattleInfo::AddAnnotation(std::unique_ptr<CBattleAnnotationInfo> annotation) {
    CBattleAnnotationInfo* added = annotation.get();
    std::unique_ptr<CBattleAnnotationInfo>& slot = m_annotations[added->GetCell().GetId()];
    if (slot.get() != added) slot = std::move(annotation);
    return added;
}

bool CBattleInfo::RemoveAnnotation(int cellId) { return m_annotations.erase(cellId) > 0; }

void CBattleInfo::RemoveAllAnnotations() { m_annotations.clear(); }

CBattlePassageInfo* CBattleInfo::AddPassage(std::unique_ptr<CBattlePassageInfo> passage) {
    CBattlePassageInfo* added = passage.get();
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

CBattleRiverInfo* CBattleInfo::GetRiver(int settingId) const { return FindIn(m_rivers, settingId); }

CBattleRiverInfo* CBattleInfo::AddRiver(std::unique_ptr<CBattleRiverInfo> river) {
    CBattleRiverInfo* added = river.get();
    std::unique_ptr<CBattleRiverInfo>& slot = m_rivers[added->GetId()];
    if (slot.get() != added) slot = std::move(river);
    return added;
}

bool CBattleInfo::RemoveRiver(int settingId) { return m_rivers.erase(settingId) > 0; }

CBattleRiverNodeInfo* CBattleInfo::AddRiverCourse(std::unique_ptr<CBattleRiverNodeInfo> course) {
    m_riverCourses.push_back(std::move(course));
    return m_riverCourses.back().get();
}

void CBattleInfo::RemoveRiverCourse(const CBattleRiverNodeInfo* course) {
    std::erase_if(m_riverCourses, [course](const auto& held) { return held.get() == course; });
}

// ---- Events, goals and relations ----

CBattleEventInfo* CBattleInfo::GetEvent(int id) const { return FindIn(m_events, id); }

CBattleEventInfo* CBattleInfo::AddEvent(std::unique_ptr<CBattleEventInfo> event) {
    CBattleEventInfo* added = event.get();
    std::unique_ptr<CBattleEventInfo>& slot = m_events[added->GetId()];
    if (slot.get() != added) slot = std::move(event);
    return added;
}

void CBattleInfo::RemoveEvent(int id) { m_events.erase(id); }

void CBattleInfo::GetEvents(std::vector<CBattleEventInfo*>& out) const {
    out.clear();
    for (const auto& [id, event] : m_events) out.push_back(event.get());
    std::stable_sort(out.begin(), out.end(), [](const CBattleEventInfo* a, const CBattleEventInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

CBattleGoalInfo* CBattleInfo::GetGoal(int id) const { return FindIn(m_goals, id); }

CBattleGoalInfo* CBattleInfo::AddGoal(std::unique_ptr<CBattleGoalInfo> goal) {
    CBattleGoalInfo* added = goal.get();
    std::unique_ptr<CBattleGoalInfo>& slot = m_goals[added->GetId()];
    if (slot.get() != added) slot = std::move(goal);
    return added;
}

void CBattleInfo::RemoveGoal(int id) { m_goals.erase(id); }

void CBattleInfo::GetGoals(std::vector<CBattleGoalInfo*>& out) const {
    out.clear();
    for (const auto& [id, goal] : m_goals) out.push_back(goal.get());
    std::stable_sort(out.begin(), out.end(), [](const CBattleGoalInfo* a, const CBattleGoalInfo* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
}

CBattleGoalInfo* CBattleInfo::FindGoalByCondition(int condition) const {
    for (const auto& [id, goal] : m_goals) {
        if (goal->GetCondition() == condition) return goal.get();
    }
    return nullptr;
}

void CBattleInfo::RemoveGoalsOutsideDifficulty() {
    std::erase_if(m_goals, [this](const auto& entry) {
        const int mask = entry.second->GetDifficulty();
        return mask != 0 && (mask & m_difficulty) == 0;
    });
}

void CBattleInfo::SnapshotEvents() {
    m_eventSnapshot.clear();
    for (const auto& [id, event] : m_events) m_eventSnapshot.push_back(id);
}

void CBattleInfo::SnapshotGoals() {
    m_goalSnapshot.clear();
    for (const auto& [id, goal] : m_goals) m_goalSnapshot.push_back(id);
}

SBattleRelation* CBattleInfo::GetRelation(int factionA, int factionB, bool create) {
    for (const auto& relation : m_relations) {
        if (relation->Joins(factionA, factionB)) return relation.get();
    }
    if (!create || factionA == factionB || GetFaction(factionA) == nullptr ||
        GetFaction(factionB) == nullptr) {
        return nullptr;
    }
    auto relation = std::make_unique<SBattleRelation>();
    relation->AFactionId = factionA;
    relation->BFactionId = factionB;
    m_relations.push_back(std::move(relation));
    return m_relations.back().get();
}
