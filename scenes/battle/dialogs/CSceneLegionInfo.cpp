/*
 * Shows one legion's general, troops and properties, and lets the player disband it after a
 * confirmation. OnEntry takes the legion from argument 0, sizes the form by whether a general
 * leads it, then fills the property panel and the two troop cards. The terrain under the legion
 * decides which troop slot is active; m_showActiveTroop says whether the panel describes that slot
 * or the other, and Swap flips it while the cards trade places. A legion whose slot 0 troop has
 * the fixed category is an exception throughout: one card, no swap, no dismissal, and strength
 * taken from the area's building.
 */
#include "battle/dialogs/CSceneLegionInfo.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/TipBuilders.h"
#include "builders/TroopBuilders.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/events/CBattleEventRules.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;
using namespace BattleDialogs;

namespace {

// Form widths with and without a general; in the narrow case the general's box is hidden as well.
constexpr float kWideForm = 1166.0f;
constexpr float kNarrowForm = 873.0f;
// The action id that goes with CUICallFunc: Swap casts the created action to that type unchecked,
// so the id and the cast must change together.
constexpr int kCallAction = 36;

}  // namespace

bool CSceneLegionInfo::Init(CKernel* /*kernel*/) {
    const int click = SGuiEventRecord::kEventClick;
    RegisterGuiEvent(click, "btn_dismiss", &CSceneLegionInfo::GuiEvent_OnBtnDismissClick);
    RegisterGuiEvent(click, "btn_troop_info", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(click, "btn_close",
                     [](CKernel* kernel, CElement*, CSceneBase* scene) { scene->OnBack(kernel); });
    RegisterGuiEvent(click, "btn_general_info", &CSceneLegionInfo::GuiEvent_OnBtnGeneralInfoClick);
    // Both cards share one handler, because a click on either just makes them change places.
    RegisterGuiEvent(click, "btn_troop_0", &CSceneLegionInfo::GuiEvent_OnBtnTroopClick);
    RegisterGuiEvent(click, "btn_troop_1", &CSceneLegionInfo::GuiEvent_OnBtnTroopClick);
    RegisterGuiEvent(click, "btn_attr", &CSceneLegionInfo::GuiEvent_OnBtnAttrClick);
    RegisterGuiEvent(click, "btn_flag", &CSceneLegionInfo::GuiEvent_OnBtnFlagClick);
    // The answer arrives as an event named after the answer's number and does not say which box
    // was answered, so the handler compares MsgBoxId itself.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &CSceneLegionInfo::GuiEvent_OnMessageBoxOk);
    return true;
}

bool CSceneLegionInfo::Exit(CKernel* /*kernel*/) { return true; }

// Fails without a legion, since the helpers called below read m_legion without checking it.
bool CSceneLegionInfo::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_legion_info_general", true) || arguments.GetCount() == 0) return false;
    m_legion = static_cast<CBattleLegionInfo*>(arguments.GetPointer(0));
    if (m_legion == nullptr) return false;
    // The cards are filled with the active troop first, so the flag must start as true for the
    // panel to describe the front card. Clearing m_swapping keeps an unfinished swap from blocking
    // later ones.
    m_showActiveTroop = true;
    m_swapping = false;
    ShowCountryNameAndFlag(FindChild(m_form, "btn_flag"), m_legion->GetFaction(), true);

    const CBattleGeneralInfo* general = m_legion->GetGeneralInfo();
    SetVisibleOf(m_form, "gbox_legion_general_info", general != nullptr);
    m_form->SetWidth(general != nullptr ? kWideForm : kNarrowForm);
    if (general != nullptr && general->GetSetting() != nullptr) {
        const SGeneralSetting* setting = general->GetSetting();
        // The head of the look the general wears in this battle.
        const SGeneralSetting* look =
            general->GetDisplaySetting() != nullptr ? general->GetDisplaySetting() : setting;
        // The quality frame follows the general's own setting, while head and name follow the
        // look, which falls back to that setting when there is no display setting.
        SetImageOf(m_form, "img_quality", Format("general_quality_%d.png", setting->Quality));
        SetImageOf(m_form, "img_head_photo", "battlegen." + WithPngSuffix(look->Icon));
        SetTextKey(FindChild(m_form, "lbl_name"), look->Text);
    }
    FillProperties();
    FillTroopCards();

    CElement* dismiss = FindChild(m_form, "btn_dismiss");
    const CBattleFactionInfo* faction = m_legion->GetFaction();
    const CBattleFactionInfo* player = PlayerFaction(m_kernel);
    // Only a legion of the player's own, without a general and not marked as key, can be
    // dismissed. The null test matters: with neither faction known, the two null pointers would
    // compare equal.
    const bool dismissable =
        faction != nullptr && faction == player && general == nullptr && !m_legion->IsKey();
    if (dismiss != nullptr) dismiss->SetVisible(dismissable);
    // Has to follow the general rule, as it overrides the button's visibility. IsFixed has already
    // proved that slot 0 and its setting exist, so the title reads them without a check.
    if (IsFixed()) {
        SetVisibleOf(m_form, "btn_troop_1", false);
        if (dismiss != nullptr) dismiss->SetVisible(false);
        SetTitle(Format("troop_name_%d", m_legion->GetTroop(0)->GetSetting()->Id));
    }
    // Read back from the button once both rules have run. The attribute box gives up width for the
    // button, 583 instead of 800, and with four or more icons each item is narrowed too.
    const bool dismissShown = dismiss != nullptr && dismiss->IsVisible();
    if (CElement* attributes = FindChild(m_form, "gbox_attr"))
        attributes->SetWidth(dismissShown ? 583.0f : 800.0f);
    auto* icons = FindChild<CRepeater>(m_form, "rpt_attrs");
    if (icons != nullptr && icons->GetItemCount() >= 4 && dismissShown) icons->SetItemWidth(130.0f);
    return true;
}

