/*
 * Draws what lies on the map's cells: thin hexagon edges, and the annotations with their icons,
 * ribbons and fight marks. OnUpdate prepares what Draw needs: edge quads are rebuilt around the
 * origin when the zoom changes and then copied to each visible cell, while two timers drive how
 * far ribbons have grown and marks have popped. Annotations do not go through DrawCell but are
 * taken from the map's own list of visible annotations. Built ribbons sit in one cache shared by
 * the annotation layers, so releasing one layer makes the others build theirs again.
 */
#include "layers/CMapGridLayer.h"

#include <cmath>
#include <map>
#include <numbers>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "anim/CUI_ANIM.h"
#include "data/MapTables.h"
#include "displays/CBattleAnnotationDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/GridRibbon.h"
#include "layers/MapDisplaySettings.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "systems/CCommonRes.h"

namespace {

constexpr int kBlendAlpha = 2;
constexpr int kEaseGrow = 3;
constexpr int kEasePop = 23;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// The three left edges of a cell around its centre.
constexpr SPointF kEdges[4] = {{0.0f, -32.0f}, {-27.5f, -16.0f}, {-27.5f, 16.0f}, {0.0f, 32.0f}};

// Null without a kernel, or when its resource object is of another class; callers then draw
// nothing.
CCommonRes* Res(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

struct SCachedRibbon {
    // Differs from the growth of 0 that a layer starts with, so a fresh entry does not pass for a
    // ribbon already built.
    float grow = -1.0f;
    SPointF position;
    std::string name;
    knImage* image = nullptr;
    // Four vertices per quad, already moved to the annotation's world position. Their colour is
    // not part of the match and is set at each draw.
    std::vector<knVertex> quads;
};

// The key is an address and the image a raw pointer; neither keeps its object alive.
std::map<const CBattleAnnotationInfo*, SCachedRibbon>& RibbonCache() {
    static std::map<const CBattleAnnotationInfo*, SCachedRibbon> cache;
    return cache;
}

}  // namespace

// ---- Base ----

void CMapGridLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(0);
    for (CBattleGridInfo* cell : m_map->GetVisibleCells()) DrawCell(*cell);
}

// ---- Hexagon lines ----

CMapGridHexaLayer::CMapGridHexaLayer(CBattleMap* map) : CMapGridLayer(map) {}

// Only texture coordinates are set here, since they do not change: u runs along the edge and v
// across it. OnUpdate later writes position and colour and leaves them alone.
void CMapGridHexaLayer::OnCreate(CKernel* /*kernel*/) {
    static constexpr float kUs[4] = {0.25f, 0.75f, 0.75f, 0.25f};
    static constexpr float kVs[4] = {0.25f, 0.25f, 0.875f, 0.875f};
    for (auto& quad : m_quads) {
        for (int i = 0; i < 4; ++i) {
            quad[i].u = kUs[i];
            quad[i].v = kVs[i];
        }
    }
}

// Dividing by the zoom cancels the camera's magnification: at zoom 2 a plain line has a half width
// of 0.5 world units, a bold one 0.75. A zoom of zero or less counts as 1.
float CMapGridHexaLayer::HalfWidth(float zoom) {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    return (SMapDisplaySettings::Get().GridLineBold == 1 ? 1.5f : 1.0f) / z;
}

void CMapGridHexaLayer::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    const CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr || camera->GetZoom() == m_zoom) return;
    m_zoom = camera->GetZoom();
    const float w = HalfWidth(m_zoom);
    if (w == m_halfWidth) return;
    m_halfWidth = w;
    for (int e = 0; e < 3; ++e) {
        const SPointF a = kEdges[e];
        const SPointF b = kEdges[e + 1];
        const float length = std::hypot(b.X - a.X, b.Y - a.Y);
        // The edge's unit normal times the half width. For the upright edge from (-27.5, -16) to
        // (-27.5, 16) the length is 32, so the normal is (-w, 0) and the corners lie w to either
        // side.
        const float nx = -(b.Y - a.Y) / length * w;
        const float ny = (b.X - a.X) / length * w;
        const SPointF corners[4] = {
            {a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
        for (int i = 0; i < 4; ++i) {
            m_quads[e][i].x = corners[i].X;
            m_quads[e][i].y = corners[i].Y;
            m_quads[e][i].z = 0.0f;
            m_quads[e][i].colour = kColourWhite;
        }
    }
}

void CMapGridHexaLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    CCommonRes* res = Res(m_kernel);
    knGraphics* device = knGraphics::GetInstance();
    // A half width of 0 means that OnUpdate has not built the quads yet.
    if (camera == nullptr || res == nullptr || device == nullptr || m_halfWidth <= 0.0f) return;
    knTexture* line = res->GetTexture(CCommonRes::kImageLine);
    if (line == nullptr) return;
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetBlendMode(kBlendAlpha);
    // Work queued in another primitive mode is committed before the line quads join the batch.
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    device->SetTexture(line);
    CMapGridLayer::Draw();
}

