/*
 * Draws the battle map's ground layers, namely terrain objects, the striped cells outside the
 * grid, rivers, passage markers, a backdrop picture and the day and night tint, and makes these
 * and the sky layers by name. Each drawing layer finds its camera through the kernel and applies
 * it before it renders. The passages and the time of day also change between frames: OnUpdate
 * moves a stored value that the drawing then depends on. Shared textures come from the kernel's
 * common resources, while the river and backdrop layers load their own.
 */
#include "layers/CMapTerrainLayers.h"

#include <algorithm>
#include <cmath>

#include "CBattleGameMap.h"
#include "CBattleMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "data/MapTables.h"
#include "displays/CBattleRiverDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/CMapSkyLayers.h"
#include "model/BattleDisplayRules.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattlePassageInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/area/CBattleRiverNodeInfo.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "systems/CCommonRes.h"

namespace {

constexpr int kBlendAlpha = 2;
constexpr int kNight = 1;
constexpr int kDay = 0;
constexpr float kCellWidth = 55.0f;
constexpr float kHalfCell = 27.5f;
// Rows lie 48 apart although a cell is 64 high, as the 32 and 64 used further down show, so
// neighbouring rows overlap by 16.
constexpr float kRowHeight = 48.0f;

CCommonRes* Resources(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

CEntityCamera* CameraOf(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

knTexture* SharedTexture(CKernel* kernel, CCommonRes::ETexture which) {
    CCommonRes* res = Resources(kernel);
    if (res == nullptr) return nullptr;
    // A missing texture makes the whole common set load; the result can still be null afterwards,
    // so callers test it.
    if (res->GetTexture(which) == nullptr) res->LoadCommonTextures();
    return res->GetTexture(which);
}

// An image over a whole texture, its hot spot at the top left.
std::unique_ptr<knImage> ImageOver(knTexture* texture) {
    // The texture is read at once, so the caller must have made sure it is not null.
    const float w = static_cast<float>(texture->GetWidth());
    const float h = static_cast<float>(texture->GetHeight());
    return std::make_unique<knImage>(texture, 1.0f, 0.0f, 0.0f, w, h, 0.0f, 0.0f);
}

// The map rectangle of a cell rectangle (left, top, right, bottom).
void CellRectToMap(const CBattleMap::SGridRect& rect, float out[4]) {
    float left = static_cast<float>(rect.firstColumn) * kCellWidth - kHalfCell;
    // Even rows begin half a cell further left than odd ones: first column 2 gives 82.5 in row 3
    // but 55 in row 4. For row 4 the top is 4 * 48 - 32 = 160.
    if (rect.firstRow % 2 == 0) left -= kHalfCell;
    const float top = static_cast<float>(rect.firstRow) * kRowHeight - 32.0f;
    out[0] = left;
    out[1] = top;
    out[2] = left + static_cast<float>(rect.lastColumn - rect.firstColumn) * kCellWidth + kHalfCell;
    out[3] = top + static_cast<float>(rect.lastRow - rect.firstRow) * kRowHeight + 16.0f;
}

}  // namespace

// ---- Terrain objects ----

void CMapTerrainLayer::Draw() {
    if (m_map == nullptr || CBattleGameMap::IsStrategicView()) return;
    CBattleInfo* battle = m_map->GetBattle();
    CEntityCamera* camera = CameraOf(m_kernel);
    CCommonRes* res = Resources(m_kernel);
    if (battle == nullptr || camera == nullptr || res == nullptr) return;
    camera->ApplyCamera(GetCameraIndex());
    // Index 0 is planned as not standing, the higher indices as standing; the same cell can
    // therefore give a different plan in each terrain layer.
    const bool standing = m_index > 0;
    for (const CBattleGridInfo* cell : m_map->GetVisibleCells()) {
        SBattleTerrainDraw plan;
        // The plan is read only after a true result; a cell with nothing for this index is passed
        // over.
        if (!PlanTerrainDraw(*cell, m_index, standing, false, &plan)) continue;
        knImage* image = res->GetImage(plan.terrain->Icon);
        if (image == nullptr) {
            // A missing picture is reported and costs just this one object; the remaining cells
            // are still drawn.
            TraceMissingTerrainImage(*battle, plan.terrain->Icon);
            continue;
        }
        // Zero or less in the table means the default, which is the middle for an anchor and full
        // size for the scale. A picture 80 wide gets its hot spot at 40 for an anchor of 0 and at
        // 20 for 0.25.
        const float anchorX = plan.terrain->AnchorX > 0.0f ? plan.terrain->AnchorX : 0.5f;
        const float anchorY = plan.terrain->AnchorY > 0.0f ? plan.terrain->AnchorY : 0.5f;
        const float scale = plan.terrain->Scale > 0.0f ? plan.terrain->Scale : 1.0f;
        image->SetHotSpot(image->GetSrcW() * anchorX, image->GetSrcH() * anchorY);
        // Hot spot and depth are set anew before each render, since cells with the same icon name
        // ask for the same picture but may differ in depth.
        image->SetDepth(plan.depth);
        image->RenderRotated(plan.x + plan.terrain->OffsetX, plan.y + plan.terrain->OffsetY, 0.0f, scale,
                             scale);
    }
}

// ---- Margin ----

void CMapMarginLayer::Draw() {
    if (m_map == nullptr || CBattleGameMap::IsStrategicView()) return;
    const CBattleInfo* battle = m_map->GetBattle();
    CEntityCamera* camera = CameraOf(m_kernel);
    knGraphics* device = knGraphics::GetInstance();
    knTexture* stripe = SharedTexture(m_kernel, CCommonRes::kTexStripe);
    if (battle == nullptr || camera == nullptr || device == nullptr || stripe == nullptr) return;
    const CBattleMap::SGridRect& view = m_map->GetVisibleRect();
    const CBattleInfo::SRect& grid = battle->GetRect();
    camera->ApplyCamera(0);
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetTexture(stripe);
    device->SetBlendMode(kBlendAlpha);
    // The last row and column of the view are included, unlike the far edges of the grid rectangle
    // tested below.
    for (int row = view.firstRow; row <= view.lastRow; ++row) {
        for (int column = view.firstColumn; column <= view.lastColumn; ++column) {
            // With X 0 and Width 10, columns 0 to 9 are inside and 10 is the first striped one.
            const bool inside = column >= grid.X && column < grid.X + grid.Width && row >= grid.Y &&
                                row < grid.Y + grid.Height;
            if (inside) continue;
            const SBattlePointF centre = CBattleGridInfo::GetCellCenter(column, row);
            const auto fill = GetHexagonFill(centre, kStripeColour);
            // The fill is a plain list of triangles, three corners each, so its size has to be a
            // multiple of three.
            for (size_t i = 0; i < fill.size(); i += 3) {
                knVertex triangle[3];
                for (size_t c = 0; c < 3; ++c) {
                    const SBattleFillVertex& f = fill[i + c];
                    triangle[c].x = f.x;
                    triangle[c].y = f.y;
                    triangle[c].z = 0.0f;
                    triangle[c].colour = f.color;
                    // The stripes span each cell.
                    triangle[c].u = (f.x - centre.X + kHalfCell) / kCellWidth;
                    // Measured from the cell's own centre: 32 above gives 0, the centre 0.5 and 32
                    // below 1. The pattern thus starts afresh in every cell.
                    triangle[c].v = (f.y - centre.Y + 32.0f) / 64.0f;
                }
                device->AddTriangle(triangle);
            }
        }
    }
    // The triangles of all cells share one shader, texture and blend, so they are committed
    // together after the loops.
    device->CommitBatch();
}

// ---- Rivers ----

CMapRiverLayer::CMapRiverLayer(CBattleMap* map) : CMapLayer(map) {
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr) return;
    m_shader = device->LoadShader("river", 4, 0);
    m_noise = device->LoadTexture("river_noist.png", true);
    // Repeating lets the ribbons use texture coordinates beyond 1 without smearing the edge of the
    // noise.
    if (m_noise) m_noise->SetRepeat(true);
}

CMapRiverLayer::~CMapRiverLayer() = default;

void CMapRiverLayer::Draw() {
    if (m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    CEntityCamera* camera = CameraOf(m_kernel);
    knGraphics* device = knGraphics::GetInstance();
    if (battle == nullptr || camera == nullptr || device == nullptr) return;
    camera->ApplyCamera(0);
    // The river displays are left out of the strategic view, but the water ribbons below are drawn
    // in both views.
    if (!CBattleGameMap::IsStrategicView()) {
        const CBattleRiverInfo* selected = m_map->GetSelectedRiver();
        for (const auto& [id, river] : battle->GetRiverMap()) {
            auto* display = dynamic_cast<CBattleRiverDisplay*>(river->GetDisplay());
            if (display != nullptr) display->Draw(river.get() == selected ? kSelectedTint : kPlainTint);
        }
    }
    const bool water = m_kernel == nullptr || m_kernel->GetDetailSwitch(kWaterSwitch);
    // The switch takes away the ribbons alone; the tinted rivers have been drawn by now. A shader
    // id of 0 has the same effect.
    if (!water || m_shader == 0) return;
    float view[4];
    CellRectToMap(m_map->GetVisibleRect(), view);
    bool started = false;
    for (const auto& course : battle->GetRiverCourses()) {
        auto* display = dynamic_cast<CBattleRiverNodeDisplay*>(course->GetDisplay());
        if (display == nullptr) continue;
        // The strip is built on its first draw.
        if (display->GetMesh().vertices.empty() && course->HasRibbon()) display->BuildMesh();
        // A course without a ribbon still has no vertices here and is skipped.
        if (display->GetVertexCount() <= 0) continue;
        const CBattleRiverNodeInfo::SBox& box = course->GetBox();
        // Courses wholly outside the view are dropped. With the view's left edge at 100, a box
        // ending at 99 is skipped and one ending at 100 is drawn.
        if (box.right < view[0] || box.left > view[2] || box.bottom < view[1] || box.top > view[3]) continue;
        // Done at the first course in view, so a view without water changes no state. The flush
        // has to come first, so that what is already batched goes out under its own state. Nothing
        // later in the loop may change that state, because the following courses rely on it.
        if (!started) {
            // The strip is drawn from its own buffer: the program, its texture
            // and the blend are put in force by hand.
            device->Flush();
            camera->ApplyCamera(0);
            device->ApplyShader(m_shader);
            device->ApplyTexture(m_noise.Get());
            device->ApplyBlendMode(kBlendAlpha);
            device->UseShaderProgram(device->GetProgram(m_shader));
            started = true;
        }
        display->Draw();
    }
}

// ---- Passages ----

void CMapPassageLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    if (battle == nullptr) return;
    const CBattlePassageInfo* selected = m_map->GetSelectedPassage();
    // A new selection starts on the way up. Its phase begins at 0, because passages that are not
    // selected are held there; with no selection all of them are set to 0.
    if (selected != m_pulsing) {
        m_pulsing = selected;
        m_speed = 1.0f;
    }
    for (const auto& passage : battle->GetPassages()) {
        if (passage.get() != selected) {
            passage->SetHighlightPhase(0.0f);
            continue;
        }
        // The phase swings between 0 and 0.5 at one unit per second, a full cycle in about a
        // second. From 0.48 a step of 0.05 gives 0.53, which is cut to 0.5 and turns the
        // direction; the overshoot is not carried over.
        float value = passage->GetHighlightPhase() + dt * m_speed;
        if (value > 0.5f) {
            value = 0.5f;
            m_speed = -1.0f;
        } else if (value < 0.0f) {
            value = 0.0f;
            m_speed = 1.0f;
        }
        passage->SetHighlightPhase(value);
    }
}

void CMapPassageLayer::Draw() {
    if (m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    CEntityCamera* camera = CameraOf(m_kernel);
    CCommonRes* res = Resources(m_kernel);
    if (battle == nullptr || camera == nullptr || res == nullptr) return;
    camera->ApplyCamera(0);
    const CBattlePassageInfo* selected = m_map->GetSelectedPassage();
    for (const auto& passage : battle->GetPassages()) {
        knImage* marker = passage->GetMarker().empty() ? nullptr : res->GetImage(passage->GetMarker());
        if (marker == nullptr) continue;
        // A negative tint means none and gives white.
        const uint32_t tint =
            passage->GetTint() >= 0 ? static_cast<uint32_t>(passage->GetTint()) : 0xffffffffu;
        // The tint's own top byte does not count: 0x00c08040 becomes 0xffc08040, and the
        // transparency is set by the next call.
        marker->SetColor(tint | 0xff000000u, -1);
        marker->SetAlpha(passage->GetDotAlpha(passage.get() == selected), -1);
        marker->SetHotSpot(marker->GetSrcW() * 0.5f, marker->GetSrcH() * 0.5f);
        marker->SetDepth(0.0f);
        // Colour, alpha and hot spot are the same for the whole passage, so they are set once
        // ahead of its dots.
        for (const SBattlePointF& dot : passage->GetDots())
            marker->RenderRotated(dot.X, dot.Y, 0.0f, 1.0f, 1.0f);
    }
}

// ---- Summary backdrop ----

CMapShadeLayer::CMapShadeLayer(CBattleMap* map) : CMapLayer(map) {}

// Defined here because deleting the image through its unique pointer needs the complete knImage
// type.
CMapShadeLayer::~CMapShadeLayer() = default;

void CMapShadeLayer::OnCreate(CKernel* /*kernel*/) {
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr) return;
    m_texture = device->LoadTexture("btl_bg_battlesum.png", true);
    // An image is made only from a texture with a width; otherwise it stays null and Draw does
    // nothing.
    if (m_texture && m_texture->GetWidth() > 0) m_image = ImageOver(m_texture.Get());
}

void CMapShadeLayer::OnRelease(CKernel* /*kernel*/) {
    // The image was made over the texture's bare pointer, so it goes before the texture is let go.
    m_image.reset();
    m_texture.Reset();
}

void CMapShadeLayer::Draw() {
    CEntityCamera* camera = CameraOf(m_kernel);
    knGraphics* device = knGraphics::GetInstance();
    if (m_image == nullptr || camera == nullptr || device == nullptr) return;
    camera->ApplyCamera(0);
    float x0 = 0.0f, y0 = 0.0f;
    float x1 = static_cast<float>(device->GetLogicalWidth());
    float y1 = static_cast<float>(device->GetLogicalHeight());
    // The two screen corners are turned into map points in place. If either cannot be converted
    // there is no usable rectangle and nothing is drawn.
    if (!camera->ScreenToWorld(x0, y0) || !camera->ScreenToWorld(x1, y1)) return;
    // The conversion may swap the order of the corners, so the lower value is taken as the origin
    // and the distance as the size: y values of 600 and 0 give a top of 0 and a height of 600.
    m_image->RenderExtend(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0),
                          kExtNineSlice);
}

