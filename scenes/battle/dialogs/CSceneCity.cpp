/*
 * Drives the city panel: a header with photo, level and strength bar, a list of the other
 * facilities, and one info area that describes either the city or the selected facility. OnEntry
 * takes the building, creates the list items, fills them and selects the city. The selection is
 * held in m_citySelected and m_selectedFacility, the latter an index into both the repeater and
 * m_itemFacilities, so those two must stay in step. GetUpgrade supplies the next row, price and
 * permission that the arrows, prices and buttons are based on. A click on upgrade runs a command,
 * and the finish event then redraws the panel, while a resource change updates just the arrows and
 * the price.
 */
#include "battle/dialogs/CSceneCity.h"

#include <algorithm>
#include <array>
#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopPanelBuilders.h"
#include "command/BattleBuildingCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// Description labels wrap at the first width by default. A description shown alone may grow up to
// the second before it wraps.
constexpr float kDescWidth = 250.0f;
constexpr float kDescMaxWidth = 550.0f;
constexpr const char* kLightEffect = "effect_ui8";

// FillFacilityList drops these types before sorting, and IsListedFacilityType rejects them as
// well, so they get no item.
bool IsHiddenFacilityType(int type) { return type == 11 || type == 12 || type == 16; }

bool Lists(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// "Lv%d", or "" for level 0.
std::string LevelText(int level) { return level > 0 ? Format("Lv%d", level) : std::string(); }

// An empty text hides the label, which is how a level 0 facility ends up with no level shown.
void ShowLabelText(CElement* label, const std::string& text) {
    if (label == nullptr) return;
    label->SetVisible(!text.empty());
    SetRawText(label, text);
}

// Wrapping and adaptive sizing are set as opposites: a label either breaks its text at a fixed
// width or follows the text. A width of 0 leaves the current width alone, and an element that is
// not a label is ignored.
void SetWordBreaking(CElement* element, bool breakWords, float width) {
    auto* label = dynamic_cast<CLabel*>(element);
    if (label == nullptr) return;
    label->SetBreakWords(breakWords);
    label->SetAdaptive(!breakWords);
    if (width > 0.0f) label->SetWidth(width);
}

}  // namespace

// OnEntry counts items with this test and FillFacilityList fills them with it. If the two used
// different tests, items would stay blank or facilities would find no item.
bool CSceneCity::IsListedFacilityType(int type) {
    return type != kCityFacility && !IsHiddenFacilityType(type) &&
           !CBattleBuildingInfo::IsLevelFacilityType(type);
}

// The click handlers receive the scene as an argument, whereas the two scene event handlers are
// static and get it back from their userData.
bool CSceneCity::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_city", &CSceneCity::GuiEvent_OnBtnCityClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_facility", &CSceneCity::GuiEvent_OnBtnFacilityClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_upgrade", &CSceneCity::GuiEvent_OnBtnUpgradeClick);
    SubscribeSceneEvent("FinishCommand", &CSceneCity::OnFinishCommand);
    SubscribeSceneEvent("SceneEvent_BattleResChanged", &CSceneCity::OnResourcesChanged);
    return true;
}

bool CSceneCity::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneCity::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_city", true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    m_building =
        arguments.GetCount() > 0 ? static_cast<CBattleBuildingInfo*>(arguments.GetPointer(0)) : nullptr;
    // The stored rows belong to the building of an earlier entry and must not be reachable through
    // an old index.
    m_itemFacilities.clear();
    FillHeader();
    auto* list = FindChild<CRepeater>(m_form, "rpt_facility");
    if (list != nullptr) list->SetItemCount(0, true);
    if (m_building != nullptr && m_building->GetSetting() != nullptr) {
        // Exactly the facilities the list fills get an item, so that none stays blank.
        std::vector<const SFacilitySetting*> facilities;
        m_building->GetFacilities(facilities);
        int count = 0;
        for (const SFacilitySetting* facility : facilities)
            count += IsListedFacilityType(facility->Type) ? 1 : 0;
        // The items must exist before FillFacilityList runs, because it fetches them by index and
        // creates none.
        if (list != nullptr) list->SetItemCount(count, true);
    }
    FillFacilityList();
    // Comes last and also resets a selection left from an earlier entry, so the panel opens on the
    // city.
    SelectCity();
    return true;
}

// ---- Rules ----

