/*
 * Fills and slides the battle's report panel, in which a city list, a conquest log and a diplomacy
 * list share the space; m_reportTab and the game mode decide which one shows. SetReportShown opens
 * the panel by refreshing its content first and sliding it second, with m_reportMoving blocking
 * further calls until the slide ends. RefreshReportContent switches the three boxes and runs the
 * filler that mode and tab ask for. The city and diplomacy lists are rebuilt from empty, and their
 * buttons carry area or faction ids as tags. City order comes from SortCities, which rests on the
 * facility levels read by the small helpers at the top.
 */
#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "anim/CGUIActionManager.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/StageTextBuilders.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;

namespace {

constexpr int kCityFacility = 10;
constexpr int kTavernFacility = 12;
constexpr float kReportSlide = 0.1f;
constexpr uint32_t kCapitalColour = 0xff2fcefe;
constexpr uint32_t kCityColour = 0xff040404;

// Accepts null so that callers can pass the result of a lookup straight in; an element absent from
// the form is skipped.
void Show(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// A missing area, building or facility gives 0, the same as a facility of level 0. Callers
// therefore test for a level above 0 instead of checking the pointers themselves.
int FacilityLevel(const CBattleAreaInfo* area, int type) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const SFacilitySetting* row = building != nullptr ? building->FindFacilityOfType(type) : nullptr;
    return row != nullptr ? row->Level : 0;
}

int LevelFacilityLevel(const CBattleAreaInfo* area) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const SFacilitySetting* row = building != nullptr ? building->GetLevelFacility() : nullptr;
    return row != nullptr ? row->Level : 0;
}

// An area without a faction is not a capital. The test compares ids, so it follows the present
// owner: once the area belongs to another faction, that faction's capital id decides.
bool IsCapital(const CBattleAreaInfo* area) {
    const CBattleFactionInfo* faction = area != nullptr ? area->GetFaction() : nullptr;
    return faction != nullptr && faction->GetCapitalId() == area->GetId();
}

std::string Text(CKernel* kernel, const std::string& key) { return PublicMethod::Localise(kernel, key); }

// The cities among the faction's primary areas.
void AddCitiesOf(const CBattleFactionInfo* faction, std::vector<CBattleAreaInfo*>& out) {
    // Appends to out without clearing it, so the caller decides whether the list starts empty. A
    // null faction adds nothing.
    if (faction == nullptr) return;
    std::vector<CBattleAreaInfo*> areas;
    faction->GetPrimaryAreas(&areas);
    for (CBattleAreaInfo* area : areas) {
        if (CSceneBattleGame::IsCity(area)) out.push_back(area);
    }
}

}  // namespace

// What makes an area a city is a city facility of level 1 or more, not its terrain type or its
// city id.
bool CSceneBattleGame::IsCity(const CBattleAreaInfo* area) { return FacilityLevel(area, kCityFacility) > 0; }

// Three keys in falling weight: capital, key area, then level facility from high to low. A capital
// of level 1 comes before a key city of level 5, which comes before a plain city of level 8. Equal
// cities compare false both ways, as the sort requires, and keep their incoming order because the
// sort is stable. The list must hold no null areas, since the comparison reads them directly.
void CSceneBattleGame::SortCities(std::vector<CBattleAreaInfo*>& cities, const CBattleInfo& /*battle*/) {
    std::stable_sort(cities.begin(), cities.end(), [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
        if (IsCapital(a) != IsCapital(b)) return IsCapital(a);
        if (a->IsKey() != b->IsKey()) return a->IsKey();
        return LevelFacilityLevel(a) > LevelFacilityLevel(b);
    });
}

