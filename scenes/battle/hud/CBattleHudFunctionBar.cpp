/*
 * Works out which numbered function buttons suit the selected area and carries out their clicks.
 * Refresh gathers button numbers from the phase, the mode, the owner, the building and the legion,
 * and Show puts exactly those on screen; a click goes by its tag to Run, which arms a map tool,
 * pushes a command or opens a dialog. The number is the shared key: it forms the element's name,
 * its tag, its slot in m_buttons and its entry in the list. The selected area is kept by the map,
 * so it is read afresh each time, and the form must be loaded before the buttons can be shown or
 * clicked.
 */
#include "battle/hud/CBattleHudFunctionBar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudAreaPanel.h"
#include "battle/hud/CBattleHudEvents.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleRogueCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

// Compared with a command's type, while the two values below are compared with a map tool's id;
// the two kinds of number are not interchangeable.
constexpr int kCastSkillCommand = 110;
constexpr int kCastSkillTool = 1010;
constexpr int kAimTool = 1011;
constexpr float kSkillTipMarginRight = 110.0f;

// A full circle in radians, the unit the cooldown sector is set in.
constexpr float kFullTurn = 6.2831855f;
constexpr uint32_t kWhite = 0xffffffffu;
// Tints the skill's icon while it cools down; kWhite takes the tint off again.
constexpr uint32_t kCoolingIcon = 0xff646464u;

// More than ownership: the faction must also be alive and on its turn. Buttons that ask this
// therefore vanish while another side moves, even over the player's own areas.
bool Mine(const CBattleFactionInfo* faction) {
    return faction != nullptr && !faction->IsFailed() && faction->IsOnTurn() && faction->IsPlayer();
}

// The troop in slot 0 speaks for the whole legion. An empty slot or a troop without a setting
// gives null, which callers must test before reading the category.
const STroopSetting* FirstTroop(const CBattleLegionInfo* legion) {
    const CBattleTroopInfo* troop = legion != nullptr ? legion->GetTroop(0) : nullptr;
    return troop != nullptr ? troop->GetSetting() : nullptr;
}

// The highest level the facility table lists for the type.
int MaxFacilityLevel(const CDataSystem& data, int type) {
    // Starts at 0, so a type the table does not list has a highest level of 0 and no building of
    // that type is offered an upgrade.
    int level = 0;
    for (const auto& entry : GetDataTable<SFacilityTable>(data).Map)
        if (entry.second != nullptr && entry.second->Type == type)
            level = std::max(level, entry.second->Level);
    return level;
}

// What a screen opened from the bar is given.
enum class EArgs { kArea, kBuilding, kLegion, kZeroAndArea, kGeneralInfo };

// One row per button that only opens a screen. The args kind must match what the scene expects,
// because the pointer is handed over without its type.
struct SScreenAction {
    int index;
    const char* scene;
    EArgs args;
};

// The function buttons that open a screen over the battle.
constexpr SScreenAction kScreenActions[] = {
    {1, "SceneCity", EArgs::kBuilding},
    {2, "SceneTown", EArgs::kBuilding},
    {3, "SceneTown", EArgs::kBuilding},
    {4, "SceneBattleCreateBuilding", EArgs::kArea},
    {6, "SceneLegionMercenary", EArgs::kArea},
    {8, "SceneGeneralBattleSelect", EArgs::kZeroAndArea},
    {11, "SceneLegionMercenary", EArgs::kArea},
    {12, "SceneLegionInfo", EArgs::kLegion},
    {13, "SceneGeneralTroopBattleSelect", EArgs::kArea},
    {14, "SceneGeneralTroopBattleSelect", EArgs::kArea},
    {15, "SceneCure", EArgs::kArea},
    {21, "SceneChangeCapital", EArgs::kArea},
    {22, "SceneSupport", EArgs::kArea},
    {23, "SceneGeneralBattleInfo", EArgs::kGeneralInfo},
};