bool CSceneCity::IsConquest() const {
    const CBattleGameController* controller = GameController(m_kernel);
    return controller != nullptr && controller->GetBattle()->GetMode() == EGameMode::kConquest;
}

const SFacilitySetting* CSceneCity::GetCityFacility() const {
    return m_building != nullptr ? m_building->FindFacilityOfType(kCityFacility) : nullptr;
}

// Scans the facility table for rows of the city's type and keeps the largest level. With no city
// or no data the result is 0, which makes the test "level < top" in FillCityPrice fail and hides
// the upgrade button.
int CSceneCity::GetTopCityLevel() const {
    const SFacilitySetting* city = GetCityFacility();
    if (city == nullptr || m_kernel == nullptr || m_kernel->GetDataSystem() == nullptr) return 0;
    int top = 0;
    for (const auto& [id, row] : GetDataTable<SFacilityTable>(*m_kernel->GetDataSystem()).Map) {
        if (row != nullptr && row->Type == city->Type) top = std::max(top, row->Level);
    }
    return top;
}

// Gathers the upgrade state of one facility for the callers that draw arrows, prices and buttons.
// If the controller, building or facility is missing, the default result comes back: no next row
// and all flags false.
CSceneCity::SUpgrade CSceneCity::GetUpgrade(const SFacilitySetting* facility) const {
    SUpgrade upgrade;
    CBattleGameController* controller = GameController(m_kernel);
    if (controller == nullptr || m_building == nullptr || facility == nullptr) return upgrade;
    // The controller returns the next row and writes the price through the two pointers. The
    // callers read a null row as no upgrade on offer.
    upgrade.next =
        controller->GetFacilityUpgradeCost(m_building->GetArea(), facility, &upgrade.coin, &upgrade.tech);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    // Compares funds with the price even when there is no next row, so this flag alone does not
    // prove that an upgrade exists. The arrows therefore test the next row too.
    upgrade.affordable =
        faction != nullptr && faction->GetCoin() >= upgrade.coin && faction->GetTech() >= upgrade.tech;
    const STerrainTypeSetting* type = m_building->GetSetting();
    // The city needs nothing but a next row. Another facility also needs the building's terrain
    // type to list that next row: if the next Id is 1203, then 1203 must be in
    // OptionalFacilityIds.
    upgrade.allowed =
        upgrade.next != nullptr && (facility->Type == kCityFacility ||
                                    (type != nullptr && Lists(type->OptionalFacilityIds, upgrade.next->Id)));
    upgrade.upgradable = upgrade.next != nullptr && upgrade.allowed && upgrade.affordable;
    return upgrade;
}

// Gives null for -1 and for an index past the filled items, so callers can pass the result
// straight to GetUpgrade, which accepts null.
const SFacilitySetting* CSceneCity::GetSelectedFacility() const {
    if (m_selectedFacility < 0 || m_selectedFacility >= static_cast<int>(m_itemFacilities.size()))
        return nullptr;
    return m_itemFacilities[static_cast<size_t>(m_selectedFacility)];
}

// ---- Header and list ----