// The quads are moved in a copy so that the originals stay around the origin. A cell's right edges
// are the left edges of its neighbours, so a shared line is drawn once.
void CMapGridHexaLayer::DrawCell(CBattleGridInfo& cell) {
    knGraphics* device = knGraphics::GetInstance();
    const SBattlePointF centre = cell.GetCenter();
    for (const auto& quad : m_quads) {
        for (int i = 0; i < 4; ++i) {
            m_scratch[i] = quad[i];
            m_scratch[i].x += centre.X;
            m_scratch[i].y += centre.Y;
        }
        device->AddQuad(m_scratch);
    }
}

// ---- Annotations ----

CMapGridAnnotationLayer::CMapGridAnnotationLayer(CBattleMap* map, int order)
    : CMapGridLayer(map), m_name("MapGridAnnotationLayer" + std::to_string(order)), m_order(order) {}

void CMapGridAnnotationLayer::OnRelease(CKernel* /*kernel*/) { ClearRibbonCache(); }

std::size_t CMapGridAnnotationLayer::GetCachedRibbons() { return RibbonCache().size(); }
void CMapGridAnnotationLayer::ClearRibbonCache() { RibbonCache().clear(); }

bool CMapGridAnnotationLayer::Shows(const CBattleAnnotationInfo& annotation) const {
    return annotation.GetZorder() == m_order &&
           (!annotation.GetBackIcon().empty() || !annotation.GetForeIcon().empty() ||
            annotation.GetCastSkeleton() != nullptr);
}

// Cached ribbons need no clearing here: the growth kept with them no longer matches, so DrawRibbon
// builds them again.
void CMapGridAnnotationLayer::RestartAnimation() {
    m_growTime = 0.0f;
    m_grow = 0.0f;
    m_popTime = 0.0f;
    m_pop = 0.0f;
    m_marksShown = false;
}

void CMapGridAnnotationLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_animating) {
        if (m_growTime < 1.0f) {
            // Both timers run at twice real time. Growth ends after 0.5 s; the pop timer then
            // starts on a later update, waits until 0.5 (0.25 s) and pops from there to 1.5
            // (another 0.5 s).
            m_growTime = std::fmin(1.0f, m_growTime + 2.0f * dt);
            m_grow = UI_ANIM::EaseValue(kEaseGrow, m_growTime);
        } else if (m_popTime < 1.5f) {
            m_popTime += 2.0f * dt;
            if (m_popTime >= 0.5f) {
                m_marksShown = true;
                m_pop = UI_ANIM::EaseValue(kEasePop, std::fmin(1.0f, m_popTime - 0.5f));
            }
        }
    }
    // The timers above run on while the layer is hidden; only the displays stand still.
    if (!m_visible || m_map == nullptr) return;
    for (CBattleAnnotationInfo* annotation : m_map->GetVisibleAnnotations()) {
        if (!Shows(*annotation)) continue;
        if (auto* display = dynamic_cast<CBattleAnnotationDisplay*>(annotation->GetDisplay()))
            display->Update(dt);
    }
}

void CMapGridAnnotationLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(0);
    for (CBattleAnnotationInfo* annotation : m_map->GetVisibleAnnotations()) {
        if (!Shows(*annotation)) continue;
        const SBattlePointF centre = annotation->GetCell().GetCenter();
        const float x = centre.X + static_cast<float>(annotation->GetOffsetX());
        const float y = centre.Y + static_cast<float>(annotation->GetOffsetY());
        if (!annotation->GetBackIcon().empty()) {
            // The annotation before may have left camera 1 applied for a standing icon.
            camera->ApplyCamera(0);
            DrawIcon(*annotation, annotation->GetBackIcon(), x, y,
                     static_cast<uint32_t>(annotation->GetBackColor()), false);
        }
        // The fore icon's offset counts from the annotation's point, not from the cell centre.
        if (!annotation->GetForeIcon().empty()) {
            DrawIcon(*annotation, annotation->GetForeIcon(),
                     x + static_cast<float>(annotation->GetForePosX()),
                     y + static_cast<float>(annotation->GetForePosY()),
                     static_cast<uint32_t>(annotation->GetForeColor()), true);
        }
        if (annotation->GetCastSkeleton() != nullptr) {
            if (auto* display = dynamic_cast<CBattleAnnotationDisplay*>(annotation->GetDisplay()))
                display->Draw();
        }
    }
}

