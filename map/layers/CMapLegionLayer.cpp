/*
 * Turns the legions in view of a battle map into pictures, split over layers for ground marks,
 * troops with plates, the selected legion, speech and floating texts. In the common path a layer
 * filters the map's visible legions, sorts them by a depth key and hands them to a per-legion
 * hook; the selected and speech layers pick their legions themselves. Updates advance displays and
 * timers, while drawing reads them and fetches the camera anew each frame. Images come by name
 * from the common resources and may be null, so drawing tests them first. One image serves many
 * legions, so alpha is put back to 1 after use.
 */
#include "layers/CMapLegionLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "GridGeometry.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuffDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "particle/knParticleEffect.h"
#include "systems/CCommonRes.h"
#include "systems/CTextSystem.h"
#include "text/knText.h"
#include "util/StringUtils.h"

namespace {

constexpr int kBattleEditor = 1;
// Troops of this type stand without a plate.
constexpr int kPlainTroopType = 3;
// An order index that GetOrderIcon lets through in group mode and refuses for a single legion.
constexpr int kGroupOnlyOrder = 4;
// The step GetDepthKey adds per lift. It has to stay above the largest area id, or a lifted legion
// could sort among the unlifted ones.
constexpr int64_t kLift = 1000000;
// Tied to kPipColours, which is indexed by the pip count and so needs kMaxPips + 1 entries.
constexpr int kMaxPips = 8;
constexpr uint32_t kBlack = 0xff000000u;
// The words of a speech: dark ink on the white bubble.
constexpr uint32_t kSpeechInk = 0xff2a2a2au;
constexpr int kAlignLeftMiddle = 32;
constexpr int kAlignCentre = 34;

// The position in this table is the strategy index that GetOrderIcon returns, so reordering the
// names changes which order shows which icon.
const char* const kOrderIconNames[CMapLegionModelLayer::kOrderIcons] = {
    "btl_ico_mobility.png", "ui_ai_defeat.png", "ui_ai_occupy.png",
    "ui_ai_defend.png",     "ui_ai_goto.png",   "ui_ai_patrol.png",
};

// Looks the resources up on each call instead of keeping a pointer. The result is null without a
// kernel, and also when its resource object is of another type.
CCommonRes* Res() {
    const CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

knImage* Image(const std::string& name) {
    CCommonRes* res = Res();
    return res != nullptr ? res->GetImage(name) : nullptr;
}

// The hot spot is set on the image itself, at half its source size, so that RenderRotated places
// the picture by its middle.
knImage* CentredImage(const std::string& name) {
    knImage* image = Image(name);
    if (image != nullptr) image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
    return image;
}

// Null when the legion has no display or one of another class; callers test for it before use.
CBattleLegionDisplay* DisplayOf(const CBattleLegionInfo& legion) {
    return dynamic_cast<CBattleLegionDisplay*>(legion.GetDisplay());
}

const CBattleAreaDisplay* AreaDisplayOf(const CBattleAreaInfo* area) {
    return area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
}

CBattleGeneralDisplay* GeneralDisplayOf(const CBattleLegionInfo& legion) {
    const CBattleGeneralInfo* general = legion.GetGeneralInfo();
    return general != nullptr ? dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()) : nullptr;
}

bool IsEditor(const CBattleLegionInfo& legion) {
    return legion.GetBattle().GetHost().GetEditorMode() == kBattleEditor;
}

// 0 stands both for a real type 0 and for a legion without a first troop or without its setting.
int FirstTroopType(const CBattleLegionInfo& legion) {
    const CBattleTroopInfo* first = legion.GetTroop(0);
    return first != nullptr && first->GetSetting() != nullptr ? first->GetSetting()->TypeA : 0;
}

// The area's raise flag: areas of this build carry none.
bool IsAreaRaised(const CBattleAreaInfo* /*area*/) { return false; }

CEntityCamera* CameraOf(const CBattleMap* map) { return map != nullptr ? map->GetCamera() : nullptr; }

// One plate element at (x, h) with depth and scales, taking the legion's alpha.
void DrawElement(knImage* image, float x, float h, float depth, float scaleX, float scaleY, float alpha) {
    if (image == nullptr) return;
    // Alpha belongs to the image, not to the draw call. Without the reset below, one fading legion
    // would fade the same plate image for the legions drawn after it.
    if (alpha < 1.0f) image->SetAlpha(alpha, -1);
    image->SetDepth(depth);
    image->RenderRotated(x, h, 0.0f, scaleX, scaleY);
    if (alpha < 1.0f) image->SetAlpha(1.0f, -1);
}

}  // namespace

