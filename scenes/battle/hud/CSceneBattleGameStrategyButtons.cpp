/*
 * Connects the strategy buttons of the battle HUD to their handlers and carries out what they ask
 * for. BindStrategyButtons registers callbacks that receive the scene hearing the event, cast it
 * to the HUD and call a member on it. The tip handlers gather text from the battle or the selected
 * map area and open a tip scene. The task menu combines the dragged plan with the selected area
 * and passes an order to the CGameStrategy singleton. The plan must therefore exist before an
 * entry is clicked, and every path through the entry handler ends by closing the menu and clearing
 * the selection.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CEntityCamera.h"
#include "CGameStrategy.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "CMapModeTools.h"
#include "IMapTool.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudFactionChoice.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "dialogs/CSceneConfirm.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

using PublicMethod::Format;
using PublicMethod::Localise;

namespace {

// Width handed to the time and weather tip; the plain day tip uses the fixed Y below instead.
constexpr float kDayTipWidth = 260.0f;
constexpr float kDayTipY = 60.0f;
// Range passed with a patrol order, which is issued through OrderGuardArea.
constexpr int kPatrolRange = 4;
// A building of these kinds can be occupied; kind 5 stands for its city.
constexpr int kCityKind = 5;
// Together with kCityKind this is what the occupy entry accepts; an area of another kind gets no
// occupy order.
constexpr int kTownKind = 1;

// Id of the task menu's frame, looked up again each time it has to be hidden.
constexpr const char* kTaskMenu = "gbox_strategy_legion_task_select";
// The terrains that carry a buff of their own.
constexpr int kBuffTerrains[] = {10200, 10300, 10500, 10800, 10900, 10902};

// Gives null for a null scene and for a scene of another class, so each callback tests the result
// before using it.
CSceneBattleGame* HudOf(CSceneBase* scene) { return dynamic_cast<CSceneBattleGame*>(scene); }

// Follows area, building and setting, and returns -1 as soon as one is null. Since -1 equals
// neither kTownKind nor kCityKind, callers can compare the result without testing the area first.
int BuildingKind(const CBattleAreaInfo* area) {
    const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
    const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
    return setting != nullptr ? setting->Func : -1;
}

// The first area of the area's city, else the area itself.
CBattleAreaInfo* CityAreaOf(const CBattleInfo& battle, CBattleAreaInfo* area) {
    // The area is dereferenced here, so callers must pass a non-null one. An empty list means no
    // city areas were found, and the area then stands for itself.
    std::vector<CBattleAreaInfo*> areas;
    battle.GetCityAreas(area->GetCityId(), areas);
    return areas.empty() ? area : areas.front();
}

// Defend and patrol: an own city's area stands for its city.
CBattleAreaInfo* DefendTarget(const CBattleInfo& battle, CBattleAreaInfo* area) {
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    // The null test on the player matters: an area without a faction and a battle without a player
    // faction would otherwise compare equal, and the area would count as the player's own.
    if (area->GetFaction() == player && player != nullptr && BuildingKind(area) == kCityKind)
        return CityAreaOf(battle, area);
    return area;
}

}  // namespace

void CSceneBattleGame::BindStrategyButtons() {
    using Click = void (CSceneBattleGame::*)(CElement*);
    // One button id and the member that takes its click.
    struct SRow {
        const char* name;
        Click handler;
    };
    // Several buttons share a handler, which tells them apart by the sender's id. The strings here
    // must therefore match the ones compared in OnTaskEntryClick and OnAffairPageClick.
    static const SRow kRows[] = {
        {"btn_mission", &CSceneBattleGame::OnMissionClick},
        {"btn_faction", &CSceneBattleGame::OnAffairPageClick},
        {"btn_march", &CSceneBattleGame::OnAffairPageClick},
        {"btn_day", &CSceneBattleGame::OnDayClick},
        {"btn_terrain_click", &CSceneBattleGame::OnTerrainClick},
        {"btn_strategy_legion_task_select_defeat", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_occupy", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_defend", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_patrol", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_goto", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_clear", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_dismiss", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_strategy_legion_task_select_leave", &CSceneBattleGame::OnTaskEntryClick},
        {"btn_close_strategy_legion_task_select", &CSceneBattleGame::OnTaskEntryClick},
    };
    for (const SRow& row : kRows) {
        // The callback runs long after this loop has ended, so it captures its own copy of the
        // member pointer.
        const Click handler = row.handler;
        RegisterGuiEvent(SGuiEventRecord::kEventClick, row.name,
                         [handler](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                             if (CSceneBattleGame* hud = HudOf(scene)) (hud->*handler)(sender);
                         });
    }
    // The group bar: a badge pressed starts its drag or selects its group.
    RegisterGuiEvent(SGuiEventRecord::kEventPressed, "btn_strategy_legion_add",
                     [](CKernel*, CElement* sender, CSceneBase* scene) {
                         // The badge's tag is its group's id, the same value that OnGroupAddClick
                         // uses as the target of the move.
                         CSceneBattleGame* hud = HudOf(scene);
                         if (hud != nullptr && sender != nullptr) hud->BeginGroupAddDrag(sender->GetTag());
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventPressed, "btn_strategy_legion_group",
                     [](CKernel*, CElement* sender, CSceneBase* scene) {
                         CSceneBattleGame* hud = HudOf(scene);
                         if (hud != nullptr && sender != nullptr) hud->SelectStrategyGroup(sender->GetTag());
                     });
    // Pressing this badge selects its group and releasing inside it opens the task menu, so the
    // selection has been made by the time the menu is asked for.
    RegisterGuiEvent(SGuiEventRecord::kEventReleasedInside, "btn_strategy_legion_group",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         if (CSceneBattleGame* hud = HudOf(scene)) hud->ShowGroupTaskSelect();
                     });
    // This button also has the pressed handler above: the press begins the drag, while the click
    // moves the selected area's legion.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_strategy_legion_add",
                     [](CKernel*, CElement* sender, CSceneBase* scene) {
                         if (CSceneBattleGame* hud = HudOf(scene)) hud->OnGroupAddClick(sender);
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_strategy_legion_tip",
                     [](CKernel* kernel, CElement*, CSceneBase*) {
                         CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
                         if (tip == nullptr) return;
                         // The tip is placed at the last touch point, not at the button that was
                         // clicked.
                         const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
                         tip->ShowTextTip("strategy_legion_task_tip", touch.x, touch.y, true, 1, 0);
                         SetTipNameAlign(tip, 0, 1);
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_strategy_legion_state",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         CSceneBattleGame* hud = HudOf(scene);
                         if (hud == nullptr || hud->GetController() == nullptr) return;
                         CElement* list = hud->Find("rpt_strategy_legion_add_bg");
                         // Toggles the group list. A missing list counts as not shown, so the
                         // button then gets the "strategy_legion_add" text.
                         const bool shown = list != nullptr && !list->IsVisible();
                         SetShown(list, shown);
                         if (CElement* button = hud->Find("btn_strategy_legion_state"))
                             button->SetText(shown ? "strategy_legion_add_return" : "strategy_legion_add");
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_idle_group",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         if (CSceneBattleGame* hud = HudOf(scene)) hud->OnIdleGroupClick();
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_flag",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) {
                         PublicMethod::OnCountryTipTouched(kernel, sender);
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_diplomacy_type",
                     [](CKernel* kernel, CElement* sender, CSceneBase*) {
                         PublicMethod::OnRelationTipTouched(kernel, sender);
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_select_faction_ok",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         if (CSceneBattleGame* hud = HudOf(scene)) hud->GetFactionChoice().OnOkClick();
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_chall_conquest_ok",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         if (CSceneBattleGame* hud = HudOf(scene))
                             hud->GetFactionChoice().OnChallengeOkClick();
                     });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_select_faction_back",
                     [](CKernel*, CElement*, CSceneBase* scene) {
                         CSceneBattleGame* hud = HudOf(scene);
                         CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
                         // The controller is only taken from a non-null HUD, so testing the
                         // controller covers both pointers. The input gate is asked last, once
                         // there is something to exit.
                         if (controller != nullptr && hud->InputGate()) controller->ExitBattle(0);
                     });
}

// ---- Tips ----

void CSceneBattleGame::OnMissionClick(CElement* sender) {
    // The report, the red point and the panels are put away before the battle is tested, so this
    // happens even without a battle. Only conquest and campaign then open a tip; other modes stop
    // at the hiding.
    CBattleInfo* battle = GetBattle();
    m_report->SetShown(false);
    SetShown(Find("gbox_new_mission_red_point"), false);
    HidePanels();
    if (battle == nullptr) return;
    if (battle->GetMode() == EGameMode::kConquest) {
        std::vector<CBattleGoalInfo*> goals;
        battle->GetMissionGoals(&goals);
        // The first unfinished goal of each group.
        std::map<int, CBattleGoalInfo*> firsts;
        // Each goal's value is updated before it is asked whether it is finished. emplace never
        // replaces an existing key, so the earliest unfinished goal of a group stays. With
        // unfinished goals of groups 2, 1 and 1 in that order, the map keeps the first goal of
        // group 1 and the one of group 2.
        for (CBattleGoalInfo* goal : goals) {
            if (goal == nullptr) continue;
            goal->UpdateCurrentValue();
            if (!goal->IsFinished()) firsts.emplace(goal->GetGroup(), goal);
        }
        std::vector<CBattleGoalInfo*> shown;
        // The map is sorted by key, so the goals are shown by ascending group number, whatever
        // order the battle listed them in.
        for (const auto& [group, goal] : firsts) shown.push_back(goal);
        if (CSceneTip* tip = PublicMethod::OpenTipScene(GetKernel()))
            CBattleHudTips::ShowMissionGroupTip(tip, shown, sender);
    } else if (battle->GetMode() == EGameMode::kCampaign) {
        if (CSceneTip* tip = PublicMethod::OpenTipScene(GetKernel()))
            CBattleHudTips::ShowCampaignGoalTip(tip, battle, sender);
    }
}

// Opens one of two tips. If the time or the weather is non-zero, the full time and weather tip is
// used; when both are 0, a one-line name tip is built from the two texts for 0 joined by a
// localised comma.
void CSceneBattleGame::OnDayClick(CElement* sender) {
    CBattleInfo* battle = GetBattle();
    if (!InputGate() || battle == nullptr || sender == nullptr) return;
    LeaveSkillTool();
    HidePanels();
    CSceneTip* tip = PublicMethod::OpenTipScene(GetKernel());
    if (tip == nullptr) return;
    if (battle->GetTime() != 0 || battle->GetWeather() != 0) {
        CBattleHudTips::ShowTimeWeatherTip(tip, sender, battle->GetTime(), battle->GetWeather(),
                                           kDayTipWidth);
        return;
    }
    CKernel* kernel = GetKernel();
    const std::string text =
        Localise(kernel, "battle_time_0") + Localise(kernel, "sign_comma") + Localise(kernel, "weather_0");
    // The name tip is anchored at the middle of the button: with x 100 and w 40, the x passed on
    // is 120.
    const SGuiRect bounds = sender->GetDesignBounds();
    tip->ShowNameTip(text, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f, false, 0.0f, 0.0f,
                     0xffffffffu);
    // Applied after ShowNameTip, so that the form exists with its text before its Y is set to the
    // fixed value.
    PublicMethod::SetTipFormY(tip, kDayTipY);
}

// Collects the selected area's terrain names, then the buffs of its terrains, its building and its
// legion, in that order. A buff given by two sources is listed twice, as nothing removes
// duplicates.
void CSceneBattleGame::OnTerrainClick(CElement* sender) {
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    if (area == nullptr) return;
    CKernel* kernel = GetKernel();
    // The two lists hold different things: names receives text keys such as "terrain_type_10200",
    // while buffs receives text that is already localised.
    std::vector<std::string> names;
    std::vector<std::string> buffs;
    for (const STerrainTypeSetting* type : area->GetTerrainTypes()) {
        if (type == nullptr) continue;
        names.push_back(Format("terrain_type_%d", type->Id));
        // Only terrains in kBuffTerrains add buffs. Type 10300 with BuffIds 7 and 8 adds the texts
        // of buff_name_7 and buff_name_8, whereas type 10400 adds its name alone.
        if (std::find(std::begin(kBuffTerrains), std::end(kBuffTerrains), type->Id) !=
            std::end(kBuffTerrains)) {
            // A terrain's buff row names the buffs the terrain gives, not the terrain.
            for (int id : type->BuffIds) buffs.push_back(Localise(kernel, Format("buff_name_%d", id)));
        }
    }
    const CBattleBuildingInfo* building = area->GetBuilding();
    if (building != nullptr && building->GetSetting() != nullptr) {
        for (int id : building->GetSetting()->BuffIds)
            buffs.push_back(Localise(kernel, Format("buff_name_%d", id)));
    }
    if (const CBattleLegionInfo* legion = area->GetLegion()) {
        for (const auto& buff : legion->GetBuffs()) {
            if (buff != nullptr) buffs.push_back(Localise(kernel, Format("buff_name_%d", buff->Id)));
        }
    }
    // With nothing to list, no tip scene is opened.
    if (names.empty() && buffs.empty()) return;
    if (CSceneTip* tip = PublicMethod::OpenTipScene(kernel))
        CBattleHudTips::ShowAreaTip(tip, names, buffs, {}, {}, sender);
}

// ---- Task menu ----

CBattleAreaInfo* CSceneBattleGame::PlanArea(const CBattleInfo& battle, int group) const {
    const CGameStrategy* strategy = CGameStrategy::GetInstance();
    // A negative group means the plan is for a single legion, so the selected legion's area is
    // used. This is tested before the strategy, which that case does not need.
    if (group < 0) return m_selectedLegion != nullptr ? m_selectedLegion->GetArea() : nullptr;
    if (strategy == nullptr) return nullptr;
    const auto found = strategy->GetPlans().GetGroups().find(group);
    // An unknown group and a group without legions both give null, which also keeps begin() below
    // from being read on an empty container.
    if (found == strategy->GetPlans().GetGroups().end() || found->second.Legions.empty()) return nullptr;
    // The entry's key is a legion id, which the battle may no longer resolve, hence the null test
    // that follows.
    CBattleLegionInfo* first = battle.GetLegion(found->second.Legions.begin()->first);
    return first != nullptr ? first->GetArea() : nullptr;
}

// The selection goes with the menu: the group's badge back, the frame hidden.
void CSceneBattleGame::CloseTaskMenu() {
    SetShown(Find(kTaskMenu), false);
    ClearStrategySelection();
}

// Handles all entries of the task menu, including its close button. It settles the plan and the
// target area first, then matches the sender's id; an entry whose conditions are not met gives no
// order, plays no sound and still closes the menu.
void CSceneBattleGame::OnTaskEntryClick(CElement* sender) {
    SetShown(Find(kTaskMenu), false);
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleInfo* battle = GetBattle();
    CBattleGameMap* map = GetMap();
    const std::string entry = sender != nullptr ? sender->GetId() : std::string();
    int group = -1;
    int legionId = 0;
    // The order of these tests counts: GetDraggedPlan is only called once the singleton, battle
    // and map are known to exist. When it returns false there is no plan to command, and the click
    // just closes the menu.
    if (strategy == nullptr || battle == nullptr || map == nullptr || !GetDraggedPlan(group, legionId) ||
        entry == "btn_close_strategy_legion_task_select") {
        CloseTaskMenu();
        return;
    }
    const CGameStrategy::SPlan plan{group, legionId};
    // The area may still be null after the fallback below, so each branch that needs one tests it
    // again.
    CBattleAreaInfo* area = map->GetSelectedArea();
    // Without a chosen area the order is on the ground the plan stands on.
    if (area == nullptr) area = PlanArea(*battle, group);
    const CBattleFactionInfo* player = battle->GetPlayerFaction();
    // Called inside the branches, after their tests, so the sound is heard only when an order
    // follows.
    const auto sound = [this] {
        if (CKernel* kernel = GetKernel()) kernel->PlaySound("sfx_occupy.wav");
    };
    if (entry == "btn_strategy_legion_task_select_defeat") {
        CBattleLegionInfo* target = area != nullptr ? area->GetLegion() : nullptr;
        // The legion standing on the area must belong to a faction hostile to the player's; an
        // empty area, an own legion or a legion without a faction gives no order.
        if (target != nullptr && player != nullptr && target->GetFaction() != nullptr &&
            target->GetFaction()->IsEnemyOf(*player)) {
            sound();
            strategy->OrderDefeatLegion(plan, target->GetId());
        }
    } else if (entry == "btn_strategy_legion_task_select_occupy") {
        const int kind = BuildingKind(area);
        // Any area not held by the player qualifies, including one without a faction while a
        // player faction exists. The order goes to the first area of the city, so clicking another
        // part of the same city gives the same target.
        if (area != nullptr && area->GetFaction() != player && (kind == kTownKind || kind == kCityKind)) {
            sound();
            strategy->OrderOccupyArea(plan, CityAreaOf(*battle, area));
        }
    } else if (entry == "btn_strategy_legion_task_select_defend") {
        if (area != nullptr) {
            sound();
            // For the player's own city the order is moved to the city's first area; elsewhere the
            // area itself is defended.
            strategy->OrderDefendArea(plan, DefendTarget(*battle, area));
        }
    } else if (entry == "btn_strategy_legion_task_select_patrol") {
        if (area != nullptr) {
            sound();
            strategy->OrderGuardArea(plan, DefendTarget(*battle, area), kPatrolRange);
        }
    } else if (entry == "btn_strategy_legion_task_select_goto") {
        if (area != nullptr) {
            sound();
            // Unlike occupy, defend and patrol, the march goes to exactly the chosen area, never
            // to its city's first one.
            strategy->OrderGotoArea(plan, area);
        }
    } else if (entry == "btn_strategy_legion_task_select_clear") {
        // Clearing concerns the plan alone, so it needs no area.
        sound();
        strategy->ClearOrder(plan);
    } else if (entry == "btn_strategy_legion_task_select_dismiss") {
        // Only a group can be dismissed; for a single legion's plan the group is negative and
        // nothing is deleted.
        if (group >= 0) strategy->DeleteGroup(group);
    } else if (entry == "btn_strategy_legion_task_select_leave") {
        // The legion removed is the one standing on the area, not the legion id held in the plan.
        if (CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr)
            strategy->RemoveLegionFromGroup(*legion);
    }
    // Comes after the order has been given, so that the counts are taken from the changed plans.
    if (entry != "btn_strategy_legion_task_select_leave") RefreshIdleCounts();
    // Must stay last: it clears the selection, while the plan and its area are worked out from it
    // above.
    CloseTaskMenu();
}

// Serves both page buttons: "btn_march" sets strategic mode 2, the other one mode 1. Clicks are
// dropped while the camera is moving. The turn bar is refreshed after the mode is set, so that it
// draws the new one.
void CSceneBattleGame::OnAffairPageClick(CElement* sender) {
    CBattleGameController* controller = GetController();
    if (controller == nullptr || sender == nullptr || !IsCameraStill() || !InputGate()) return;
    HidePanels();
    controller->SetStrategicMode(sender->GetId() == "btn_march" ? 2 : 1);
    m_turnBar->Refresh();
}

// Each click visits the next group without an order, moving the camera to it and returning the
// group list to its closed state.
void CSceneBattleGame::OnIdleGroupClick() {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleGameController* controller = GetController();
    CBattleInfo* battle = GetBattle();
    if (!InputGate() || strategy == nullptr || controller == nullptr || battle == nullptr) return;
    LeaveSkillTool();
    std::vector<int> idle;
    strategy->GetGroupsWithoutOrder(idle);
    if (idle.empty()) return;
    // The idle list is rebuilt on each click and may have shrunk, so the cursor is checked against
    // the current size. With idle groups 3 and 7, clicks visit 3, then 7; the cursor is then 2,
    // out of range, and the next click starts again at 3.
    if (m_idleGroupCursor < 0 || m_idleGroupCursor >= static_cast<int>(idle.size())) m_idleGroupCursor = 0;
    const int group = idle[static_cast<size_t>(m_idleGroupCursor++)];
    controller->SetStrategicMode(1);
    CBattleGameMap* map = GetMap();
    CEntityCamera* camera = map != nullptr ? map->GetCamera() : nullptr;
    // A group without a known area, or a map without a camera, only skips the camera move; the
    // boxes and the list below are still updated.
    if (const CBattleAreaInfo* area = PlanArea(*battle, group); area != nullptr && camera != nullptr) {
        const SBattlePoint centre = area->GetCenterPos();
        // Near from the normal view; the strategic view keeps its zoom.
        const float zoom = controller->GetStrategicView() == 0 ? camera->GetMaxZoom() : camera->GetZoom();
        camera->MoveToAndZoom(false, static_cast<float>(centre.X), static_cast<float>(centre.Y), zoom);
    }
    RefreshAffairBoxes();
    // The list and the button's text are changed together, as in the click of
    // btn_strategy_legion_state, so that the text keeps matching what is shown.
    SetShown(Find("rpt_strategy_legion_add_bg"), false);
    if (CElement* state = Find("btn_strategy_legion_state")) state->SetText("strategy_legion_add");
}

// Moves the legion on the selected area into the group whose badge was clicked, the badge's tag
// being the group id.
void CSceneBattleGame::OnGroupAddClick(CElement* sender) {
    CGameStrategy* strategy = CGameStrategy::GetInstance();
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (sender == nullptr || strategy == nullptr || !IsStrategyLegion(legion)) return;
    strategy->MoveLegionToGroup(sender->GetTag(), *legion);
    // Refreshed after the move, since moving a legion can change which groups and legions are
    // idle.
    RefreshIdleCounts();
    m_selectedGroupId = -1;
}