void CSceneCity::FillHeader() {
    SetVisibleOf(m_form, "img_capital", false);
    if (m_building == nullptr) return;
    const SFacilitySetting* city = GetCityFacility();
    if (city != nullptr) {
        const STerrainSetting* terrain = m_building->GetTerrainSetting();
        const CBattleAreaInfo* area = m_building->GetArea();
        // A city whose Nation is not 1 uses the second set of pictures. FillFacilityList applies
        // the same test to its photos.
        const bool foreign = area != nullptr && area->GetCity() != nullptr && area->GetCity()->Nation != 1;
        std::string photo = foreign ? "city_photo_2.png" : "city_photo_default.png";
        // The terrain's own photo wins only if the image exists; otherwise the default chosen
        // above remains.
        if (terrain != nullptr && !terrain->CityPhoto.empty() && HasImage(terrain->CityPhoto))
            photo = terrain->CityPhoto;
        SetImageOf(m_form, "img_city", photo);
        FillNameAndLevel();
        const SUpgrade upgrade = GetUpgrade(city);
        SetVisibleOf(m_form, "gbox_arrow_city_up", upgrade.next != nullptr && upgrade.affordable);
    }
    // The maximum is the summed strength of all facilities, hidden ones included, scaled by a
    // percentage. Strengths 3000 and 2000 at 120 percent give 600000, so the maximum is 6000. A
    // current strength of 4500 then gives 4500 * 310 / 6000 = 232 in whole numbers. The 64-bit
    // type keeps these products from overflowing.
    int64_t sum = 0;
    std::vector<const SFacilitySetting*> facilities;
    m_building->GetFacilities(facilities);
    for (const SFacilitySetting* facility : facilities) sum += facility->Strength;
    const int64_t scaled = sum * m_building->GetDefStrengthPercent();
    const int64_t max = scaled / 100;
    // Below 100 the scaled sum divides down to a maximum of 0, so the bar is set to zero width
    // instead of dividing by it.
    const float width = scaled < 100 || max <= 0
                            ? 0.0f
                            : static_cast<float>(static_cast<int64_t>(m_building->GetStrength()) *
                                                 static_cast<int64_t>(kHpBarWidth) / max);
    // A strength above the maximum fills the bar and no more, and a negative one empties it; the
    // label below still prints the real numbers.
    if (CElement* mask = FindChild(m_form, "gbox_city_hp_mask"))
        mask->SetWidth(std::clamp(width, 0.0f, kHpBarWidth));
    SetRawText(FindChild(m_form, "lbl_city_hp"),
               Format("%d/%d", m_building->GetStrength(), static_cast<int>(max)));
}

// A city row can only come from a building, so the null check on the city also covers m_building
// below. The maximum shown is at least the current level: level 5 with a building maximum of 4
// reads "Lv5(Max5)".
void CSceneCity::FillNameAndLevel() {
    const SFacilitySetting* city = GetCityFacility();
    if (city == nullptr) return;
    SetTextKey(FindChild(m_form, "lbl_city_name"), Format("facilitys_%d", city->Type));
    SetRawText(FindChild(m_form, "lbl_city_level"),
               Format("Lv%d(Max%d)", city->Level, std::max(city->Level, m_building->GetMaxLevel())));
}

void CSceneCity::FillFacilityList() {
    auto* list = FindChild<CRepeater>(m_form, "rpt_facility");
    if (list == nullptr || m_building == nullptr) return;
    std::vector<const SFacilitySetting*> facilities;
    m_building->GetFacilities(facilities);
    std::erase_if(facilities, [](const SFacilitySetting* row) { return IsHiddenFacilityType(row->Type); });
    // The Id decides the item order, whatever order the building returns. A refresh keeps the
    // selection as a bare index, so it relies on this order staying the same.
    std::sort(facilities.begin(), facilities.end(),
              [](const SFacilitySetting* a, const SFacilitySetting* b) { return a->Id < b->Id; });
    const CBattleAreaInfo* area = m_building->GetArea();
    const bool foreign = area != nullptr && area->GetCity() != nullptr && area->GetCity()->Nation != 1;
    m_itemFacilities.clear();
    int index = 0;
    for (const SFacilitySetting* facility : facilities) {
        if (!IsListedFacilityType(facility->Type)) continue;
        CRepeaterItem* item = list->GetItem(index);
        // Stops when the items run out. A row is stored only after its item was found, which keeps
        // the vector index equal to the item index.
        if (item == nullptr) break;
        ++index;
        m_itemFacilities.push_back(facility);
        SetTextKey(FindChild(item, "lbl_facility_name"), Format("facilitys_%d", facility->Type));
        // Two types have a second picture for such cities: type 18 then uses
        // "facility_photo_type_18_2.png".
        const bool variant = foreign && (facility->Type == 18 || facility->Type == 14);
        auto* photo = FindChild<CImage>(item, "img_facility_photo");
        SetImageName(photo, Format(variant ? "facility_photo_type_%d_2.png" : "facility_photo_type_%d.png",
                                   facility->Type));
        // Level 0 counts as not built: the photo turns grey and the level image is hidden, so no
        // image name is made for level 0.
        const bool built = facility->Level > 0;
        if (photo != nullptr) photo->SetGray(!built);
        if (CElement* level = FindChild(item, "img_facility_level")) {
            level->SetVisible(built);
            if (built) SetImageName(level, Format("ui_ico_vesk_%d.png", facility->Level));
        }
        SetVisibleOf(item, "gbox_arrow_facility_up", GetUpgrade(facility).upgradable);
        if (CElement* button = FindChild(item, "btn_facility")) button->SetTag(facility->Type);
    }
}

