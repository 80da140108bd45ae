/*
 * Keeps one hexagon cell: its place worked out from the id, its terrain layers, its water marks
 * and its links to neighbours and area. Create hands the cell to the battle, LoadFromArgs fills it
 * from a record, and LinkNeighbors then connects it. Linking has to wait until the cells are built
 * and loaded, because the open-water mark is worked out from the water flags of the neighbours.
 * After that SetTerrain keeps the marks up to date and passes the change on to the area.
 */
#include "model/area/CBattleGridInfo.h"

#include "Game.pb.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// (column step, row step) by direction: up left, left, down left, down right,
// right, up right.
constexpr int kEvenRowSteps[6][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}};
// Odd rows lie half a cell to the right of even ones, so the diagonal steps differ. Up left from
// (2, 2) is (1, 1), but from (2, 3) it is (2, 2). In both tables direction d and (d + 3) % 6 are
// opposite.
constexpr int kOddRowSteps[6][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

// The corners of the ground triangles, numbered 0 to 5, and the triangles over them.
constexpr float kGroundCorners[6][2] = {{27.5f, -16.0f}, {27.5f, 16.0f},   {0.0f, 32.0f},
                                        {-27.5f, 16.0f}, {-27.5f, -16.0f}, {0.0f, -32.0f}};
// Three triangles cut off corners 1, 3 and 5, and the last one, 0-2-4, fills the middle. The
// numbers refer to kGroundCorners, which starts at the upper right, not to the order of
// GetCornerOffsets.
constexpr int kGroundTriangles[12] = {0, 1, 2, 2, 3, 4, 4, 5, 0, 0, 2, 4};

const STerrainSetting* FindTerrain(const CDataSystem& data, int id) {
    const auto found = GetDataTable<STerrainTable>(data).Map.find(id);
    return found != GetDataTable<STerrainTable>(data).Map.end() ? found->second : nullptr;
}

}  // namespace

// With 10 columns, id 23 is column 3 of row 2. The place is set before the display is created
// because the factory is handed this cell. Without a factory m_display stays null.
CBattleGridInfo::CBattleGridInfo(CBattleInfo& battle, int id) : m_battle(battle), m_id(id) {
    const int cols = battle.GetGridCols();
    // Without a map of columns every cell lies in row 0.
    m_column = cols > 0 ? id % cols : id;
    m_row = cols > 0 ? id / cols : 0;
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateGridDisplay(*this);
    }
}

// The area, the neighbours and the building are torn down by the battle.
CBattleGridInfo::~CBattleGridInfo() = default;

// The battle owns the cell; the returned pointer is only for use.
CBattleGridInfo* CBattleGridInfo::Create(CBattleInfo& battle, int id) {
    return battle.AddGrid(std::make_unique<CBattleGridInfo>(battle, id));
}

// Column 2 has its centre at x = 110 in row 1 and at x = 82.5 in row 2.
SBattlePointF CBattleGridInfo::GetCellCenter(int column, int row) {
    const float x = static_cast<float>(column) * kColumnPitch - (row % 2 == 0 ? 27.5f : 0.0f);
    return {x, static_cast<float>(row) * kRowPitch};
}

const std::array<SBattlePointF, 6>& CBattleGridInfo::GetCornerOffsets() {
    static const std::array<SBattlePointF, 6> corners = {
        {{0.0f, -32.0f}, {-27.5f, -16.0f}, {-27.5f, 16.0f}, {0.0f, 32.0f}, {27.5f, 16.0f}, {27.5f, -16.0f}}};
    return corners;
}

// The direction is not checked and must be 0 to 5.
void CBattleGridInfo::GetDirectionStep(int direction, bool evenRow, int* columnStep, int* rowStep) {
    const int(&steps)[6][2] = evenRow ? kEvenRowSteps : kOddRowSteps;
    *columnStep = steps[direction][0];
    *rowStep = steps[direction][1];
}

// Texture coordinates come from the map position, not from the place within the cell, so the
// texture runs on across neighbouring cells. With scale 2 and a width of 512, x = 256 gives u =
// 0.25. They can be negative or above 1. A missing or non-positive scale counts as 1, and such a
// texture size as 512.
CBattleGridInfo::TGroundTriangles CBattleGridInfo::GetGroundTriangles(float textureWidth,
                                                                      float textureHeight) const {
    const SMapSetting* map = m_battle.GetMapSetting();
    const float scale = map != nullptr && map->GroundScale > 0.0f ? map->GroundScale : 1.0f;
    const float width = textureWidth > 0.0f ? textureWidth : 512.0f;
    const float height = textureHeight > 0.0f ? textureHeight : 512.0f;
    const SBattlePointF center = GetCenter();
    TGroundTriangles triangles;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const float* corner = kGroundCorners[kGroundTriangles[i]];
        SGroundVertex& vertex = triangles[i];
        vertex.x = center.X + corner[0];
        vertex.y = center.Y + corner[1];
        vertex.u = vertex.x / scale / width;
        vertex.v = vertex.y / scale / height;
    }
    return triangles;
}

void CBattleGridInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