// Indices that do nothing at all, not even close the skill tip.
bool IsIdleFunction(int index) {
    // Run asks this after it has left the skill tool and hidden the panels, so those two steps
    // happen even for these numbers.
    return index == 5 || index == 7 || index == 9 || index == 18 || index == 20;
}

}  // namespace

void CBattleHudFunctionBar::Listen(CBattleHudEvents& events) {
    // Button 10 switches the aim tool on and off, and its picture tells which a click would do. No
    // tool at all counts as not aiming.
    events.Add(BattleEvent::kToolChanged, [this](void* data) {
        const auto* tool = static_cast<const IMapTool*>(data);
        if (auto* button = dynamic_cast<GUI::CButton*>(GetButton(10)))
            button->SetImages(tool != nullptr && tool->GetId() == kAimTool ? "ui_ico_aim_undo.png"
                                                                           : "ui_ico_aim.png");
    });
    events.Add(BattleEvent::kCommandPushed,
               [this](void* data) { OnCommandPushed(static_cast<IBattleCommand*>(data)); });
    // A change of plans can alter several buttons at once, so the whole set is worked out again
    // rather than patched.
    events.Add(BattleEvent::kPlansChanged, [this](void*) { Refresh(); });
}

void CBattleHudFunctionBar::OnFormLoaded() {
    m_bar = m_hud.Find("gbox_area_func");
    for (int i = 0; i < kButtons; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "btn_func_%d", i);
        // The search stays inside the bar when the form has one. A button the form lacks leaves
        // null in its slot, and the tag set below is what the click handler reads as the index.
        CElement* button = m_bar != nullptr ? m_bar->FindElement(name) : m_hud.Find(name);
        if (button != nullptr) button->SetTag(i);
        m_buttons[static_cast<size_t>(i)] = button;
    }
}

void CBattleHudFunctionBar::OnFormUnloaded() {
    // The form's elements go with it, so the pointers are dropped here and looked up again at the
    // next load.
    m_bar = nullptr;
    m_buttons.fill(nullptr);
}

// Handles a click in a fixed order: note the tool in force, leave it, hide the panels, then act.
// Paths that reach the end also close the skill tip.
void CBattleHudFunctionBar::Run(int index) {
    CBattleGameMap* map = m_hud.GetMap();
    const IMapTool* tool = map != nullptr ? map->GetCurrentTool() : nullptr;
    // Must be read before LeaveSkillTool, which may change the current tool. Without it a second
    // click on button 0 or 10 could not be told from a first and would arm the tool again. No tool
    // reads as 0.
    const int toolAtClick = tool != nullptr ? tool->GetId() : 0;
    m_hud.LeaveSkillTool();
    m_hud.HidePanels();
    if (index < 0 || index >= kButtons || IsIdleFunction(index)) return;
    // A first click arms the skill and returns at once, so the tip that UseSkill has just opened
    // is not closed at the end of this method.
    if (index == 0 && toolAtClick != kCastSkillTool) {
        UseSkill();
        return;
    }
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleGameController* controller = m_hud.GetController();
    switch (index) {
        // Reached only when the cast tool was in force at the click. Leaving it above has already
        // cancelled the cast, so only the tip remains to be closed.
        case 0:
            break;
        case 10:
            // As with button 0, a click made while aiming does not arm the tool again.
            if (toolAtClick != kAimTool) Aim();
            break;
        case 16:
            UndoLastMarch();
            break;
        case 17:
            if (controller != nullptr && area != nullptr)
                controller->PushCommand(std::make_unique<CBattleRecallLegionCommand>(*controller, area));
            break;
        case 19:
            // Only asks the question; the building is not removed here.
            ShowMessageBox(&m_hud, CSceneBattleGame::kMsgBoxRemoveBuilding, "remind", "remove_building_tips",
                           false, true);
            break;
        case 24:
            if (controller != nullptr && area != nullptr)
                controller->PushCommand(std::make_unique<CBattleTeleportCommand>(*controller, area));
            break;
        default:
            // The first row with this number is used and ends the search. A number without a row
            // opens nothing and just closes the tip.
            for (const SScreenAction& action : kScreenActions) {
                if (action.index != index) continue;
                CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
                CVarSet arguments;
                switch (action.args) {
                    case EArgs::kArea:
                        OpenWithArea(action.scene, area);
                        break;
                    case EArgs::kBuilding:
                        // An area without a building gives null, and OpenWithArea then opens no
                        // screen.
                        OpenWithArea(action.scene, area != nullptr ? area->GetBuilding() : nullptr);
                        break;
                    case EArgs::kLegion:
                        OpenWithArea(action.scene, legion);
                        break;
                    case EArgs::kZeroAndArea:
                        if (area == nullptr) break;
                        // Arguments are told apart by position alone, so the 0 has to go in before
                        // the area.
                        CVarSet::AddInt(arguments, 0);
                        CVarSet::AddPointer(arguments, area);
                        m_hud.OpenBattleDialog(action.scene, arguments);
                        break;
                    case EArgs::kGeneralInfo: {
                        CBattleGeneralInfo* general = legion != nullptr ? legion->GetGeneralInfo() : nullptr;
                        // A legion without a general opens nothing. This break leaves only the
                        // inner switch, so the skill tip is still closed below.
                        if (general == nullptr) break;
                        CVarSet::AddInt(arguments, 3);
                        CVarSet::AddPointer(arguments, general);
                        CVarSet::AddInt(arguments, 1);
                        m_hud.OpenBattleDialog(action.scene, arguments);
                        break;
                    }
                }
                break;
            }
            break;
    }
    ShowSkillTip(false);
}