// A legion without an area counts as being on land, which makes slot 0 the active one.
bool CSceneLegionInfo::OnWater() const {
    const CBattleAreaInfo* area = m_legion != nullptr ? m_legion->GetAreaLink() : nullptr;
    return area != nullptr && area->HasTerrainType(kWaterType);
}

// Looks at slot 0 whatever the terrain, so the answer does not change with the active slot or with
// a swap.
bool CSceneLegionInfo::IsFixed() const {
    const CBattleTroopInfo* land = m_legion != nullptr ? m_legion->GetTroop(0) : nullptr;
    return land != nullptr && land->GetSetting() != nullptr && land->GetSetting()->Category == kFixedCategory;
}

// On water the active slot is 1, so a true flag gives slot 1 and a false one slot 0; on land it is
// the other way round. Needs m_legion to be set.
CBattleTroopInfo* CSceneLegionInfo::GetShownTroop() const {
    const int active = OnWater() ? 1 : 0;
    return m_legion->GetTroop(m_showActiveTroop ? active : 1 - active);
}

// Computes the troop's values first, then writes the legion's current strength, mobility and
// morale over them, so the order matters. Swap calls it again to describe the other troop.
void CSceneLegionInfo::FillProperties() {
    const CBattleTroopInfo* troop = GetShownTroop();
    if (troop == nullptr || troop->GetSetting() == nullptr) return;
    const CBattleTroopInfo* land = m_legion->GetTroop(0);
    TroopPropertyValues values;
    ComputeTroopProperties(m_kernel, troop->GetSetting(), troop->GetLevelSetting(), values, troop->GetLevel(),
                           m_legion->GetGeneralInfo());
    values.TroopId = troop->GetSetting()->Id;
    values.StrengthCurrent = m_legion->GetStrength();
    values.StrengthMax = m_legion->GetMaxStrength();
    values.Mobility = m_legion->GetMobility();
    values.MoraleCurrent = m_legion->GetMorale();
    // Food upkeep comes from the slot 0 troop even while the panel describes slot 1.
    values.FoodCost = land != nullptr ? land->GetFoodUpkeep() : 0;
    if (IsFixed()) {
        const CBattleAreaInfo* area = m_legion->GetAreaLink();
        const CBattleBuildingInfo* building = area != nullptr ? area->GetBuilding() : nullptr;
        if (building != nullptr) {
            // A fixed legion shows its building's strength raised by the extra percent: 333 with
            // 15 percent is 333 * 115 / 100 = 382, the fraction dropped. The product is formed in
            // 64 bits so that a large strength does not overflow before the division.
            values.StrengthCurrent = static_cast<int>(static_cast<int64_t>(building->GetStrength()) *
                                                      (100 + building->GetExtraStrengthPercent()) / 100);
            values.StrengthMax = building->GetMaxStrength();
        }
        values.IsKind3 = true;
    }
    CElement* panel = FindChild(m_form, "gbox_cur_troop_info");
    FillTroopPropertyRows(m_kernel, panel, values, true);
    FillTroopAttributeIcons(m_kernel, panel, troop->GetLevelSetting());
}

// The first card gets the active slot and the second the other one. On water the slot 0 setting is
// handed to both cards as companion; on land it is null.
void CSceneLegionInfo::FillTroopCards() {
    const int active = OnWater() ? 1 : 0;
    const CBattleTroopInfo* land = m_legion->GetTroop(0);
    const STroopSetting* companion = OnWater() && land != nullptr ? land->GetSetting() : nullptr;
    const std::string style = StyleName(m_legion->GetFaction());
    const struct {
        const char* card;
        int slot;
    } cards[] = {{"btn_troop_0", active}, {"btn_troop_1", 1 - active}};
    for (const auto& row : cards) {
        const CBattleTroopInfo* troop = m_legion->GetTroop(row.slot);
        // A slot without a troop or setting leaves its card untouched, not hidden.
        if (troop == nullptr || troop->GetSetting() == nullptr) continue;
        // A fixed troop uses the "Right" skin in place of the faction's style.
        const std::string skin = troop->GetSetting()->Category == kFixedCategory ? "Right" : style;
        FillTroopCard(FindChild(m_form, row.card), troop->GetSetting(), skin, troop->GetLevel(),
                      m_legion->GetSize(), companion, true);
    }
}

