// What a click on a function button of the area bar does: a command, a
// screen over the battle, or a map tool; and the skill tip of button 0.
#include <memory>
#include <string>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "IMapTool.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CLabel.h"

using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

// LeaveSkillTool in CSceneBattleGame.cpp compares with the plain number 1010, so the two must
// change together.
constexpr int kCastSkillTool = 1010;
constexpr int kAimTool = 1011;
constexpr float kSkillTipMarginRight = 110.0f;

// What a screen opened from the bar is given.
enum class EArgs { kArea, kBuilding, kLegion, kZeroAndArea, kGeneralInfo };

// One row for a button. Rows are found by `index`, not by their place, so gaps and order do not
// matter, but only the first row with an index counts. Rows, switch cases in RunFunction and idle
// indices together cover 0 to 24, none of them twice.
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
    // By the time RunFunction asks, it has already left the skill tool and hidden the panels, so
    // those two effects happen for these indices too.
    return index == 5 || index == 7 || index == 9 || index == 18 || index == 20;
}

}  // namespace

void CSceneBattleGame::RunFunction(int index) {
    CBattleGameMap* map = GetMap();
    const IMapTool* tool = map != nullptr ? map->GetCurrentTool() : nullptr;
    // Taken before LeaveSkillTool changes the tool, because buttons 0 and 10 work as toggles. With
    // the cast tool in hand, a click on 0 only puts it away, where testing the current tool later
    // would pick it up again. No map or no tool gives 0.
    const int toolAtClick = tool != nullptr ? tool->GetId() : 0;
    LeaveSkillTool();
    HidePanels();
    if (index < 0 || index >= kFuncButtons || IsIdleFunction(index)) return;
    // Returns at once, since the ShowSkillTip(false) at the end would hide the tip that UseSkill
    // has just shown.
    if (index == 0 && toolAtClick != kCastSkillTool) {
        UseSkill();
        return;
    }
    // Read after LeaveSkillTool, which keeps the selection.
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleGameController* controller = GetController();
    switch (index) {
        case 0:
            break;
        case 10:
            if (toolAtClick != kAimTool) Aim();
            break;
        case 16:
            UndoLastMarch();
            break;
        case 17:
            // The command is handed over to the controller, which owns it from here; the legion is
            // not touched directly.
            if (controller != nullptr && area != nullptr)
                controller->PushCommand(std::make_unique<CBattleRecallLegionCommand>(*controller, area));
            break;
        case 19:
            // Only asks the question; the click by itself removes nothing.
            ShowMessageBox(this, kMsgBoxRemoveBuilding, "remind", "remove_building_tips", false, true);
            break;
        case 24:
            if (controller != nullptr && area != nullptr)
                controller->PushCommand(std::make_unique<CBattleTeleportCommand>(*controller, area));
            break;
        default:
            for (const SScreenAction& action : kScreenActions) {
                if (action.index != index) continue;
                CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
                CVarSet arguments;
                switch (action.args) {
                    case EArgs::kArea:
                        OpenWithArea(action.scene, area);
                        break;
                    case EArgs::kBuilding:
                        // An area without a building gives null, and OpenWithArea then opens
                        // nothing.
                        OpenWithArea(action.scene, area != nullptr ? area->GetBuilding() : nullptr);
                        break;
                    case EArgs::kLegion:
                        OpenWithArea(action.scene, legion);
                        break;
                    case EArgs::kZeroAndArea:
                        // Leaves only the inner switch; the break after it ends the search, and
                        // the skill tip still closes.
                        if (area == nullptr) break;
                        CVarSet::AddInt(arguments, 0);
                        CVarSet::AddPointer(arguments, area);
                        OpenBattleDialog(action.scene, arguments);
                        break;
                    case EArgs::kGeneralInfo: {
                        CBattleGeneralInfo* general = legion != nullptr ? legion->GetGeneralInfo() : nullptr;
                        if (general == nullptr) break;
                        // The dialog reads its arguments by position, so the order number,
                        // general, number has to stay.
                        CVarSet::AddInt(arguments, 3);
                        CVarSet::AddPointer(arguments, general);
                        CVarSet::AddInt(arguments, 1);
                        OpenBattleDialog(action.scene, arguments);
                        break;
                    }
                }
                break;
            }
            break;
    }
    // Reached by every index that is neither idle nor a fresh click on button 0, whether or not
    // its action could run.
    ShowSkillTip(false);
}

// The pointer travels untyped, so the dialog must read it back as the type its row in
// kScreenActions stands for: area, building or legion. Null opens nothing.
void CSceneBattleGame::OpenWithArea(const char* scene, void* pointer) {
    if (pointer == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, pointer);
    OpenBattleDialog(scene, arguments);
}

