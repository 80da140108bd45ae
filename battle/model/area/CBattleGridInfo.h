#pragma once

#include <array>
#include <memory>
#include <vector>

#include "model/IBattleObject.h"
#include "model/SBattlePoint.h"

namespace Game::ProtoBuf {
class BattleGridArgs;
}

class CBattleAnnotationInfo;
class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleInfo;
class IBattleDisplay;

// One hexagon cell of the battle map, in offset coordinates: id = column +
// row x GridCols. Cells of a row are 55 pixels apart, rows 48; even rows lie
// half a cell to the left. A pointed-top hexagon 55 wide and 64 high.
class CBattleGridInfo final : public IBattleObject {
public:
    static constexpr int kLayerCount = 4;
    static constexpr int kDirectionCount = 6;
    // Layer 0 holds this when it would hold 0.
    static constexpr int kDefaultGroundTerrain = 1000000;
    static constexpr int kSeaTerrain = 1010200;
    static constexpr float kColumnPitch = 55.0f;
    static constexpr float kRowPitch = 48.0f;

    // One vertex of the cell's ground: map position and ground texture coordinates.
    struct SGroundVertex {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };
    // Four triangles, three vertices each.
    using TGroundTriangles = std::array<SGroundVertex, 12>;

private:
    std::unique_ptr<IBattleDisplay> m_display;
    CBattleInfo& m_battle;
    int m_id = 0;
    int m_column = 0;
    int m_row = 0;
    int m_order = 0;
    std::array<int, kLayerCount> m_terrains = {kDefaultGroundTerrain, 0, 0, 0};
    std::array<SBattlePoint, kLayerCount> m_offsets = {};
    std::array<CBattleGridInfo*, kDirectionCount> m_neighbors = {};
    CBattleAreaInfo* m_area = nullptr;
    CBattleBuildingInfo* m_building = nullptr;
    bool m_water = false;
    bool m_openWater = false;

    void UpdateOpenWater();

public:
    // Column and row from the id and the battle's map; no registration (see Create).
    CBattleGridInfo(CBattleInfo& battle, int id);
    ~CBattleGridInfo();
    CBattleGridInfo(const CBattleGridInfo&) = delete;
    CBattleGridInfo& operator=(const CBattleGridInfo&) = delete;

    // Builds a cell and registers it with the battle (taking over the id's entry).
    static CBattleGridInfo* Create(CBattleInfo& battle, int id);

    // ---- Geometry ----
    static SBattlePointF GetCellCenter(int column, int row);
    // The six corners relative to the centre, from the top going left.
    static const std::array<SBattlePointF, 6>& GetCornerOffsets();
    // (column step, row step) of a direction 0..5 for a row's parity.
    static void GetDirectionStep(int direction, bool evenRow, int* columnStep, int* rowStep);

    // ---- IBattleObject ----
    std::size_t GetMemorySize() const override { return sizeof(*this); }
    // Queues the display for one redraw.
    void Refresh() override;

    // ---- Records ----
    void LoadFromArgs(const Game::ProtoBuf::BattleGridArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattleGridArgs* args) const;

    int GetId() const { return m_id; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    SBattlePointF GetCenter() const { return GetCellCenter(m_column, m_row); }
    // The ground under the cell, with texture coordinates for a ground texture
    // of the given pixel size.
    TGroundTriangles GetGroundTriangles(float textureWidth, float textureHeight) const;
    CBattleInfo& GetBattle() const { return m_battle; }
    IBattleDisplay* GetDisplay() const { return m_display.get(); }

    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    int GetTerrain(int layer) const;
    // t = 0 on layer 0 stores the default ground. A layer-0 change of water
    // updates the open-water marks of the cell and its neighbours; the cell's
    // area then refreshes.
    void SetTerrain(int layer, int terrainId);
    SBattlePoint GetTerrainOffset(int layer) const;
    void SetTerrainOffset(int layer, SBattlePoint offset);
    // True when one of the layers names a terrain of the type.
    bool HasTerrainType(int terrainTypeId) const;
    bool IsWater() const { return m_water; }
    bool IsOpenWater() const { return m_openWater; }

    CBattleGridInfo* GetNeighbor(int direction) const {
        return direction >= 0 && direction < kDirectionCount ? m_neighbors[direction] : nullptr;
    }
    // Links the six neighbours (after the build). `byId` holds the map's cells
    // at their ids (column + row * columns), or is empty: each is then looked
    // up in the battle.
    void LinkNeighbors(const std::vector<CBattleGridInfo*>& byId);

    CBattleAreaInfo* GetArea() const { return m_area; }
    // Leaves the old area's cell list and joins the new one's.
    void SetArea(CBattleAreaInfo* area);
    CBattleBuildingInfo* GetBuilding() const { return m_building; }
    // Kept by the building itself.
    void SetBuilding(CBattleBuildingInfo* building) { m_building = building; }
    CBattleAnnotationInfo* GetAnnotation() const;
};