// ---- Shared rules ----

bool CMapLegionLayer::IsShown(const CBattleLegionInfo& legion) {
    // The editor shows legions wherever they stand, before any area or display is looked at.
    if (IsEditor(legion)) return true;
    const CBattleAreaInfo* area = legion.GetAreaLink();
    const CBattleLegionDisplay* display = DisplayOf(legion);
    const CBattleAreaDisplay* marks = AreaDisplayOf(area);
    // A legion counts as walking as soon as its display is off the area's anchor. The comparison
    // is exact, so a display at rest must hold the very same floats. With either display missing,
    // the area's status decides alone.
    if (display != nullptr && marks != nullptr) {
        float anchor[3];
        marks->GetAnchorPoint(anchor);
        if (display->GetMapX() != anchor[2] || display->GetMapY() != anchor[1]) return true;
    }
    // Outside the editor, a resting legion without an area stays hidden.
    return area != nullptr && area->GetStatus() == 0;
}

int64_t CMapLegionLayer::GetDepthKey(const CBattleLegionInfo& legion) {
    const CBattleLegionDisplay* display = DisplayOf(legion);
    const CBattleAreaInfo* area = legion.GetAreaLink();
    if (display != nullptr) {
        // The area of the cell under the display wins over the legion's linked area, so a walking
        // legion sorts with the ground it is crossing. The link serves when there is no display,
        // no cell or no area on the cell.
        int column = 0;
        int row = 0;
        PointToGridCell(display->GetMapX(), display->GetMapY(), &column, &row);
        const CBattleGridInfo* cell = legion.GetBattle().GetGridAt(column, row);
        if (cell != nullptr && cell->GetArea() != nullptr) area = cell->GetArea();
    }
    int64_t key = area != nullptr ? area->GetId() : 0;
    // Raised and selected each add one lift and they add up. Over area 37 a plain legion gets 37,
    // a selected one 1000037, and one that is both gets 2000037.
    if ((display != nullptr && display->IsRaised()) || IsAreaRaised(area)) key += kLift;
    if (display != nullptr && display->IsSelected()) key += kLift;
    return key;
}

CBattleTroopDisplay* CMapLegionLayer::GetTroopInUse(const CBattleLegionInfo& legion) {
    const CBattleLegionDisplay* display = DisplayOf(legion);
    const CBattleTroopInfo* troop = legion.GetTroop(0);
    const CBattleTroopInfo* second = legion.GetTroop(1);
    // The second troop takes over only if it exists; a legion with one troop keeps showing that
    // one on special cells too. The result is null when there is no troop or its display is of
    // another class.
    if (second != nullptr && display != nullptr && display->IsOnSpecialCell()) troop = second;
    return troop != nullptr ? dynamic_cast<CBattleTroopDisplay*>(troop->GetDisplay()) : nullptr;
}

float CMapLegionLayer::GetStrengthFraction(const CBattleLegionInfo& legion) {
    const int most = legion.GetMaxStrength();
    // Keeps the division below from a zero or negative maximum. The casts matter as well:
    // whole-number division would give 0 for 250 of 1000 instead of 0.25.
    if (most <= 0) return 0.0f;
    return std::clamp(static_cast<float>(legion.GetStrength()) / static_cast<float>(most), 0.0f, 1.0f);
}

int CMapLegionLayer::GetMoralePips(const CBattleLegionInfo& legion) {
    const int most = legion.GetProps().MaxMorale;
    if (most <= 0 || legion.GetMorale() <= 0) return 0;
    // Rounds up, so any morale above zero shows at least one pip. With a maximum of 100, morale 1
    // gives 107 / 100 = 1, morale 50 gives 499 / 100 = 4 and morale 51 gives 507 / 100 = 5. Morale
    // above the maximum is cut to 8 by the clamp.
    const int pips = (legion.GetMorale() * kMaxPips + most - 1) / most;
    return std::clamp(pips, 0, kMaxPips);
}

