/*
 * Draws the legions of the strategic map view as flat icons whose size follows the camera's zoom
 * times the cosine of its tilt. CMapLegionStrategicLayer collects and sorts the visible legions
 * itself, then draws generals and arrow troops in two passes. The other layers share DrawIcons and
 * vary it through the virtual Takes, ColourOf and FlagOf, so a change there reaches them together.
 * Pictures are looked up by file name on each draw, and hot spot and tint are set on the image
 * just before it is rendered.
 */
#include "layers/CMapLegionStrategicLayers.h"

#include <algorithm>
#include <cstdio>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CKernel.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleBuffDisplay.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "image/knImage.h"
#include "layers/MapDisplaySettings.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "systems/CCommonRes.h"

namespace {

// A legion whose first troop has this TypeA is left out by each layer here.
constexpr int kPlainTroopType = 3;
// Exclusive upper bound of the flag indices. DrawIcons draws neither flag nor backing for an index
// at or above it.
constexpr int kFlagCount = 500;
constexpr int kWaterTerrainType = 10100;
constexpr uint32_t kNoFactionColour = 0xff0000ffu;

// Returns null without a kernel or when its resource is not a CCommonRes. Centred and Put accept
// null, so only code that touches the image directly has to test it.
knImage* Image(const std::string& name) {
    const CKernel* kernel = CKernel::PeekInstance();
    CCommonRes* res = kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
    return res != nullptr ? res->GetImage(name) : nullptr;
}

// The hot spot stays on the image after the call: a 64 x 48 picture keeps (32, 24) until someone
// sets another.
knImage* Centred(knImage* image) {
    if (image != nullptr) image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
    return image;
}

// A tint is set for this one draw and put back to white afterwards, otherwise the next draw of the
// same image would inherit it. Depth has to be set before RenderRotated, which takes none itself.
void Put(knImage* image, float x, float h, float depth, float scale, uint32_t colour = kColourWhite) {
    if (image == nullptr) return;
    if (colour != kColourWhite) image->SetColor(colour, -1);
    image->SetDepth(depth);
    image->RenderRotated(x, h, 0.0f, scale, scale);
    if (colour != kColourWhite) image->SetColor(kColourWhite, -1);
}

// The pattern must hold exactly one int conversion. Results longer than 95 characters are cut off,
// as the last byte is the terminator.
std::string Format(const char* pattern, int value) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), pattern, value);
    return buffer;
}

// A legion without troops or settings gives 0, which differs from kPlainTroopType, so such a
// legion still passes the layers' filters.
int FirstTroopType(const CBattleLegionInfo& legion) {
    const CBattleTroopInfo* first = legion.GetTroop(0);
    return first != nullptr && first->GetSetting() != nullptr ? first->GetSetting()->TypeA : 0;
}

int CountryFlag(const CBattleFactionInfo* faction) {
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    return country != nullptr ? country->Flag : -1;
}

// Scale doubled, with the small set, when it would be drawn at half size or less.
float FlagScale(float z, float scale, bool& small) {
    // At z 0.5 a scale of 0.8 draws at 0.4, so small is set and 1.6 is returned; at z 1 the same
    // scale stays 0.8. Callers must use the flag and the returned scale together, or the picture
    // comes out at the wrong size.
    small = z * scale <= 0.5f;
    return small ? scale * 2.0f : scale;
}

}  // namespace

// ---- The legions the arrows carry ----

float CMapLegionStrategicLayer::LegionSize(float blended) {
    return SMapDisplaySettings::Get().LegionStrategicScale * blended;
}

// Advances only what the second pass of Draw shows: legions without a general whose strategic
// display is on and not yet faded out. The alpha limit matches the one in Draw.
void CMapLegionStrategicLayer::UpdateLegion(CBattleLegionInfo& legion, float dt) {
    auto* display = dynamic_cast<CBattleLegionDisplay*>(legion.GetDisplay());
    if (display == nullptr || !display->IsStrategicShown() || legion.GetGeneralInfo() != nullptr ||
        display->GetStrategicAlpha() <= 0.001f)
        return;
    display->Update(dt);
    // GetTroop returning null marks the end of the troops.
    for (int i = 0; const CBattleTroopInfo* troop = legion.GetTroop(i); ++i) {
        if (auto* troopDisplay = dynamic_cast<CBattleTroopDisplay*>(troop->GetDisplay()))
            troopDisplay->Update(dt);
    }
    std::vector<CBattleBuffDisplay*> buffs;
    display->GetBuffDisplays(buffs);
    for (CBattleBuffDisplay* buff : buffs) buff->Update(dt);
}

void CMapLegionStrategicLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    const CKernel* kernel = CKernel::PeekInstance();
    // In the battle editor, legions on areas with a non-zero status are drawn too; otherwise they
    // are skipped.
    const bool editor = kernel != nullptr && kernel->GetBattleEditor() == 1;
    std::vector<std::pair<int64_t, CBattleLegionInfo*>> order;
    for (CBattleLegionInfo* legion : m_map->GetVisibleLegions()) {
        const auto* display = dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay());
        const CBattleAreaInfo* area = legion->GetAreaLink();
        // Both passes below dereference the display without a test and rely on this filter having
        // dropped legions without one.
        if (display == nullptr || !display->IsShown() || area == nullptr ||
            (area->GetStatus() != 0 && !editor) || FirstTroopType(*legion) == kPlainTroopType)
            continue;
        order.emplace_back(GetDepthKey(*legion), legion);
    }
    // Only the keys are compared, so legions with equal keys have no guaranteed order between
    // them.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float z = camera->GetZoom() * camera->GetTiltCos();
    const float size = LegionSize(StrategicSizes(z).blended);

    // Generals first, then the troops riding the arrows above them.
    for (const auto& [key, legion] : order) {
        const CBattleGeneralInfo* general = legion->GetGeneralInfo();
        if (general == nullptr) continue;
        const auto* display = dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay());
        // While an arrow carries the legion its strategic position is used, otherwise its place on
        // the map. Depth is the negated y of the same position: y 300 gives -300.
        const bool riding = display->IsStrategicShown();
        const float x = riding ? display->GetStrategicX() : display->GetMapX();
        const float depth = -(riding ? display->GetStrategicY() : display->GetMapY());
        // A general without a setting counts as quality 0 and gets bt15_general_back0.png.
        const int quality = general->GetSetting() != nullptr ? general->GetSetting()->Quality : 0;
        const float g = 0.75f * size;
        Put(Centred(Image(Format("bt15_general_back%d.png", quality))), x, 0.0f, depth, g);
        bool small = false;
        const float scale = FlagScale(z, g, small);
        if (auto* portrait = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()))
            portrait->DrawPortrait(small, x, 0.0f, scale, 1.0f, depth);
    }
    for (const auto& [key, legion] : order) {
        const auto* display = dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay());
        const float alpha = display->GetStrategicAlpha();
        if (legion->GetGeneralInfo() != nullptr || !display->IsStrategicShown() || alpha <= 0.001f) continue;
        const float depth = -display->GetStrategicY();
        for (int i = 0; const CBattleTroopInfo* troop = legion->GetTroop(i); ++i) {
            // The index still advances past a troop without a setting, so its place in the row
            // stays empty.
            if (troop->GetSetting() == nullptr) continue;
            knImage* icon = Centred(Image(troop->GetSetting()->Icon + ".png"));
            // Alpha shrinks the icon instead of making it transparent: size 2 and alpha 0.5 give a
            // scale of 0.4. The spacing does not shrink, so at size 2 the icons stay 10 apart.
            Put(icon, display->GetStrategicX() + 5.0f * static_cast<float>(i) * size, 0.0f, depth,
                0.4f * size * alpha);
        }
    }
}

// ---- Every legion ----

float CMapAllLegionStrategicLayer::AllLegionSize(float raw, float blended) {
    // Raw 2 and blended 1.6 have a ratio of 0.8, so 1.6 is kept; blended 1 falls to 0.5 and is
    // replaced by 1.5. Testing raw first avoids dividing by zero.
    const float base = raw > 0.0f && blended / raw >= 0.75f ? blended : 0.75f * raw;
    return SMapDisplaySettings::Get().LegionStrategicScale * 1.5f * base;
}