void CSceneBattleGame::SetReportShown(bool shown) {
    // A call made during a slide is dropped, not queued. m_reportShown takes its new value when
    // the slide starts and m_reportMoving falls back when it ends, so both are needed to know
    // where the panel stands.
    if (m_reportShown == shown || m_reportMoving) return;
    m_reportMoving = true;
    CElement* panel = Find("gbox_report");
    if (panel == nullptr) return;
    SetShown(Find("rpt_report_tab"), shown);
    CElement* border = Find("gbox_report_border");
    const float borderWidth = border != nullptr ? border->GetWidth() : 0.0f;
    const float width = panel->GetWidth();
    m_reportShown = shown;
    // The rows are filled before the panel moves, so it slides in with current data. Hiding skips
    // this work.
    if (shown) RefreshReportContent();
    // The two ends of the slide lie one panel width apart. With a border 40 wide and a panel 300
    // wide, opening runs from 40 to -260 (deltaX -300) and closing runs from -260 back to 40.
    const float from = shown ? borderWidth : borderWidth - width;
    const float to = shown ? borderWidth - width : borderWidth;
    // Runs once the panel has arrived and allows the next switch. It captures this, so the scene
    // must still exist when the action calls it. The arrow image is mirrored through its X scale,
    // which lets one picture serve both directions.
    const auto slideEnd = [this, shown] {
        m_reportMoving = false;
        CElement* button = Find("btn_switch_report_visible");
        CElement* image = button != nullptr ? button->FindElement("img_switch_report_visible") : nullptr;
        if (image != nullptr) image->SetScaleX(shown ? 1.0f : -1.0f);
    };
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    // Without an action manager the panel jumps to its end position and the same closing step runs
    // at once, so the moving flag is released on this path too.
    if (actions == nullptr) {
        panel->SetX(to);
        slideEnd();
        return;
    }
    // Earlier actions on the panel are stopped before its X is set, as a running one could still
    // move it away from the start position.
    actions->StopActionsOf(panel);
    panel->SetX(from);
    // static_cast checks nothing at run time, so the number given to CreateAction and the class
    // named in the cast must be changed together; the same holds for the callback action below.
    auto* move = static_cast<CUIMove*>(actions->CreateAction(2));
    move->Prepare(kReportSlide);
    move->lockY = true;
    move->fromX = from;
    move->toX = to;
    move->deltaX = to - from;
    auto* done = static_cast<CUICallFunc*>(actions->CreateAction(36));
    done->callback = slideEnd;
    CVarSet steps;
    // The sequence plays its steps in the order they are added: the move has to come first, or the
    // callback would release the panel before the slide is over.
    CVarSet::AddPointer(steps, move);
    CVarSet::AddPointer(steps, done);
    if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(panel);
}

// Fills the head of the panel for one faction, the player's or another's. Without the info box,
// the faction or its country it returns early and leaves the previous texts in place.
void CSceneBattleGame::ShowCountryInfo(const CBattleFactionInfo* faction) {
    CElement* border = Find("gbox_report_border");
    CElement* info = border != nullptr ? border->FindElement("gbox_country_info") : nullptr;
    if (info == nullptr || faction == nullptr || faction->GetCountry() == nullptr) return;
    PublicMethod::ShowCountryNameAndFlag(info, faction, false);
    std::vector<CBattleAreaInfo*> cities;
    AddCitiesOf(faction, cities);
    SetRawText(FindChild(info, "lbl_city_count"), Format("%d", static_cast<int>(cities.size())));
    std::vector<CBattleLegionInfo*> legions;
    faction->GetLegions(&legions);
    int generals = 0;
    for (CBattleLegionInfo* legion : legions) {
        const CBattleAreaInfo* area = legion != nullptr ? legion->GetArea() : nullptr;
        // Counts legions that have a general and also stand on an area. With five legions, three
        // of them led by generals and one of those three off the map, the label reads 2.
        if (legion->GetGeneralInfo() != nullptr && area != nullptr) ++generals;
    }
    SetRawText(FindChild(info, "lbl_general_count"), Format("%d", generals));
}

void CSceneBattleGame::SetBuildingOrderImage(CElement* element, int order) {
    PublicMethod::SetImageOf(element, "img_building_order", Format("ui_ico_building_order_%d.png", order));
}