int CMapLegionLayer::GetOrderIcon(const CBattleLegionInfo& legion) {
    const CBattleFactionInfo* faction = legion.GetFaction();
    // Orders are shown for the player's factions alone; a legion without a faction has none.
    if (faction == nullptr || !faction->IsPlayer()) return -1;
    const bool group = legion.IsGroupMode();
    // Strategy and target must come from the same source, the group's or the legion's own, so the
    // one flag picks all three values.
    const int index = group ? legion.GetGroupAIStrategy() : legion.GetAIStrategy();
    const CBattleAreaInfo* target = group ? legion.GetGroupTargetArea() : legion.GetTargetArea();
    const int targetLegion = group ? legion.GetGroupTargetLegionId() : legion.GetTargetLegionId();
    // A strategy without a target shows no icon. Either a target area or a positive target legion
    // id is enough.
    if (target == nullptr && targetLegion <= 0) return -1;
    // Guards the icon array, which DrawLegion indexes with this result once it is not negative.
    if (index < 0 || index >= CMapLegionModelLayer::kOrderIcons) return -1;
    if (index == kGroupOnlyOrder && !group) return -1;
    return index;
}

float CMapLegionLayer::GetIconScale(float zoom, float pinchLimit) {
    // Past the limit, zoom times scale stays equal to the limit, so plates stop growing with the
    // zoom. With a limit of 2, zoom 1 gives 1.3 and zoom 4 gives 0.5. A limit of 0 turns the
    // shrinking off, which callers use when there is no camera.
    return pinchLimit != 0.0f && zoom > pinchLimit ? pinchLimit / zoom : 1.3f;
}

float CMapLegionLayer::GetTextScale(float zoom, float pinchLimit) {
    return pinchLimit != 0.0f && zoom > pinchLimit ? pinchLimit / zoom : 1.0f;
}

// ---- Base ----

void CMapLegionLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (!m_visible || m_map == nullptr) return;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        // Unlike Draw, this does not ask whether the display is shown, so a legion whose display
        // is hidden still gets its updates.
        if (IsShown(*legion)) UpdateLegion(*legion, dt);
    }
}

void CMapLegionLayer::Draw() {
    CEntityCamera* camera = CameraOf(m_map);
    if (camera == nullptr) return;
    // The camera goes on before DrawLegion is reached, since the legions are drawn at map
    // positions.
    camera->ApplyCamera(GetCameraIndex());
    std::vector<std::pair<int64_t, CBattleLegionInfo*>> order;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        const CBattleLegionDisplay* display = DisplayOf(*legion);
        if (display != nullptr && display->IsShown() && IsShown(*legion))
            order.emplace_back(GetDepthKey(*legion), legion);
    }
    // Ascending keys, so selected and raised legions are drawn last. Only the key is compared,
    // never the pointers.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, legion] : order) DrawLegion(*legion);
}

// ---- Ground markers ----

void CMapLegionBottomLayer::OnUpdate(CKernel* kernel, float dt) {
    // Runs before the base's visibility test, so footprints keep ageing and appearing while the
    // layer is hidden.
    StepFootprints(dt);
    CMapLegionLayer::OnUpdate(kernel, dt);
}

void CMapLegionBottomLayer::StepFootprints(float dt) {
    for (SFootprint& print : m_footprints) print.age += dt;
    // Old prints go before new ones are added, so the ages left are below kLifetime and the fade
    // in Draw stays above zero.
    std::erase_if(m_footprints, [](const SFootprint& print) { return print.age >= kLifetime; });
    if (m_map == nullptr) return;
    // Built afresh each step and swapped in at the end. A legion that left the view or lost its
    // mark is not copied over, so it is forgotten and no print later bridges the gap.
    std::map<int, SWalk> walks;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        const CBattleLegionDisplay* display = DisplayOf(*legion);
        if (display == nullptr || display->GetTrailMark() == 0) continue;
        const SWalk at{display->GetMapX(), display->GetMapY()};
        const auto last = m_walks.find(legion->GetId());
        // The first sight of a marked legion only notes where the walk starts; a print needs a
        // distance to measure.
        if (last == m_walks.end()) {
            walks[legion->GetId()] = at;
            continue;
        }
        const float dx = at.x - last->second.x;
        const float dy = at.y - last->second.y;
        // Compares squares, which spares a root. A move of (10, 0) gives 100, below 196, and
        // waits; (10, 10) gives 200 and leaves a print. The old position is kept while waiting, so
        // that small steps add up over several frames.
        if (dx * dx + dy * dy < kStride * kStride) {
            walks[legion->GetId()] = last->second;
            continue;
        }
        // The print lies where the legion is now and points along the line from the last one. A
        // legion adds at most one print per step, however far it went.
        m_footprints.push_back({at.x, at.y, std::atan2(dy, dx), display->GetTrailMark(), 0.0f});
        walks[legion->GetId()] = at;
    }
    // A legion whose mark ended starts a new walk with its next mark.
    m_walks = std::move(walks);
}