// With a selection of -1 no index matches, so the same loop clears all marks. SelectCity depends
// on that.
void CSceneCity::RefreshFacilityMarks() {
    auto* list = FindChild<CRepeater>(m_form, "rpt_facility");
    if (list == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        SetVisibleOf(list->GetItem(i), "img_facility_sel", i == m_selectedFacility);
    }
}

void CSceneCity::SelectCity() {
    // Must be reset before the marks are refreshed, or the old item would keep its mark.
    m_selectedFacility = -1;
    RefreshFacilityMarks();
    m_citySelected = true;
    SetVisibleOf(m_form, "img_city_sel", true);
    FillCityUpgradeInfo();
}

// ---- City upgrade info ----

void CSceneCity::FillCityUpgradeInfo() {
    // Removes the lock reason a facility may have left behind, since the city has none to show.
    SetRawText(FindChild(m_form, "lbl_lock_desc"), "");
    SetVisibleOf(m_form, "gbox_facility_upgrade_info", false);
    CElement* info = FindChild(m_form, "gbox_city_upgrade_info");
    if (info != nullptr) info->SetVisible(true);
    auto* rows = FindChild<CRepeater>(info, "rpt_upgrade_info");
    if (rows != nullptr) rows->SetItemCount(0, true);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    const SFacilitySetting* city = GetCityFacility();
    if (faction != nullptr && city != nullptr && m_building != nullptr) {
        const SUpgrade upgrade = GetUpgrade(city);
        const SFacilitySetting* next = upgrade.next;
        CElement* title = FindChild(info, "gbox_city_title");
        const std::string cur = LevelText(city->Level);
        const std::string nextText = next != nullptr ? LevelText(next->Level) : std::string();
        ShowLabelText(FindChild(title, "lbl_cur_value"), cur);
        ShowLabelText(FindChild(title, "lbl_next_value"), nextText);
        SetVisibleOf(title, "gbox_empty", !cur.empty() && !nextText.empty());

        const STerrainTypeSetting* type = m_building->GetSetting();
        const STerrainTypeSetting* nextType = nullptr;
        const STerrainSetting* terrain = m_building->GetTerrainSetting();
        // Income belongs to the terrain type, not to the city's facility row. The next income is
        // thus found in two steps: the terrain's NextId gives the next terrain, and its TypeId
        // gives the type row. If a link is missing, nextType stays null and its incomes count as
        // 0.
        if (next != nullptr && terrain != nullptr && m_kernel->GetDataSystem() != nullptr) {
            const CDataSystem& data = *m_kernel->GetDataSystem();
            if (const STerrainSetting* nextTerrain =
                    FindRow(GetDataTable<STerrainTable>(data).Map, terrain->NextId))
                nextType = FindRow(GetDataTable<STerrainTypeTable>(data).Map, nextTerrain->TypeId);
        }
        const bool conquest = IsConquest();
        // Conquest mode reads its own income columns. The order coin, tech, food must match
        // incomeKeys below, as both are walked with one index.
        const auto incomes = [conquest](const STerrainTypeSetting* row) -> std::array<int, 3> {
            if (row == nullptr) return {0, 0, 0};
            return conquest ? std::array<int, 3>{row->IncomeCoinC, row->IncomeTechC, row->IncomeFoodC}
                            : std::array<int, 3>{row->IncomeCoin, row->IncomeTech, row->IncomeFood};
        };
        // Leaves out a row that would show nothing: a current value of 0 with a next value of 20
        // is kept, 0 and 0 is dropped. The last argument passed on is true when there is no next
        // value or it equals the current one.
        const auto addRow = [&](const char* key, int current, int nextValue, bool withNext,
                                const char* format) {
            if (current <= 0 && (!withNext || nextValue <= 0)) return;
            const std::string curText = Format(format, current);
            const std::string nextValueText = withNext ? Format(format, nextValue) : std::string();
            AddUpgradeValueRow(m_kernel, rows, key, curText, nextValueText, "",
                               !withNext || current == nextValue);
        };
        const std::array<int, 3> now = incomes(type);
        const std::array<int, 3> later = incomes(nextType);
        const char* const incomeKeys[] = {"city_round_add_coin", "city_round_add_tech",
                                          "city_round_add_food"};
        if (next != nullptr) {
            addRow("city_hp", city->Strength, next->Strength, true, "%d");
            for (size_t i = 0; i < 3; ++i) addRow(incomeKeys[i], now[i], later[i], true, "+%d");
        } else {
            addRow("city_hp", city->Strength, 0, false, "%d");
            for (size_t i = 0; i < 3; ++i) addRow(incomeKeys[i], now[i], 0, false, "+%d");
        }
        const std::string pattern = Localise(m_kernel, "building_unlock_troop");
        CElement* troopRow = nullptr;
        // The troop row stops changing at city level 3. Level 2 with a next level shows 2 and 3;
        // level 4 with a next level shows just 3 and hides the arrow. With no next level, level 2
        // shows 2 and level 5 shows 3.
        if (next != nullptr && city->Level <= 2) {
            // The spaces hold the places of texts that are written into the labels right after,
            // since the pattern needs the level filled in.
            troopRow = AddUpgradeTextRow(m_kernel, rows, "city_troop", " ", " ");
            if (troopRow != nullptr) {
                SetRawText(FindChild(troopRow, "lbl_cur_value"), FormatPattern(pattern, {city->Level}));
                SetRawText(FindChild(troopRow, "lbl_next_value"), FormatPattern(pattern, {next->Level}));
            }
        } else {
            troopRow = AddUpgradeTextRow(m_kernel, rows, "city_troop", " ", "");
            const int level = next != nullptr ? 3 : std::min(city->Level, 3);
            if (troopRow != nullptr)
                SetRawText(FindChild(troopRow, "lbl_cur_value"), FormatPattern(pattern, {level}));
            if (next != nullptr) SetVisibleOf(troopRow, "img_arrow", false);
        }
    }
    FillCityPrice();
}

