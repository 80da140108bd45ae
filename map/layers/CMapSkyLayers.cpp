/*
 * Draws the clouds round the battle map and the cloud shadows over it, switches the sea waves and
 * runs the map's effects. The cloud frame is built once per battle in world coordinates, from the
 * loaded event or from the next update; after that only its scroll offsets move, and texture
 * coordinates are worked out at draw time. The shadow layer requests its octave textures in its
 * constructor and draws nothing until each request has reported back. Effects live in one list on
 * the map, from which an effect layer handles the entries carrying its own index.
 */
#include "layers/CMapSkyLayers.h"

#include <algorithm>
#include <cmath>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "controller/CBattleController.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "displays/CBattleEffectDisplay.h"
#include "graphics/knGraphics.h"
#include "layers/CMapGroundLayer.h"
#include "model/CBattleInfo.h"
#include "systems/CCommonRes.h"

namespace {

constexpr int kBlendAlpha = 2;
// World size of a map cell. Rows are 48 apart, and alternate rows are shifted by half a cell,
// which BuildMeshes allows for at the left and right edges.
constexpr float kCellWidth = 55.0f;
constexpr float kHalfCell = 27.5f;
constexpr float kRowHeight = 48.0f;
// Screen pixels added round the view so that the shadow covers the tilted edges.
constexpr float kShadowMarginX = 220.0f;
constexpr float kShadowMarginY = 384.0f;

// Only the low eight bits of alpha survive the shift. Colour 0x00123456 with alpha 210 gives
// 0xd2123456.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00ffffffu) | (alpha << 24); }

CCommonRes* Resources(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

// A shared texture of the "Resource" entity, loading the set on first need.
knTexture* SharedTexture(CKernel* kernel, CCommonRes::ETexture which) {
    // The result can still be null after the load, so callers have to test it; the next call then
    // tries to load again.
    CCommonRes* res = Resources(kernel);
    if (res == nullptr) return nullptr;
    if (res->GetTexture(which) == nullptr) res->LoadCommonTextures();
    return res->GetTexture(which);
}

CEntityCamera* CameraOf(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

// The controller a layer observes: its map's, else the kernel's current one.
IController* ControllerOf(CBattleMap* map, CKernel* kernel) {
    if (map != nullptr && map->GetController() != nullptr) return map->GetController();
    return kernel != nullptr ? kernel->PeekBattleController() : nullptr;
}

// The sign of the limit chooses the direction: 1.002 with limit 1 becomes 0.002, and -1.003 with
// limit -1 becomes -0.003. It subtracts once only, so a single step must stay shorter than the
// limit.
void Wrap(float& value, float limit) {
    if (limit > 0.0f ? value >= limit : value <= limit) value -= limit;
}

}  // namespace

// ---- Cloud frame ----

CMapCloudLayer::~CMapCloudLayer() {
    // Covers a layer destroyed without OnRelease. OnRelease clears the pointer, so the observer is
    // not removed twice.
    if (m_observed != nullptr) m_observed->RemoveObserver(this);
}

void CMapCloudLayer::OnCreate(CKernel* kernel) {
    if (knGraphics* device = knGraphics::GetInstance())
        m_highpShader = device->LoadShader("sprite_highp", 3, 0);
    // The controller is remembered because the map or kernel may name another one by the time the
    // observer has to be removed.
    m_observed = ControllerOf(m_map, kernel);
    if (m_observed != nullptr) m_observed->AddObserver(this);
}

void CMapCloudLayer::OnRelease(CKernel* /*kernel*/) {
    if (m_observed != nullptr) m_observed->RemoveObserver(this);
    m_observed = nullptr;
}

// Builds the frame from the battle's cell rectangle. m_builtFor is set only after a build, so
// without a battle the attempt stays open for a later update.
void CMapCloudLayer::OnNotify(int eventId, void* /*data*/) {
    if (eventId != BattleEvent::kBattleLoadedLate || m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    if (battle == nullptr) return;
    const CBattleInfo::SRect& rect = battle->GetRect();
    BuildMeshes(rect.X, rect.Y, rect.Width, rect.Height);
    m_builtFor = battle;
}

void CMapCloudLayer::BuildMeshes(int firstColumn, int firstRow, int columns, int rows) {
    float left = static_cast<float>(firstColumn) * kCellWidth - kHalfCell;
    // An even first row reaches half a cell further left: with first column 0 the edge is -55 for
    // row 0 and -27.5 for row 1.
    if (firstRow % 2 == 0) left -= kHalfCell;
    const float top = static_cast<float>(firstRow) * kRowHeight - 32.0f - 40.0f;
    const float width = static_cast<float>(columns) * kCellWidth + kHalfCell;
    const float right = left + width;
    // The 72 makes up for the 32 + 40 taken off the top, leaving the bottom 16 below the last
    // row's line. Ten rows from row 0 run from -72 to 496.
    const float height = static_cast<float>(rows) * kRowHeight + 16.0f + 72.0f;
    const float bottom = top + height;
    m_scrollU1 = 0.0f;
    m_scrollV1 = 0.0f;

    // Four trapezoids between the rectangle and the rectangle grown on every side.
    const float ol = left - kGrowth, ot = top - kGrowth, orr = right + kGrowth, ob = bottom + kGrowth;
    // Neighbouring trapezoids share their slanted edges and do not overlap. Overlapping corners
    // would blend the translucent second cloud twice and show as darker or lighter patches.
    const float bands[4][8] = {{ol, ot, left, top, left, bottom, ol, ob},        // left
                               {ol, ot, orr, ot, right, top, left, top},         // top
                               {right, top, orr, ot, orr, ob, right, bottom},    // right
                               {left, bottom, right, bottom, orr, ob, ol, ob}};  // bottom
    for (int quad = 0; quad < 4; ++quad) {
        for (int corner = 0; corner < 4; ++corner) {
            // The texture coordinates are left for Draw to fill, since they change with scroll and
            // camera.
            knVertex& v = m_outer[static_cast<size_t>(quad * 4 + corner)];
            v.x = bands[quad][corner * 2];
            v.y = bands[quad][corner * 2 + 1];
            v.z = 0.0f;
            v.colour = 0xffffffffu;
        }
    }

    // The fallback size keeps BuildBand from dividing by zero when the mask is missing or empty.
    float maskW = 256.0f;
    float maskH = 256.0f;
    if (const knTexture* mask = SharedTexture(m_kernel, CCommonRes::kTexCloudMask)) {
        if (mask->GetWidth() > 0 && mask->GetHeight() > 0) {
            maskW = static_cast<float>(mask->GetWidth());
            maskH = static_cast<float>(mask->GetHeight());
        }
    }
    // Both bands start from the same outline and differ only in how far they reach inwards.
    BuildBand(m_inner, kInnerBand, left, top, right, bottom, maskW, maskH);
    BuildBand(m_wide, kWideBand, left, top, right, bottom, maskW, maskH);
    m_built = true;
}

void CMapCloudLayer::BuildBand(std::array<knVertexTwoTex, 32>& band, float width, float left, float top,
                               float right, float bottom, float maskW, float maskH) {
    // Cuts the rectangle like a nine-slice picture: with left 0, right 1000 and width 100 the
    // lines fall at 0, 100, 900 and 1000. The mask's outer kMaskSlice texels cover the band's
    // width and its middle stretches between. The rectangle must be at least twice the width on
    // both axes, or the inner lines cross.
    const float xs[4] = {left, left + width, right - width, right};
    const float ys[4] = {top, top + width, bottom - width, bottom};
    const float us[4] = {0.0f, kMaskSlice / maskW, (maskW - kMaskSlice) / maskW, 1.0f};
    const float vs[4] = {0.0f, kMaskSlice / maskH, (maskH - kMaskSlice) / maskH, 1.0f};
    // The eight cells of the 3 x 3 grid round the empty middle.
    static constexpr int kCells[8][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {1, 2}, {0, 1}, {2, 1}};
    for (int cell = 0; cell < 8; ++cell) {
        const int cx = kCells[cell][0];
        const int cy = kCells[cell][1];
        // Corners run round the cell rather than row by row, the same order the quads in m_outer
        // use.
        const int corners[4][2] = {{cx, cy}, {cx + 1, cy}, {cx + 1, cy + 1}, {cx, cy + 1}};
        for (int corner = 0; corner < 4; ++corner) {
            knVertexTwoTex& v = band[static_cast<size_t>(cell * 4 + corner)];
            const int ix = corners[corner][0];
            const int iy = corners[corner][1];
            v.x = xs[ix];
            v.y = ys[iy];
            v.z = 0.0f;
            v.u2 = us[ix];
            v.v2 = vs[iy];
            const bool outline = ix == 0 || ix == 3 || iy == 0 || iy == 3;
            v.colour = outline ? kEdgeColour : kInsideColour;
        }
    }
}

// Offsets count in whole texture repeats: at 0.005 per unit of dt, U1 comes round after 200 units.
// The two clouds move at different rates, and U2 runs backwards, hence its limit of -1.
void CMapCloudLayer::Drift(float dt) {
    m_scrollU1 += 0.005f * dt;
    m_scrollU2 -= 0.015f * dt;
    m_scrollV1 += 0.012f * dt;
    m_scrollV2 += 0.002f * dt;
    Wrap(m_scrollU1, 1.0f);
    Wrap(m_scrollU2, -1.0f);
    Wrap(m_scrollV1, 1.0f);
    Wrap(m_scrollV2, 1.0f);
}

// Comparing with m_builtFor also catches a battle that was exchanged for another, and stops the
// rebuild from repeating on each update.
void CMapCloudLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    // A battle loaded before the layer was made sent its event to no one.
    if (m_map != nullptr && m_map->GetBattle() != nullptr && m_map->GetBattle() != m_builtFor)
        OnNotify(BattleEvent::kBattleLoadedLate, nullptr);
    Drift(dt);
}

// Draw has already tested the device and both textures for null.
void CMapCloudLayer::DrawBand(const std::array<knVertexTwoTex, 32>& band, knTexture* cloud, knTexture* mask,
                              float scrollU, float scrollV, uint32_t colour) const {
    knGraphics* device = knGraphics::GetInstance();
    const CEntityCamera* camera = CameraOf(m_kernel);
    const float w = static_cast<float>(cloud->GetWidth());
    const float h = static_cast<float>(cloud->GetHeight());
    // Takes off the whole repeats up to the camera centre, which a repeating texture does not show
    // but which keeps the coordinates small enough for good float precision. At centre 5000 and
    // width 512 the base is 9, so a vertex there gets 0.77 instead of 9.77.
    const float bx = camera != nullptr ? std::floor(camera->GetCenterX() / w) : 0.0f;
    const float by = camera != nullptr ? std::floor(camera->GetCenterY() / h) : 0.0f;
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteMask));
    device->SetTexture(cloud);
    device->BindTexture(1, mask);
    device->SetBlendMode(kBlendAlpha);
    for (size_t i = 0; i < band.size(); i += 4) {
        knVertexTwoTex quad[4];
        for (size_t c = 0; c < 4; ++c) {
            quad[c] = band[i + c];
            quad[c].u = quad[c].x / w + scrollU - bx;
            quad[c].v = quad[c].y / h + scrollV - by;
            // The battle's cloud colour supplies the red, green and blue, and the band's vertex
            // supplies the alpha.
            quad[c].colour = (colour & 0x00ffffffu) | (band[i + c].colour & 0xff000000u);
        }
        device->AddQuad32(quad);
    }
}

