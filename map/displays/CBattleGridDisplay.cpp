/*
 * Works out which of a hexagonal cell's edges are borders, how each border line meets its
 * neighbours, and draws the cell's fill. OnRefresh runs two passes per direction: the first stores
 * the edge's kind, the second reads that kind back to store a join code. Both results are packed
 * into bit fields, which hold until the next refresh. The free functions hold the border rules and
 * can be asked about any two areas.
 */
#include "displays/CBattleGridDisplay.h"

#include "CKernel.h"
#include "displays/CBattleAreaDisplay.h"
#include "graphics/knGraphics.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "systems/CCommonRes.h"

namespace {

constexpr int kDisabled = 2;
constexpr int kSeaType = CBattleAreaInfo::kSeaType;

CBattleAreaDisplay* AreaDisplayOf(const CBattleAreaInfo* area) {
    return area != nullptr ? dynamic_cast<CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
}

bool SameCity(const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetCityId() == b->GetCityId(); }

bool SameProvince(CBattleAreaInfo* a, CBattleAreaInfo* b) {
    return a->GetProvinceSetting() == b->GetProvinceSetting();
}

// Both sides lie in the sea: no city or province line between them.
bool BothSea(const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
    return a->HasTerrainType(kSeaType) && b->HasTerrainType(kSeaType);
}

}  // namespace

// A disabled area counts as having no faction, whatever its display shows.
CBattleFactionInfo* GetBorderFaction(CBattleAreaInfo* area) {
    if (area == nullptr || area->GetStatus() == kDisabled) return nullptr;
    const CBattleAreaDisplay* display = AreaDisplayOf(area);
    return display != nullptr ? display->GetShownFaction() : nullptr;
}

// Two null factions are not the same side, so callers must handle that case first, as
// IsFactionBorder does. Factions of one country still differ when one is the player's and the
// other is not.
bool IsSameSide(const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    // Factions without a country share nothing.
    return a->GetCountryId() != 0 && a->GetCountryId() == b->GetCountryId() && a->IsPlayer() == b->IsPlayer();
}

bool IsFactionBorder(CBattleAreaInfo* a, CBattleAreaInfo* b) {
    const CBattleFactionInfo* fa = GetBorderFaction(a);
    const CBattleFactionInfo* fb = GetBorderFaction(b);
    if (fa == nullptr && fb == nullptr) return false;
    if (fa == nullptr || fb == nullptr) return true;
    return !IsSameSide(fa, fb);
}

// The order of arguments matters: the disabled test applies to b, which ComputeEdgeKind fills with
// the neighbour's area.
bool IsCityBorder(CBattleAreaInfo* a, CBattleAreaInfo* b) {
    if (a == nullptr || b == nullptr || b->GetStatus() == kDisabled) return false;
    if (BothSea(a, b)) return false;
    return !SameCity(a, b);
}

// Each province border is also a city border, so a caller that wants the stronger kind must test
// this one first.
bool IsProvinceBorder(CBattleAreaInfo* a, CBattleAreaInfo* b) {
    return IsCityBorder(a, b) && !SameProvince(a, b);
}

CBattleGridDisplay::CBattleGridDisplay(CBattleGridInfo& cell) : m_cell(&cell) {
    const SBattlePointF centre = cell.GetCenter();
    m_position[1] = centre.Y;
    m_position[2] = centre.X;
}

void CBattleGridDisplay::OnRefresh() {
    // Both passes can return without writing, so the fields are cleared first; otherwise an edge
    // that stopped being a border would keep its old bits.
    m_edgeCodes = 0;
    m_edgeKinds = 0;
    if (const CBattleAreaDisplay* area = AreaDisplayOf(m_cell->GetArea())) m_shownFactionId = area->GetShownFactionId();
    for (int d = 0; d < CBattleGridInfo::kDirectionCount; ++d) {
        // The kind must come first, since ComputeEdgeCode reads it for the same direction.
        ComputeEdgeKind(d);
        ComputeEdgeCode(d);
    }
}