float CMapAllLegionStrategicLayer::IconSize() const {
    const CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    const float z = camera != nullptr ? camera->GetZoom() * camera->GetTiltCos() : 1.0f;
    const SStrategicSizes sizes = StrategicSizes(z);
    return AllLegionSize(sizes.raw, sizes.blended) * SizeFactor();
}

bool CMapAllLegionStrategicLayer::Takes(const CBattleLegionInfo& legion) const {
    return FirstTroopType(legion) != kPlainTroopType;
}

uint32_t CMapAllLegionStrategicLayer::ColourOf(const CBattleLegionInfo& legion) const {
    const CBattleFactionInfo* faction = legion.GetFaction();
    return faction != nullptr ? GetRelationColor(faction, 1) : kNoFactionColour;
}

int CMapAllLegionStrategicLayer::FlagOf(const CBattleLegionInfo& legion) const {
    return CountryFlag(legion.GetFaction());
}

// DrawIcons does not ask Takes again, so the filter has to run before it.
void CMapAllLegionStrategicLayer::DrawLegion(CBattleLegionInfo& legion) {
    if (Takes(legion)) DrawIcons(legion, IconSize());
}

// Dereferences m_map untested, so a caller must have a map.
void CMapAllLegionStrategicLayer::DrawIcons(CBattleLegionInfo& legion, float f) {
    const auto* display = dynamic_cast<const CBattleLegionDisplay*>(legion.GetDisplay());
    const CEntityCamera* camera = m_map->GetCamera();
    if (display == nullptr || camera == nullptr) return;
    const float z = camera->GetZoom() * camera->GetTiltCos();
    const float x = display->GetMapX();
    // The extra -10 sets these icons apart in depth from those of CMapLegionStrategicLayer: y 300
    // gives -310 here and -300 there.
    const float depth = -10.0f - display->GetMapY();
    const CBattleGeneralInfo* general = legion.GetGeneralInfo();

    if (general != nullptr) {
        const int quality = general->GetSetting() != nullptr ? general->GetSetting()->Quality : 0;
        Put(Centred(Image(Format("bt15_general_back%d.png", quality))), x, 0.0f, depth, 0.4f * f);
        bool small = false;
        const float scale = FlagScale(z, 0.4f * f, small);
        if (auto* portrait = dynamic_cast<CBattleGeneralDisplay*>(general->GetDisplay()))
            portrait->DrawPortrait(small, x, 0.0f, scale, 1.0f, depth);
    } else {
        const int index = FlagOf(legion);
        // Index -1 passes this test on purpose: it gets the backing and the tinted substitute flag
        // below.
        if (index < kFlagCount) {
            Put(Centred(Image("bt15_flag_back.png")), x, 0.0f, depth, 0.5f * f);
            bool small = false;
            const float scale = FlagScale(z, 0.5f * f, small);
            CBattleBuildingDisplay::PrepareSharedImages();
            knImage* flag = index >= 0 ? CBattleBuildingDisplay::GetFlagImage(index, small) : nullptr;
            if (flag != nullptr)
                Put(Centred(flag), x, 0.0f, depth, scale);
            else
                Put(Centred(Image("flag_s_1.png")), x, 0.0f, depth, scale, kNoFactionColour);
        }
    }

    const CBattleTroopInfo* first = legion.GetTroop(0);
    const uint32_t colour = ColourOf(legion);
    if (first != nullptr && first->GetSetting() != nullptr) {
        if (knImage* icon = Image(first->GetSetting()->Icon + ".png")) {
            // Anchored at the middle of its left edge, so the row grows to the right from x. This
            // must be set again here because CMapLegionStrategicLayer centres icons built from the
            // same names.
            icon->SetHotSpot(0.0f, icon->GetSrcH() * 0.5f);
            // A size of zero or less still shows one icon. Size 3 at f 2 puts icons at x, x + 10
            // and x + 20, each at height 12 and scale 0.8.
            const int size = std::max(1, legion.GetSize());
            for (int i = 0; i < size; ++i)
                Put(icon, x + 5.0f * static_cast<float>(i) * f, 6.0f * f, depth, 0.4f * f, colour);
        }
    }

    const CBattleAreaInfo* area = legion.GetAreaLink();
    // On an area with this terrain the badge shows the second troop's level, if there is one,
    // while the icons above remain the first troop's.
    const CBattleTroopInfo* shown =
        area != nullptr && area->HasTerrainType(kWaterTerrainType) && legion.GetTroop(1) != nullptr
            ? legion.GetTroop(1)
            : first;
    const int level = shown != nullptr ? shown->GetLevel() : 0;
    // Integer division picks the badge: levels 5 to 9 use picture 1, 10 to 14 use picture 2, and
    // below 5 there is none.
    if (level > 4) {
        if (knImage* badge = Image(Format("ui_ico_troop_level_%d.png", level / 5))) {
            badge->SetHotSpot(0.0f, badge->GetSrcH());
            Put(badge, x - (general != nullptr ? 10.0f : 8.0f) * f, 10.0f * f, depth, 0.5f * f);
        }
    }
}

