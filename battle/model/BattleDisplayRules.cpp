/*
 * Works out what the map view shows for areas, buildings and cells, and leaves the drawing to
 * others. The area state compares the faction and status it shows with new values and, on a
 * change, tells the sink which cells, grounds and flags are stale. It keeps separate copies of the
 * values the ground was last invalidated for. The free functions are stateless: they derive flag
 * skins, terrain placement and hexagon vertices from the model and the values passed in.
 */
#include "model/BattleDisplayRules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/knLog.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

constexpr int kDirections = 6;

}  // namespace

void CBattleAreaShownState::OnRefresh() {
    SetShownFaction(m_area.GetFactionId());
    m_ownerFactionId = m_area.GetFactionId();
    // Assigned directly rather than through SetShownStatus, so a status change found here redraws
    // the ground but does not by itself refresh the cells.
    m_shownStatus = m_area.GetStatus();
    ApplyShownStatus();
    m_center = ComputeCenter(m_center);
}

void CBattleAreaShownState::SetShownFaction(int factionId) {
    // The shown id starts at 0, so a first call with 0 ends here and asks for no redraw.
    if (factionId == m_shownFactionId) return;
    m_shownFactionId = factionId;
    RefreshCellsNow();
    if (m_groundFactionId != m_shownFactionId) {
        m_groundFactionId = m_shownFactionId;
        m_sink.InvalidateGround(m_area);
    }
    const CBattleAreaInfo::TAreaList neighbors = m_area.GetNeighborAreas();
    for (CBattleAreaInfo* neighbor : neighbors) m_sink.InvalidateGround(*neighbor);
    if (CBattleBuildingInfo* building = m_area.GetBuilding(); building != nullptr)
        m_sink.RefreshFlagStyle(*building);
}

void CBattleAreaShownState::SetShownStatus(int status) {
    if (status == m_shownStatus) return;
    m_shownStatus = status;
    RefreshCellsNow();
    ApplyShownStatus();
}

void CBattleAreaShownState::ApplyShownStatus() {
    // The ground status starts at -1, so the first refresh of an area with any other status
    // invalidates the ground; repeats with the same status do nothing.
    if (m_groundStatus == m_shownStatus) return;
    m_groundStatus = m_shownStatus;
    InvalidateGroundAround();
}

void CBattleAreaShownState::RefreshCellsNow() {
    // A copy: a refresh may not change the area's cells under the walk.
    const std::vector<CBattleGridInfo*> cells = m_area.GetCells();
    for (CBattleGridInfo* cell : cells) {
        m_sink.RefreshCellNow(*cell);
        // Neighbours may belong to other areas. A cell inside the area is refreshed again for each
        // neighbour that lists it, since nothing is deduplicated here.
        for (int direction = 0; direction < kDirections; ++direction) {
            if (CBattleGridInfo* neighbor = cell->GetNeighbor(direction); neighbor != nullptr) {
                m_sink.RefreshCellNow(*neighbor);
            }
        }
    }
}

void CBattleAreaShownState::InvalidateGroundAround() {
    m_sink.InvalidateGround(m_area);
    const CBattleAreaInfo::TAreaList neighbors = m_area.GetNeighborAreas();
    for (CBattleAreaInfo* neighbor : neighbors) m_sink.InvalidateGround(*neighbor);
}

CBattleFactionInfo* CBattleAreaShownState::GetShownFaction() const {
    // Looked up by id on each call, so the state holds no faction pointer that could go stale.
    return m_area.GetBattle().GetFaction(m_shownFactionId);
}

CBattleFactionInfo* CBattleAreaShownState::GetOwnerFaction() const {
    return m_area.GetBattle().GetFaction(m_ownerFactionId);
}