// Nothing opens for null, which lets callers pass a missing area, building or legion without
// testing it. The type is lost on the way, so the pointer must be of the kind the named scene
// expects.
void CBattleHudFunctionBar::OpenWithArea(const char* scene, void* pointer) {
    if (pointer == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, pointer);
    m_hud.OpenBattleDialog(scene, arguments);
}

// Arms the cast tool when the skill is ready and shows its tip. When it is not ready the click
// only turns the tip on or off, so the player can still read what the skill does.
void CBattleHudFunctionBar::UseSkill() {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    CElement* tip = m_hud.Find("gbox_skill_tips");
    if (legion == nullptr || tip == nullptr) return;
    // A given skill replaces the general's own, so its cooldown is the one that counts.
    // RefreshActiveSkill makes the same choice, and the two must agree or the icon would show a
    // state the click does not follow.
    const int cooldown =
        legion->GetProps().GivenSkillId > 0 ? legion->GetGivenSkillCD() : legion->GetGeneralSkillCD();
    const bool ready = !legion->GetProps().SkillDisabled && cooldown == 0;
    if (ready) {
        map->SetTool(kCastSkillTool);
        // Selected again after the switch, so the tool starts on the legion's area whatever the
        // switch did to the selection. Aim does the same.
        map->SetSelectedArea(area);
    } else if (tip->IsVisible()) {
        tip->SetVisible(false);
        return;
    }
    ShowSkillTip(true);
}