// ---- The selected legion ----

void CMapSelectedLegionStrategicLayer::Draw() {
    CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    if (camera == nullptr) return;
    camera->ApplyCamera(1);
    const CBattleAreaInfo* area = m_map->GetSelectedArea();
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const auto* display =
        legion != nullptr ? dynamic_cast<const CBattleLegionDisplay*>(legion->GetDisplay()) : nullptr;
    // IconSize already contains the 1.5 of AllLegionSize, so with the blended size in use the
    // selected legion ends at 2.25 times blended times the display setting.
    if (legion != nullptr && display != nullptr && display->IsShown() && IsShown(*legion) && Takes(*legion))
        DrawIcons(*legion, IconSize() * 1.5f);
    const SStrategicSizes sizes = StrategicSizes(camera->GetZoom() * camera->GetTiltCos());
    // Runs whether or not a legion is selected, since the strategy's drawing does not depend on
    // the selection.
    if (CGameStrategy* strategy = CGameStrategy::GetInstance())
        strategy->Draw(sizes.blended, camera->GetZoom());
}

// ---- The player's legions ----

bool CMapAllLegionStrategicGroupLayer::Takes(const CBattleLegionInfo& legion) const {
    // The null test on the faction also keeps factionless legions from matching a battle that has
    // no player faction.
    const CBattleFactionInfo* faction = legion.GetFaction();
    const CBattleAreaInfo* area = legion.GetAreaLink();
    return faction != nullptr && faction == legion.GetBattle().GetPlayerFaction() && area != nullptr &&
           area->GetStatus() == 0 && FirstTroopType(legion) != kPlainTroopType;
}

uint32_t CMapAllLegionStrategicGroupLayer::ColourOf(const CBattleLegionInfo& /*legion*/) const {
    return SMapDisplaySettings::Get().GroupColour;
}

int CMapAllLegionStrategicGroupLayer::FlagOf(const CBattleLegionInfo& legion) const {
    const int index = CountryFlag(legion.GetBattle().GetPlayerFaction());
    // Stricter than the base: index 0 and those from 500 up become -1, so DrawIcons falls back to
    // the substitute flag instead of drawing none.
    return index >= 1 && index < kFlagCount ? index : -1;
}

void CMapAllLegionStrategicGroupLayer::Draw() {
    CMapAllLegionStrategicLayer::Draw();
    const CEntityCamera* camera = m_map != nullptr ? m_map->GetCamera() : nullptr;
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    if (camera == nullptr || strategy == nullptr) return;
    strategy->Draw(StrategicSizes(camera->GetZoom() * camera->GetTiltCos()).blended, camera->GetZoom());
}

// Sizes from the blended value alone, without the 0.75 floor of AllLegionSize or SizeFactor. With
// raw 2, blended 1 and a setting of 1 the icons get 1.5, where the base layer would give 2.25.
void CMapAllLegionStrategicGroupLayer::DrawLegion(CBattleLegionInfo& legion) {
    if (!Takes(legion)) return;
    const CEntityCamera* camera = m_map->GetCamera();
    const float z = camera != nullptr ? camera->GetZoom() * camera->GetTiltCos() : 1.0f;
    DrawIcons(legion, StrategicSizes(z).blended * SMapDisplaySettings::Get().LegionStrategicScale * 1.5f);
}
