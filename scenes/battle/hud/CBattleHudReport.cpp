/*
 * Slides the report panel in and out and fills its boxes: the conquest log, the cities and the
 * diplomacy list. SetShown and OnTabClick lead to RefreshContent, which picks the box by the
 * battle's mode and m_tab; other parts call RefreshIfShown after a change. Row buttons carry an
 * area or faction id in their tag, and the click handlers look it up again in the battle. New log
 * items come as an event, may drop a banner, and then refresh the log or light a red dot,
 * depending on m_shown and m_tab.
 */
#include "battle/hud/CBattleHudReport.h"

#include <algorithm>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "CMapModeTools.h"
#include "Game.pb.h"
#include "IMapTool.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "battle/hud/CBattleHudDiplomacyBar.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CBattleHudSelection.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudPartClicks.h"
#include "battle/hud/HudSlide.h"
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

// OnCityClick zooms to this outside the rogue, while OnDiplomacyClick goes to the camera's
// maximum.
constexpr float kDefaultZoom = 1.0f;
// Facility types as FindFacilityOfType takes them: the first makes an area count as a city, the
// second brings up a row's tavern button.
constexpr int kCityFacility = 10;
constexpr int kTavernFacility = 12;
constexpr float kReportSlide = 0.1f;
constexpr uint32_t kCapitalColour = 0xff2fcefe;
constexpr uint32_t kCityColour = 0xff040404;
constexpr float kBannerHold = 3.0f;

// Null does nothing, so what FindChild returns can be passed in untested.
void Show(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// 0 stands for every gap: no area, no building, or no facility of the type. IsCity and the tavern
// search rely on this when they ask for a level above 0.
int FacilityLevel(const CBattleAreaInfo* area, int type) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const SFacilitySetting* row = building != nullptr ? building->FindFacilityOfType(type) : nullptr;
    return row != nullptr ? row->Level : 0;
}

// Like FacilityLevel, but for the facility the building itself names as its level facility.
// SortCities uses it as the last key.
int LevelFacilityLevel(const CBattleAreaInfo* area) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const SFacilitySetting* row = building != nullptr ? building->GetLevelFacility() : nullptr;
    return row != nullptr ? row->Level : 0;
}

// Judged by the faction that holds the area now; an area without a faction is never a capital.
bool IsCapital(const CBattleAreaInfo* area) {
    const CBattleFactionInfo* faction = area != nullptr ? area->GetFaction() : nullptr;
    return faction != nullptr && faction->GetCapitalId() == area->GetId();
}

CBattleHudReport* ReportOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetReport() : nullptr;
}

std::string Text(CKernel* kernel, const std::string& key) { return PublicMethod::Localise(kernel, key); }

// The cities among the faction's primary areas.
void AddCitiesOf(const CBattleFactionInfo* faction, std::vector<CBattleAreaInfo*>& out) {
    // Adds to what the vector already holds, so a caller that wants one faction alone starts with
    // an empty one.
    if (faction == nullptr) return;
    std::vector<CBattleAreaInfo*> areas;
    faction->GetPrimaryAreas(&areas);
    for (CBattleAreaInfo* area : areas) {
        if (CBattleHudReport::IsCity(area)) out.push_back(area);
    }
}

}  // namespace

void CBattleHudReport::Listen(CBattleHudEvents& events) {
    events.Add(BattleEvent::kConquestLogItem, [this](void* data) {
        if (data != nullptr)
            OnConquestLogItem(*static_cast<const Game::ProtoBuf::ConquestLogItemArgs*>(data));
    });
}

void CBattleHudReport::Bind() {
    using Click = void (CBattleHudReport::*)(CElement*);
    // The city and tavern buttons share a handler, as both carry an area's id in their tag.
    BindPartClicks<CBattleHudReport, Click>(m_hud, &CSceneBattleGame::GetReport,
                                            {
                                                {"btn_report_tab", &CBattleHudReport::OnTabClick},
                                                {"btn_report_city", &CBattleHudReport::OnCityClick},
                                                {"btn_city_tavern", &CBattleHudReport::OnCityClick},
                                                {"btn_report_diplomacy", &CBattleHudReport::OnDiplomacyClick},
                                            });
    // This button and the next are registered directly, because their handlers take no sender.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_switch_report_visible",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudReport* report = ReportOf(scene)) report->OnSwitchClick();
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_default_building_order",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudReport* report = ReportOf(scene))
                                   report->OnDefaultBuildingOrderClick();
                           });
}