void CMapLegionBottomLayer::Draw() {
    CEntityCamera* camera = CameraOf(m_map);
    if (camera != nullptr && !m_footprints.empty()) {
        camera->ApplyCamera(GetCameraIndex());
        // Fetched at the first draw that has prints to show. The first image stands for both, so
        // while it is null the fetch is tried again on each such draw.
        if (m_printImages[0] == nullptr) {
            if (CCommonRes* res = Res()) res->LoadAtlases();
            m_printImages = {CentredImage("btl_footprint_1.png"), CentredImage("btl_footprint_2.png")};
        }
        for (const SFootprint& print : m_footprints) {
            knImage* image = m_printImages[print.mark == 2 ? 1 : 0];
            if (image == nullptr) continue;
            // Fades in a straight line with age: at 1.25 of 2.5 seconds the alpha is 0.5. It goes
            // back to 1 below because all prints of a kind share one image.
            image->SetAlpha(1.0f - print.age / kLifetime, -1);
            image->SetDepth(0.0f);
            image->RenderRotated(print.x, print.y, print.angle, 1.0f, 1.0f);
            image->SetAlpha(1.0f, -1);
        }
    }
    // The base pass comes last, so the moving effects are drawn after the footprints.
    CMapLegionLayer::Draw();
}

void CMapLegionBottomLayer::UpdateLegion(CBattleLegionInfo& legion, float dt) {
    if (CBattleTroopDisplay* troop = GetTroopInUse(legion)) troop->UpdateMovingEffect(dt);
}

void CMapLegionBottomLayer::DrawLegion(CBattleLegionInfo& legion) {
    const CBattleTroopDisplay* troop = GetTroopInUse(legion);
    // A troop may have no moving effect, so it is tested apart from the troop itself.
    if (troop != nullptr && troop->GetMovingEffect() != nullptr) troop->GetMovingEffect()->Render();
}

// ---- Models and plates ----

CMapLegionModelLayer::CMapLegionModelLayer(CBattleMap* map, std::string name)
    : CMapLegionLayer(map), m_name(std::move(name)) {
    FetchImages();
}

void CMapLegionModelLayer::FetchImages() {
    // The battle sheets, loaded once for every layer that draws from them.
    if (CCommonRes* res = Res()) res->LoadAtlases();
    // An image that is not found stays null and its part of the plate is left out. The bar and
    // morale images keep the hot spot they come with.
    m_barBack = Image("bt15_troophp_back.png");
    m_barFore = Image("bt15_troophp_fore.png");
    m_moraleBoard = Image("bt15_morale_board.png");
    m_moraleFore = Image("bt15_morale_fore.png");
    m_flagPole = CentredImage("btl_flagpole.png");
    for (int i = 0; i < kOrderIcons; ++i)
        m_orderIcons[static_cast<std::size_t>(i)] = CentredImage(kOrderIconNames[i]);
}

bool CMapLegionModelLayer::Passes(const CBattleLegionInfo& legion) const {
    // Plain troops skip the raised test. As IsAreaRaised returns false for every area, the result
    // here matches IsShown in all three cases.
    if (FirstTroopType(legion) == kPlainTroopType) return IsShown(legion);
    if (IsEditor(legion)) return true;
    return !IsAreaRaised(legion.GetAreaLink()) && IsShown(legion);
}

void CMapLegionModelLayer::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Advances before the visibility test, so the turn of the middle buffs in DrawLegion goes on
    // while the layer is hidden.
    m_time += dt;
    if (!m_visible || m_map == nullptr) return;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        if (Passes(*legion)) UpdateLegion(*legion, dt);
    }
}

void CMapLegionModelLayer::ComputePlateScales() {
    const CEntityCamera* camera = CameraOf(m_map);
    const float zoom = camera != nullptr ? camera->GetZoom() : 1.0f;
    const float s = GetIconScale(zoom, camera != nullptr ? camera->GetPinchLimit() : 0.0f);
    // Tests the size on screen, with zoom and tilt counted in, while the scales kept are in map
    // units. At zoom 1, tilt 0.8 and no limit, s is 1.3: the portrait's 0.52 becomes 0.416, so the
    // small picture is taken at scale 1.04. The flag's 0.65 becomes 0.52 and stays large.
    const float k = zoom * (camera != nullptr ? camera->GetTiltCos() : 1.0f);
    m_portraitScale = 0.4f * s;
    m_portraitSmall = m_portraitScale * k <= 0.5f;
    if (m_portraitSmall) m_portraitScale *= 2.0f;
    m_flagScale = 0.5f * s;
    m_flagSmall = m_flagScale * k <= 0.5f;
    if (m_flagSmall) m_flagScale *= 2.0f;
    // The plate images of a cache that was empty when the layer was made.
    if (m_barBack == nullptr) FetchImages();
    CBattleBuildingDisplay::PrepareSharedImages();
}

