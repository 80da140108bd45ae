/*
 * Draws bands along the hex edges that the grid displays mark as faction edges: a line in the
 * shown faction's colour and a white glow whose alpha swings over time. OnUpdate moves the pulse,
 * Draw picks areas by view and chosen faction, and the border and glow methods funnel into
 * DrawBands with different switches. Both meshes exist from construction on; MakeMeshes runs again
 * at each Draw until the frame texture is there.
 */
#include "layers/CMapAreaFactionBorderLayer.h"

#include "CBattleGameMap.h"
#include "CKernel.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "layers/CHexBandMesh.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "systems/CCommonRes.h"

CMapAreaFactionBorderLayer::CMapAreaFactionBorderLayer(CBattleMap* map) : CMapAreaLayer(map) {
    MakeMeshes();
    Current() = this;
}

CMapAreaFactionBorderLayer::~CMapAreaFactionBorderLayer() {
    // A replaced layer leaves the newer registration alone: build A, then B, destroy A, and
    // Current() is still B.
    if (Current() == this) Current() = nullptr;
}

void CMapAreaFactionBorderLayer::MakeMeshes() {
    if (m_line && m_line->GetTexture() != nullptr) return;
    CKernel* kernel = CKernel::PeekInstance();
    auto* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    knImage* frame = res != nullptr ? res->GetImage("border_1.png") : nullptr;
    const bool ready =
        frame != nullptr && frame->GetTexture() != nullptr && frame->GetTexture()->GetWidth() > 0;
    // The first call builds both meshes even without a texture, so DrawBands can use them
    // unchecked. Later calls keep that pair until the image has a real width, then replace both.
    if (m_line && !ready) return;
    m_line = std::make_unique<CHexBandMesh>(frame, 2, 20.0f, 16.0f, 0.0f);
    m_glow = std::make_unique<CHexBandMesh>(frame, 2, 20.0f, 40.0f, 0.0f);
}

uint32_t CMapAreaFactionBorderLayer::LineColour(const CBattleFactionInfo& faction) {
    // The mask clears bits instead of scaling: 0xffff8040 becomes 0x8fcc8040, and alpha can't
    // exceed 0x8f.
    return GetFactionDrawColor(faction) & kLineMask;
}

uint32_t CMapAreaFactionBorderLayer::GlowColour(float pulse) {
    // The pulse is cut to a whole number and becomes the alpha of white: 64 gives 0x40ffffff, 255
    // gives 0xffffffff. Keep it within 0 to 255, as OnUpdate's clamp does, or bits are shifted
    // out.
    return static_cast<uint32_t>(static_cast<int>(pulse)) << 24 | 0xffffffu;
}

void CMapAreaFactionBorderLayer::OnUpdate(CKernel* kernel, float dt) {
    CMapAreaLayer::OnUpdate(kernel, dt);
    m_pulse += dt * kPulseSpeed * m_direction;
    // Overshoot is dropped at either end, so a long frame can't leave the range. One sweep covers
    // 191 at 200 per unit of dt, about 0.96.
    if (m_pulse >= kPulseHigh) {
        m_pulse = kPulseHigh;
        m_direction = -1.0f;
    } else if (m_pulse <= kPulseLow) {
        m_pulse = kPulseLow;
        m_direction = 1.0f;
    }
}

void CMapAreaFactionBorderLayer::Draw() {
    MakeMeshes();
    ApplyCamera(GetCameraIndex());
    if (m_map == nullptr) return;
    const auto* gameMap = dynamic_cast<const CBattleGameMap*>(m_map);
    const CBattleFactionInfo* chosen = gameMap != nullptr ? gameMap->GetChosenFaction() : nullptr;
    if (CBattleGameMap::IsStrategicView()) {
        // The strategic view has no lines, so without a chosen faction nothing is left to draw.
        if (chosen == nullptr) return;
        for (const CBattleAreaInfo* area : m_map->GetVisibleAreas()) {
            const CBattleAreaDisplay* display = AreaDisplay(area);
            if (area->GetStatus() == 0 && display != nullptr && display->GetShownFaction() == chosen)
                DrawFactionGlow(*area, m_pulse);
        }
        return;
    }
    for (const CBattleAreaInfo* area : m_map->GetVisibleAreas()) {
        if (area->GetStatus() == 0) DrawFactionBorder(*area, chosen, m_pulse);
    }
}

void CMapAreaFactionBorderLayer::DrawArea(CBattleAreaInfo& area) {
    // A null chosen faction never equals the shown one, so this path gives the line without the
    // glow.
    if (area.GetStatus() == 0) DrawFactionBorder(area, nullptr, m_pulse);
}

void CMapAreaFactionBorderLayer::DrawBands(const CBattleAreaInfo& area, bool line, bool glow,
                                           uint32_t lineColour, uint32_t glowColour) {
    for (const CBattleGridInfo* cell : area.GetCells()) {
        const auto* grid = dynamic_cast<const CBattleGridDisplay*>(cell->GetDisplay());
        if (grid == nullptr) continue;
        for (int d = 0; d < 6; ++d) {
            if (grid->GetEdgeKind(d) != CBattleGridDisplay::kEdgeFaction) continue;
            const int code = grid->GetEdgeCode(d);
            if (line) {
                m_line->SetColor(lineColour);
                m_line->DrawEdge(*grid, d, code);
            }
            // The glow goes down after the line of the same edge, so swapping the two blocks
            // changes which is drawn on top.
            if (glow) {
                m_glow->SetColor(glowColour);
                m_glow->DrawEdge(*grid, d, code);
            }
        }
    }
}

void CMapAreaFactionBorderLayer::DrawFactionBorder(const CBattleAreaInfo& area,
                                                   const CBattleFactionInfo* chosen, float pulse) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    const CBattleFactionInfo* faction = display != nullptr ? display->GetShownFaction() : nullptr;
    if (faction == nullptr) return;
    DrawBands(area, true, faction == chosen, LineColour(*faction), GlowColour(pulse));
}

void CMapAreaFactionBorderLayer::DrawFactionGlow(const CBattleAreaInfo& area, float pulse) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    if (display == nullptr || display->GetShownFaction() == nullptr) return;
    DrawBands(area, false, true, 0, GlowColour(pulse));
}

void CMapAreaFactionBorderLayer::DrawFactionBorderPlain(const CBattleAreaInfo& area) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    const CBattleFactionInfo* faction = display != nullptr ? display->GetShownFaction() : nullptr;
    if (faction == nullptr) return;
    DrawBands(area, true, false, LineColour(*faction), 0);
}