// CBattleHudOutcomes calls this after several kinds of command. A closed panel can be skipped,
// since SetShown refreshes the content whenever it opens.
void CBattleHudReport::RefreshIfShown() {
    if (IsShown()) RefreshContent();
}

void CBattleHudReport::OnDefaultBuildingOrderClick() {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr || !m_hud.InputGate()) return;
    m_hud.LeaveSkillTool();
    // Steps through 0, 1 and 2 and back again: from 2, (2 + 1) % 3 gives 0.
    battle->SetDefaultBuildingOrder((battle->GetDefaultBuildingOrder() + 1) % 3);
    RefreshDefaultBuildingOrder();
}

bool CBattleHudReport::IsCity(const CBattleAreaInfo* area) { return FacilityLevel(area, kCityFacility) > 0; }

void CBattleHudReport::SortCities(std::vector<CBattleAreaInfo*>& cities, const CBattleInfo& /*battle*/) {
    // The first difference decides: the capital, then key areas, then the higher level; full ties
    // keep their order. A plain city of level 3, a key one of level 1 and a capital of level 2
    // come out as capital, key, plain. The entries must not be null.
    std::stable_sort(cities.begin(), cities.end(), [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
        if (IsCapital(a) != IsCapital(b)) return IsCapital(a);
        if (a->IsKey() != b->IsKey()) return a->IsKey();
        return LevelFacilityLevel(a) > LevelFacilityLevel(b);
    });
}

void CBattleHudReport::SetShown(bool shown) {
    // A call for the state the panel already has, or one made while a slide runs, is dropped.
    if (m_shown == shown || m_moving) return;
    m_moving = true;
    CElement* panel = m_hud.Find("gbox_report");
    if (panel == nullptr) return;
    CSceneBattleGame::SetShown(m_hud.Find("rpt_report_tab"), shown);
    CElement* border = m_hud.Find("gbox_report_border");
    const float borderWidth = border != nullptr ? border->GetWidth() : 0.0f;
    const float width = panel->GetWidth();
    // Set before the refresh and the slide, so RefreshIfShown and incoming log items already go by
    // the new state while the panel moves.
    m_shown = shown;
    if (shown) RefreshContent();
    // Closed, the panel's left edge lies at the border's width; open, its right edge does. A
    // border of 100 and a panel of 400 make it open from x = 100 to x = -300, and close the same
    // way back.
    const float from = shown ? borderWidth : borderWidth - width;
    const float to = shown ? borderWidth - width : borderWidth;
    // Runs when the slide ends. Only then may another slide start, and only then does the switch's
    // image turn round.
    const auto slideEnd = [this, shown] {
        m_moving = false;
        CElement* button = m_hud.Find("btn_switch_report_visible");
        CElement* image = button != nullptr ? button->FindElement("img_switch_report_visible") : nullptr;
        if (image != nullptr) image->SetScaleX(shown ? 1.0f : -1.0f);
    };
    SlideHudElementX(panel, from, to, kReportSlide, slideEnd);
}

void CBattleHudReport::ShowCountryInfo(const CBattleFactionInfo* faction) {
    CElement* border = m_hud.Find("gbox_report_border");
    CElement* info = border != nullptr ? border->FindElement("gbox_country_info") : nullptr;
    // A faction without a country changes nothing, so the header keeps what it showed before.
    if (info == nullptr || faction == nullptr || faction->GetCountry() == nullptr) return;
    PublicMethod::ShowCountryNameAndFlag(info, faction, false);
    std::vector<CBattleAreaInfo*> cities;
    AddCitiesOf(faction, cities);
    SetRawText(FindChild(info, "lbl_city_count"), Format("%d", static_cast<int>(cities.size())));
    std::vector<CBattleLegionInfo*> legions;
    faction->GetLegions(&legions);
    // Only generals whose legion stands in an area are counted.
    int generals = 0;
    for (CBattleLegionInfo* legion : legions) {
        const CBattleAreaInfo* area = legion != nullptr ? legion->GetArea() : nullptr;
        if (legion->GetGeneralInfo() != nullptr && area != nullptr) ++generals;
    }
    SetRawText(FindChild(info, "lbl_general_count"), Format("%d", generals));
}

void CBattleHudReport::SetBuildingOrderImage(CElement* element, int order) {
    // The order goes straight into the image's name: 2 gives ui_ico_building_order_2.png.
    PublicMethod::SetImageOf(element, "img_building_order", Format("ui_ico_building_order_%d.png", order));
}