void CBattleHudFunctionBar::ShowSkillTip(bool shown) {
    CElement* tip = m_hud.Find("gbox_skill_tips");
    if (tip == nullptr) return;
    if (!shown) {
        tip->SetVisible(false);
        return;
    }
    tip->SetVisible(true);
    // Each showing starts from the centred placement, because the last one may have ended with the
    // tip aligned to the top.
    tip->SetVAlign(CElement::kAlignMiddle);
    tip->SetMargin(SGuiEdges{0.0f, 0.0f, kSkillTipMarginRight, 0.0f});
    CBattleGameController* controller = m_hud.GetController();
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const SSkillSetting* skill = legion != nullptr ? GetLegionSkill(*legion) : nullptr;
    if (controller != nullptr && !controller->IsEmbattlePhase() && skill != nullptr) {
        auto* name = FindChild<CLabel>(tip, "lbl_skill_name");
        auto* desc = FindChild<CLabel>(tip, "lbl_skill_desc");
        if (name != nullptr) name->SetString(PublicMethod::GetSkillNameWithLevel(m_hud.GetKernel(), skill));
        if (desc != nullptr) {
            // The two marks open and close a coloured stretch. They go in as arguments of the
            // localised text, so the text of each language decides which words they enclose.
            CVarSet marks;
            CVarSet::AddString(marks, "[#04D013#");
            CVarSet::AddString(marks, "]");
            const std::string text =
                PublicMethod::Localise(m_hud.GetKernel(), Format("skill_desc_%d", skill->Id));
            desc->SetString(FormatWithArgs(text.c_str(), marks));
        }
        // The new strings must be laid out before their sizes are read below.
        if (m_hud.GetForm() != nullptr) m_hud.GetForm()->DoLayout();
        // A name wider than 260 widens the tip: one of 300 gives 310. The second layout is needed
        // because the description may wrap differently at the new width, and its height is used
        // next.
        if (name != nullptr && name->GetTextWidth(true) > 260.0f) {
            tip->SetWidth(name->GetTextWidth(true) + 10.0f);
            if (m_hud.GetForm() != nullptr) m_hud.GetForm()->DoLayout();
        }
        // The height follows the text: a description starting at 40 and 90 high gives 40 + 90 + 20
        // = 150.
        if (desc != nullptr) tip->SetHeight(desc->GetMarginRect().top + desc->GetTextHeight() + 20.0f);
    }
    CElement* button = GetButton(0);
    if (button == nullptr || m_bar == nullptr) return;
    const float last = m_bar->GetMarginRect().bottom;
    // Tests whether the lower half of the centred tip reaches past the button's lower half plus
    // the bar's bottom margin. With a button of 60 and a margin of 50 the limit is 80: a tip of
    // 150 (half 75) stays centred, while one of 200 (half 100) is aligned to the top with a bottom
    // margin of -25.
    if (tip->GetHeight() * 0.5f > button->GetHeight() * 0.5f + last) {
        tip->SetVAlign(CElement::kAlignTop);
        tip->SetMargin(SGuiEdges{0.0f, 0.0f, kSkillTipMarginRight, -0.5f * last});
    }
}

void CBattleHudFunctionBar::Aim() {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
    // Asks for the player's own turn again, since the legion under the selection may belong to any
    // side. A faction found here also proves that the map is not null.
    if (faction == nullptr || !faction->IsOnTurn() || !faction->IsPlayer()) return;
    const IMapTool* tool = map->GetCurrentTool();
    if (tool != nullptr && tool->GetId() == kAimTool) return;
    map->SetTool(kAimTool);
    map->SetSelectedArea(area);
}

void CBattleHudFunctionBar::UndoLastMarch() {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleGameController* controller = m_hud.GetController();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (legion == nullptr || controller == nullptr) return;
    // The undo takes no legion: it acts on the march the controller remembers. Refresh offers
    // button 16 only when the selected legion is the one that made it.
    controller->UndoMarch();
    // The legion's area is read after the undo, so the selection follows the legion back to where
    // it now stands.
    map->SetSelectedArea(legion->GetArea());
}