// Rebuilds the price list from empty, so a facility without a next row ends up with no items. A
// price of 0 gets no item, and with no player faction the funds count as 0.
void CSceneCity::FillCostItems(const SUpgrade& upgrade) {
    auto* costs = FindChild<CRepeater>(m_form, "rpt_cost");
    if (costs == nullptr) return;
    costs->SetItemCount(0, true);
    if (upgrade.next == nullptr) return;
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    const int coin = faction != nullptr ? faction->GetCoin() : 0;
    const int tech = faction != nullptr ? faction->GetTech() : 0;
    if (upgrade.coin > 0)
        AddCostItem(costs, "ui_ico_coin.png", Format("%d", upgrade.coin), coin >= upgrade.coin);
    if (upgrade.tech > 0)
        AddCostItem(costs, "ui_ico_tech.png", Format("%d", upgrade.tech), tech >= upgrade.tech);
}

void CSceneCity::FillCityPrice() {
    const SFacilitySetting* city = GetCityFacility();
    const SUpgrade upgrade = GetUpgrade(city);
    FillCostItems(upgrade);
    SetVisibleOf(m_form, "rpt_cost", upgrade.next != nullptr);
    CElement* button = FindChild(m_form, "btn_upgrade");
    if (button == nullptr) return;
    // Enabled and visible answer different questions: a city that may still grow but costs too
    // much keeps a visible, disabled button.
    button->SetEnable(upgrade.next != nullptr && upgrade.affordable);
    const int level = city != nullptr ? city->Level : 0;
    const int cap = m_building != nullptr ? m_building->GetMaxLevel() : 0;
    // Both caps must lie above the level. With a building maximum of 5 and a table top of 4, the
    // button shows at level 3 and is gone at level 4.
    button->SetVisible(city != nullptr && level < cap && level < GetTopCityLevel());
}

// ---- Facility upgrade info ----

void CSceneCity::FillDescription(CElement* label, const SFacilitySetting* facility, bool singleColumn) {
    if (label == nullptr || facility == nullptr) return;
    label->SetVisible(true);
    // The text goes by facility Id and mode: Id 1203 reads "facility_up_info_c_1203" in conquest
    // and "facility_up_info_1203" otherwise.
    const std::string key =
        Format(IsConquest() ? "facility_up_info_c_%d" : "facility_up_info_%d", facility->Id);
    // The localised text receives the two halves of a markup tag as arguments, so the text itself
    // decides where they go. Their order matters.
    CVarSet args;
    CVarSet::AddString(args, "[#3A4C55#");
    CVarSet::AddString(args, "]");
    SetRawText(label, FormatWithArgs(Localise(m_kernel, key).c_str(), args));
    auto* text = dynamic_cast<CLabel*>(label);
    if (!singleColumn || text == nullptr) return;
    // Wrapping must be off and the layout done before measuring, so that the width is that of the
    // unbroken text. A width of 300 is then set as it is, 700 wraps at 550, and 200 needs no
    // further change.
    SetWordBreaking(label, false, 0.0f);
    text->DoLayout();
    const float width = text->GetTextWidth(true);
    if (width > kDescMaxWidth) {
        SetWordBreaking(label, true, kDescMaxWidth);
    } else if (width > kDescWidth) {
        text->SetWidth(width);
    }
}