void CBattleHudReport::RefreshDefaultBuildingOrder() {
    const CBattleInfo* battle = m_hud.GetBattle();
    // Without a battle the button shows order 0.
    SetBuildingOrderImage(m_hud.Find("btn_default_building_order"),
                          battle != nullptr ? battle->GetDefaultBuildingOrder() : 0);
}

void CBattleHudReport::RefreshContent() {
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr) return;
    const EGameMode mode = battle->GetMode();
    if (mode == EGameMode::kConquest) ShowCountryInfo(battle->GetPlayerFaction());
    RefreshDefaultBuildingOrder();
    CElement* cities = m_hud.Find("gbox_city_report");
    CElement* log = m_hud.Find("gbox_battle_report");
    CElement* diplomacy = m_hud.Find("gbox_diplomacy_report");
    // The rogue shows the city box whatever tab is chosen. In other modes the tab decides, and a
    // tab outside 0 to 2 leaves the boxes as they are.
    if (mode == EGameMode::kRogue || m_tab == 1) {
        Show(cities, true);
        Show(log, false);
        Show(diplomacy, false);
        if (mode == EGameMode::kRogue) ShowCityReportFor(battle);
    } else if (m_tab == 0) {
        Show(log, true);
        Show(cities, false);
        Show(diplomacy, false);
        // The log is filled before it is scrolled, or the view would stop at the end of the old
        // rows.
        RefreshConquestLog();
        ShowNewestLogLine();
    } else if (m_tab == 2) {
        Show(diplomacy, true);
        Show(cities, false);
        Show(log, false);
        RefreshDiplomacyReport();
    }
}

void CBattleHudReport::ShowNewestLogLine() {
    // The newest line is the last: the list is laid out with its new rows,
    // then shows its end.
    auto* scroll = dynamic_cast<CScrollViewer*>(m_hud.Find("sclv_content_items"));
    if (scroll == nullptr) return;
    scroll->DoLayout();
    scroll->ScrollToEnd(1, true);
}

void CBattleHudReport::RefreshConquestLog() {
    CBattleInfo* battle = m_hud.GetBattle();
    CKernel* kernel = m_hud.GetKernel();
    if (battle == nullptr || kernel == nullptr || battle->GetMode() != EGameMode::kConquest) return;
    // The log is kept by the player's conquest entity under the stage's id, not by the battle.
    const auto* conquest = dynamic_cast<const CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName));
    if (conquest == nullptr) return;
    PublicMethod::FillConquestReportItems(kernel, conquest->GetLog(battle->GetRefStageId()), m_hud.GetForm());
}

// Fills one row of the city list. The capital flag only picks the colour and the font; the rest
// comes from the area, its building and, for the tavern, the other areas of the same city.
void CBattleHudReport::FillCityRow(CElement* row, CBattleAreaInfo* area, bool capital) const {
    CKernel* kernel = m_hud.GetKernel();
    CBattleInfo* battle = m_hud.GetBattle();
    // OnCityClick finds the area again by this tag.
    if (CElement* button = FindChild(row, "btn_report_city")) button->SetTag(area->GetId());
    SetRawText(FindChild(row, "lbl_city_name"), Text(kernel, Format("city_name_%d", area->GetCityId())));
    if (const SProvinceSetting* province = area->GetProvinceSetting())
        SetRawText(FindChild(row, "lbl_province_name"),
                   Format("(%s)", Text(kernel, Format("province_name_c_%d", province->Id)).c_str()));
    const CBattleBuildingInfo* building = area->GetBuilding();
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    // The area's own limit wins when it is above 0, then the building's setting, then 0. With two
    // buildings, an own limit of 0 and a setting of 6, the label reads 2/6.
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
    // A building without a setting shows as level 0 here, while the photo is then left alone.
    SetRawText(FindChild(row, "lbl_city_max_level"),
               Format("Max Lv%d", setting != nullptr ? setting->Level : 0));
    if (building != nullptr)
        SetRawText(FindChild(row, "lbl_city_hp"),
                   Format("%d/%d", building->GetStrength(), building->GetMaxStrength()));
    Show(FindChild(row, "img_city_ship"), false);
    Show(FindChild(row, "img_key_area"), area->IsKey());
    CElement* tavern = FindChild(row, "btn_city_tavern");
    // Hidden first, as only a tavern found below brings it back.
    Show(tavern, false);
    if (battle == nullptr || tavern == nullptr) return;
    std::vector<CBattleAreaInfo*> cityAreas;
    battle->GetCityAreas(area->GetCityId(), cityAreas);
    // The tavern may stand in another area of the city than the row's own, so the whole city is
    // searched and the first one found wins. The tag takes that area's id, so this button leads to
    // the tavern while btn_report_city leads to the row's area.
    for (const CBattleAreaInfo* other : cityAreas) {
        if (FacilityLevel(other, kTavernFacility) <= 0) continue;
        tavern->SetTag(other->GetId());
        Show(tavern, true);
        break;
    }
}

