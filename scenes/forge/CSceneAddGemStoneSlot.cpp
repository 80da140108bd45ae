/*
 * Runs the dialog that confirms a gem slot for an equipment piece. Entry fills the card and
 * enables OK only when there is a piece, and Confirm announces that piece, closes the scene and
 * plays a sound. Answers from message boxes come in separately and are sorted by box id, with the
 * entry flag deciding whether the pack event is raised.
 */
#include "forge/CSceneAddGemStoneSlot.h"

#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "corps/CCorps.h"
#include "dialogs/CSceneMessageBox.h"
#include "forge/GemStoneParts.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"

using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneAddGemStoneSlot* Self(CSceneBase* scene) { return static_cast<CSceneAddGemStoneSlot*>(scene); }

}  // namespace

bool CSceneAddGemStoneSlot::Init(CKernel* kernel) {
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        m_itemBank = &corps->GetItemBank();
        m_bag = &m_itemBank->GetBag();
    }
    RegisterGuiEvent(kClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Confirm(); });
    // Message box answers are registered by the OK answer's number as text. Which box was answered
    // is not part of the event, so it is read from the MsgBoxId setting.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr) Self(scene)->OnBoxAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    return true;
}

bool CSceneAddGemStoneSlot::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneAddGemStoneSlot::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without a current corps the form still opens, but the flag and the card are left alone.
    if (m_itemBank == nullptr) return true;
    m_flag = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    SetVisibleOf(m_form, "gbox_grid_card_info", m_item != nullptr);
    if (m_item != nullptr) GemStones::FillEquipmentCard(m_kernel, FindElement("gbox_grid_card_info"), m_item);
    // Without a piece the OK has nothing to add to.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(m_item != nullptr);
    return true;
}

void CSceneAddGemStoneSlot::OnExit() { UnloadForm(); }

bool CSceneAddGemStoneSlot::Confirm() {
    if (m_item == nullptr || m_itemBank == nullptr) return false;
    RaiseSceneEvent("SceneEvent_EquipGemStoneChanged", const_cast<SItemSetting*>(m_item));
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_StrikeTech.wav");
    return true;
}

// Box 17 closes the dialog and raises the pack event only when the flag is 0. Box 19 is ignored,
// and other ids go to the shared resource prompt handling.
void CSceneAddGemStoneSlot::OnBoxAnswer(int boxId) {
    if (boxId == kSlotBox) {
        if (m_flag == 0) RaiseSceneEvent("SceneEvent_PACK", nullptr);
        if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    } else if (boxId != kQuietBox) {
        PublicMethod::OnResourcePromptResult(m_kernel, this, boxId);
    }
}