void CMapLegionModelLayer::Draw() {
    CEntityCamera* camera = CameraOf(m_map);
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    // DrawLegion reads the scales stored here, so they must be worked out for this frame's zoom
    // before the first legion is drawn.
    ComputePlateScales();
    std::vector<std::pair<int64_t, CBattleLegionInfo*>> order;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        const CBattleLegionDisplay* display = DisplayOf(*legion);
        // Repeats the base's pass with Passes as the filter in place of IsShown, so a change to
        // the order or filter there does not reach this layer.
        if (display != nullptr && display->IsShown() && Passes(*legion))
            order.emplace_back(GetDepthKey(*legion), legion);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, legion] : order) DrawLegion(*legion);
}

void CMapLegionModelLayer::UpdateLegion(CBattleLegionInfo& legion, float dt) {
    CBattleLegionDisplay* display = DisplayOf(legion);
    if (display == nullptr) return;
    display->Update(dt);
    if (CBattleTroopDisplay* troop = GetTroopInUse(legion)) troop->Update(dt);
    if (CBattleGeneralDisplay* general = GeneralDisplayOf(legion)) general->Update(dt);
    const float alpha = display->GetAlpha();
    std::vector<CBattleBuffDisplay*> buffs;
    display->GetBuffDisplays(buffs);
    for (CBattleBuffDisplay* buff : buffs) {
        if (alpha < 1.0f) buff->SetAlpha(alpha);
        buff->Update(dt);
        if (alpha < 1.0f) buff->SetAlpha(1.0f);
    }
}

