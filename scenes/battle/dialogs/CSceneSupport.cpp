/*
 * Shows the aid troop of the faction that holds the given area and, on confirmation, pushes a
 * command to accept the aid and closes. OnEntry keeps the area for the later click.
 */
#include "battle/dialogs/CSceneSupport.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/TroopBuilders.h"
#include "command/BattleLegionCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneSupport::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneSupport::GuiEvent_OnBtnOkClick);
    return true;
}

bool CSceneSupport::Exit(CKernel* /*kernel*/) { return true; }

// Only a form that fails to load makes this return false; a missing area, owner or troop opens the
// dialog without the card.
bool CSceneSupport::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_support", true)) return false;
    m_area = arguments.GetCount() > 0 ? static_cast<CBattleAreaInfo*>(arguments.GetPointer(0)) : nullptr;
    // With no aid troop the card is left out, not shown as an empty frame.
    CElement* card = FindChild(m_form, "gbox_troop_card");
    // Hidden up front, so each early return below leaves it hidden.
    SetVisibleOf(m_form, "gbox_troop_card", false);
    const CBattleFactionInfo* owner = m_area != nullptr ? m_area->GetFaction() : nullptr;
    if (owner == nullptr || GameController(m_kernel) == nullptr || m_kernel->GetDataSystem() == nullptr)
        return true;
    const STroopSetting* troop =
        FindRow(GetDataTable<STroopTable>(*m_kernel->GetDataSystem()).Map, owner->GetProps().AidTroopId);
    if (troop == nullptr || card == nullptr) return true;
    const SCountrySetting* country = owner->GetCountry();
    // Drawn at level 0 and size 2, in the style of the owner's country: style 3 gives "Style3", no
    // country gives "Style0".
    FillTroopSizeCard(card, troop, Format("Style%d", country ? country->Style : 0), 0, 2, nullptr, false, true);
    card->SetVisible(true);
    return true;
}

void CSceneSupport::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* support = static_cast<CSceneSupport*>(scene);
    CBattleGameController* controller = GameController(kernel);
    // Without a controller or an area the click does nothing and the dialog stays open.
    if (controller == nullptr || support->m_area == nullptr) return;
    controller->PushCommand(std::make_unique<CBattleAcceptAidCommand>(*controller, support->m_area));
    CloseSelf(support);
}