void CSceneCity::FillFacilityUpgradeInfo() {
    CElement* info = FindChild(m_form, "gbox_facility_upgrade_info");
    if (info != nullptr) info->SetVisible(true);
    SetVisibleOf(m_form, "gbox_city_upgrade_info", false);
    CElement* curDesc = FindChild(info, "lbl_cur_facility_desc");
    CElement* nextDesc = FindChild(info, "lbl_next_facility_desc");
    // An earlier description may have widened these labels or turned wrapping off, so both start
    // again hidden and wrapped at the default width.
    for (CElement* label : {curDesc, nextDesc}) {
        if (label == nullptr) continue;
        label->SetVisible(false);
        SetWordBreaking(label, true, kDescWidth);
    }
    SetVisibleOf(info, "gbox_empty", false);
    if (auto* rows = FindChild<CRepeater>(info, "rpt_upgrade_info")) rows->SetItemCount(0, true);

    const SFacilitySetting* cur = GetSelectedFacility();
    const SUpgrade upgrade = GetUpgrade(cur);
    const SFacilitySetting* next = upgrade.next;
    CElement* curPanel = FindChild(info, "gbox_cur_props");
    CElement* nextPanel = FindChild(info, "gbox_next_props");
    CElement* arrow = FindChild(info, "gbox_arrow");
    const auto show = [](CElement* element, bool visible) {
        if (element != nullptr) element->SetVisible(visible);
    };
    const auto level = [](CElement* panel, const SFacilitySetting* row) {
        ShowLabelText(FindChild(panel, "lbl_level"), row != nullptr ? LevelText(row->Level) : std::string());
    };
    level(curPanel, cur);
    level(nextPanel, next);
    bool describe = true;
    const SFacilitySetting* single = nullptr;
    CElement* singleLabel = nullptr;
    // The cases below choose which panels show and which row gets described. A built facility with
    // a next row starts with both panels visible and loses the second again if the upgrade is not
    // allowed.
    if (cur != nullptr && cur->Level > 0 && next != nullptr) {
        show(curPanel, true);
        show(nextPanel, true);
        show(arrow, true);
        show(nextDesc, true);
        SetVisibleOf(info, "gbox_empty", true);
        // Two columns are drawn only for a real, permitted change of level. They are described
        // here at the fixed width, so the single description further down is switched off.
        if (cur->Level != next->Level && upgrade.allowed) {
            FillDescription(curDesc, cur, false);
            FillDescription(nextDesc, next, false);
            describe = false;
        } else {
            show(arrow, false);
            show(nextPanel, false);
            show(nextDesc, false);
            single = cur;
            singleLabel = curDesc;
        }
    } else if (next != nullptr) {
        // Reached only for an unbuilt facility, because a null selection yields no next row. There
        // is no current state to describe, so the next level stands alone.
        show(curPanel, false);
        show(arrow, false);
        show(nextPanel, true);
        single = next;
        singleLabel = nextDesc;
    } else if (cur != nullptr) {
        // The controller offers no upgrade here, so the following row is looked up in the table
        // through NextId. An unbuilt facility can then still show what it would become.
        const SFacilitySetting* following =
            m_kernel->GetDataSystem() != nullptr
                ? FindRow(GetDataTable<SFacilityTable>(*m_kernel->GetDataSystem()).Map, cur->NextId)
                : nullptr;
        show(arrow, false);
        if (cur->Level <= 0 && following != nullptr) {
            show(curPanel, false);
            show(nextPanel, true);
            level(nextPanel, following);
            single = following;
            singleLabel = nextDesc;
        } else {
            show(curPanel, true);
            show(nextPanel, false);
            single = cur;
            singleLabel = curDesc;
        }
    } else {
        // With nothing selected there is no row to describe.
        show(curPanel, false);
        show(nextPanel, false);
        show(arrow, false);
        describe = false;
    }
    if (describe) FillDescription(singleLabel, single, true);
    // Follows the descriptions because they may change the label widths, and the panels take their
    // width from the labels.
    if (curPanel != nullptr && curDesc != nullptr) curPanel->SetWidth(curDesc->GetWidth());
    if (nextPanel != nullptr && nextDesc != nullptr) nextPanel->SetWidth(nextDesc->GetWidth());
    FillFacilityPrice(cur, upgrade);
}