// Flips the flag at once, but the panel follows only when the cards have arrived. If a card or the
// action manager is missing, there is nothing to animate and the panel is refreshed straight away.
void CSceneLegionInfo::Swap() {
    if (m_swapping || IsFixed()) return;
    CElement* first = FindChild(m_form, "btn_troop_0");
    CElement* second = FindChild(m_form, "btn_troop_1");
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    m_showActiveTroop = !m_showActiveTroop;
    if (first == nullptr || second == nullptr || actions == nullptr) {
        FillProperties();
        return;
    }
    // Ignores further clicks until the callback clears it. Which card is in front is read from its
    // position, so a second swap started midway would misjudge it.
    m_swapping = true;
    // The shown troop's card stands first; the two cards change places.
    CElement* front = first->GetX() == kFirstCardX ? first : second;
    CElement* back = front == first ? second : first;
    // The front card moves on its own; the back card's move heads a sequence, so that the callback
    // runs once that move is over.
    MakeMove(*actions, kFirstCardX, kCardY, kSecondCardX, kCardY, kSwapSeconds)->Run(front);
    CUIAction* move = MakeMove(*actions, kSecondCardX, kCardY, kFirstCardX, kCardY, kSwapSeconds);
    auto* done = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
    // The popup may close while the cards are moving, so the callback holds an alive handle and
    // stops if the scene is gone. The captured card is used only after that check.
    done->callback = [alive = GetAliveHandle(), back] {
        auto* info = alive.Get<CSceneLegionInfo>();
        if (info == nullptr) return;
        info->FillProperties();
        // The card that was behind now stands first and must also be drawn above the other.
        info->m_form->BringToFront(back);
        info->m_swapping = false;
    };
    CVarSet steps;
    // The move has to be added before the callback, because a sequence runs its steps in the order
    // given.
    CVarSet::AddPointer(steps, move);
    CVarSet::AddPointer(steps, done);
    actions->CreateSequence(steps)->Run(back);
}

void CSceneLegionInfo::GuiEvent_OnBtnTroopClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                CSceneBase* scene) {
    static_cast<CSceneLegionInfo*>(scene)->Swap();
}

// Only asks the question; the legion is untouched until GuiEvent_OnMessageBoxOk receives the
// answer.
void CSceneLegionInfo::GuiEvent_OnBtnDismissClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                  CSceneBase* scene) {
    auto* info = static_cast<CSceneLegionInfo*>(scene);
    if (info->m_legion == nullptr || info->IsFixed()) return;
    ShowMessageBox(info, kDismissBox, "warning", "disband_the_army", false, true);
}

// An OK from a box with another id is ignored. The command names the legion by its area, so a
// legion without an area link cannot be dismissed.
void CSceneLegionInfo::GuiEvent_OnMessageBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* info = static_cast<CSceneLegionInfo*>(scene);
    if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kDismissBox) return;
    CBattleGameController* controller = GameController(kernel);
    if (controller == nullptr || info->m_legion == nullptr || info->m_legion->GetAreaLink() == nullptr)
        return;
    controller->PushCommand(
        std::make_unique<CBattleDismissLegionCommand>(*controller, info->m_legion->GetAreaLink()));
    CloseSelf(info);
}

// Hands over the legion's live general, with 3 as the leading argument.
void CSceneLegionInfo::GuiEvent_OnBtnGeneralInfoClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                      CSceneBase* scene) {
    auto* info = static_cast<CSceneLegionInfo*>(scene);
    if (info->m_legion == nullptr || info->m_legion->GetGeneralInfo() == nullptr) return;
    ISceneManager* manager = info->GetSceneManager();
    if (manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, 3);
    CVarSet::AddPointer(arguments, info->m_legion->GetGeneralInfo());
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}

void CSceneLegionInfo::GuiEvent_OnBtnAttrClick(CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
    OnTroopAttributeTipTouched(kernel, sender);
}

// The tip names the top country found for the faction, or the faction's own country if there is
// none.
void CSceneLegionInfo::GuiEvent_OnBtnFlagClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* info = static_cast<CSceneLegionInfo*>(scene);
    const CBattleFactionInfo* faction = info->m_legion != nullptr ? info->m_legion->GetFaction() : nullptr;
    ISceneManager* manager = info->GetSceneManager();
    if (faction == nullptr || manager == nullptr || sender == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(static_cast<IScene*>(manager->OpenScene("SceneTip", CVarSet())));
    if (tip == nullptr) return;
    const SClaimSetting* top = battleevent::FindTopCountry(*faction);
    const int country = top != nullptr ? top->Id : faction->GetCountryId();
    // The tip is anchored at the middle of the flag's top edge: a flag at x 100 with width 60 puts
    // it at x 130.
    const SGuiRect bounds = sender->GetDesignBounds();
    tip->ShowNameTip(Format("country_%d", country), bounds.x + bounds.w * 0.5f, bounds.y, true, 0.0f, 0.0f,
                     0xffffffffu);
}