void CMapLegionModelLayer::DrawLegion(CBattleLegionInfo& legion) {
    CBattleLegionDisplay* display = DisplayOf(legion);
    if (display == nullptr) return;
    CBattleTroopDisplay* troop = GetTroopInUse(legion);
    if (troop != nullptr) troop->Draw();
    // Plain troops end here: no bars, icons or buffs are drawn for them.
    if (FirstTroopType(legion) == kPlainTroopType) return;

    const CEntityCamera* camera = CameraOf(m_map);
    const float s = GetIconScale(camera != nullptr ? camera->GetZoom() : 1.0f,
                                 camera != nullptr ? camera->GetPinchLimit() : 0.0f);
    const float x = display->GetMapX();
    // One depth for the whole plate, taken from the legion's map row: y 300 gives -310. Within a
    // plate, the order of the calls below sets what comes later.
    const float depth = -10.0f - display->GetMapY();
    const float alpha = display->GetAlpha();
    // Offsets grow with the same s as the pictures, so the plate keeps its layout. At x 100 and s
    // 1.3, an offset of -10 lands at 87.
    const auto at = [x, s](float dx) { return x + s * dx; };

    DrawElement(m_barBack, at(-10.0f), 5.0f * s, depth, 0.8f * s, 0.8f * s, alpha);
    const float f = GetStrengthFraction(legion);
    if (f > 0.0f && m_barFore != nullptr) {
        const CBattleFactionInfo* faction = legion.GetFaction();
        // The fore image is shared by all legions, so the relation colour is laid on for one draw
        // and the former colour put back.
        const uint32_t before = m_barFore->GetColor();
        m_barFore->SetColor(faction != nullptr ? GetRelationColor(faction, 1) : kBlack, -1);
        // Only the width follows strength: 0.5 gives 0.4 times s. Below 0.025 the width is held at
        // 0.02, which is 0.8 * 0.025, so a nearly beaten legion still shows a sliver.
        DrawElement(m_barFore, at(-9.0f), 5.0f * s, depth, s * (f < 0.025f ? 0.02f : 0.8f * f), 0.8f * s,
                    alpha);
        m_barFore->SetColor(before, -1);
    }
    DrawElement(m_moraleBoard, at(-11.0f), 8.0f * s, depth, 0.8f * s, 0.8f * s, alpha);
    const int pips = GetMoralePips(legion);
    if (m_moraleFore != nullptr && pips > 0) {
        const uint32_t before = m_moraleFore->GetColor();
        // All pips of a legion share the colour of their count, so the row changes colour as a
        // whole. The test above leaves 1 to 8 here, within the nine entries.
        m_moraleFore->SetColor(kPipColours[static_cast<std::size_t>(pips)], -1);
        for (int i = 0; i < pips; ++i)
            DrawElement(m_moraleFore, at(-7.0f + 2.4f * static_cast<float>(i)), 8.0f * s, depth, 0.8f * s,
                        0.8f * s, alpha);
        m_moraleFore->SetColor(before, -1);
    }

    // The icons show the first troop even when GetTroopInUse has the second one drawn above.
    const CBattleTroopInfo* first = legion.GetTroop(0);
    if (first != nullptr && first->GetSetting() != nullptr) {
        if (knImage* icon = Image(StrFormat("%s.png", first->GetSetting()->Icon.c_str()))) {
            icon->SetHotSpot(0.0f, icon->GetSrcH() * 0.5f);
            // One icon per unit of size, and at least one for a size of zero or less. Size 3 puts
            // them at offsets -7, -2 and 3.
            const int size = std::max(1, legion.GetSize());
            for (int i = 0; i < size; ++i)
                DrawElement(icon, at(5.0f * static_cast<float>(i) - 7.0f), -s, depth, 0.4f * s, 0.4f * s,
                            alpha);
        }
    }

    const CBattleGeneralInfo* general = legion.GetGeneralInfo();
    if (general != nullptr) {
        // A general without a setting gets the backing of quality 0.
        const int quality = general->GetSetting() != nullptr ? general->GetSetting()->Quality : 0;
        DrawElement(CentredImage(StrFormat("bt15_general_back%d.png", quality)), at(-17.0f), 2.0f * s, depth,
                    0.4f * s, 0.4f * s, alpha);
        if (CBattleGeneralDisplay* portrait = GeneralDisplayOf(legion))
            portrait->DrawPortrait(m_portraitSmall, at(-17.0f), 2.0f * s, m_portraitScale, alpha, depth);
    } else {
        DrawElement(CentredImage("bt15_flag_back.png"), at(-15.0f), 2.0f * s, depth, 0.5f * s, 0.5f * s,
                    alpha);
        const CBattleFactionInfo* faction = legion.GetFaction();
        const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
        knImage* flag = nullptr;
        // m_flagScale goes with the picture size chosen by m_flagSmall. The demo flag has no such
        // choice and uses the plain scale. A faction without a country leaves flag null, so just
        // the backing shows.
        float scale = m_flagScale;
        if (faction == nullptr) {
            flag = CentredImage("bt15_flag_demo.png");
            scale = 0.5f * s;
        } else if (country != nullptr) {
            flag = CBattleBuildingDisplay::GetFlagImage(country->Flag, m_flagSmall);
        }
        DrawElement(flag, at(-15.0f), 2.0f * s, depth, scale, scale, alpha);
    }

    // Taken from the troop in use, so the badge can change when the second troop takes over.
    // Badges come in steps of five: levels 5 to 9 use picture 1, 10 to 14 picture 2, and lower
    // levels show none.
    const int level = troop != nullptr ? troop->GetTroop().GetLevel() : 0;
    if (level >= 5) {
        if (knImage* badge = Image(StrFormat("ui_ico_troop_level_%d.png", level / 5))) {
            badge->SetHotSpot(0.0f, badge->GetSrcH());
            DrawElement(badge, at(general != nullptr ? -28.0f : -24.0f), 12.0f * s, depth, 0.5f * s, 0.5f * s,
                        alpha);
        }
    }

    const int order = GetOrderIcon(legion);
    if (order >= 0)
        DrawElement(m_orderIcons[static_cast<std::size_t>(order)], at(16.0f), -2.0f * s, depth, 0.5f * s,
                    0.5f * s, alpha);

    std::vector<CBattleBuffDisplay*> below;
    std::vector<CBattleBuffDisplay*> middle;
    std::vector<CBattleBuffDisplay*> above;
    display->GetLayeredBuffDisplays(below, middle, above);
    for (CBattleBuffDisplay* buff : below) buff->Draw();
    if (!middle.empty()) {
        // The middle buffs take turns, two seconds each. With three of them, 5 seconds gives 2,
        // the third, and 7 seconds gives 3 % 3 = 0, the first again. The empty test above keeps
        // the remainder from dividing by zero.
        const auto turn = static_cast<std::size_t>(m_time * 0.5f) % middle.size();
        middle[turn]->Draw();
    }
    for (CBattleBuffDisplay* buff : above) buff->Draw();
}