void CSceneCity::FillFacilityPrice(const SFacilitySetting* facility, const SUpgrade& upgrade) {
    FillCostItems(upgrade);
    // Unlike the city's price, this one is also hidden when the terrain type does not permit the
    // next row.
    SetVisibleOf(m_form, "rpt_cost", upgrade.next != nullptr && upgrade.allowed);
    CElement* button = FindChild(m_form, "btn_upgrade");
    if (button == nullptr || m_selectedFacility < 0) return;
    const SFacilitySetting* levelFacility = m_building != nullptr ? m_building->GetLevelFacility() : nullptr;
    // Hides the button if the building has no level facility or does not hold a facility of this
    // type.
    if (levelFacility == nullptr || facility == nullptr ||
        m_building->FindFacilityOfType(facility->Type) == nullptr) {
        button->SetEnable(false);
        button->SetVisible(false);
        return;
    }
    button->SetEnable(upgrade.upgradable);
    if (upgrade.upgradable) {
        button->SetVisible(true);
        return;
    }
    // The upgrade is blocked at this point, and the city level decides how that looks. With a
    // limit of 5, a city at level 5 hides the button if the price could be paid, as no further
    // city level can unlock it. At level 3, or when funds are short, the button stays visible but
    // disabled.
    const SFacilitySetting* city = GetCityFacility();
    const int level = city != nullptr ? city->Level : 0;
    const int limit = std::min(m_building->GetMaxLevel(), GetTopCityLevel());
    button->SetVisible(!(level >= limit && upgrade.affordable));
}