void CBattleGridDisplay::ComputeEdgeKind(int direction) {
    const CBattleGridInfo* neighbor = m_cell->GetNeighbor(direction);
    CBattleAreaInfo* own = m_cell->GetArea();
    if (neighbor == nullptr || own == nullptr || neighbor->GetArea() == nullptr || neighbor->GetArea() == own) return;
    CBattleAreaInfo* other = neighbor->GetArea();
    int kind = kEdgeNone;
    // The strongest kind wins: faction, then province, then city. An edge that meets several
    // conditions stores just the first.
    if (IsFactionBorder(own, other)) {
        kind = kEdgeFaction;
    } else if (IsProvinceBorder(own, other)) {
        kind = kEdgeProvince;
    } else if (IsCityBorder(own, other)) {
        kind = kEdgeCity;
    }
    // Each direction takes two bits, so direction 3 uses bits 6 and 7 and a kind must stay within
    // 0 to 3.
    const int shift = 2 * direction;
    m_edgeKinds = static_cast<uint16_t>((m_edgeKinds & ~(3u << shift)) | (static_cast<unsigned>(kind) << shift));
}

void CBattleGridDisplay::ComputeEdgeCode(int direction) {
    const int kind = GetEdgeKind(direction);
    if (kind == kEdgeNone) return;
    CBattleAreaInfo* own = m_cell->GetArea();
    // These are the neighbours on either side of the edge: for direction 0 they are 5 and 1.
    // Adding 5 steps back by one without going negative.
    const CBattleGridInfo* p = m_cell->GetNeighbor((direction + 5) % 6);
    const CBattleGridInfo* q = m_cell->GetNeighbor((direction + 1) % 6);
    const CBattleFactionInfo* ownFaction = nullptr;
    if (kind == kEdgeFaction) {
        ownFaction = GetBorderFaction(own);
        // A side without a faction keeps the edge's kind but leaves its code at 0.
        if (ownFaction == nullptr) return;
    }
    // Tells whether a corner cell belongs with this one by the measure that made the edge a
    // border: city, province or side. A missing corner cell does not join.
    const auto joins = [&](const CBattleGridInfo* corner) {
        if (corner == nullptr || corner->GetArea() == nullptr || own == nullptr) return false;
        CBattleAreaInfo* area = corner->GetArea();
        switch (kind) {
            case kEdgeCity:
                return SameCity(own, area);
            case kEdgeProvince:
                return SameProvince(own, area);
            default:
                return area->GetStatus() != kDisabled && IsSameSide(GetBorderFaction(area), ownFaction);
        }
    };
    // The sum tells the four cases apart: 0 for neither, 2 for q, 6 for p and 8 for both. It fits
    // the four bits per direction, so 8 in direction 2 is stored as 0x800.
    const unsigned code = (joins(p) ? 6u : 0u) + (joins(q) ? 2u : 0u);
    const int shift = 4 * direction;
    m_edgeCodes = (m_edgeCodes & ~(15u << shift)) | (code << shift);
}

void CBattleGridDisplay::DrawFill(uint32_t colour) const {
    static constexpr float kCorners[6][2] = {{27.5f, -16.0f}, {27.5f, 16.0f},   {0.0f, 32.0f},
                                             {-27.5f, 16.0f}, {-27.5f, -16.0f}, {0.0f, -32.0f}};
    // Three triangles cut off the hexagon's outer parts and the last fills the middle, so they
    // cover it without overlap.
    static constexpr int kTriangles[4][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}, {0, 2, 4}};
    CKernel* kernel = CKernel::PeekInstance();
    const auto* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetTexture(res != nullptr ? res->GetTexture(CCommonRes::kBlank) : nullptr);
    knVertex triangle[3];
    for (const auto& t : kTriangles) {
        for (int i = 0; i < 3; ++i) {
            triangle[i].x = m_position[2] + kCorners[t[i]][0];
            triangle[i].y = m_position[1] + kCorners[t[i]][1];
            triangle[i].z = 0.0f;
            triangle[i].colour = colour;
            // All vertices share one texture point, so the fill has no gradient from the texture.
            triangle[i].u = 0.5f;
            triangle[i].v = 0.5f;
        }
        device->AddTriangle(triangle);
    }
}