// Layers, offsets or terrains that the record lacks leave the cell's present values in place.
void CBattleGridInfo::LoadFromArgs(const pb::BattleGridArgs& args) {
    SetArea(m_battle.GetArea(args.areaid()));
    m_order = args.order();
    const CDataSystem& data = m_battle.GetData();
    for (int layer = 0; layer < kLayerCount && layer < args.terrainids_size(); ++layer) {
        // Patches may replace the id, so they come before the lookup and the layer check.
        const int id = ApplyTypeIdPatches(m_battle, args.terrainids(layer));
        const STerrainSetting* terrain = FindTerrain(data, id);
        if (terrain == nullptr) continue;
        // A terrain is taken only on a layer it lists. Otherwise the layer keeps its value, which
        // for layer 0 of a new cell is the default ground.
        for (int allowed : terrain->Layers) {
            if (allowed == layer) {
                m_terrains[layer] = terrain->Id;
                break;
            }
        }
    }
    // Read after the loop, since layer 0 may have been refused. The open-water mark is not updated
    // here; LinkNeighbors does that.
    m_water = m_terrains[0] == kSeaTerrain;
    for (int layer = 0; layer < kLayerCount && layer < args.terrainoffsets_size(); ++layer) {
        m_offsets[layer] = {args.terrainoffsets(layer).x(), args.terrainoffsets(layer).y()};
    }
}

void CBattleGridInfo::SaveToArgs(pb::BattleGridArgs* args) const {
    if (m_id != 0) args->set_id(m_id);
    if (m_order != 0) args->set_order(m_order);
    if (m_area != nullptr) args->set_areaid(m_area->GetId());
    // The position in the list is the layer, so zeros are written too. Offsets follow the same
    // rule: either all layers are written or, when all are zero, none.
    for (int terrain : m_terrains) args->add_terrainids(terrain);
    bool anyOffset = false;
    for (const SBattlePoint& offset : m_offsets) anyOffset |= offset.X != 0 || offset.Y != 0;
    if (anyOffset) {
        for (const SBattlePoint& offset : m_offsets) {
            pb::PointArgs* point = args->add_terrainoffsets();
            if (offset.X != 0) point->set_x(offset.X);
            if (offset.Y != 0) point->set_y(offset.Y);
        }
    }
}

int CBattleGridInfo::GetTerrain(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_terrains[layer] : 0;
}

// A layer out of range is ignored.
void CBattleGridInfo::SetTerrain(int layer, int terrainId) {
    if (layer < 0 || layer >= kLayerCount) {
        return;
    }
    if (layer == 0 && terrainId == 0) terrainId = kDefaultGroundTerrain;
    m_terrains[layer] = terrainId;
    if (layer == 0) {
        const bool water = terrainId == kSeaTerrain;
        if (water != m_water) {
            // The flag must be set before the updates, because the neighbours read it. Their marks
            // can change only when this cell turns to or from water.
            m_water = water;
            UpdateOpenWater();
            for (CBattleGridInfo* neighbor : m_neighbors) {
                if (neighbor != nullptr) neighbor->UpdateOpenWater();
            }
        }
    }
    // Runs for a change on any layer, not just the ground.
    if (m_area != nullptr) m_area->Refresh(false);
}

SBattlePoint CBattleGridInfo::GetTerrainOffset(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_offsets[layer] : SBattlePoint{};
}

void CBattleGridInfo::SetTerrainOffset(int layer, SBattlePoint offset) {
    if (layer >= 0 && layer < kLayerCount) m_offsets[layer] = offset;
}

bool CBattleGridInfo::HasTerrainType(int terrainTypeId) const {
    const CDataSystem& data = m_battle.GetData();
    for (int id : m_terrains) {
        const STerrainSetting* terrain = FindTerrain(data, id);
        if (terrain != nullptr && terrain->TypeId == terrainTypeId) return true;
    }
    return false;
}

// A water cell is open when no linked neighbour is land. Missing neighbours do not count against
// it, so a water cell at the map's edge can be open.
void CBattleGridInfo::UpdateOpenWater() {
    bool open = m_water;
    for (const CBattleGridInfo* neighbor : m_neighbors) {
        if (neighbor != nullptr && !neighbor->m_water) open = false;
    }
    m_openWater = open;
}

void CBattleGridInfo::LinkNeighbors(const std::vector<CBattleGridInfo*>& byId) {
    const int cols = m_battle.GetGridCols();
    const int rows = m_battle.GetGridRows();
    // The list is used only if its size matches the whole map; otherwise each neighbour is looked
    // up in the battle. The product is taken in 64 bits to avoid overflow.
    const bool indexed =
        !byId.empty() && static_cast<int64_t>(cols) * rows == static_cast<int64_t>(byId.size());
    const bool even = m_row % 2 == 0;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        int columnStep = 0;
        int rowStep = 0;
        GetDirectionStep(direction, even, &columnStep, &rowStep);
        // Cells of a damaged record may sit at the ends of the int range.
        const int64_t column = static_cast<int64_t>(m_column) + columnStep;
        const int64_t row = static_cast<int64_t>(m_row) + rowStep;
        CBattleGridInfo* neighbor = nullptr;
        if (column >= INT32_MIN && column <= INT32_MAX && row >= INT32_MIN && row <= INT32_MAX) {
            if (!indexed) {
                neighbor = m_battle.GetGridAt(static_cast<int>(column), static_cast<int>(row));
            } else if (column >= 0 && row >= 0 && column < cols && row < rows) {
                neighbor = byId[static_cast<std::size_t>(column + row * cols)];
            }
        }
        // A direction without a cell keeps the link it had.
        if (neighbor != nullptr) m_neighbors[direction] = neighbor;
    }
    UpdateOpenWater();
}

// m_area is changed before the two areas are told, so whatever they call already sees the new one.
// Null takes the cell out of its area.
void CBattleGridInfo::SetArea(CBattleAreaInfo* area) {
    if (area == m_area) {
        return;
    }
    CBattleAreaInfo* old = m_area;
    m_area = area;
    if (old != nullptr) old->RemoveCell(this);
    if (area != nullptr) area->AddCell(this);
}

CBattleAnnotationInfo* CBattleGridInfo::GetAnnotation() const { return m_battle.GetAnnotation(m_id); }
