/*
 * Draws the buildings of the battle map: models or pictures, city flags, name plates and floating
 * hit texts. The base Draw sets the camera and hands each visible building to DrawBuilding. The
 * two plate layers replace Draw: they collect a record per plate, then draw all records in passes.
 * Models, flags and hits live in the building displays, and OnUpdate advances them for visible
 * buildings while the layer is shown. Layers with text make it in OnCreate and drop it in
 * OnRelease, so their drawing belongs between the two.
 */
#include "layers/CMapBuildingLayer.h"

#include <algorithm>
#include <vector>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "data/MapTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/MapDisplaySettings.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "spine/SkeletonDrawable.h"
#include "systems/CCommonRes.h"
#include "text/knText.h"

namespace {

constexpr int kBattleEditor = 1;
// The terrain row of an area building under which nothing else stands.
constexpr int kBareGroundTerrain = 2000100;
constexpr int kCityFunc = 1;
// Zooms and plate sizes are given for a screen this high.
constexpr float kDesignHeight = 375.0f;
constexpr int kAlignCentre = 34;

// Null when the building has no display or one of another class, so callers check the result
// before using it.
CBattleBuildingDisplay* DisplayOf(const CBattleBuildingInfo& building) {
    return dynamic_cast<CBattleBuildingDisplay*>(building.GetDisplay());
}

// True when the area's display shows a status other than open.
bool AreaShowsStatus(CBattleBuildingInfo& building) {
    // A building without an area, or whose area has no display, counts as open and is drawn.
    const CBattleAreaInfo* area = building.GetArea();
    const auto* display =
        area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
    return display != nullptr && display->GetShownStatus() != 0;
}

CCommonRes* Res(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

bool Contains(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

CMapBuildingTextLayer*& CurrentTextLayer() {
    static CMapBuildingTextLayer* layer = nullptr;
    return layer;
}

// The plates' text scale on the device's content scale.
float PlateTextScale() {
    // A content scale of 2 gives 0.25; a scale of zero or less is taken as 1 and gives 0.5.
    const float contentScale = knGraphics::GetContentScale();
    return 0.5f / (contentScale > 0.0f ? contentScale : 1.0f);
}

// The plates' passes over their records: the strength arcs, then the names,
// then the level icons with the goal markers and, given one, the key areas'
// effect.
void DrawIconRecords(const std::vector<SBuildingIconRecord>& records, float textScale, float k, knText* text,
                     CBattleSpineDisplay* keyEffect) {
    // Each pass covers all records before the next begins. Where plates overlap, no arc is drawn
    // after a name and no name after a level icon, which drawing plate by plate would not ensure.
    for (const SBuildingIconRecord& record : records) {
        if (record.showsStrength) record.display->DrawStrengthArc(k, record);
    }
    for (const SBuildingIconRecord& record : records) {
        if (record.showsNames) record.display->DrawNames(textScale, k, record, text);
    }
    for (const SBuildingIconRecord& record : records) {
        record.display->DrawLevelIcon(k, record);
        const auto* marks = record.area != nullptr
                                ? dynamic_cast<const CBattleAreaDisplay*>(record.area->GetDisplay())
                                : nullptr;
        if (marks == nullptr) continue;
        if (marks->IsKey() || marks->IsGoalMarked()) record.display->DrawGoalMarker(k, record);
        if (marks->IsKey() && keyEffect != nullptr) {
            // One effect serves all key areas, so it is moved to each record's point just before
            // it is drawn there.
            keyEffect->SetPoint(0.0f, record.point[1], record.point[2]);
            keyEffect->Draw();
        }
    }
}

}  // namespace

// ---- Base ----

void CMapBuildingLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    // The camera is applied before any building is drawn, since the DrawBuilding overrides give
    // map positions and set no camera themselves.
    camera->ApplyCamera(1);
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) DrawBuilding(*building);
}

// ---- Models ----

CMapBuildingModelLayer::CMapBuildingModelLayer(CBattleMap* map) : CMapBuildingLayer(map) {}
CMapBuildingModelLayer::~CMapBuildingModelLayer() = default;

void CMapBuildingModelLayer::OnCreate(CKernel* kernel) {
    // The battle sheets the pictures come from, once for every layer.
    if (CCommonRes* res = Res(kernel)) res->LoadAtlases();
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_text_2o");
}

void CMapBuildingModelLayer::OnRelease(CKernel* /*kernel*/) { m_text.reset(); }

void CMapBuildingModelLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (!m_visible || m_map == nullptr) return;
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) {
        if (CBattleBuildingDisplay* display = DisplayOf(*building)) display->UpdateModel(dt);
    }
}

void CMapBuildingModelLayer::DrawBuilding(CBattleBuildingInfo& building) {
    const STerrainSetting* row = building.GetTerrainSetting();
    CBattleBuildingDisplay* display = DisplayOf(building);
    if (row == nullptr || display == nullptr || (row->Icon.empty() && row->Skel.empty())) return;
    const int mode = building.GetBattle().GetHost().GetEditorMode();
    if (Contains(row->HiddenModes, mode)) return;
    const CBattleAreaInfo* area = building.GetArea();
    const CBattleBuildingInfo* areaBuilding = area != nullptr ? area->GetBuilding() : nullptr;
    const bool editor = mode == kBattleEditor;
    // In the editor these two checks are skipped, so buildings stay visible in areas that are not
    // open and on bare ground. The hidden modes above apply to the editor as well.
    if (!editor) {
        if (AreaShowsStatus(building)) return;
        if (areaBuilding != nullptr && areaBuilding->GetTerrainSetting() != nullptr &&
            areaBuilding->GetTerrainSetting()->Id == kBareGroundTerrain)
            return;
    }
    float point[3];
    display->GetPoint(point);
    // A missing or negative scale counts as 1. The scale applies to the offsets too: a scale of 2
    // with an OffsetX of 10 moves the building 20 units. Index 2 of the point is the x, index 1
    // goes into the depth, and h is the height.
    const float s = row->Scale > 0.0f ? row->Scale : 1.0f;
    const float x = point[2] + s * row->OffsetX;
    const float h = s * row->OffsetY;

    // A skeleton wins over a picture: a row with both draws only the skeleton, and draws nothing
    // while the display has no ornament.
    if (!row->Skel.empty()) {
        CBattleSpineDisplay* model = display->GetOrnament();
        if (model == nullptr) return;
        model->SetPoint(h, point[1], x);
        model->Draw();
        return;
    }

    CCommonRes* res = Res(m_kernel);
    float scale = s;
    knImage* image = res != nullptr ? res->GetImageForZoom(row->Icon, scale) : nullptr;
    if (image == nullptr) return;
    const STerrainTypeSetting* own = building.GetSetting();
    const STerrainTypeSetting* areaType = areaBuilding != nullptr ? areaBuilding->GetSetting() : nullptr;
    // True for a building of a higher level than the area's own building: level 3 in an area whose
    // building is level 2 is hidden in play and half transparent in the editor. The area's own
    // building compares equal to itself and is never outranked.
    const bool outranked = own != nullptr && areaType != nullptr && areaType->Level < own->Level;
    if (outranked && !editor) return;
    if (outranked) image->SetAlpha(0.5f, -1);
    // The anchors are fractions of the source size: 0.5 on a picture 100 wide puts the hot spot at
    // 50.
    image->SetHotSpot(image->GetSrcW() * row->AnchorX, image->GetSrcH() * row->AnchorY);
    image->SetDepth(-point[1]);
    image->RenderRotated(x, h, 0.0f, scale, scale);
    // The picture is held by the common resources, so its alpha is put back; otherwise other
    // buildings using the same picture could turn half transparent too.
    if (outranked) image->SetAlpha(1.0f, -1);
}

// ---- Flags ----

void CMapBuildingFlagLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (!m_visible || m_map == nullptr) return;
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) {
        const CBattleBuildingDisplay* display = DisplayOf(*building);
        // Flags are advanced even where DrawBuilding leaves them out, so a flag that reappears
        // does not resume from the frame at which it was hidden.
        if (display != nullptr && display->GetFlag() != nullptr) display->GetFlag()->Update(dt);
    }
}

void CMapBuildingFlagLayer::DrawBuilding(CBattleBuildingInfo& building) {
    if (AreaShowsStatus(building)) return;
    const STerrainTypeSetting* type = building.GetSetting();
    const CBattleBuildingDisplay* display = DisplayOf(building);
    // Only city buildings fly a flag; a flag on a building of another kind is updated but not
    // drawn.
    if (type == nullptr || type->Func != kCityFunc || display == nullptr) return;
    CBattleSpineDisplay* flag = display->GetFlag();
    if (flag == nullptr || !flag->IsVisible() || flag->GetSkeleton() == nullptr) return;
    float point[3];
    display->GetPoint(point);
    flag->GetSkeleton()->render(point[2] - 20.0f, 12.0f, -point[1], 0.8f, 0.0f);
}