void CSceneCity::FillLockText() {
    CElement* label = FindChild(m_form, "lbl_lock_desc");
    // Cleared before the checks so that each early return leaves no old reason on screen.
    SetRawText(label, "");
    const SFacilitySetting* facility = GetSelectedFacility();
    if (facility == nullptr || m_building == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    const SUpgrade upgrade = GetUpgrade(facility);
    // The text is for upgrades held back by the terrain type, so it is skipped when funds are
    // short, when the upgrade can run, or when no next row is named.
    if (!upgrade.affordable || upgrade.upgradable || facility->NextId <= 0) return;
    const STerrainTypeSetting* own = m_building->GetSetting();
    const SFacilitySetting* levelFacility = m_building->GetLevelFacility();
    if (own == nullptr || levelFacility == nullptr) return;
    const int limit = std::min(m_building->GetMaxLevel(), GetTopCityLevel());
    const auto& types = GetDataTable<STerrainTypeTable>(*m_kernel->GetDataSystem()).Map;
    // Walks the terrain types by rising Id from the building's own and takes the first higher
    // level that lists the wanted row. With own Id 101 at level 1, if 102 does not list it but 103
    // at level 3 does, the text names level 3. The first missing Id ends the search, so the types
    // of one line need consecutive Ids.
    for (int id = own->Id;; ++id) {
        const STerrainTypeSetting* row = FindRow(types, id);
        if (row == nullptr) break;
        if (Lists(row->OptionalFacilityIds, facility->NextId) && row->Level > own->Level &&
            row->Level <= limit) {
            SetRawText(label, FormatLocal(m_kernel, "troop_need_facilitys",
                                          {row->Level,
                                           Localise(m_kernel, Format("facilitys_%d", levelFacility->Type))}));
            return;
        }
    }
}

// ---- Refresh ----

void CSceneCity::Refresh() {
    // The list is refilled before the info below is drawn, since GetSelectedFacility reads
    // m_itemFacilities and would otherwise return the row stored before the upgrade.
    FillHeader();
    FillFacilityList();
    RefreshFacilityMarks();
    // Plays the light on the part now selected, the city or one list item; a form without that
    // skeleton is skipped.
    auto light = [this](CElement* root, const char* name) {
        if (auto* skeleton = FindChild<CSkeletonAnimation>(root, name))
            ShowSkeletonEffect(m_kernel, skeleton, kLightEffect, "default", 1, nullptr);
    };
    if (m_citySelected) {
        FillNameAndLevel();
        FillCityUpgradeInfo();
        light(m_form, "skel_anim_city_up_light");
    } else {
        FillFacilityUpgradeInfo();
        FillLockText();
        if (auto* list = FindChild<CRepeater>(m_form, "rpt_facility"))
            light(list->GetItem(m_selectedFacility), "skel_anim_facility_up_light");
    }
}

// The light counterpart of Refresh for changed funds: it keeps the items, descriptions and
// selection, and recomputes just what depends on the price.
void CSceneCity::RefreshArrowsAndPrice() {
    // Leaves the panel as it stands when one of these is missing, instead of turning all arrows
    // off through empty upgrade results.
    if (m_building == nullptr || GameController(m_kernel) == nullptr || PlayerFaction(m_kernel) == nullptr)
        return;
    SetVisibleOf(m_form, "img_capital", false);
    const SUpgrade city = GetUpgrade(GetCityFacility());
    SetVisibleOf(m_form, "gbox_arrow_city_up", city.next != nullptr && city.affordable);
    if (auto* list = FindChild<CRepeater>(m_form, "rpt_facility")) {
        // Bounded by both sizes, as the repeater may hold more items than were filled.
        for (int i = 0; i < list->GetItemCount() && i < static_cast<int>(m_itemFacilities.size()); ++i) {
            SetVisibleOf(list->GetItem(i), "gbox_arrow_facility_up",
                         GetUpgrade(m_itemFacilities[static_cast<size_t>(i)]).upgradable);
        }
    }
    if (m_citySelected) {
        FillCityPrice();
    } else {
        const SFacilitySetting* facility = GetSelectedFacility();
        FillFacilityPrice(facility, GetUpgrade(facility));
    }
}

// ---- Events ----

void CSceneCity::GuiEvent_OnBtnCityClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    static_cast<CSceneCity*>(scene)->SelectCity();
}

void CSceneCity::GuiEvent_OnBtnFacilityClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* city = static_cast<CSceneCity*>(scene);
    const CRepeaterItem* item = ItemOf(sender);
    if (item == nullptr) return;
    city->m_citySelected = false;
    SetVisibleOf(city->m_form, "img_city_sel", false);
    // The index must be set before the marks and the info are redrawn, because both read it. The
    // lock text comes separately, as FillFacilityUpgradeInfo does not touch that label.
    city->m_selectedFacility = item->GetIndex();
    city->RefreshFacilityMarks();
    city->FillFacilityUpgradeInfo();
    city->FillLockText();
}

void CSceneCity::GuiEvent_OnBtnUpgradeClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* city = static_cast<CSceneCity*>(scene);
    // One button serves both views, so the current selection decides which facility is upgraded.
    const SFacilitySetting* facility =
        city->m_citySelected ? city->GetCityFacility() : city->GetSelectedFacility();
    CBattleGameController* controller = GameController(kernel);
    if (facility == nullptr || city->m_building == nullptr || city->m_building->GetArea() == nullptr ||
        controller == nullptr) {
        return;
    }
    std::unique_ptr<IBattleCommand> command =
        std::make_unique<CBattleUpgradeFacilityCommand>(*controller, city->m_building->GetArea(), facility);
    // Nothing is redrawn here: OnFinishCommand refreshes the panel once the command is reported as
    // finished.
    controller->RunCommandNow(command);
}

void CSceneCity::OnFinishCommand(CKernel* /*kernel*/, const char* /*name*/, void* data, void* userData) {
    const auto* command = static_cast<const IBattleCommand*>(data);
    // The event carries the finished command as its data, and commands of another type leave the
    // panel untouched.
    if (command == nullptr || command->GetType() != CBattleUpgradeFacilityCommand::kType) return;
    static_cast<CSceneCity*>(userData)->Refresh();
}

void CSceneCity::OnResourcesChanged(CKernel* /*kernel*/, const char* /*name*/, void* /*data*/,
                                    void* userData) {
    static_cast<CSceneCity*>(userData)->RefreshArrowsAndPrice();
}