void CBattleHudFunctionBar::Refresh() {
    CBattleGameController* controller = m_hud.GetController();
    CBattleInfo* battle = m_hud.GetBattle();
    CBattleGameMap* map = m_hud.GetMap();
    if (controller == nullptr || battle == nullptr) return;
    // The tip described the skill of an earlier selection, so it is closed before anything is
    // worked out for the new one.
    CSceneBattleGame::SetShown(m_hud.Find("gbox_skill_tips"), false);
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    // With nothing selected the bar and both debug texts go, but the area panel is still refreshed
    // so that it can follow the empty selection.
    if (area == nullptr) {
        m_hud.GetAreaPanel().ShowUnitDebugInfo(m_hud.Find("lbl_area_debug"), "");
        m_hud.GetAreaPanel().ShowUnitDebugInfo(m_hud.Find("lbl_legion_debug"), "");
        CSceneBattleGame::SetShown(m_bar, false);
        m_hud.GetAreaPanel().RefreshSelectedAreaPanel();
        return;
    }
    m_hud.GetAreaPanel().ShowUnitDebugInfo(m_hud.Find("lbl_area_debug"), area->GetDebugText());
    CSceneBattleGame::SetShown(m_bar, true);
    std::vector<int> ids;
    const bool embattle = controller->IsEmbattlePhase();
    const EGameMode mode = battle->GetMode();
    // Common condition of the building and recruiting buttons: after the deploy phase, with assets
    // visible, and not in the arena.
    const bool allowed = !embattle && battle->IsAssetVisible() && mode != EGameMode::kArena;
    CBattleFactionInfo* owner = area->GetFaction();
    CBattleBuildingInfo* building = area->GetBuilding();
    CBattleLegionInfo* legion = area->GetLegion();
    const bool legionMine = legion != nullptr && Mine(legion->GetFaction());
    const STerrainTypeSetting* kind = building != nullptr ? building->GetSetting() : nullptr;

    if (Mine(owner)) {
        // Building needs an area with neither a building nor a legion on it, outside an
        // expedition, and at least one terrain that can be built there.
        if (building == nullptr && legion == nullptr && mode != EGameMode::kExpedition &&
            !area->GetTerrainTypes().empty()) {
            std::vector<const STerrainSetting*> buildable;
            area->GetBuildableTerrains(buildable);
            if (allowed && !buildable.empty()) ids.push_back(4);
        }
        // Only buildings of function 2 or 3 can be removed, and a legion of another side standing
        // on the area blocks it.
        if (kind != nullptr && (kind->Func == 2 || kind->Func == 3) && allowed &&
            (legion == nullptr || legionMine))
            ids.push_back(19);
    }
    if (Mine(owner) && building != nullptr && (legion == nullptr || legionMine)) {
        const int func = kind != nullptr ? kind->Func : 0;
        if (func == 1 && allowed) ids.push_back(1);
        if ((func == 2 || func == 4) && allowed) {
            const SFacilitySetting* level = building->GetLevelFacility();
            // Offered while a higher level exists for the same type: with a highest level of 3 in
            // the table, a level 2 building gets the button and a level 3 one does not.
            if (level != nullptr && level->Level < MaxFacilityLevel(battle->GetData(), level->Type))
                ids.push_back(2);
        }
        std::vector<SRecruitTroopSum> sums;
        controller->GetRecruitTroopSums(area, 1, sums);
        if (!sums.empty()) {
            // Buttons 11 and 6 open the same screen and exclude each other: 11 when one's own
            // legion stands here, 6 when the area is empty.
            if (legion != nullptr && allowed) ids.push_back(11);
            if (legion == nullptr && allowed) ids.push_back(6);
            // Needs an empty area, a facility of type 12 and room for one more general, and
            // appears in a conquest only.
            if (legion == nullptr && building->FindFacilityOfType(12) != nullptr &&
                !owner->IsGeneralCountFull() && !embattle && mode == EGameMode::kConquest)
                ids.push_back(14);
        }
    }
    // For a legion still without a general: its first troop must be of category 1 and the faction
    // must have room for another general.
    if (legionMine && legion->GetGeneralInfo() == nullptr && !legion->GetFaction()->IsGeneralCountFull() &&
        FirstTroop(legion) != nullptr && FirstTroop(legion)->Category == 1 && !embattle &&
        mode != EGameMode::kArena)
        ids.push_back(8);
    if (mode == EGameMode::kRogue && !embattle) {
        if (legion != nullptr && legion->GetGeneralInfo() != nullptr) ids.push_back(23);
        if (area->HasFreeNeighbor()) ids.push_back(24);
    }
    if (legion != nullptr) {
        m_hud.GetAreaPanel().ShowUnitDebugInfo(m_hud.Find("lbl_legion_debug"), legion->GetDebugText());
        // Only the legion of the last remembered march can take it back, so at most one legion on
        // the map gets this button.
        if (!embattle && legion->GetId() == controller->GetMarchUndo().legionId) ids.push_back(16);
        // Added for a legion of any side, in any phase, so an enemy's details can be opened too.
        ids.push_back(12);
        CSceneBattleGame::SetShown(m_hud.Find("btn_legion_info"), true);
        if (legionMine) RefreshActiveSkill(*legion, ids);
    } else {
        m_hud.GetAreaPanel().ShowUnitDebugInfo(m_hud.Find("lbl_legion_debug"), "");
    }
    // The two exclude each other, and embattling comes first when both would be possible.
    if (controller->CanEmbattleArea(*area))
        ids.push_back(13);
    else if (controller->CanRecallLegion(area))
        ids.push_back(17);
    // Asks for the player's faction but not for its turn, unlike the tests through Mine. The
    // legion must have lost strength: 60 of 100 qualifies, 100 of 100 does not, and a maximum of 0
    // is ruled out first.
    if (!embattle && mode != EGameMode::kRogue && mode != EGameMode::kArena && legion != nullptr &&
        legion->GetFaction() == battle->GetPlayerFaction() && legion->GetMaxStrength() > 0 &&
        legion->GetStrength() < legion->GetMaxStrength() && FirstTroop(legion) != nullptr &&
        FirstTroop(legion)->Category != 3)
        ids.push_back(15);
    // The area must be the centre of its own city and not the capital already, so a city's
    // outlying areas do not offer the move.
    if (mode == EGameMode::kConquest && owner != nullptr && area->GetCityArea() == area &&
        owner->GetCapitalId() != area->GetId() && owner->IsPlayer())
        ids.push_back(21);
    // The list must be complete by now, because Show hides every button that is not in it.
    Show(ids);
    m_hud.GetAreaPanel().RefreshSelectedAreaPanel();
}