// ---- Plates ----

CMapBuildingIconLayer::CMapBuildingIconLayer(CBattleMap* map) : CMapBuildingLayer(map) {}
CMapBuildingIconLayer::~CMapBuildingIconLayer() = default;

void CMapBuildingIconLayer::OnCreate(CKernel* kernel) {
    if (CCommonRes* res = Res(kernel)) res->LoadAtlases();
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_text_2o");
    CBattleBuildingDisplay::PrepareSharedImages();
}

void CMapBuildingIconLayer::OnRelease(CKernel* /*kernel*/) { m_text.reset(); }

// Enlarges the plates as the map is zoomed out and never returns less than 1. With a logical width
// of 1334, s is about 3.56: on a view 375 high, a zoom of 2 gives z = 2 and a factor of about
// 1.78, while a zoom of 4 gives z = 4 and the factor 1. A z of zero or less also gives 1, which
// avoids the division.
float CMapBuildingIconLayer::PlateScale(float zoom, float viewHeight) {
    const knGraphics* device = knGraphics::GetInstance();
    const int width = device != nullptr ? device->GetLogicalWidth() : 0;
    const float s = static_cast<float>(width > 0 ? width : 1334) / kDesignHeight;
    const float second = viewHeight > 0.0f ? viewHeight / kDesignHeight : 1.0f;
    const float z = zoom * second;
    return s < z || z <= 0.0f ? 1.0f : s / z;
}

void CMapBuildingIconLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    // The shared images go with the last building display; they come back here.
    CBattleBuildingDisplay::PrepareSharedImages();
    const float textScale = PlateTextScale();
    const float k = PlateScale(camera->GetZoom(), camera->GetViewHeight());
    m_plateScale = k;
    const int mode = 0;
    // The records are built anew for each draw because they hold pointers to displays and depend
    // on the current scale. A building whose PrepareIconRecord returns false gets no plate.
    m_records.clear();
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) {
        CBattleBuildingDisplay* display = DisplayOf(*building);
        if (display == nullptr) continue;
        SBuildingIconRecord record;
        if (display->PrepareIconRecord(textScale, k, record, m_text.get(), mode)) m_records.push_back(record);
    }
    DrawIconRecords(m_records, textScale, k, m_text.get(), nullptr);
}

// ---- Strategic plates ----

CMapBuildingStrategicLayer::CMapBuildingStrategicLayer(CBattleMap* map, bool withKeyEffect)
    : CMapBuildingLayer(map) {
    // Without the effect m_keyEffect stays null; the update skips it, and key areas still get
    // their goal marker.
    if (!withKeyEffect) return;
    const CKernel* kernel = CKernel::PeekInstance();
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SSkeletonSetting* setting =
        data != nullptr ? FindSkeletonSetting(*data, "effect_key_area_big") : nullptr;
    m_keyEffect = std::make_unique<CBattleSpineDisplay>(setting, 0, "", false);
}

CMapBuildingStrategicLayer::~CMapBuildingStrategicLayer() = default;

float CMapBuildingStrategicLayer::StrategicPlateScale(float raw) {
    return raw * SMapDisplaySettings::Get().BuildingStrategicScale;
}

void CMapBuildingStrategicLayer::OnCreate(CKernel* kernel) {
    if (CCommonRes* res = Res(kernel)) res->LoadAtlases();
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_text_3bo");
    CBattleBuildingDisplay::PrepareSharedImages();
}

void CMapBuildingStrategicLayer::OnRelease(CKernel* /*kernel*/) { m_text.reset(); }

void CMapBuildingStrategicLayer::OnUpdate(CKernel* kernel, float dt) {
    CMapBuildingLayer::OnUpdate(kernel, dt);
    // Advanced once per update however many key areas show it, so they all show the same moment of
    // the animation. It also runs while the layer is hidden.
    if (m_keyEffect) m_keyEffect->Update(dt);
}

void CMapBuildingStrategicLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    CBattleBuildingDisplay::PrepareSharedImages();
    const float textScale = PlateTextScale();
    // The zoom is reduced by the camera's tilt before the size is looked up: a zoom of 2 with a
    // tilt cosine of 0.5 is looked up as 1. The raw size is then multiplied by the display
    // setting.
    const float k = StrategicPlateScale(StrategicSizes(camera->GetZoom() * camera->GetTiltCos()).raw);
    m_plateScale = k;
    m_records.clear();
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) {
        const STerrainTypeSetting* type = building->GetSetting();
        CBattleBuildingDisplay* display = DisplayOf(*building);
        // TakesKind decides by the type's Func, so a building without a type setting gets no plate
        // here, whereas the ordinary plate layer does not ask for one.
        if (type == nullptr || display == nullptr || !TakesKind(type->Func)) continue;
        SBuildingIconRecord record;
        if (display->PrepareIconRecord(textScale, k, record, m_text.get(), GetMode()))
            m_records.push_back(record);
    }
    DrawIconRecords(m_records, textScale, k, m_text.get(), m_keyEffect.get());
}

// ---- Floating texts ----

CMapBuildingTextLayer::CMapBuildingTextLayer(CBattleMap* map) : CMapBuildingLayer(map) {}

CMapBuildingTextLayer::~CMapBuildingTextLayer() {
    // Covers a layer destroyed without OnRelease. The comparison leaves a layer created later in
    // place.
    if (CurrentTextLayer() == this) CurrentTextLayer() = nullptr;
}

CMapBuildingTextLayer* CMapBuildingTextLayer::GetCurrent() { return CurrentTextLayer(); }

void CMapBuildingTextLayer::OnCreate(CKernel* /*kernel*/) {
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_fight_num");
    // Registered here and not in the constructor, so GetCurrent does not return a layer before its
    // text exists.
    CurrentTextLayer() = this;
}

void CMapBuildingTextLayer::OnRelease(CKernel* /*kernel*/) {
    m_text.reset();
    if (CurrentTextLayer() == this) CurrentTextLayer() = nullptr;
}

void CMapBuildingTextLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (!m_visible || m_map == nullptr) return;
    for (CBattleBuildingInfo* building : m_map->GetVisibleBuildings()) UpdateBuilding(*building, dt);
}

void CMapBuildingTextLayer::UpdateBuilding(CBattleBuildingInfo& building, float dt) {
    if (CBattleBuildingDisplay* display = DisplayOf(building)) display->UpdateHits(dt);
}

void CMapBuildingTextLayer::DrawBuilding(CBattleBuildingInfo& building) {
    const CBattleBuildingDisplay* display = DisplayOf(building);
    if (display == nullptr || display->GetHits().empty() || !m_text) return;
    const CEntityCamera* camera = m_map->GetCamera();
    const float zoom = camera != nullptr ? camera->GetZoom() : 1.0f;
    const float reference = camera != nullptr ? camera->GetPinchLimit() : 0.0f;
    // Past the pinch limit the texts shrink as the zoom grows, which holds their size on the
    // screen: with a limit of 2 and a zoom of 4, b is 0.5. Up to the limit, or without a camera or
    // limit, b is 1.
    const float b = reference != 0.0f && reference < zoom ? reference / zoom : 1.0f;
    float point[3];
    display->GetPoint(point);
    CCommonRes* res = Res(m_kernel);
    for (const IFightableDisplay::SHit& hit : display->GetHits()) {
        // A hit with delay left is still waiting for its turn; it stays in the list and is shown
        // once the delay has run out.
        if (hit.delay > 0.0f) continue;
        const auto colour = static_cast<uint32_t>(hit.colour);
        const float h = hit.offset - 5.0f;
        knImage* icon = !hit.icon.empty() && res != nullptr ? res->GetImage(hit.icon) : nullptr;
        if (icon != nullptr) {
            // The hot spot is the middle of the right edge, so the icon lies to the left of the
            // building's point and leaves the right side to the text.
            icon->SetHotSpot(icon->GetSrcW(), icon->GetSrcH() * 0.5f);
            icon->SetColor(colour, -1);
            if (hit.alpha < 1.0f) icon->SetAlpha(hit.alpha, -1);
            icon->SetDepth(-point[1]);
            icon->RenderRotated(point[2], h, 0.0f, b, b);
            // The icon is fetched by name and may serve other hits, so it goes back to opaque. The
            // text needs no such step, as its alpha is set for each hit.
            if (hit.alpha < 1.0f) icon->SetAlpha(1.0f, -1);
        }
        m_text->SetColor(colour);
        m_text->SetAlpha(hit.alpha);
        m_text->SetText(hit.text.c_str());
        m_text->SetDepth(-point[1]);
        const float x = point[2] + (icon != nullptr ? 0.4f * m_text->GetLineWidth(0, false) : 0.0f);
        m_text->DrawTextScaled(kAlignCentre, x, h, 0.8f * b);
    }
}