// Lists the player's cities on tab 1 and those of all other factions on tab 0; any other tab
// leaves the rows untouched.
void CBattleHudReport::ShowCityReportFor(CBattleInfo* battle) {
    if (battle == nullptr) return;
    std::vector<CBattleAreaInfo*> cities;
    if (m_tab == 1) {
        CBattleFactionInfo* player = battle->GetPlayerFaction();
        if (player == nullptr) return;
        ShowCountryInfo(player);
        AddCitiesOf(player, cities);
        SortCities(cities, *battle);
    } else if (m_tab == 0) {
        bool first = true;
        for (const auto& [id, owned] : battle->GetFactionMap()) {
            const CBattleFactionInfo* faction = owned.get();
            if (faction == nullptr || faction->IsPlayer()) continue;
            // The header has room for one faction, so with several it shows the first in the map's
            // order that is not the player's.
            if (first) ShowCountryInfo(faction);
            first = false;
            // Faction by faction, each in its own city order.
            std::vector<CBattleAreaInfo*> own;
            AddCitiesOf(faction, own);
            SortCities(own, *battle);
            cities.insert(cities.end(), own.begin(), own.end());
        }
    } else {
        return;
    }
    CElement* panel = m_hud.Find("gbox_report");
    auto* rows = FindChild<CVGroupRepeater>(panel, "rpt_city_infos");
    if (rows == nullptr) return;
    // Cleared only after the list is ready, so the early returns above leave the old rows
    // standing.
    rows->ClearItems();
    for (CBattleAreaInfo* area : cities) {
        if (CGroupRepeaterItem* row = PublicMethod::AddGroupRows(rows, 1))
            FillCityRow(row, area, IsCapital(area));
    }
}

void CBattleHudReport::RefreshDiplomacyReport() {
    CElement* panel = m_hud.Find("gbox_report");
    auto* rows = FindChild<CVGroupRepeater>(panel, "rpt_diplomacy_infos");
    if (rows == nullptr) return;
    // Cleared before the tests below, so outside a conquest, or without a player, the list ends up
    // empty.
    rows->ClearItems();
    CBattleInfo* battle = m_hud.GetBattle();
    CBattleGameController* controller = m_hud.GetController();
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (battle == nullptr || player == nullptr || battle->GetMode() != EGameMode::kConquest) return;
    CKernel* kernel = m_hud.GetKernel();
    std::vector<CBattleFactionInfo*> others;
    for (const auto& [id, owned] : battle->GetFactionMap()) {
        CBattleFactionInfo* faction = owned.get();
        // The player's own faction and those that have failed get no row.
        if (faction != nullptr && faction != player && !faction->IsFailed()) others.push_back(faction);
    }
    const bool domain = battle->GetDomain() == 1;
    // Strongest first, with equal powers in the map's order. In domain 1 the factions stay in the
    // map's order, and their names carry no power either.
    if (!domain) {
        std::stable_sort(others.begin(), others.end(),
                         [](const CBattleFactionInfo* a, const CBattleFactionInfo* b) {
                             return a->GetPower() > b->GetPower();
                         });
    }
    // A faction without a leader is its own master.
    CBattleFactionInfo* playerMaster = player->GetMasterFaction();
    if (playerMaster == nullptr) playerMaster = player;
    // From here on playerMaster is never null: it is the player's leader, or the player when free.
    // The comparison therefore tells whether the player follows someone.
    const bool playerVassal = playerMaster != player;
    const bool playerLeads = player->GetAliveSlaveFactions(nullptr) > 0;
    for (CBattleFactionInfo* faction : others) {
        CGroupRepeaterItem* row = PublicMethod::AddGroupRows(rows, 1);
        if (row == nullptr) continue;
        // OnDiplomacyClick finds the faction again by this tag.
        if (CElement* button = FindChild(row, "btn_report_diplomacy")) button->SetTag(faction->GetId());
        PublicMethod::ShowCountryNameAndFlag(row, faction, true);
        // When the faction has a top country, the row takes that country's name in place of the
        // faction's own.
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
        // Ties of leadership come before any relation: 6 marks the player's vassal, 5 the player's
        // master, 7 a fellow vassal of that master. If the player follows A, then A gets 5, B
        // under A gets 7, and C without a master stays at 0 and goes on to its relation.
        int fixedIcon = 0;
        if (playerLeads && master == player) {
            fixedIcon = 6;
        } else if (playerVassal && playerMaster == faction) {
            fixedIcon = 5;
        } else if (playerVassal && master != faction && master == playerMaster) {
            fixedIcon = 7;
        }
        // Such a tie has no favour to show, so the arrow is hidden and the value emptied.
        if (fixedIcon != 0) {
            PublicMethod::SetImageName(icon, Format("ui_ico_diplomacy_%d.png", fixedIcon));
            Show(trend, false);
            SetRawText(value, "");
            continue;
        }
        // A vassal's relations are those of its master, so they are looked up from playerMaster's
        // side and not the player's.
        const SBattleRelation* relation = battle->GetRelation(playerMaster->GetId(), faction->GetId());
        if (relation == nullptr) {
            Show(trend, false);
            SetRawText(value, "");
            continue;
        }
        PublicMethod::SetImageName(icon, Format("ui_ico_diplomacy_%d.png", relation->Agreement));
        Show(trend, true);
        // The expected change is asked for the same pair as the relation; without a controller it
        // counts as 0.
        PublicMethod::SetDiplomacyTrendArrow(
            trend, controller != nullptr ? controller->GetFavorChange(*playerMaster, *faction) : 0);
        SetRawText(value, Format("%d", relation->Favor));
    }
}