// Without a battle the order falls back to 0, so the button then shows
// ui_ico_building_order_0.png.
void CSceneBattleGame::RefreshDefaultBuildingOrder() {
    const CBattleInfo* battle = GetBattle();
    SetBuildingOrderImage(Find("btn_default_building_order"),
                          battle != nullptr ? battle->GetDefaultBuildingOrder() : 0);
}

// Shows one of the three boxes and hides the other two. Mode 4 uses the city box whatever the tab
// is, and there the tab chooses whose cities are listed; in other modes the tab chooses the box
// itself.
void CSceneBattleGame::RefreshReportContent() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    const int mode = battle->GetGameMode();
    if (mode == 1) ShowCountryInfo(battle->GetPlayerFaction());
    RefreshDefaultBuildingOrder();
    CElement* cities = Find("gbox_city_report");
    CElement* log = Find("gbox_battle_report");
    CElement* diplomacy = Find("gbox_diplomacy_report");
    if (mode == 4 || m_reportTab == 1) {
        Show(cities, true);
        Show(log, false);
        Show(diplomacy, false);
        if (mode == 4) ShowCityReportFor(battle);
    } else if (m_reportTab == 0) {
        Show(log, true);
        Show(cities, false);
        Show(diplomacy, false);
        // The log is filled before it is scrolled, because the end of the list is known only after
        // the new rows are in it.
        RefreshConquestLog();
        ShowNewestLogLine();
    } else if (m_reportTab == 2) {
        Show(diplomacy, true);
        Show(cities, false);
        Show(log, false);
        RefreshDiplomacyReport();
    }
}

void CSceneBattleGame::ShowNewestLogLine() {
    // The newest line is the last: the list is laid out with its new rows,
    // then shows its end.
    auto* scroll = dynamic_cast<CScrollViewer*>(Find("sclv_content_items"));
    if (scroll == nullptr) return;
    // The layout is forced here so that the scroll range already includes rows added in the same
    // call; otherwise the end would be that of the older, shorter list.
    scroll->DoLayout();
    scroll->ScrollToEnd(1, true);
}

void CSceneBattleGame::RefreshConquestLog() {
    CBattleInfo* battle = GetBattle();
    CKernel* kernel = GetKernel();
    if (battle == nullptr || kernel == nullptr || battle->GetGameMode() != 1) return;
    const auto* conquest = dynamic_cast<const CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName));
    if (conquest == nullptr) return;
    // The log is looked up by the reference stage id, so the entries shown are those recorded for
    // this stage. The items go into m_form, which ShowNewestLogLine then scrolls.
    PublicMethod::FillConquestReportItems(kernel, conquest->GetLog(battle->GetRefStageId()), m_form);
}