// ---- The selected legion ----

CMapLegionModelLayer_Selected::CMapLegionModelLayer_Selected(CBattleMap* map)
    : CMapLegionModelLayer(map, "MapLegionModelLayer_selected") {}

// Looked up anew on each update and draw, never stored, so a changed selection takes effect at
// once and no pointer outlives its legion here. Plain troops give null because they have no plate
// to repeat.
CBattleLegionInfo* CMapLegionModelLayer_Selected::Selected() const {
    const CBattleAreaInfo* area = m_map != nullptr ? m_map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (legion == nullptr || FirstTroopType(*legion) == kPlainTroopType) return nullptr;
    if (!IsEditor(*legion) && !IsShown(*legion)) return nullptr;
    return legion;
}

void CMapLegionModelLayer_Selected::OnUpdate(CKernel* /*kernel*/, float dt) {
    m_time += dt;
    if (!m_visible) return;
    if (CBattleLegionInfo* legion = Selected()) UpdateLegion(*legion, dt);
}

void CMapLegionModelLayer_Selected::Draw() {
    CEntityCamera* camera = CameraOf(m_map);
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    // This layer has scale fields of its own, so the ones worked out by the other model layer do
    // not help it.
    ComputePlateScales();
    if (CBattleLegionInfo* legion = Selected()) DrawLegion(*legion);
}

// ---- Speech bubbles ----

CMapLegionSpeakLayer::CMapLegionSpeakLayer(CBattleMap* map) : CMapLegionLayer(map) {}
// Defined here because the header only declares knText, and the unique_ptr needs the full type to
// delete it.
CMapLegionSpeakLayer::~CMapLegionSpeakLayer() = default;

void CMapLegionSpeakLayer::OnCreate(CKernel* /*kernel*/) {
    if (CCommonRes* res = Res()) res->LoadAtlases();
    m_bubble = Image("bt15_general_speak.png");
    if (m_bubble != nullptr) m_bubble->SetHotSpot(0.0f, m_bubble->GetSrcH());
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_text_1");
    // The font is white with a dark shadow, for the map; the bubble is white.
    m_text->SetColor(kSpeechInk);
    m_text->SetShadow(false);
}

// Draw tests m_text, so after this the layer draws nothing until OnCreate runs again.
void CMapLegionSpeakLayer::OnRelease(CKernel* /*kernel*/) { m_text.reset(); }

void CMapLegionSpeakLayer::UpdateLegion(CBattleLegionInfo& legion, float dt) {
    if (CBattleGeneralDisplay* general = GeneralDisplayOf(legion)) general->Update(dt);
}