void CMapCloudLayer::Draw() {
    knGraphics* device = knGraphics::GetInstance();
    CEntityCamera* camera = CameraOf(m_kernel);
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    if (!m_built || device == nullptr || camera == nullptr || battle == nullptr) return;
    knTexture* cloud1 = SharedTexture(m_kernel, CCommonRes::kTexCloud1);
    knTexture* cloud2 = SharedTexture(m_kernel, CCommonRes::kTexCloud2);
    knTexture* mask = SharedTexture(m_kernel, CCommonRes::kTexCloudMask);
    // The first cloud is required, as its size divides the coordinates below. The second cloud and
    // the mask are optional, and their passes are simply left out.
    if (cloud1 == nullptr || cloud1->GetWidth() <= 0 || cloud1->GetHeight() <= 0) return;
    camera->ApplyCamera(0);
    const uint32_t colour = battle->GetCloudColor();
    const float w = static_cast<float>(cloud1->GetWidth());
    const float h = static_cast<float>(cloud1->GetHeight());
    const float bx = std::floor(camera->GetCenterX() / w);
    const float by = std::floor(camera->GetCenterY() / h);
    const auto outer = [&](knTexture* texture, float scrollU, float scrollV, uint32_t alpha) {
        // Without the high precision shader the default sprite program takes over, so a failed
        // shader load does not remove the clouds.
        device->UseShader(m_highpShader != 0 ? m_highpShader
                                             : device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        device->SetTexture(texture);
        device->SetBlendMode(kBlendAlpha);
        for (size_t i = 0; i < m_outer.size(); i += 4) {
            knVertex quad[4];
            for (size_t c = 0; c < 4; ++c) {
                quad[c] = m_outer[i + c];
                quad[c].u = quad[c].x / w + scrollU - bx;
                quad[c].v = quad[c].y / h + scrollV - by;
                quad[c].colour = WithAlpha(colour, alpha);
            }
            device->AddQuad(quad);
        }
    };
    outer(cloud1, m_scrollU1, m_scrollV1, 255u);
    // Slightly translucent, so the opaque first cloud shows through it.
    if (cloud2 != nullptr) outer(cloud2, m_scrollU2, m_scrollV2, 210u);
    if (mask != nullptr) {
        DrawBand(m_inner, cloud1, mask, m_scrollU1, m_scrollV1, colour);
        if (cloud2 != nullptr) DrawBand(m_wide, cloud2, mask, m_scrollU2, m_scrollV2, colour);
    }
    device->CommitBatch();
}

// ---- Cloud shadows ----

CMapCloudShadowLayer::CMapCloudShadowLayer(CBattleMap* map) : CMapLayer(map) {
    knGraphics* device = knGraphics::GetInstance();
    m_shader = device != nullptr ? device->LoadShader("cloud", 3, 0) : 0;
    // Without the shader no octave is requested, and WillDraw stays false because it tests
    // m_shader as well.
    if (m_shader == 0) return;
    // All flags must be up before the first request. A cached octave reports back inside the call,
    // and with the others still unmarked the layer would count as ready after one texture.
    for (bool& pending : m_pending) pending = true;
    for (int i = 0; i < kOctaves; ++i) {
        const std::string name = "cloud/Octave" + std::to_string(i) + ".png";
        const float scale = 1.0f;
        // A cached texture completes inside the request; a refused one (no
        // loader) stays pending, so the layer is never ready.
        device->LoadTextureMT(name, scale, static_cast<ResourceLoaded*>(this),
                              [i](void* owner, const int&, const std::string&, void* result, const bool&) {
                                  // The owner went in as a ResourceLoaded pointer, so the void
                                  // pointer has to be turned back into that type first. Casting it
                                  // straight to the layer could give a wrong address if that base
                                  // does not come first.
                                  auto* layer =
                                      static_cast<CMapCloudShadowLayer*>(static_cast<ResourceLoaded*>(owner));
                                  layer->OnOctave(i, static_cast<knTexture*>(result));
                              });
    }
}

CMapCloudShadowLayer::~CMapCloudShadowLayer() {
    // Must happen before the object goes, since a load finishing later would call OnOctave on a
    // destroyed layer.
    knGraphics::CancelLoadsMT(static_cast<ResourceLoaded*>(this));
    // Taken out of a stack without its release: off the list of the kernel
    // it was made in, while that one lives.
    if (m_kernel != nullptr && m_kernel == CKernel::PeekInstance()) m_kernel->RemoveResourceListener(this);
}

// Octaves may arrive in any order, and the last one to report makes the layer ready. A null
// texture clears its flag too, so a failed load does not hold the others back.
void CMapCloudShadowLayer::OnOctave(int index, knTexture* texture) {
    if (index < 0 || index >= kOctaves) return;
    m_octaves[index] = knRefPtr<knTexture>::Adopt(texture);
    // The shadow quad's coordinates run well outside 0 to 1, so the texture has to tile.
    if (texture != nullptr) texture->SetRepeat(true);
    m_pending[index] = false;
    m_ready = std::none_of(std::begin(m_pending), std::end(m_pending), [](bool p) { return p; });
}

void CMapCloudShadowLayer::OnCreate(CKernel* kernel) {
    if (kernel != nullptr) kernel->AddResourceListener(this);
}

// Pending loads are cancelled before the octaves are dropped, so that none of them fills a slot
// again afterwards.
void CMapCloudShadowLayer::OnRelease(CKernel* kernel) {
    if (kernel != nullptr) kernel->RemoveResourceListener(this);
    knGraphics::CancelLoadsMT(static_cast<ResourceLoaded*>(this));
    for (knRefPtr<knTexture>& octave : m_octaves) octave.Reset();
    m_ready = false;
}

void CMapCloudShadowLayer::OnUpdate(CKernel* kernel, float /*dt*/) {
    const CEntityCamera* camera = CameraOf(kernel);
    // Fades the shadows as the camera tilts: 1 at tilt 0, 0.5 at 5 and 0 at 10. Beyond 10 the
    // value is negative, which WillDraw rejects.
    m_shadowAlpha = camera != nullptr ? 1.0f - camera->GetTilt() / 10.0f : 0.0f;
}

bool CMapCloudShadowLayer::WillDraw() const {
    // Without a kernel the switch counts as on, though Draw still stops because it finds no
    // camera.
    const bool enabled = m_kernel == nullptr || m_kernel->GetDetailSwitch(kShadowSwitch);
    return enabled && m_shadowAlpha >= 0.001f && m_ready && m_shader != 0;
}

void CMapCloudShadowLayer::Draw() {
    knGraphics* device = knGraphics::GetInstance();
    CEntityCamera* camera = CameraOf(m_kernel);
    if (!WillDraw() || device == nullptr || camera == nullptr) return;
    // The camera in use is noted before switching and restored on the way out. The early return
    // above comes before the switch, so it has nothing to restore.
    const int previousCamera = camera->GetAppliedCamera();
    camera->ApplyCamera(0);
    const float sw = static_cast<float>(device->GetLogicalWidth());
    const float sh = static_cast<float>(device->GetLogicalHeight());
    // On an 800 x 600 view the corners run from (-220, -384) to (1020, 984).
    const float corners[4][2] = {{-kShadowMarginX, -kShadowMarginY},
                                 {sw + kShadowMarginX, -kShadowMarginY},
                                 {sw + kShadowMarginX, sh + kShadowMarginY},
                                 {-kShadowMarginX, sh + kShadowMarginY}};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool any = false;
    for (const auto& corner : corners) {
        float x = corner[0];
        float y = corner[1];
        // A corner that has no world position is skipped. The first one that has sets all four
        // bounds, because the zeros they start with would otherwise pull the world origin into the
        // box.
        if (!camera->ScreenToWorld(x, y)) continue;
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minY = any ? std::min(minY, y) : y;
        maxY = any ? std::max(maxY, y) : y;
        any = true;
    }
    if (any) {
        const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
        const SMapSetting* setting = battle != nullptr ? battle->GetMapSetting() : nullptr;
        float mapScale = setting != nullptr ? setting->GroundScale : 1.0f;
        // Written as a negated comparison so that NaN is replaced as well as zero and negative
        // scales, all of which would spoil the division below.
        if (!(mapScale > 0.0f)) mapScale = 1.0f;
        // Four sea pictures across, or the default span without the ground's.
        const CMapGroundLayer* ground = FindGroundLayer(m_map);
        const knTexture* sea = ground != nullptr ? ground->GetSeaTexture() : nullptr;
        // A sea picture 512 wide gives a span of 2048, so at map scale 1 the world x 4096 gets u
        // 2. Width and height fall back to the default span separately.
        const float spanW = sea != nullptr && sea->GetWidth() > 0 ? 4.0f * static_cast<float>(sea->GetWidth()) : kDefaultSpan;
        const float spanH = sea != nullptr && sea->GetHeight() > 0 ? 4.0f * static_cast<float>(sea->GetHeight()) : kDefaultSpan;
        // The alpha is ORed in, so kShadowGrey has to keep its top byte zero. A shadow alpha of
        // 0.5 becomes 127, or 0x7f in the top byte; the clamp stops a value above 1 from
        // overflowing it.
        const uint32_t colour =
            kShadowGrey | (static_cast<uint32_t>(std::clamp(m_shadowAlpha, 0.0f, 1.0f) * 255.0f) << 24);
        knVertex quad[4];
        // The quad is the upright box round the projected corners. Its coordinates come from world
        // positions, so the pattern stays fixed to the ground while the camera moves.
        const float xs[4] = {minX, maxX, maxX, minX};
        const float ys[4] = {minY, minY, maxY, maxY};
        for (int c = 0; c < 4; ++c) {
            quad[c].x = xs[c];
            quad[c].y = ys[c];
            quad[c].z = 0.0f;
            quad[c].colour = colour;
            quad[c].u = xs[c] / mapScale / spanW;
            quad[c].v = ys[c] / mapScale / spanH;
        }
        device->UseShader(m_shader);
        device->SetTexture(m_octaves[0].Get());
        // Octave i sits on texture unit i, with octave 0 on the first unit through SetTexture.
        for (int i = 1; i < kOctaves; ++i) device->BindTexture(i, m_octaves[i].Get());
        device->SetBlendMode(kBlendAlpha);
        device->AddQuad(quad);
        // Submitted here so that the quad goes out with these textures and this camera, before the
        // previous camera is applied again.
        device->Flush();
    }
    camera->ApplyCamera(previousCamera);
}

// ---- Sea wave switch ----

void CMapSeaWaveLayer::OnStateChanged() {
    CMapGroundLayer* ground = FindGroundLayer(m_map);
    if (ground == nullptr) return;
    // Showing the layer is not enough to start the waves: the ground's water mesh must be on too.
    // Hiding it turns them off in either case.
    ground->SetSeaWave(IsVisible() && ground->IsWaterMeshOn());
}

// ---- Effects ----

void CMapEffectLayer::OnUpdate(CKernel* kernel, float dt) {
    if (m_map == nullptr) return;
    const IController* controller = ControllerOf(m_map, kernel);
    // Without a controller the effects stand still and finished ones are not removed.
    if (controller == nullptr) return;
    const auto* battleController = dynamic_cast<const CBattleController*>(controller);
    // A controller of another type counts as not paused.
    const bool paused = battleController != nullptr && battleController->IsPaused();
    auto& effects = m_map->GetEffects();
    for (auto it = effects.begin(); it != effects.end();) {
        auto* effect = dynamic_cast<CBattleEffectDisplay*>(it->get());
        // Entries of other layers, and displays that are not effects, are passed over untouched.
        if (effect == nullptr || effect->GetLayer() != m_index) {
            ++it;
            continue;
        }
        // Running effects are updated even during a pause; only the removal of finished ones waits
        // until it ends. An effect that finishes in this update is removed by a later one at the
        // earliest.
        if (!effect->IsFinished()) {
            effect->Update(dt);
            ++it;
        } else if (paused) {
            ++it;
        } else {
            // Erasing releases the list's hold on the display and returns the next entry, so the
            // iterator must not be advanced again.
            it = effects.erase(it);
        }
    }
}

void CMapEffectLayer::Draw() {
    if (m_map == nullptr) return;
    // Effects of the layer are drawn in list order. Finished ones kept during a pause are still
    // drawn while they report themselves visible.
    for (const auto& display : m_map->GetEffects()) {
        auto* effect = dynamic_cast<CBattleEffectDisplay*>(display.get());
        if (effect != nullptr && effect->GetLayer() == m_index && effect->IsVisible()) effect->Draw();
    }
}

// ---- Makers ----

std::unique_ptr<CMapLayer> CreateCloudLayer(CBattleMap* map) { return std::make_unique<CMapCloudLayer>(map); }
// Making the layer already starts the texture requests, before it is given a kernel through
// OnCreate.
std::unique_ptr<CMapLayer> CreateCloudShadowLayer(CBattleMap* map) {
    return std::make_unique<CMapCloudShadowLayer>(map);
}
std::unique_ptr<CMapLayer> CreateSeaWaveLayer(CBattleMap* map) {
    return std::make_unique<CMapSeaWaveLayer>(map);
}
// The 0 is the layer index that CMapEffectLayer compares with each effect's GetLayer.
std::unique_ptr<CMapLayer> CreateEffectLayer0(CBattleMap* map) {
    return std::make_unique<CMapEffectLayer>(map, 0);
}