void CBattleHudFunctionBar::RefreshActiveSkill(CBattleLegionInfo& legion, std::vector<int>& ids) {
    CElement* mask = m_hud.Find("gbox_active_skill_mask");
    auto* sector = dynamic_cast<CSectorImage*>(m_hud.Find("img_active_skill_mask"));
    CElement* cdIcon = m_hud.Find("gbox_active_skill_cd_ico");
    CElement* loop = m_hud.Find("skel_anim_skill_loop");
    auto* icon = dynamic_cast<CImage*>(m_hud.Find("img_active_skill_icon"));
    // Everything is put back to neutral before any test, so a return below leaves no mask, number
    // or tint from the legion selected before.
    CSceneBattleGame::SetShown(mask, false);
    if (sector != nullptr) sector->SetRadian(kFullTurn);
    CSceneBattleGame::SetShown(cdIcon, false);
    PublicMethod::SetRawText(m_hud.Find("lbl_active_skill_cd"), "");
    CSceneBattleGame::SetShown(loop, false);
    if (icon != nullptr) icon->SetColor(kWhite);
    CBattleGameController* controller = m_hud.GetController();
    const SSkillSetting* skill = GetLegionSkill(legion);
    // Returning here keeps 0 out of the list, so the skill button stays hidden in the deploy phase
    // and for a legion without a skill.
    if (controller == nullptr || controller->IsEmbattlePhase() || skill == nullptr) return;
    const int c = legion.GetProps().GivenSkillId > 0 ? legion.GetGivenSkillCD() : legion.GetGeneralSkillCD();
    if (c < 1) {
        // The cooldown is over. Without a target, or with skills disabled, the icon is masked over
        // the full circle set above; otherwise the ready animation plays.
        if (!controller->HasSkillTargets(legion.GetArea()))
            CSceneBattleGame::SetShown(mask, true);
        else if (legion.GetProps().SkillDisabled)
            CSceneBattleGame::SetShown(mask, true);
        else
            CSceneBattleGame::SetShown(loop, true);
    } else {
        CSceneBattleGame::SetShown(mask, true);
        CSceneBattleGame::SetShown(cdIcon, true);
        PublicMethod::SetRawText(m_hud.Find("lbl_active_skill_cd"), Format("%d", c));
        // The sector covers the share of the cooldown still to run: 2 turns left of 5 give 0.4 of
        // a circle, about 2.51 radians. A skill whose cooldown is below 1 gets the full circle,
        // which also avoids dividing by zero.
        if (sector != nullptr)
            sector->SetRadian(skill->CD < 1
                                  ? kFullTurn
                                  : static_cast<float>(c) / static_cast<float>(skill->CD) * kFullTurn);
        if (icon != nullptr) icon->SetColor(kCoolingIcon);
    }
    // Added even when masked or cooling, because a click then still brings up the skill's tip.
    ids.push_back(0);
    if (icon != nullptr) icon->SetImage(Format("%s.png", skill->Icon.c_str()));
}