SBattleCenter CBattleAreaShownState::ComputeCenter(const SBattleCenter& previous) const {
    const std::vector<CBattleGridInfo*>& cells = m_area.GetCells();
    // Without this return the mean below would divide by zero.
    if (cells.empty()) return previous;
    float x = 0.0f;
    float y = 0.0f;
    // Every cell's display holds its third coordinate at 0.
    float z = 0.0f;
    for (const CBattleGridInfo* cell : cells) {
        x += cell->GetCenter().X;
        y += cell->GetCenter().Y;
        z += 0.0f;
    }
    const auto count = static_cast<float>(cells.size());
    // Cells centred at (10, 20) and (30, 40) give (20, 30, 0).
    return {x / count, y / count, z / count};
}

std::string GetFlagSkin(const CBattleFactionInfo* faction) {
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    if (country == nullptr) return "";
    char skin[32];
    std::snprintf(skin, sizeof(skin), "Style%d", country->Flag);
    return skin;
}

const STerrainSetting* GetLayerTerrain(const CBattleGridInfo& cell, int layer) {
    const auto& terrains = GetDataTable<STerrainTable>(cell.GetBattle().GetData()).Map;
    const auto found = terrains.find(cell.GetTerrain(layer));
    return found != terrains.end() ? found->second : nullptr;
}

bool PlanTerrainDraw(const CBattleGridInfo& cell, int layer, bool standing, bool rainRipples,
                     SBattleTerrainDraw* out) {
    const STerrainSetting* terrain = GetLayerTerrain(cell, layer);
    if (terrain == nullptr) return false;
    const CBattleAreaInfo* area = cell.GetArea();
    const CBattleBuildingInfo* main = area != nullptr ? area->GetBuilding() : nullptr;
    const STerrainSetting* mainTerrain = main != nullptr ? main->GetTerrainSetting() : nullptr;
    // The building that counts is the one of the cell's area, which may stand on another cell, so
    // one building can hide a layer across its whole area.
    if (mainTerrain != nullptr &&
        std::find(mainTerrain->HiddenLayers.begin(), mainTerrain->HiddenLayers.end(), layer) !=
            mainTerrain->HiddenLayers.end()) {
        return false;
    }
    if (terrain->Icon.empty()) return false;
    const SBattlePoint offset = cell.GetTerrainOffset(layer);
    const float x = cell.GetCenter().X + static_cast<float>(offset.X);
    const float y = cell.GetCenter().Y + static_cast<float>(offset.Y);
    out->terrain = terrain;
    out->x = x;
    // A standing image moves its map y into the depth. With a centre y of 300 and an offset of -20
    // it gets y 0 and depth -280, while a flat one gets y 280 and depth 0.
    out->y = standing ? 0.0f : y;
    out->depth = standing ? -y : 0.0f;
    out->rainRipples = standing && layer <= 1 && rainRipples;
    return true;
}

void TraceMissingTerrainImage(CBattleInfo& battle, const std::string& icon) {
    // The prefix is part of the key handed to TraceOnce, which keeps it apart from other traces
    // that use the bare icon name.
    if (battle.TraceOnce("missing " + icon)) KN_LOG_DEBUG("%s missing", icon.c_str());
}

std::array<SBattleFillVertex, 12> GetHexagonFill(SBattlePointF center, uint32_t color) {
    // Offsets from the centre, in order around the outline: the hexagon is 55 wide and 64 high,
    // with a point at top and bottom.
    static constexpr float kCorners[6][2] = {{27.5f, -16.0f}, {27.5f, 16.0f},   {0.0f, 32.0f},
                                             {-27.5f, 16.0f}, {-27.5f, -16.0f}, {0.0f, -32.0f}};
    // The first three triangles cut off corners 1, 3 and 5; the last one, 0-2-4, fills the middle.
    static constexpr int kTriangles[12] = {0, 1, 2, 2, 3, 4, 4, 5, 0, 0, 2, 4};
    std::array<SBattleFillVertex, 12> vertices;
    for (int i = 0; i < 12; ++i) {
        const float* corner = kCorners[kTriangles[i]];
        vertices[static_cast<std::size_t>(i)] = {
            center.X + corner[0], center.Y + corner[1], 0.0f, color, 1.0f, 1.0f};
    }
    return vertices;
}