// The name picks one of three ways to draw: a fight mark, a ribbon style, or else a plain picture.
// Only plain pictures heed the standing flag; marks and ribbons lie flat.
void CMapGridAnnotationLayer::DrawIcon(CBattleAnnotationInfo& annotation, const std::string& name, float x,
                                       float y, uint32_t colour, bool standing) {
    CCommonRes* res = Res(m_kernel);
    CEntityCamera* camera = m_map->GetCamera();
    if (res == nullptr) return;
    const float scale = annotation.GetScale();
    const float angle = static_cast<float>(annotation.GetRotation()) * kDegrees;
    if (IsFightMark(name)) {
        if (!m_marksShown) return;
        knImage* image = res->GetImage(name + ".png");
        if (image == nullptr) return;
        camera->ApplyCamera(0);
        image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
        image->SetColor(colour, -1);
        image->SetDepth(0.0f);
        // A negative scale keeps its sign in the first factor only: -2 at full pop gives -2 and 2,
        // which mirrors the mark without turning it upside down.
        image->RenderRotated(x, y, angle, scale * m_pop, std::fabs(scale) * m_pop);
        // The tint stays on the image object, so white is put back for whoever draws it next.
        image->SetColor(kColourWhite, -1);
        return;
    }
    if (RibbonStyles().count(name) != 0) {
        if (m_animating) DrawRibbon(annotation, name, x, y, colour);
        return;
    }
    knImage* image = res->GetImage(name + ".png");
    if (image == nullptr) return;
    float s = scale;
    const CBattleInfo& battle = annotation.GetBattle();
    const auto& byIcon = GetDataTable<STerrainTable>(battle.GetData()).ByIcon;
    // A terrain row for this icon shifts it and multiplies its scale: 0.5 with a row scale of 1.2
    // gives 0.6. A row scale of zero or less is ignored.
    if (auto row = byIcon.find(name); row != byIcon.end() && row->second != nullptr) {
        x += row->second->OffsetX;
        y += row->second->OffsetY;
        if (row->second->Scale > 0.0f) s *= row->second->Scale;
    }
    camera->ApplyCamera(standing ? 1 : 0);
    image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
    image->SetColor(colour, -1);
    // Standing icons are billboards over their cell: x, height, depth by y.
    if (standing) {
        image->SetDepth(-y);
        image->RenderRotated(x, 0.0f, angle, s, std::fabs(s));
    } else {
        image->SetDepth(0.0f);
        image->RenderRotated(x, y, angle, s, std::fabs(s));
    }
    image->SetColor(kColourWhite, -1);
}

void CMapGridAnnotationLayer::DrawRibbon(CBattleAnnotationInfo& annotation, const std::string& name, float x,
                                         float y, uint32_t colour) {
    SCachedRibbon& entry = RibbonCache()[&annotation];
    const bool same = std::fabs(entry.grow - m_grow) < 1e-5f && std::fabs(entry.position.X - x) <= 1e-6f &&
                      std::fabs(entry.position.Y - y) <= 1e-6f && entry.name == name;
    // While the ribbon grows this runs at nearly every draw; once the growth stands still the
    // stored quads are reused. A missing image or a failed build is stored too and draws nothing
    // until the growth, place or name changes.
    if (!same) {
        entry.grow = m_grow;
        entry.position = {x, y};
        entry.name = name;
        entry.quads.clear();
        CCommonRes* res = Res(m_kernel);
        // The lookup throws for an unknown name; DrawIcon has checked that the style exists.
        const SRibbonStyle& style = RibbonStyles().at(name);
        entry.image = res != nullptr ? res->GetImage(style.image + ".png") : nullptr;
        if (entry.image != nullptr && BuildRibbon(style, *entry.image, annotation.GetScale(),
                                                  static_cast<float>(annotation.GetRotation()),
                                                  annotation.GetCurvature(), m_grow, entry.quads)) {
            for (knVertex& v : entry.quads) {
                v.x += x;
                v.y += y;
            }
        }
    }
    if (entry.image == nullptr || entry.quads.empty()) return;
    // Coloured in a copy, so the cached quads serve any colour.
    m_scratch = entry.quads;
    for (knVertex& v : m_scratch) v.colour = colour;
    m_map->GetCamera()->ApplyCamera(0);
    entry.image->RenderQuads(m_scratch.data(), static_cast<int>(m_scratch.size() / 4));
}