void CBattleHudFunctionBar::OnCommandPushed(IBattleCommand* command) {
    // Once a cast is on its way the tip has served its purpose; other commands leave it alone.
    if (command != nullptr && command->GetType() == kCastSkillCommand)
        CSceneBattleGame::SetShown(m_hud.Find("gbox_skill_tips"), false);
}

void CBattleHudFunctionBar::Show(const std::vector<int>& ids) {
    // Hides all before showing the chosen ones, so no button survives from the last selection. The
    // order of the numbers does not matter, and one listed twice does no harm.
    for (CElement* button : m_buttons) CSceneBattleGame::SetShown(button, false);
    for (int id : ids) CSceneBattleGame::SetShown(GetButton(id), true);
}

// Reads the elements themselves rather than the last list given to Show, so it reports what is
// really visible, in rising order. Buttons the form lacks are left out.
std::vector<int> CBattleHudFunctionBar::GetShown() const {
    std::vector<int> ids;
    for (int i = 0; i < kButtons; ++i) {
        const CElement* button = m_buttons[static_cast<size_t>(i)];
        if (button != nullptr && button->IsVisible()) ids.push_back(i);
    }
    return ids;
}

void CBattleHudFunctionBar::Bind() {
    for (int i = 0; i < kButtons; ++i) {
        char name[32];
        // Must build the same names as OnFormLoaded, or a button would carry a tag but hear no
        // click.
        std::snprintf(name, sizeof(name), "btn_func_%d", i);
        m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, name,
                               [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                                   auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
                                   // The bar works in play: while a guide holds the touch or the
                                   // controller is free.
                                   if (hud == nullptr || sender == nullptr || !hud->InputGate()) return;
                                   // One handler serves all the buttons and learns which was
                                   // clicked from the tag that OnFormLoaded gave it. The range
                                   // test keeps a foreign tag from reaching Run.
                                   const int index = sender->GetTag();
                                   if (index < 0 || index >= kButtons) return;
                                   // The tool in force at the click decides buttons 0 and 10: Run
                                   // reads it, then leaves it.
                                   hud->GetFunctionBar().Run(index);
                               });
    }
    // A second way to the legion's details: it takes the same path as function button 12, so the
    // tool is left and the panels are hidden here too.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_legion_info",
                           [](CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
                               if (auto* hud = dynamic_cast<CSceneBattleGame*>(scene))
                                   hud->GetFunctionBar().Run(12);
                           });
}
