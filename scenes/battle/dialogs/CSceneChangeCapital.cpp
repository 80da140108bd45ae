/*
 * Shows what moving the capital to the selected area costs and lets the player confirm the move.
 * OnEntry keeps the area, asks a temporary command for the price, compares it with the faction's
 * coin and tech, and lists the buffs. The click handler reads the same stored area, builds a
 * second command that is queued, and closes the dialog.
 */
#include "battle/dialogs/CSceneChangeCapital.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneChangeCapital::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneChangeCapital::GuiEvent_OnBtnOkClick);
    return true;
}

bool CSceneChangeCapital::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneChangeCapital::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_change_capital", true)) return false;
    // From here on a missing piece ends the entry with true: the form stays open, but its cost
    // row, button state and buff list are left as loaded.
    if (arguments.GetCount() == 0) return true;
    m_area = static_cast<CBattleAreaInfo*>(arguments.GetPointer(0));
    if (m_area == nullptr) return true;
    CBattleFactionInfo* faction = m_area->GetFaction();
    CBattleGameController* controller = GameController(m_kernel);
    if (faction == nullptr || controller == nullptr) return true;
    // Only a city area of the faction's own has a price.
    if (!m_area->IsPrimary() || m_area->GetFactionId() != faction->GetId()) return true;
    // The command prices the move; it is made here only to be asked.
    const CBattleChangeCapitalCommand pricing(*controller, m_area);
    const int coin = pricing.GetCoinPrice();
    const int tech = pricing.GetTechPrice();
    FillCostRow(FindChild(m_form, "gbox_cost"), faction, coin, tech);
    // Both amounts must be covered, and an exact match is enough: 500 coin pays a price of 500.
    if (CElement* ok = FindChild(m_form, "btn_ok"))
        ok->SetEnable(faction->GetCoin() >= coin && faction->GetTech() >= tech);
    if (auto* buffs = FindChild<CRepeater>(m_form, "rpt_info")) {
        // Emptied first so that the rows added below are the whole list.
        buffs->SetItemCount(0, true);
        for (int buff : kCapitalBuffs) {
            if (CElement* item = buffs->AddItems(1))
                SetTextKey(FindChild(item, "lbl_info"), Format("buff_name_%d", buff));
        }
    }
    return true;
}

void CSceneChangeCapital::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneChangeCapital*>(scene);
    CBattleGameController* controller = GameController(kernel);
    // Without an area the click does nothing and the dialog stays open.
    if (controller == nullptr || dialog->m_area == nullptr) return;
    controller->PushCommand(std::make_unique<CBattleChangeCapitalCommand>(*controller, dialog->m_area));
    CloseSelf(dialog);
}
