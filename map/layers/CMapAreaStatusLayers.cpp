/*
 * Draws what the map shows of an area's status: stripes with a dark rim for disabled areas, an
 * outline for locked ones, the faction's colour for open ones. DrawArea picks areas by shown
 * status and goes cell by cell; outlines come from comparing a cell with its six neighbours, so
 * adjoining areas of one status merge into one region. The disabled layer's meshes and the current
 * fill layer are also reached through static pointers, which the destructors clear. In the
 * strategic view these layers draw nothing themselves; a changed fill alpha invalidates the
 * overview overlays instead.
 */
#include "layers/CMapAreaStatusLayers.h"

#include <cmath>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapModeTools.h"
#include "IMapTool.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/CHexBandMesh.h"
#include "layers/CHexFillMesh.h"
#include "layers/CHexLineMesh.h"
#include "layers/CMapGroundLayer.h"
#include "layers/MinmapSystem.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "systems/CCommonRes.h"

namespace {

constexpr int kStatusNormal = 0;
constexpr int kStatusLocked = 1;
constexpr int kStatusDisabled = 2;

CCommonRes* Resources() {
    CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

// The cell's shown status; -1 for a missing cell or one without an area.
int CellStatus(const CBattleGridInfo* cell) {
    return cell != nullptr && cell->GetArea() != nullptr ? CMapAreaLayer::ShownStatus(cell->GetArea()) : -1;
}

// Prefers the display's position, where index 2 is the x and index 1 the y on the map; a cell
// without a grid display falls back to the model's centre.
SPointF CellCentre(const CBattleGridInfo& cell) {
    if (const auto* display = dynamic_cast<const CBattleGridDisplay*>(cell.GetDisplay())) {
        const float* position = display->GetPosition();
        return {position[2], position[1]};
    }
    const SBattlePointF centre = cell.GetCenter();
    return {centre.X, centre.Y};
}

}  // namespace

// ---- Disabled ----

CMapAreaDisabledLayer::CMapAreaDisabledLayer(CBattleMap* map) : CMapAreaLayer(map) { MakeMeshes(); }

// Clears a static pointer only if it still names this layer's mesh, as a layer made later has put
// its own there. This runs before the members free the meshes, so the getters do not hand out a
// freed one.
CMapAreaDisabledLayer::~CMapAreaDisabledLayer() {
    if (FillMesh() == m_fill.get()) FillMesh() = nullptr;
    if (RimMesh() == m_rim.get()) RimMesh() = nullptr;
}

// Runs in the constructor and again at each draw outside the strategic view, since the pictures
// may arrive late. The first call makes both meshes even without a texture; later calls replace a
// mesh only while it has none and one is ready.
void CMapAreaDisabledLayer::MakeMeshes() {
    CCommonRes* res = Resources();
    knTexture* stripe = res != nullptr ? res->GetTexture(CCommonRes::kTexStripe) : nullptr;
    // Still loading: no size to scale the stripes by yet.
    if (stripe != nullptr && (stripe->GetWidth() <= 0 || stripe->GetHeight() <= 0)) stripe = nullptr;
    if (!m_fill || (m_fill->GetTexture() == nullptr && stripe != nullptr)) {
        const float width = stripe != nullptr ? static_cast<float>(stripe->GetWidth()) : 1.0f;
        const float height = stripe != nullptr ? static_cast<float>(stripe->GetHeight()) : 1.0f;
        m_fill = std::make_unique<CHexFillMesh>(stripe, 2, 32.0f, 1.0f / (width * 0.609375f),
                                                1.0f / (height * 0.609375f));
        m_fill->SetColor(0x7fffffffu);
        // The assignment above freed the old mesh, so the static pointer must follow it.
        FillMesh() = m_fill.get();
    }
    knImage* frame = res != nullptr ? res->GetImage("border_1.png") : nullptr;
    const bool ready =
        frame != nullptr && frame->GetTexture() != nullptr && frame->GetTexture()->GetWidth() > 0;
    if (!m_rim || (m_rim->GetTexture() == nullptr && ready)) {
        m_rim = std::make_unique<CHexBandMesh>(frame, 2, 24.0f, 16.0f, 0.0f);
        m_rim->SetColor(0x7f000000u);
        RimMesh() = m_rim.get();
    }
}

void CMapAreaDisabledLayer::Draw() {
    if (CBattleGameMap::IsStrategicView()) return;
    MakeMeshes();
    CMapAreaLayer::Draw();
}

void CMapAreaDisabledLayer::DrawArea(CBattleAreaInfo& area) {
    if (ShownStatus(&area) != kStatusDisabled) return;
    for (const CBattleGridInfo* cell : area.GetCells()) DrawDisabledCell(*cell);
}

void CMapAreaDisabledLayer::DrawDisabledCell(const CBattleGridInfo& cell) {
    CHexFillMesh* fill = FillMesh();
    CHexBandMesh* rim = RimMesh();
    if (fill == nullptr || rim == nullptr) return;
    const SPointF centre = CellCentre(cell);
    const auto disabled = [&cell](int direction) {
        // Adding 6 keeps the remainder from going negative: -1 becomes 5, and 6 wraps to 0.
        return CellStatus(cell.GetNeighbor((direction + 6) % 6)) == kStatusDisabled;
    };
    unsigned mask = 0;
    unsigned variants = 0;
    for (int d = 0; d < 6; ++d) {
        // No outline toward a missing neighbour or a cell without an area.
        const int status = CellStatus(cell.GetNeighbor(d));
        if (status < 0 || status == kStatusDisabled) continue;
        // p and q tell whether the neighbours before and after this one are disabled too. With
        // neighbour 0 open, 5 disabled and 1 open, p is 1 and q is 0: the rim gets code 6, the
        // fill gets mask bit 0 and the value 2 in its lowest two bits.
        const int p = disabled(d - 1) ? 1 : 0;
        const int q = disabled(d + 1) ? 1 : 0;
        rim->DrawEdge(centre, d, 6 * p + 2 * q);
        mask |= 1u << d;
        variants |= static_cast<unsigned>(2 * p + q) << (2 * d);
    }
    fill->DrawCell(centre, mask, variants);
}

// ---- Locked ----

CMapAreaLockedLayer::CMapAreaLockedLayer(CBattleMap* map) : CMapAreaLayer(map) {
    m_texture = knGraphics::GetInstance()->LoadTexture("tex_line1.png", true);
    m_line = std::make_unique<CHexLineMesh>(m_texture.Get(), 2, 32.0f, 1.0f, 3.0f, 1.0f);
    m_line->SetColor(0xc8080808u);
}

CMapAreaLockedLayer::~CMapAreaLockedLayer() = default;

void CMapAreaLockedLayer::Draw() {
    if (CBattleGameMap::IsStrategicView()) return;
    CMapAreaLayer::Draw();
}

void CMapAreaLockedLayer::DrawArea(CBattleAreaInfo& area) {
    if (ShownStatus(&area) == kStatusLocked) DrawLockedArea(area);
}

void CMapAreaLockedLayer::DrawLockedArea(const CBattleAreaInfo& area) {
    for (const CBattleGridInfo* cell : area.GetCells()) {
        const SPointF centre = CellCentre(*cell);
        const auto locked = [cell](int direction) {
            return CellStatus(cell->GetNeighbor((direction + 6) % 6)) == kStatusLocked;
        };
        for (int d = 0; d < 6; ++d) {
            // Unlike the disabled rim, this outline also closes toward a missing neighbour or one
            // without an area: their status is -1, which is not locked.
            if (locked(d)) continue;
            m_line->DrawEdge(centre, d, 6 * (locked(d - 1) ? 1 : 0) + 2 * (locked(d + 1) ? 1 : 0));
        }
    }
}

// ---- Faction fill ----

CMapAreaFactionFillLayer::CMapAreaFactionFillLayer(CBattleMap* map) : CMapAreaLayer(map) { Current() = this; }

CMapAreaFactionFillLayer::~CMapAreaFactionFillLayer() {
    if (Current() == this) Current() = nullptr;
}

void CMapAreaFactionFillLayer::OnUpdate(CKernel* kernel, float dt) {
    CMapAreaLayer::OnUpdate(kernel, dt);
    // Hiding the layer resets the timer, so each showing fades in anew. Below the strategic zoom
    // the alpha takes half a second to reach 90: after 0.25 s it is 2 * 0.25 * 90 = 45. The
    // auto-skip tool gets 90 at once.
    m_timer = m_visible ? m_timer + dt : 0.0f;
    float target = 0.0f;
    const IMapTool* tool = m_map != nullptr ? m_map->GetCurrentTool() : nullptr;
    const CEntityCamera* camera = GetCameraEntity();
    if (tool != nullptr && tool->GetId() == CMapAutoSkipTool::kId) {
        target = kFillAlpha;
    } else if (camera != nullptr && camera->GetZoom() < camera->GetStrategicZoom()) {
        target = std::min(1.0f, 2.0f * m_timer) * kFillAlpha;
    }
    // An unchanged alpha stops here, so the overlays are not invalidated at every update.
    if (target == m_alpha) return;
    m_alpha = target;
    // The overview pieces hold the fill of the strategic view in their overlays.
    if (CMapGroundLayer* ground = FindGroundLayer(m_map)) {
        if (!ground->GetOverviews().empty()) ground->GetOverviews().front()->InvalidateOverlays();
    }
}

void CMapAreaFactionFillLayer::Draw() {
    if (CBattleGameMap::IsStrategicView() || m_alpha < 1.0f) return;
    CMapAreaLayer::Draw();
}

void CMapAreaFactionFillLayer::DrawArea(CBattleAreaInfo& area) {
    if (ShownStatus(&area) == kStatusNormal) FillAreaWithFaction(area, m_alpha);
}

void CMapAreaFactionFillLayer::FillAreaWithFaction(const CBattleAreaInfo& area, float alpha) {
    const CBattleAreaDisplay* display = AreaDisplay(&area);
    const CBattleFactionInfo* faction = display != nullptr ? display->GetShownFaction() : nullptr;
    if (faction == nullptr || faction->IsFailed()) return;
    // The fraction is dropped and the colour's own alpha replaced: 45.0 with 0xff336699 gives
    // 0x2d336699. The alpha must stay within 0 to 255, as larger values lose their high bits in
    // the shift.
    const uint32_t colour =
        static_cast<uint32_t>(static_cast<int>(alpha)) << 24 | (GetFactionDrawColor(*faction) & 0xffffffu);
    for (const CBattleGridInfo* cell : area.GetCells()) {
        if (const auto* grid = dynamic_cast<const CBattleGridDisplay*>(cell->GetDisplay()))
            grid->DrawFill(colour);
    }
}