// Either takes up the cast tool and shows the tip, or, when the skill is not ready, just shows or
// closes the tip. Without a legion in the selected area or without the tip element, nothing
// happens.
void CSceneBattleGame::UseSkill() {
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    CElement* tip = Find("gbox_skill_tips");
    if (legion == nullptr || tip == nullptr) return;
    // A given skill takes the place of the general's: with a GivenSkillId of 5 and its cooldown at
    // 0 the skill is ready, even if the general's own still has 3 to go.
    const int cooldown =
        legion->GetProps().GivenSkillId > 0 ? legion->GetGivenSkillCD() : legion->GetGeneralSkillCD();
    const bool ready = !legion->GetProps().SkillDisabled && cooldown == 0;
    if (ready) {
        // The map cannot be null here, because the legion was reached through it. The area is
        // selected again after the switch so that the cast tool has it.
        map->SetTool(kCastSkillTool);
        map->SetSelectedArea(area);
    } else if (tip->IsVisible()) {
        // With the skill not ready, a tip still visible at this point closes, so the same button
        // both opens and closes it.
        tip->SetVisible(false);
        return;
    }
    ShowSkillTip(true);
}

void CSceneBattleGame::ShowSkillTip(bool shown) {
    CElement* tip = Find("gbox_skill_tips");
    if (tip == nullptr) return;
    if (!shown) {
        tip->SetVisible(false);
        return;
    }
    tip->SetVisible(true);
    // Back to the middle on every showing, since an earlier one may have left the tip aligned to
    // the top below.
    tip->SetVAlign(CElement::kAlignMiddle);
    tip->SetMargin(SGuiEdges{0.0f, 0.0f, kSkillTipMarginRight, 0.0f});
    CBattleGameController* controller = GetController();
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const SSkillSetting* skill = legion != nullptr ? GetLegionSkill(*legion) : nullptr;
    // Name, description and size are set only outside the embattle phase and for a legion with a
    // skill.
    if (controller != nullptr && !controller->IsEmbattlePhase() && skill != nullptr) {
        auto* name = FindChild<CLabel>(tip, "lbl_skill_name");
        auto* desc = FindChild<CLabel>(tip, "lbl_skill_desc");
        if (name != nullptr) name->SetString(PublicMethod::GetSkillNameWithLevel(GetKernel(), skill));
        if (desc != nullptr) {
            CVarSet marks;
            // The opening and closing colour marks fill the text's placeholders in this order, so
            // the localised text need not hold the colour itself.
            CVarSet::AddString(marks, "[#04D013#");
            CVarSet::AddString(marks, "]");
            const std::string text = PublicMethod::Localise(GetKernel(), Format("skill_desc_%d", skill->Id));
            desc->SetString(FormatWithArgs(text.c_str(), marks));
        }
        // The new texts have to be laid out before they can be measured.
        if (m_form != nullptr) m_form->DoLayout();
        // A name 300 wide makes the tip 310 wide; up to 260 the width is left alone. The second
        // layout fits the description to the new width, on which its height depends.
        if (name != nullptr && name->GetTextWidth(true) > 260.0f) {
            tip->SetWidth(name->GetTextWidth(true) + 10.0f);
            if (m_form != nullptr) m_form->DoLayout();
        }
        // Measured last, at the final width. A description starting at 40 with 60 of text gives a
        // height of 120.
        if (desc != nullptr) tip->SetHeight(desc->GetMarginRect().top + desc->GetTextHeight() + 20.0f);
    }
    CElement* button = GetFuncButton(0);
    if (button == nullptr || m_areaFunc == nullptr) return;
    const float last = m_areaFunc->GetMarginRect().bottom;
    // Compares how far the tip and the button reach below their middles. With a button 80 high and
    // a bottom margin of 50 the limit is 90: a tip 160 high stays in the middle, while one 200
    // high would stick out below and is aligned to the top, its last edge at -25.
    if (tip->GetHeight() * 0.5f > button->GetHeight() * 0.5f + last) {
        tip->SetVAlign(CElement::kAlignTop);
        tip->SetMargin(SGuiEdges{0.0f, 0.0f, kSkillTipMarginRight, -0.5f * last});
    }
}

void CSceneBattleGame::Aim() {
    CBattleGameMap* map = GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    const CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
    // Only a legion of a player's faction that is on turn may aim. Passing this test also proves
    // that the map exists, so it is used unchecked below.
    if (faction == nullptr || !faction->IsOnTurn() || !faction->IsPlayer()) return;
    const IMapTool* tool = map->GetCurrentTool();
    // Already aiming: setting the tool again would only restart it.
    if (tool != nullptr && tool->GetId() == kAimTool) return;
    map->SetTool(kAimTool);
    // Selected again after the switch, so that the aim tool starts from the same area.
    map->SetSelectedArea(area);
}

void CSceneBattleGame::UndoLastMarch() {
    CBattleGameMap* map = GetMap();
    CBattleGameController* controller = GetController();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    // The legion is kept by pointer because the undo can move it out of `area`.
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (legion == nullptr || controller == nullptr) return;
    controller->UndoMarch();
    // Asked of the legion after the undo, so the selection follows it back to where it now stands
    // instead of staying on the area it left.
    map->SetSelectedArea(legion->GetArea());
}