void CBattleHudReport::OnSwitchClick() {
    if (!m_hud.InputGate()) return;
    // Leaves the skill tool even when a running slide then turns the click away.
    m_hud.LeaveSkillTool();
    if (m_moving || m_hud.Find("gbox_report") == nullptr) return;
    SetShown(!m_shown);
    // Either direction of the switch puts out the dot that OnConquestLogItem lights while the
    // panel is closed.
    CSceneBattleGame::SetShown(m_hud.Find("img_switch_report_dot"), false);
}

void CBattleHudReport::OnTabClick(CElement* sender) {
    // Each tab button carries its index as its tag; a click on the tab already chosen does
    // nothing.
    if (sender == nullptr || sender->GetTag() == m_tab) return;
    m_tab = sender->GetTag();
    RefreshContent();
    // The log's news are read once its tab is open.
    if (m_tab == 0) CSceneBattleGame::SetShown(m_hud.Find("img_report_tab_dot_0"), false);
}

// Moves the camera to the area named by the button's tag and selects it. Open panels close even
// when the click is then refused for input or turn.
void CBattleHudReport::OnCityClick(CElement* sender) {
    CBattleInfo* battle = m_hud.GetBattle();
    CBattleGameMap* map = m_hud.GetMap();
    m_hud.HidePanels();
    if (sender == nullptr || battle == nullptr || map == nullptr || !m_hud.InputGate() ||
        !m_hud.IsPlayerTurn())
        return;
    m_hud.LeaveSkillTool();
    CBattleAreaInfo* area = battle->GetArea(sender->GetTag());
    CEntityCamera* camera = map->GetCamera();
    if (area == nullptr || camera == nullptr) return;
    const SBattlePoint centre = area->GetCenterPos();
    const float x = static_cast<float>(centre.X);
    const float y = static_cast<float>(centre.Y);
    const bool rogue = battle->GetMode() == EGameMode::kRogue;
    const IMapTool* tool = map->GetCurrentTool();
    // The rogue keeps the zoom it has; other modes go to the default zoom as well as the place.
    if (rogue) {
        camera->LookAt(false, x, y);
    } else {
        camera->MoveToAndZoom(false, x, y, kDefaultZoom);
    }
    if (tool != nullptr && tool->GetId() == CMapOuterAffairTool::kId) {
        // Selected once the outer affairs close.
        if (!rogue) m_hud.GetSelection().DeferAreaSelection(area);
        return;
    }
    map->SetSelectedArea(area);
}