// Writes one area into a freshly added row. The area must not be null, while a missing building or
// setting is allowed and leads to zeros or untouched elements. The capital flag affects only the
// colour and font of three labels.
void CSceneBattleGame::FillCityRow(CElement* row, CBattleAreaInfo* area, bool capital) const {
    CKernel* kernel = GetKernel();
    CBattleInfo* battle = GetBattle();
    if (CElement* button = FindChild(row, "btn_report_city")) button->SetTag(area->GetId());
    SetRawText(FindChild(row, "lbl_city_name"), Text(kernel, Format("city_name_%d", area->GetCityId())));
    // The string returned by Text is a temporary that lives until the whole statement ends, so its
    // c_str() stays valid while Format reads it. Splitting the statement would require a named
    // string.
    if (const SProvinceSetting* province = area->GetProvinceSetting())
        SetRawText(FindChild(row, "lbl_province_name"),
                   Format("(%s)", Text(kernel, Format("province_name_c_%d", province->Id)).c_str()));
    const CBattleBuildingInfo* building = area->GetBuilding();
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    // A custom limit above 0 overrides the one from the building's setting, and without either the
    // limit is 0. With 4 buildings, a custom limit of 0 and a setting of 6 the label reads 4/6; a
    // custom limit of 8 makes it 4/8.
    const int limit = area->GetCustomBuildingLimit() > 0 ? area->GetCustomBuildingLimit()
                      : setting != nullptr               ? setting->CustomBuildingLimit
                                                         : 0;
    SetRawText(FindChild(row, "lbl_building_count"), Format("%d/%d", area->GetCityBuildings(nullptr), limit));
    for (const char* name : {"lbl_city_name", "lbl_province_name", "lbl_building_count"}) {
        if (auto* label = FindChild<CLabel>(row, name)) {
            label->SetTextColor(capital ? kCapitalColour : kCityColour);
            label->SetFont(capital ? "font_text_2o" : "font_text_2");
        }
    }
    if (setting != nullptr) PublicMethod::SetImageOf(row, "img_city_photo", "buildings." + setting->Title);
    Show(FindChild(row, "btn_switch_building_order"), false);
    PublicMethod::SetImageOf(row, "img_city_level",
                             Format("ui_ico_vesk_%d.png", FacilityLevel(area, kCityFacility)));
    SetRawText(FindChild(row, "lbl_city_max_level"),
               Format("Max Lv%d", setting != nullptr ? setting->Level : 0));
    if (building != nullptr)
        SetRawText(FindChild(row, "lbl_city_hp"),
                   Format("%d/%d", building->GetStrength(), building->GetMaxStrength()));
    Show(FindChild(row, "img_city_ship"), false);
    Show(FindChild(row, "img_key_area"), area->IsKey());
    CElement* tavern = FindChild(row, "btn_city_tavern");
    // The tavern button starts hidden and appears only if the search below finds a tavern.
    Show(tavern, false);
    if (battle == nullptr || tavern == nullptr) return;
    std::vector<CBattleAreaInfo*> cityAreas;
    battle->GetCityAreas(area->GetCityId(), cityAreas);
    // The tavern may stand on another area of the same city, so the button is tagged with that
    // area's id and not with the row's. The first area with a tavern of level 1 or more wins and
    // ends the search.
    for (const CBattleAreaInfo* other : cityAreas) {
        if (FacilityLevel(other, kTavernFacility) <= 0) continue;
        tavern->SetTag(other->GetId());
        Show(tavern, true);
        break;
    }
}

// Tab 1 lists the player's cities and tab 0 those of the other factions. Another tab returns
// before the list is touched, so the rows stay as they were.
void CSceneBattleGame::ShowCityReportFor(CBattleInfo* battle) {
    if (battle == nullptr) return;
    std::vector<CBattleAreaInfo*> cities;
    if (m_reportTab == 1) {
        CBattleFactionInfo* player = battle->GetPlayerFaction();
        if (player == nullptr) return;
        ShowCountryInfo(player);
        AddCitiesOf(player, cities);
        SortCities(cities, *battle);
    } else if (m_reportTab == 0) {
        bool first = true;
        for (const auto& [id, owned] : battle->GetFactionMap()) {
            const CBattleFactionInfo* faction = owned.get();
            if (faction == nullptr || faction->IsPlayer()) continue;
            // The head of the panel has room for one country, so it shows the first non-player
            // faction in map order, even when that faction has no cities.
            if (first) ShowCountryInfo(faction);
            first = false;
            // Faction by faction, each in its own city order.
            std::vector<CBattleAreaInfo*> own;
            AddCitiesOf(faction, own);
            // Sorting happens per faction before the lists are joined. One sort over the joined
            // list would bring the capitals of different factions together at the top and break up
            // the groups.
            SortCities(own, *battle);
            cities.insert(cities.end(), own.begin(), own.end());
        }
    } else {
        return;
    }
    CElement* panel = Find("gbox_report");
    auto* rows = FindChild<CVGroupRepeater>(panel, "rpt_city_infos");
    if (rows == nullptr) return;
    rows->ClearItems();
    for (CBattleAreaInfo* area : cities) {
        if (CGroupRepeaterItem* row = PublicMethod::AddGroupRows(rows, 1))
            FillCityRow(row, area, IsCapital(area));
    }
}