void CMapLegionSpeakLayer::Draw() {
    CEntityCamera* camera = CameraOf(m_map);
    if (camera == nullptr || !m_text) return;
    camera->ApplyCamera(1);
    // Tries again when OnCreate found no bubble. Speech is still written if the image stays
    // missing.
    if (m_bubble == nullptr) {
        m_bubble = Image("bt15_general_speak.png");
        if (m_bubble != nullptr) m_bubble->SetHotSpot(0.0f, m_bubble->GetSrcH());
    }
    // Zero means not yet read. The content scale is taken at the first draw and kept, with 1 in
    // place of a value that is not positive.
    if (m_textScale <= 0.0f) {
        const float contentScale = knGraphics::GetContentScale();
        m_textScale = contentScale > 0.0f ? contentScale : 1.0f;
    }
    const float b = GetTextScale(camera->GetZoom(), camera->GetPinchLimit());
    std::vector<std::pair<const CBattleLegionDisplay*, const CBattleGeneralDisplay*>> speakers;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        const CBattleLegionDisplay* display = DisplayOf(*legion);
        const CBattleAreaInfo* area = legion->GetAreaLink();
        const CBattleGeneralDisplay* general = GeneralDisplayOf(*legion);
        // Stricter than IsShown: the legion needs an open area even while walking or in the
        // editor. A speech drops out once half a second or less is left.
        if (display == nullptr || !display->IsShown() || area == nullptr || area->GetStatus() != 0 ||
            general == nullptr || general->GetSpeech().empty() || general->GetSpeechTimeLeft() <= 0.5f)
            continue;
        speakers.emplace_back(display, general);
    }
    if (m_bubble != nullptr) {
        for (const auto& [display, general] : speakers) {
            const float alpha = general->GetSpeechAlpha();
            if (alpha < 1.0f) m_bubble->SetAlpha(alpha, -1);
            m_bubble->SetDepth(-10.0f - display->GetMapY());
            m_bubble->RenderExtend(display->GetMapX() - 40.0f * b, -60.0f * b, 150.0f * b, 50.0f * b,
                                   kExtNineSlice);
            if (alpha < 1.0f) m_bubble->SetAlpha(1.0f, -1);
        }
    }
    const CKernel* kernel = CKernel::PeekInstance();
    const CTextSystem* strings = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
    for (const auto& [display, general] : speakers) {
        const std::string& key = general->GetSpeech();
        // The speech is a text key. If no string is found, the key itself is shown.
        const char* words = strings != nullptr ? strings->GetString(key.c_str()) : nullptr;
        // The wrap width is multiplied by m_textScale and the drawing scale divided by it, so the
        // two cancel out. With 2, lines wrap at 560 and are drawn at 0.25 * b, which is 140 * b
        // wide. Starting 6 * b inside the bubble's left edge, they fit its 150 * b.
        m_text->SetTextWrapped(words != nullptr ? words : key.c_str(), 280.0f * m_textScale);
        m_text->SetAlpha(general->GetSpeechAlpha());
        m_text->SetDepth(-10.0f - display->GetMapY());
        m_text->DrawTextScaled(kAlignLeftMiddle, display->GetMapX() - 34.0f * b, -40.0f * b,
                               b * 0.5f / m_textScale);
    }
}

// ---- Floating texts ----

CMapLegionTextLayer::CMapLegionTextLayer(CBattleMap* map) : CMapLegionLayer(map) {}
CMapLegionTextLayer::~CMapLegionTextLayer() = default;

void CMapLegionTextLayer::OnCreate(CKernel* /*kernel*/) {
    m_text = std::make_unique<knText>();
    m_text->SetFont("font_fight_num");
}

void CMapLegionTextLayer::OnRelease(CKernel* /*kernel*/) { m_text.reset(); }

void CMapLegionTextLayer::DrawLegion(CBattleLegionInfo& legion) {
    const CBattleLegionDisplay* display = DisplayOf(legion);
    if (display == nullptr || !m_text) return;
    const CEntityCamera* camera = CameraOf(m_map);
    const float b = GetTextScale(camera != nullptr ? camera->GetZoom() : 1.0f,
                                 camera != nullptr ? camera->GetPinchLimit() : 0.0f);
    const float x = display->GetMapX();
    const float depth = -display->GetMapY();
    for (const IFightableDisplay::SHit& hit : display->GetHits()) {
        // A hit with delay left has not started yet and is passed over.
        if (hit.delay > 0.0f) continue;
        const auto colour = static_cast<uint32_t>(hit.colour);
        const float h = hit.offset - 20.0f;
        knImage* icon = hit.icon.empty() ? nullptr : Image(hit.icon);
        if (icon != nullptr) {
            // The hot spot is the middle of the right edge, so the icon ends at x and the text can
            // follow it there.
            icon->SetHotSpot(icon->GetSrcW(), icon->GetSrcH() * 0.5f);
            icon->SetColor(colour, -1);
            if (hit.alpha < 1.0f) icon->SetAlpha(hit.alpha, -1);
            icon->SetDepth(depth);
            icon->RenderRotated(x, h, 0.0f, b, b);
            if (hit.alpha < 1.0f) icon->SetAlpha(1.0f, -1);
        }
        // One text object serves every hit, so colour, alpha, words and depth are all set again
        // each time.
        m_text->SetColor(colour);
        m_text->SetAlpha(hit.alpha);
        m_text->SetText(hit.text.c_str());
        m_text->SetDepth(depth);
        // Measured after SetText, since the width is that of the words now set. The text is
        // centred and drawn at 0.8, so 0.4 of its width is half of what shows when b is 1: a width
        // of 50 shifts it by 20, and it runs from x to x + 40, right beside the icon. Without an
        // icon it stays centred on x.
        const float dx = icon != nullptr ? 0.4f * m_text->GetLineWidth(0, false) : 0.0f;
        m_text->DrawTextScaled(kAlignCentre, x + dx, h, 0.8f * b);
    }
}