// Takes the player from a row to its faction: the camera goes to the capital, the report closes,
// and the diplomacy bar opens on the faction. Without a capital area or a camera only the camera's
// move is left out.
void CBattleHudReport::OnDiplomacyClick(CElement* sender) {
    CBattleInfo* battle = m_hud.GetBattle();
    if (sender == nullptr || battle == nullptr || !m_hud.InputGate() || !m_hud.IsPlayerTurn()) return;
    m_hud.LeaveSkillTool();
    CBattleFactionInfo* faction = battle->GetFaction(sender->GetTag());
    if (faction == nullptr) return;
    CBattleGameMap* map = m_hud.GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    if (const CBattleAreaInfo* capital = battle->GetArea(faction->GetCapitalId());
        capital != nullptr && camera != nullptr) {
        const SBattlePoint centre = capital->GetCenterPos();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y),
                              camera->GetMaxZoom());
    }
    SetShown(false);
    m_hud.GetDiplomacyBar().OpenWithFaction(faction);
}

// The banner and the log are handled apart: an item that gets no banner still refreshes the log or
// lights a dot.
void CBattleHudReport::OnConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& item) {
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* current = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    const int type = item.behaviortype();
    // Types 0, 1, 10 and 30 get a banner in anyone's turn, 20 to 22 only in a computer faction's.
    // A type 21 item in the player's own turn therefore shows none.
    const bool always = type == 0 || type == 1 || type == 10 || type == 30;
    const bool computer =
        (type == 20 || type == 21 || type == 22) && current != nullptr && !current->IsPlayer();
    CElement* banner = m_hud.Find("gbox_log_tip");
    CKernel* kernel = m_hud.GetKernel();
    if (current != nullptr && type <= 30 && (always || computer)) {
        const auto* conquest =
            kernel != nullptr
                ? dynamic_cast<const CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName))
                : nullptr;
        if (conquest != nullptr)
            SetRawText(FindChild(banner, "lbl_log_content"), conquest->FormatConquestLogItem(item, true));
        if (CGUIActionManager* actions = CGUIActionManager::GetCurrent();
            actions != nullptr && banner != nullptr) {
            // An earlier banner's sequence is stopped, or its last step would hide the new text
            // too soon.
            actions->StopActionsOf(banner);
            // The casts are unchecked, so each action number must belong to the type it is cast
            // to: 39 to CUIVisible, 2 to CUIMove.
            auto* on = static_cast<CUIVisible*>(actions->CreateAction(39));
            on->show = true;
            // Drops in from 50 units above its place.
            auto* drop = static_cast<CUIMove*>(actions->CreateAction(2));
            drop->Prepare(0.25f);
            drop->lockX = true;
            // With the banner resting at y = 120 it moves from 70 to 120, while x is locked.
            drop->fromY = banner->GetY() - 50.0f;
            drop->toY = banner->GetY();
            drop->deltaY = 50.0f;
            auto* hold = actions->CreateAction(12);
            hold->Prepare(kBannerHold);
            auto* off = static_cast<CUIVisible*>(actions->CreateAction(39));
            off->show = false;
            CVarSet steps;
            // The order matters: show, drop in, hold, hide. The banner has to be visible before it
            // moves, and goes only after the hold.
            for (CUIAction* step : {static_cast<CUIAction*>(on), static_cast<CUIAction*>(drop), hold,
                                    static_cast<CUIAction*>(off)})
                CVarSet::AddPointer(steps, step);
            if (CUIAction* sequence = actions->CreateSequence(steps)) sequence->Run(banner);
        }
        if (kernel != nullptr) kernel->PlaySound("sfx_pop2.wav");
    }
    // With the log in view the new line appears at once and needs no dot. With another tab open,
    // the dot goes on the log's tab instead.
    if (m_shown && m_tab == 0) {
        RefreshConquestLog();
        ShowNewestLogLine();
    } else if (m_shown) {
        CSceneBattleGame::SetShown(m_hud.Find("img_report_tab_dot_0"), true);
    } else {
        CSceneBattleGame::SetShown(m_hud.Find("img_switch_report_dot"), true);
        // Behind a closed panel the log's tab gets its dot only if another tab is chosen. If the
        // log is chosen, opening the panel shows it straight away, and OnTabClick, which puts that
        // dot out, would ignore a click on the current tab.
        if (m_tab != 0) CSceneBattleGame::SetShown(m_hud.Find("img_report_tab_dot_0"), true);
    }
}