void CSceneBattleGame::RefreshDiplomacyReport() {
    CElement* panel = Find("gbox_report");
    auto* rows = FindChild<CVGroupRepeater>(panel, "rpt_diplomacy_infos");
    if (rows == nullptr) return;
    // The rows are cleared before the checks that follow, so a missing battle or player, or a mode
    // other than 1, leaves an empty list and not an outdated one.
    rows->ClearItems();
    CBattleInfo* battle = GetBattle();
    CBattleGameController* controller = GetController();
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (battle == nullptr || player == nullptr || battle->GetGameMode() != 1) return;
    CKernel* kernel = GetKernel();
    std::vector<CBattleFactionInfo*> others;
    for (const auto& [id, owned] : battle->GetFactionMap()) {
        CBattleFactionInfo* faction = owned.get();
        if (faction != nullptr && faction != player && !faction->IsFailed()) others.push_back(faction);
    }
    // In domain 1 the factions keep their map order and their names carry no number. Otherwise
    // they are sorted by power from high to low, and the same power is appended to the name.
    const bool domain = battle->GetDomain() == 1;
    if (!domain) {
        std::stable_sort(others.begin(), others.end(),
                         [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
                             return a->GetPower() > b->GetPower();
                         });
    }
    // A faction without a leader is its own master.
    CBattleFactionInfo* playerMaster = player->GetMasterFaction();
    if (playerMaster == nullptr) playerMaster = player;
    // True only when the player follows another faction, since a player without a master was set
    // as its own master just above.
    const bool playerVassal = playerMaster != player;
    const bool playerLeads = player->GetAliveSlaveFactions(nullptr) > 0;
    for (CBattleFactionInfo* faction : others) {
        CGroupRepeaterItem* row = PublicMethod::AddGroupRows(rows, 1);
        if (row == nullptr) continue;
        if (CElement* button = FindChild(row, "btn_report_diplomacy")) button->SetTag(faction->GetId());
        PublicMethod::ShowCountryNameAndFlag(row, faction, true);
        const SClaimSetting* top = battleevent::FindTopCountry(*faction);
        std::string name =
            Text(kernel, Format("country_%d", top != nullptr ? top->Id : faction->GetCountryId()));
        if (!domain)
            name = Format("%s(%s%d)", name.c_str(), Text(kernel, "dominance_grade").c_str(),
                          faction->GetPower());
        SetRawText(FindChild(row, "lbl_country_name"), name);
        CElement* icon = FindChild(row, "img_report_diplomacy_type");
        CElement* trend = FindChild(row, "img_report_diplomacy_trend");
        CElement* value = FindChild(row, "lbl_report_diplomacy_value");
        const CBattleFactionInfo* master = faction->GetMasterFaction();
        // Stays 0 unless the faction is tied to the player through a master: 6 for the player's
        // own vassals, 5 for the player's master, 7 for other vassals of that same master. Such a
        // row shows the fixed icon without trend or value and skips the relation lookup.
        int fixedIcon = 0;
        if (playerLeads && master == player) {
            fixedIcon = 6;
        } else if (playerVassal && playerMaster == faction) {
            fixedIcon = 5;
        } else if (playerVassal && master != faction && master == playerMaster) {
            fixedIcon = 7;
        }
        if (fixedIcon != 0) {
            PublicMethod::SetImageName(icon, Format("ui_ico_diplomacy_%d.png", fixedIcon));
            Show(trend, false);
            SetRawText(value, "");
            continue;
        }
        // Relations are read from the master's side, because a vassal player shares its master's
        // diplomacy. If player 3 follows faction 7, the row for faction 9 uses the relation
        // between 7 and 9, and the favor change below uses the same pair. A player without a
        // master uses its own id.
        const SBattleRelation* relation = battle->GetRelation(playerMaster->GetId(), faction->GetId());
        if (relation == nullptr) {
            Show(trend, false);
            SetRawText(value, "");
            continue;
        }
        PublicMethod::SetImageName(icon, Format("ui_ico_diplomacy_%d.png", relation->Agreement));
        Show(trend, true);
        PublicMethod::SetDiplomacyTrendArrow(
            trend, controller != nullptr ? controller->GetFavorChange(*playerMaster, *faction) : 0);
        SetRawText(value, Format("%d", relation->Favor));
    }
}
