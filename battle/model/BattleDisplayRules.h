#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/SBattlePoint.h"

class CBattleAreaInfo;
class CBattleBuildingInfo;
class CBattleFactionInfo;
class CBattleGridInfo;
class CBattleInfo;
struct STerrainSetting;

// The model side of the displays of areas, buildings and cells: what an
// area shows while its owner or status changes, its centre, the flag skin
// of a building, the fill of a cell and the placing of its terrain images.

// An area display's centre: x and y in map pixels and the mean of the
// cells' third display coordinate (0 on every cell).
struct SBattleCenter {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// What the shown state asks of the map view.
class IBattleAreaShownSink {
public:
    virtual ~IBattleAreaShownSink() = default;
    // The cell's display refreshes at once and leaves the map's refresh queue.
    virtual void RefreshCellNow(CBattleGridInfo& cell) = 0;
    // The ground under the area redraws at its next draw.
    virtual void InvalidateGround(CBattleAreaInfo& area) = 0;
    // The flag of the building takes the skin of the faction its area shows.
    virtual void RefreshFlagStyle(CBattleBuildingInfo& building) = 0;
};

// The faction and status an area's display shows. They follow the model at
// each refresh of the display; a gradual change switches them between the
// old and the new value. Each change redraws the cells of the area and their
// neighbours at once and has the ground of the area and its neighbouring
// areas redrawn.
class CBattleAreaShownState {
    CBattleAreaInfo& m_area;
    IBattleAreaShownSink& m_sink;
    int m_shownFactionId = 0;
    int m_groundFactionId = -1;
    int m_ownerFactionId = 0;
    int m_shownStatus = 0;
    int m_groundStatus = -1;
    SBattleCenter m_center;

public:
    CBattleAreaShownState(CBattleAreaInfo& area, IBattleAreaShownSink& sink) : m_area(area), m_sink(sink) {}

    // The display's refresh: the area's owner and status, then the centre.
    void OnRefresh();
    void SetShownFaction(int factionId);
    void SetShownStatus(int status);
    void ApplyShownStatus();
    // Every cell of the area, each followed by its neighbours in direction order.
    void RefreshCellsNow();
    // The ground of the area, then of each neighbouring area.
    void InvalidateGroundAround();

    int GetShownFactionId() const { return m_shownFactionId; }
    int GetShownStatus() const { return m_shownStatus; }
    // Null when no faction is registered under the id.
    CBattleFactionInfo* GetShownFaction() const;
    // The owner as the last refresh copied it.
    CBattleFactionInfo* GetOwnerFaction() const;
    const SBattleCenter& GetCenter() const { return m_center; }
    // The mean of the cells' centres in single precision; an area without
    // cells keeps the given centre.
    SBattleCenter ComputeCenter(const SBattleCenter& previous) const;
};

// "Style%d" of the Flag of the faction's country; empty without faction or country.
std::string GetFlagSkin(const CBattleFactionInfo* faction);

// The terrain setting of a cell layer (0..3); null when none has its id.
const STerrainSetting* GetLayerTerrain(const CBattleGridInfo& cell, int layer);

// Where and how one terrain layer of a cell is drawn.
struct SBattleTerrainDraw {
    const STerrainSetting* terrain = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    // Drawn with the rain ripple program instead of the plain sprite one.
    bool rainRipples = false;
};
// False when nothing is drawn: no terrain on the layer, a layer the area's
// main building hides, or no icon. Standing layers are placed at y 0 with
// depth -y; layers 0 and 1 standing in rain ripple.
bool PlanTerrainDraw(const CBattleGridInfo& cell, int layer, bool standing, bool rainRipples,
                     SBattleTerrainDraw* out);

// The trace of a terrain image missing from the loaded atlases, logged once
// per icon however often the draw looks it up again.
void TraceMissingTerrainImage(CBattleInfo& battle, const std::string& icon);

// One vertex of a solid hexagon: position, packed colour and texture (1, 1).
struct SBattleFillVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    float u = 1.0f;
    float v = 1.0f;
};
// The four triangles of a cell's hexagon around its centre.
std::array<SBattleFillVertex, 12> GetHexagonFill(SBattlePointF center, uint32_t color);