// ---- Skip range end ----

void CMapTerrainEffectLayer::PreDraw() { ILayer::SetSkipDraw(false); }

// ---- Day and night ----

CMapTimeLayer::CMapTimeLayer(CBattleMap* map) : CMapLayer(map) {}

CMapTimeLayer::~CMapTimeLayer() = default;

// Blends the two colours one byte at a time, alpha included. A day byte of 0 and a night byte of
// 128 give 64 at a blend of 0.5; fractions are cut off.
uint32_t CMapTimeLayer::BlendColour(float blend) {
    uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float day = static_cast<float>((kDayColour >> shift) & 0xffu);
        const float night = static_cast<float>((kNightColour >> shift) & 0xffu);
        // The clamp keeps a blend outside 0 to 1 from spilling into the neighbouring byte, and a
        // negative value from reaching the unsigned cast, where it would be undefined.
        const float value = std::clamp(day + (night - day) * blend, 0.0f, 255.0f);
        colour |= static_cast<uint32_t>(value) << shift;
    }
    return colour;
}

void CMapTimeLayer::OnCreate(CKernel* kernel) {
    knGraphics* device = knGraphics::GetInstance();
    // Without the blank texture there is no tint image; Draw then leaves out the tint but still
    // sets the night picture of the form.
    if (knTexture* blank = SharedTexture(kernel, CCommonRes::kBlank)) {
        m_tint = ImageOver(blank);
        m_tint->SetExtMode(kExtNineSlice, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_rect[0] = 0.0f;
    m_rect[1] = 0.0f;
    // The size is taken once, at creation, and Draw uses it unchanged as the area to cover.
    m_rect[2] = device != nullptr ? static_cast<float>(device->GetLogicalWidth()) : 0.0f;
    m_rect[3] = device != nullptr ? static_cast<float>(device->GetLogicalHeight()) : 0.0f;
    m_camera = CameraOf(kernel);
}

void CMapTimeLayer::OnRelease(CKernel* /*kernel*/) { m_tint.reset(); }

void CMapTimeLayer::OnUpdate(CKernel* kernel, float dt) {
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    if (battle == nullptr) return;
    const int state = battle->GetTime();
    if (kernel != nullptr && kernel->GetBattleEditor() != 0) {
        // In the editor the blend jumps straight to the state, 1 for night and 0 for day, without
        // a fade.
        m_nightBlend = static_cast<float>(state);
        return;
    }
    if (state != m_lastState) {
        // A negative last state means none was seen yet, so the first update shows the current
        // time at once. Later changes start from the full value of the old state: going from day
        // to night sets 0 and then climbs to 1 within a second, even if an earlier fade was still
        // under way.
        m_nightBlend = static_cast<float>(m_lastState < 0 ? state : m_lastState);
        m_lastState = state;
    }
    // The blend moves by dt and stops at its end value; a state other than night or day leaves it
    // where it is.
    if (state == kNight) {
        m_nightBlend = std::min(1.0f, m_nightBlend + dt);
    } else if (state == kDay) {
        m_nightBlend = std::max(0.0f, m_nightBlend - dt);
    }
}

void CMapTimeLayer::Draw() {
    // The camera may not have been there at creation, so it is looked up again until found.
    if (m_camera == nullptr) m_camera = CameraOf(m_kernel);
    if (m_camera != nullptr) m_camera->ApplyCamera(-1);
    const uint32_t tint = GetTintColour();
    // A top byte of 0 is fully transparent, so the full-screen quad is saved.
    if ((tint >> 24) != 0 && m_tint != nullptr) {
        m_tint->SetColor(tint, -1);
        m_tint->RenderExtend(m_rect[0], m_rect[1], m_rect[2], m_rect[3], kExtNineSlice);
    }
    ISceneManager* scenes = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr;
    if (scenes == nullptr || scenes->GetStack().empty() || scenes->GetStack().back() == nullptr) return;
    // The form is looked up at each draw, because the top scene and its current form can change;
    // without an img_night element there is nothing more to do.
    CElement* form = scenes->GetStack().back()->GetCurrentForm();
    CElement* night = form != nullptr ? form->FindElement("img_night") : nullptr;
    if (night == nullptr) return;
    if (m_nightBlend > 0.000001f) {
        night->Show();
        night->SetAlpha(m_nightBlend);
    } else {
        night->Hide();
    }
}

// ---- Makers ----

std::unique_ptr<CMapLayer> CreateTerrainLayer0(CBattleMap* map) {
    // The number is the terrain index handed to PlanTerrainDraw; the four makers differ in nothing
    // else.
    return std::make_unique<CMapTerrainLayer>(map, 0);
}
std::unique_ptr<CMapLayer> CreateTerrainLayer1(CBattleMap* map) {
    return std::make_unique<CMapTerrainLayer>(map, 1);
}
std::unique_ptr<CMapLayer> CreateTerrainLayer2(CBattleMap* map) {
    return std::make_unique<CMapTerrainLayer>(map, 2);
}
std::unique_ptr<CMapLayer> CreateTerrainLayer3(CBattleMap* map) {
    return std::make_unique<CMapTerrainLayer>(map, 3);
}
std::unique_ptr<CMapLayer> CreateMarginLayer(CBattleMap* map) {
    return std::make_unique<CMapMarginLayer>(map);
}
// The constructor loads the shader and the noise, so the graphics device must exist by now;
// without it nothing is loaded, and no later step in this layer tries again.
std::unique_ptr<CMapLayer> CreateRiverLayer(CBattleMap* map) { return std::make_unique<CMapRiverLayer>(map); }
std::unique_ptr<CMapLayer> CreateTerrainEffectLayer(CBattleMap* map) {
    return std::make_unique<CMapTerrainEffectLayer>(map);
}
std::unique_ptr<CMapLayer> CreateTimeLayer(CBattleMap* map) { return std::make_unique<CMapTimeLayer>(map); }

// Returns a new layer owned by the caller, or null for a name the table does not hold. Names must
// match exactly, including case and the digit at the end.
std::unique_ptr<CMapLayer> CreateSkyTerrainLayer(CBattleMap* map, const std::string& name) {
    using Maker = std::unique_ptr<CMapLayer> (*)(CBattleMap*);
    struct SRow {
        const char* name;
        Maker make;
    };
    // The rows share one plain function type, which the two lambdas fit because they capture
    // nothing. The order of the rows has no effect on the result, as no name occurs twice; the
    // order of drawing is not decided here.
    static constexpr SRow kRows[] = {
        {"MapTerrainLayer0", CreateTerrainLayer0},
        {"MapTerrainLayer1", CreateTerrainLayer1},
        {"MapTerrainLayer2", CreateTerrainLayer2},
        {"MapTerrainLayer3", CreateTerrainLayer3},
        {"MapSeaWaveLayer", CreateSeaWaveLayer},
        {"MapRiverLayer", CreateRiverLayer},
        {"MapMarginLayer", CreateMarginLayer},
        {"MapTerrainEffectLayer", CreateTerrainEffectLayer},
        {"MapTimeLayer", CreateTimeLayer},
        {"MapEffectLayer0", CreateEffectLayer0},
        {"MapCloudShadowLayer", CreateCloudShadowLayer},
        {"MapCloudLayer", CreateCloudLayer},
        {"MapPassageLayer",
         [](CBattleMap* m) -> std::unique_ptr<CMapLayer> { return std::make_unique<CMapPassageLayer>(m); }},
        {"MapShadeLayer",
         [](CBattleMap* m) -> std::unique_ptr<CMapLayer> { return std::make_unique<CMapShadeLayer>(m); }},
    };
    for (const SRow& row : kRows) {
        // The left side is a std::string, so this compares the text and not the addresses.
        if (name == row.name) return row.make(map);
    }
    return nullptr;
}
