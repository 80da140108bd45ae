/*
 * Draws a building's map icon, with its name plate, strength circle, level and goal marker, and
 * keeps its flag and ornament skeletons in step with the area. PrepareIconRecord comes first: it
 * checks whether an icon is due, draws the plate, circle and type icons, and fills the record from
 * which the later draw methods take their position and faction. PrepareSharedImages fetches the
 * plate, circle, flag and level images once into a set shared by all building displays, so a
 * colour, alpha or hot spot set for one building stays on the image for the next.
 */
#include "displays/CBattleBuildingDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CKernel.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CSkeletonDefinitions.h"
#include "defs/SSkeletonSetting.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleSpineDisplay.h"
#include "image/knImage.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/ICameraEntity.h"
#include "systems/CCommonRes.h"
#include "systems/CTextSystem.h"
#include "text/knText.h"
#include "util/StringUtils.h"

namespace {

constexpr int kLevelCount = 15;
constexpr int kFlagCount = 500;
constexpr int kBattleEditor = 1;
constexpr float kTwoPi = 6.2831853f;
constexpr float kArcStart = 4.712389f;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kNoFaction = 0xff0000ffu;
constexpr uint32_t kCapitalText = 0xff42d5ffu;
constexpr uint32_t kPlainText = 0xffffffffu;

// The pointers are borrowed from the resource system, and one stays null when its image isn't
// found, so users test them before drawing.
struct SSharedImages {
    bool prepared = false;
    std::array<knImage*, kLevelCount> levels = {};
    std::array<knImage*, kFlagCount> flags = {};
    std::array<knImage*, kFlagCount> miniFlags = {};
    knImage* arc = nullptr;
    knImage* circle = nullptr;
    knImage* board = nullptr;
    knImage* capitalBoard = nullptr;
    knImage* goalBack = nullptr;
    knImage* goalTip = nullptr;
};

SSharedImages& Shared() {
    static SSharedImages images;
    return images;
}

CCommonRes* Res() {
    const CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

// The image with its hot spot in its centre; null when no atlas has it.
knImage* CentredImage(const std::string& name) {
    CCommonRes* res = Res();
    knImage* image = res != nullptr ? res->GetImage(name) : nullptr;
    if (image != nullptr) image->SetHotSpot(image->GetSrcW() * 0.5f, image->GetSrcH() * 0.5f);
    return image;
}

std::string LocalText(const std::string& key) {
    const CKernel* kernel = CKernel::PeekInstance();
    const CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
    return text != nullptr ? text->GetString(key.c_str()) : key;
}

// From the tables of the building's battle.
const SSkeletonSetting* FindSkeleton(const CBattleBuildingInfo& building, const std::string& name) {
    return FindSkeletonSetting(building.GetBattle().GetData(), name);
}

bool IsEditor(const CBattleBuildingInfo& building) {
    return building.GetBattle().GetHost().GetEditorMode() == kBattleEditor;
}

void Draw(knImage* image, float depth, float x, float h, float scale) {
    image->SetDepth(depth);
    image->RenderRotated(x, h, 0.0f, scale, scale);
}

}  // namespace

std::string StripMiniPrefix(const std::string& name) {
    const std::string prefix = CBattleBuildingDisplay::kMiniPrefix;
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

uint32_t GetFactionDrawColor(const CBattleFactionInfo& faction) {
    const auto stored = static_cast<uint32_t>(faction.GetColor());
    // Swaps the lowest byte with the third one and keeps the other two: 0xff112233 becomes
    // 0xff332211.
    return (stored & 0xff00ff00u) | (stored >> 16 & 0xffu) | (stored & 0xffu) << 16;
}

uint32_t GetRelationColor(const CBattleFactionInfo* faction, int entry) {
    static constexpr uint32_t kOwn[2] = {0xffa14d04u, 0xffeb9025u};
    static constexpr uint32_t kGrey[2] = {0xff868686u, 0xffd1d1d1u};
    static constexpr uint32_t kGreen[2] = {0xff048b04u, 0xff12ba12u};
    static constexpr uint32_t kTeal[2] = {0xff0b95a0u, 0xff1ac2d1u};
    static constexpr uint32_t kOther[2] = {0xff041da1u, 0xff1939d7u};
    const int column = entry != 0 ? 1 : 0;
    if (faction == nullptr) return kOther[column];
    if (faction->IsPlayer()) return kOwn[column];
    CBattleInfo& battle = faction->GetBattle();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (player == nullptr) return kGrey[column];
    if (faction->GetGroupId() == player->GetGroupId()) return kGreen[column];
    const CBattleFactionInfo* leader = faction->GetMasterFaction();
    const CBattleFactionInfo* playerLeader = player->GetMasterFaction();
    if (leader == nullptr || playerLeader == nullptr) return kOther[column];
    // The relation is looked up between the two masters, so a faction takes the colour of its
    // master's standing with the player's side. No relation or an unlisted agreement falls back to
    // the same colours as no faction.
    const SBattleRelation* relation = battle.FindRelation(leader->GetId(), playerLeader->GetId());
    if (relation == nullptr) return kOther[column];
    switch (relation->Agreement) {
        case 1:
            return kGrey[column];
        case 2:
            return kTeal[column];
        case 3:
            return kGreen[column];
        default:
            return kOther[column];
    }
}

CBattleBuildingDisplay::CBattleBuildingDisplay(CBattleBuildingInfo& building) : m_building(&building) {}

// The images stay where they are; dropping the flag makes the next PrepareSharedImages call look
// them up again.
CBattleBuildingDisplay::~CBattleBuildingDisplay() { Shared().prepared = false; }

void CBattleBuildingDisplay::PrepareSharedImages() {
    SSharedImages& shared = Shared();
    if (shared.prepared) return;
    // Set before the lookups, so a missing image isn't searched for at each call. This matters
    // with over a thousand names below.
    shared.prepared = true;
    for (int i = 0; i < kLevelCount; ++i) shared.levels[i] = CentredImage(StrFormat("ui_ico_vesk_%d.png", i));
    for (int i = 0; i < kFlagCount; ++i) {
        shared.flags[i] = CentredImage(StrFormat("flag_s_%d.png", i));
        shared.miniFlags[i] = CentredImage(StrFormat("[mini]flag_s_%d.png", i));
    }
    shared.arc = CentredImage("bt15_army_hp.png");
    shared.circle = CentredImage("bt15_city_circle.png");
    shared.board = CentredImage("bt15_cityboard.png");
    shared.capitalBoard = CentredImage("bt15_cityboard_1.png");
    shared.goalBack = CentredImage("bt15_factory_back.png");
    shared.goalTip = CentredImage("bt15_goal_tip.png");
}

bool CBattleBuildingDisplay::AreSharedImagesPrepared() { return Shared().prepared; }

knImage* CBattleBuildingDisplay::GetLevelImage(int level) {
    return level >= 0 && level < kLevelCount ? Shared().levels[level] : nullptr;
}

knImage* CBattleBuildingDisplay::GetFlagImage(int index, bool mini) {
    if (index < 0 || index >= kFlagCount) return nullptr;
    return mini ? Shared().miniFlags[index] : Shared().flags[index];
}

void CBattleBuildingDisplay::GetPoint(float point[3]) const {
    const SBattlePointF centre = m_building->GetCell().GetCenter();
    point[0] = 0.0f;
    point[1] = centre.Y + static_cast<float>(m_building->GetOffsetY());
    point[2] = centre.X + static_cast<float>(m_building->GetOffsetX());
}

void CBattleBuildingDisplay::OnRefresh() {
    // Before initialisation the strength is a whole percentage, so 75 becomes 0.75. The clamp
    // keeps the circle's fill and the arc within one full turn.
    const float ratio = m_building->IsInited()
                            ? m_building->GetStrengthRatio()
                            : static_cast<float>(m_building->GetCurStrengthPercent()) / 100.0f;
    m_strengthRatio = std::clamp(ratio, 0.0f, 1.0f);
    if (!m_flag) {
        m_flag = std::make_unique<CBattleSpineDisplay>(FindSkeleton(*m_building, "flag"), 0, "", true);
        // A draw of 250 delays the start by 0.25 s, so flags created together don't move in step.
        const int draw = m_building->GetBattle().GetHost().RandRange(0, 500);
        m_flag->SetStartDelay(static_cast<float>(draw) / 1000.0f);
    }
    UpdateFlagStyle();
    UpdateOrnament();

    m_specialTroops = false;
    CBattleAreaInfo* area = m_building->GetArea();
    const CBattleAreaInfo* city = area != nullptr ? area->GetCityArea() : nullptr;
    const CBattleBuildingInfo* main = city != nullptr ? city->GetBuilding() : nullptr;
    if (main != nullptr) {
        // A building counts as special when one of its facility slots has a type listed by the
        // main building of its city; PrepareIconRecord then swaps the troop icons.
        const std::vector<int>& wanted = main->GetHostFacilityTypes();
        for (const CBattleBuildingInfo::SFacilitySlot& slot : m_building->GetFacilitySlots()) {
            if (std::find(wanted.begin(), wanted.end(), slot.Type) != wanted.end()) {
                m_specialTroops = true;
                break;
            }
        }
    }
}

void CBattleBuildingDisplay::UpdateOrnament() {
    const STerrainSetting* terrain = m_building->GetTerrainSetting();
    if (terrain == nullptr || terrain->Skel.empty()) return;
    const SSkeletonSetting* found = FindSkeleton(*m_building, terrain->Skel);
    if (found == nullptr) return;
    // The names are compared without the prefix because UpdateModel may have swapped in the other
    // form. Comparing them as they are would then rebuild the ornament at a refresh and undo that
    // swap.
    if (m_ornament && m_ornament->GetSetting() != nullptr &&
        StripMiniPrefix(m_ornament->GetSetting()->Name) == StripMiniPrefix(found->Name))
        return;
    m_ornament = std::make_unique<CBattleSpineDisplay>(found, 0, "", true);
}

void CBattleBuildingDisplay::UpdateFlagStyle() {
    if (!m_flag) return;
    CBattleAreaInfo* area = m_building->GetArea();
    const auto* display =
        area != nullptr ? dynamic_cast<const CBattleAreaDisplay*>(area->GetDisplay()) : nullptr;
    // The flag follows the faction the area shows, not the model's owner, so it changes together
    // with the cells. Without a country there is no style to pick and the flag is hidden.
    const CBattleFactionInfo* faction = display != nullptr ? display->GetShownFaction() : nullptr;
    const SCountrySetting* country = faction != nullptr ? faction->GetCountry() : nullptr;
    if (country == nullptr) {
        m_flag->SetVisible(false);
        return;
    }
    m_flag->SetSkin(StrFormat("Style%d", country->Flag));
    m_flag->SetVisible(true);
}

void CBattleBuildingDisplay::UpdateModel(float dt) {
    if (!m_ornament) return;
    float zoom = 1.0f;
    if (const CKernel* kernel = CKernel::PeekInstance()) {
        if (const auto* camera = dynamic_cast<const ICameraEntity*>(kernel->GetCamera()))
            zoom = camera->GetZoom();
    }
    const bool zoomedIn = zoom <= 1.0f;
    if (zoomedIn != m_zoomedIn && m_ornament->GetSetting() != nullptr) {
        // Stored even if no other skeleton is found, so the lookup runs once for each crossing of
        // zoom 1 and not in each update. A zoom of 1 or less asks for the prefixed form, 1.2 for
        // the plain one.
        m_zoomedIn = zoomedIn;
        const std::string& name = m_ornament->GetSetting()->Name;
        const std::string next =
            zoomedIn ? std::string(kMiniPrefix) + StripMiniPrefix(name) : StripMiniPrefix(name);
        if (const SSkeletonSetting* setting = FindSkeleton(*m_building, next);
            setting != nullptr && next != name)
            m_ornament = std::make_unique<CBattleSpineDisplay>(setting, 0, "", false);
    }
    m_ornament->Update(dt);
}

float CBattleBuildingDisplay::GetCityNameWidth(knText* text) {
    const STerrainSetting* terrain = m_building->GetTerrainSetting();
    if (terrain == nullptr || text == nullptr) return 0.0f;
    SNameWidth& entry = m_nameWidths[text];
    // The width is cached for each text object and measured again when the terrain id changes.
    // Measuring replaces the text's string, so callers must set their own string after this call.
    if (entry.terrainId != terrain->Id) {
        entry.terrainId = terrain->Id;
        text->SetText(LocalText(StrFormat("city_name_%d", m_building->GetTitleId())).c_str());
        entry.width = text->GetLineWidth(0, true);
    }
    return entry.width;
}

void CBattleBuildingDisplay::UpdateTypeSetting() {
    const STerrainSetting* terrain = m_building->GetTerrainSetting();
    // The table is searched only when the terrain id changes; a type that isn't found leaves the
    // setting null, which PrepareIconRecord and DrawLevelIcon treat as nothing to draw.
    if (terrain == nullptr || terrain->Id == m_cachedTerrainId) return;
    m_cachedTerrainId = terrain->Id;
    const auto& types = GetDataTable<STerrainTypeTable>(m_building->GetBattle().GetData()).Map;
    const auto found = types.find(terrain->TypeId);
    m_typeSetting = found != types.end() ? found->second : nullptr;
}

// The checks come before the record is touched, so it must not be used after false. In mode 0 the
// icon is placed from the building's own point with an offset by type or name; in other modes it
// stands on the cell's centre.
bool CBattleBuildingDisplay::PrepareIconRecord(const float& textScale, const float& k,
                                               SBuildingIconRecord& record, knText* text, const int& mode) {
    const STerrainSetting* terrain = m_building->GetTerrainSetting();
    if (terrain == nullptr || terrain->Icon.empty()) return false;
    UpdateTypeSetting();
    if (m_typeSetting == nullptr || terrain->BD_Icon.empty()) return false;
    CBattleAreaInfo* area = m_building->GetArea();
    if (area != nullptr && area->GetStatus() != 0 && !IsEditor(*m_building)) return false;

    record.showsStrength = false;
    const auto& facilities = GetDataTable<SFacilityTable>(m_building->GetBattle().GetData()).Map;
    for (int id : m_typeSetting->OwnedFacilityIds) {
        const auto found = facilities.find(id);
        if (found != facilities.end() && found->second->Strength > 0) {
            record.showsStrength = true;
            break;
        }
    }

    const SBattlePointF centre = m_building->GetCell().GetCenter();
    if (mode == 0) {
        GetPoint(record.point);
    } else {
        record.point[0] = 0.0f;
        record.point[1] = centre.Y;
        record.point[2] = centre.X;
    }
    record.building = m_building;
    record.display = this;
    record.area = area;
    record.province = area != nullptr ? area->GetProvinceSetting() : nullptr;
    const int titleId = m_building->GetTitleId();
    const float o = titleId != 0 ? GetCityNameWidth(text) : 0.0f;
    knImage* circle = Shared().circle;
    const float r = circle != nullptr ? circle->GetSrcW() * 0.5f : 0.0f;
    // About half the width of the drawn name, less a margin: with o 100, k 1 and textScale 1 it is
    // 40 - 10 = 30. Without a title it is 0.
    const float n = titleId != 0 ? k * o * 0.5f * textScale * 0.8f - 10.0f * k : 0.0f;

    // A reference, so the shift below also moves the names, arc and level drawn later from the
    // record.
    float& x = record.point[2];
    const float depth = -record.point[1];
    if (mode == 0) {
        // A title replaces dx further down, so for named buildings only the height chosen here
        // remains.
        switch (m_typeSetting->Func) {
            case 3:
                record.dx = -17.0f * k;
                record.h = 20.0f;
                break;
            case 1:
                record.dx = -15.0f * k;
                record.h = -30.0f;
                break;
            default:
                record.dx = 0.0f;
                record.h = 25.0f;
                break;
        }
    } else {
        // Moves the anchor so that, once dx is set below, x + dx is the cell's centre again. With
        // n 30, k 1 and r 20 the strength case adds 54 here and gets dx -54; without strength 30
        // is taken off and dx is 30.
        x -= (record.showsStrength && circle != nullptr) ? -1.2f * r * k - n : n;
        record.dx = 0.0f;
        record.h = 0.0f;
    }
    record.faction = area != nullptr ? area->GetFaction() : nullptr;

    if (titleId != 0) {
        record.dx = n;
        const bool capital =
            record.faction != nullptr && area != nullptr && record.faction->GetCapitalId() == area->GetId();
        knImage* board = capital ? Shared().capitalBoard : Shared().board;
        if (board != nullptr) {
            board->SetHotSpot(board->GetSrcW() * 0.5f, board->GetSrcH() * 0.5f);
            const float width = board->GetSrcW() > 0.0f ? board->GetSrcW() : 1.0f;
            // A name 100 wide on a plate 200 wide gives 0.5 + 0.3 = 0.8 at textScale 1 and k 1.
            // GetProvinceNameLift uses the same formula and must change with it.
            Draw(board, depth, x, record.h, (o / width * textScale + 0.3f) * k);
        }
        record.showsNames = true;
    }

    if (record.showsStrength && circle != nullptr) {
        // Mirrors the shift to the left side: dx 30 with r 20 and k 1 becomes -24 - 30 = -54,
        // which puts the circle before the name.
        record.dx = -1.2f * r * k - record.dx;
        // The black copy is slightly larger and drawn first, so it remains as a rim and behind the
        // unfilled share.
        circle->SetColor(kBlack, -1);
        Draw(circle, depth, x + record.dx, record.h - 0.5f * k, 0.55f * k);
        circle->SetColor(record.faction != nullptr ? GetRelationColor(record.faction, 1) : kNoFaction, -1);
        circle->SetHotSpot(circle->GetSrcW() * 0.5f, circle->GetSrcH() * 0.5f);
        circle->SetDepth(depth);
        circle->RenderRotatedFill(x + record.dx, record.h - 0.5f * k, m_strengthRatio, 0.0f, 0.5f * k,
                                  0.5f * k);
    }

    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleTroopInfo* firstTroop = legion != nullptr ? legion->GetTroop(0) : nullptr;
    const bool firstIsType3 =
        firstTroop != nullptr && firstTroop->GetSetting() != nullptr && firstTroop->GetSetting()->TypeA == 3;
    // With a legion in the area the type icons stay hidden unless one of the other three cases
    // holds.
    if (m_typeSetting->Func == 1 || legion == nullptr || mode == 2 || firstIsType3) {
        std::vector<std::string> names;
        const std::string& list = terrain->BD_Icon;
        std::size_t start = 0;
        // Takes at most the first two names: "a.png,b.png,c.png" gives a.png and b.png, and a list
        // without a comma gives one.
        while (names.size() < 2) {
            const std::size_t comma = list.find(',', start);
            names.push_back(
                list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // The first of two icons is drawn 0.2 larger and the second goes over it: base 0.5 gives
        // 0.7 and then 0.5. A single icon uses the base.
        const float base = (m_typeSetting->Func == 4 || m_typeSetting->Func == 2) ? 0.4f : 0.5f;
        const int count = static_cast<int>(names.size());
        for (int i = 0; i < count; ++i) {
            std::string name = names[static_cast<std::size_t>(i)];
            // Drops the four characters of the extension: "trooptype_1.png" becomes
            // "trooptype_1_special.png".
            if (m_specialTroops && name.find("trooptype") != std::string::npos && name.size() >= 4)
                name = name.substr(0, name.size() - 4) + "_special.png";
            knImage* icon = CentredImage(name);
            if (icon == nullptr) continue;
            // Lets the strength circle show through; the alpha is put back after the draw because
            // the image is shared.
            if (record.showsStrength) icon->SetAlpha(0.6f, -1);
            Draw(icon, depth, x + record.dx, record.h - k,
                 k * (base + static_cast<float>(count - 1 - i) * 0.2f));
            if (record.showsStrength) icon->SetAlpha(1.0f, -1);
        }
    }

    // Black backing for the sector that DrawStrengthArc lays over it at 0.5, a little smaller than
    // the 0.52 here.
    if (record.showsStrength && Shared().arc != nullptr && area != nullptr &&
        !area->GetCoveredAreas().empty()) {
        knImage* arc = Shared().arc;
        arc->SetColor(kBlack, -1);
        Draw(arc, depth, x + record.dx, record.h - 0.5f * k, 0.52f * k);
    }
    return true;
}

void CBattleBuildingDisplay::DrawStrengthArc(const float& k, const SBuildingIconRecord& record) {
    knImage* arc = Shared().arc;
    if (arc == nullptr) return;
    arc->SetHotSpot(arc->GetSrcW() * 0.5f, arc->GetSrcH() * 0.5f);
    arc->SetDepth(-record.point[1]);
    if (record.area == nullptr || record.area->GetCoveredAreas().empty()) return;
    // Only the first covered area counts, and the sweep comes from the ratio its own building
    // display holds: 0.25 gives a quarter turn, about 1.57. At 0 just the black backing is left.
    const CBattleAreaInfo* linked = *record.area->GetCoveredAreas().begin();
    const CBattleBuildingInfo* building = linked->GetBuilding();
    const auto* display =
        building != nullptr ? dynamic_cast<const CBattleBuildingDisplay*>(building->GetDisplay()) : nullptr;
    if (display == nullptr) return;
    arc->SetColor(record.faction != nullptr ? GetRelationColor(record.faction, 0) : kNoFaction, -1);
    const float sweep = kTwoPi * display->GetStrengthRatio();
    if (sweep <= 0.0f) return;
    arc->RenderSector(record.point[2] + record.dx, record.h - 0.5f * k, kArcStart, std::min(sweep, kTwoPi),
                      20.0f, 0.5f * k);
}

float CBattleBuildingDisplay::GetProvinceNameLift(float textScale, float k, bool capital, knText* text) {
    // The province stands on the plate's top edge, clear of the city's name:
    // the plate grows with that name, so its edge moves with it.
    float above = 6.0f * k;
    knImage* board = capital ? Shared().capitalBoard : Shared().board;
    if (board != nullptr && board->GetSrcW() > 0.0f) {
        const float plate = (GetCityNameWidth(text) / board->GetSrcW() * textScale + 0.3f) * k;
        // A plate image 40 high at scale 0.8 reaches 16 above its middle, which wins over the
        // minimum of 6 at k 1.
        above = std::max(above, board->GetSrcH() * 0.5f * plate);
    }
    return above;
}

void CBattleBuildingDisplay::DrawNames(const float& textScale, const float& k,
                                       const SBuildingIconRecord& record, knText* text) {
    if (text == nullptr) return;
    const CBattleAreaInfo* area = record.area;
    const float c = area != nullptr && !area->GetCoveredAreas().empty() ? 4.0f : 2.0f;
    const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
    const bool capital = owner != nullptr && owner->GetCapitalId() == area->GetId();
    text->SetColor(capital ? kCapitalText : kPlainText);
    text->SetDepth(-record.point[1]);
    text->SetText(LocalText(StrFormat("city_name_%d", m_building->GetTitleId())).c_str());
    // The same 0.8 goes into the name's half width in PrepareIconRecord; changing one alone would
    // shift the circle against the name.
    const float scale = 0.8f * k * textScale;
    text->DrawTextScaled(34, record.point[2] + c * k, record.h, scale);
    if (record.province != nullptr) {
        // Must come before the province's text is set, since measuring the city name can overwrite
        // the string.
        const float above = GetProvinceNameLift(textScale, k, capital, text);
        text->SetText(LocalText(StrFormat("province_name_c_%d", record.province->ProvinceNameId)).c_str());
        text->DrawTextScaled(18, record.point[2] + c * k, record.h - above, scale);
    }
}

// Relies on the type setting cached by UpdateTypeSetting, so it draws nothing until
// PrepareIconRecord has got that far.
void CBattleBuildingDisplay::DrawLevelIcon(const float& k, const SBuildingIconRecord& record) {
    if (m_typeSetting == nullptr || m_typeSetting->Func != 1) return;
    const int level = m_typeSetting->Level;
    if (level < 1 || level > kLevelCount - 1) return;
    knImage* numeral = Shared().levels[static_cast<std::size_t>(level)];
    if (numeral == nullptr) return;
    numeral->SetAlpha(1.0f, -1);
    Draw(numeral, -record.point[1], record.point[2] + record.dx, record.h + 7.0f * k, 0.7f * k);
}

void CBattleBuildingDisplay::DrawGoalMarker(const float& k, const SBuildingIconRecord& record) {
    const float x = record.point[2] + record.dx - 4.0f * k;
    const float h = record.h - 10.0f * k;
    // Back and tip share one depth and point, so the smaller tip has to be drawn second.
    if (knImage* back = Shared().goalBack) Draw(back, -record.point[1], x, h, 0.5f * k);
    if (knImage* tip = Shared().goalTip) Draw(tip, -record.point[1], x, h, 0.35f * k);
}
