/*
 * Lets the player pick which enemy a vassal should attack, and pushes that order once a message
 * box is confirmed. OnEntry gathers the living enemies into m_targets and makes one row per
 * target, so row index and vector index agree. A click finds its target by the faction id in the
 * button's tag, and RefreshRows then redraws the marks. OK opens the question, and the answer
 * handler pushes the order and closes the dialog. m_target carries the choice through these steps.
 */
#include "battle/diplomacy/CSceneDiplomacySlaveOrderAttackEnemy.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;

namespace {

// Gives null when the scene is of another type, so a handler needs one null test for both a
// missing and a wrong scene.
CSceneDiplomacySlaveOrderAttackEnemy* DialogOf(CSceneBase* scene) {
    return dynamic_cast<CSceneDiplomacySlaveOrderAttackEnemy*>(scene);
}

}  // namespace

CSceneDiplomacySlaveOrderAttackEnemy::CSceneDiplomacySlaveOrderAttackEnemy() { m_name = kName; }

bool CSceneDiplomacySlaveOrderAttackEnemy::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_attack_country", &GuiEvent_OnBtnTargetClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    // Answers are bound by kind and by the answer number written as a string, where clicks are
    // bound by element name.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &GuiEvent_OnMsgBoxOk);
    return true;
}

bool CSceneDiplomacySlaveOrderAttackEnemy::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // Without arguments the form stays open with no vassal and no targets. A click on OK then does
    // nothing, because m_target is null.
    if (arguments.GetCount() == 0) return true;
    m_vassal = static_cast<CBattleFactionInfo*>(PointerItem(arguments, 0));
    CBattleInfo* battle = Battle(GetKernel());
    m_player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    PublicMethod::ShowCountryNameAndFlag(FindElement("gbox_slave_country"), m_vassal, true);
    // If either side is missing or has failed, m_targets stays empty and the list shows no rows.
    if (m_player != nullptr && m_vassal != nullptr && !m_player->IsFailed() && !m_vassal->IsFailed()) {
        std::vector<CBattleFactionInfo*> enemies;
        m_player->GetAliveEnemyFactions(&enemies);
        for (CBattleFactionInfo* enemy : enemies) {
            if (!enemy->IsFailed()) m_targets.push_back(enemy);
        }
    }
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_attack_country"));
    // The rows are made before the loop so that GetItem(i) belongs to m_targets[i]. RefreshRows
    // relies on the same order.
    if (rows != nullptr) rows->SetItemCount(static_cast<int>(m_targets.size()), true);
    int selected = -1;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        CElement* row = rows != nullptr ? rows->GetItem(static_cast<int>(i)) : nullptr;
        // The tag holds the faction id, not the row index; the click handler compares it with
        // GetId().
        if (CElement* button = FindChild(row, "btn_attack_country")) button->SetTag(m_targets[i]->GetId());
        PublicMethod::ShowCountryNameAndFlag(row, m_targets[i], true);
        // Preselects the target the vassal already has; an id of 0 or less counts as none. With
        // target ids 3, 7 and 9 and a current target of 7, selected becomes 1.
        if (m_vassal != nullptr && m_vassal->GetSlaveTargetFactionId() > 0 &&
            m_targets[i]->GetId() == m_vassal->GetSlaveTargetFactionId()) {
            m_target = m_targets[i];
            selected = static_cast<int>(i);
        }
    }
    // Layout runs first because the row height read below feeds the scroll distance.
    if (m_form != nullptr) m_form->DoLayout();
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_item"));
        scroll != nullptr && selected >= 0) {
        CElement* first = rows != nullptr ? rows->GetItem(0) : nullptr;
        const float rowHeight = first != nullptr ? first->GetHeight() : 0.0f;
        scroll->ScrollToStart(1, true);
        // Scrolling starts from the top and moves down by the rows before the selected one: rows
        // 60 high and index 2 give 120. This takes the rows to be equally high.
        scroll->ScrollBy({0.0f, rowHeight * static_cast<float>(selected)}, true);
    }
    RefreshRows();
    return true;
}

void CSceneDiplomacySlaveOrderAttackEnemy::RefreshRows() {
    if (auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_attack_country"))) {
        // Stops at the shorter of the two lists, so neither the rows nor m_targets is read past
        // its end.
        for (int i = 0; i < rows->GetItemCount() && i < static_cast<int>(m_targets.size()); ++i)
            SetShown(FindChild(rows->GetItem(i), "img_sel"), m_targets[static_cast<size_t>(i)] == m_target);
    }
    // Run at the end of OnEntry as well, so OK starts enabled only if a current target was
    // preselected.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(m_target != nullptr);
}

void CSceneDiplomacySlaveOrderAttackEnemy::GuiEvent_OnBtnTargetClick(CKernel*, CElement* sender,
                                                                     CSceneBase* scene) {
    CSceneDiplomacySlaveOrderAttackEnemy* dialog = DialogOf(scene);
    if (dialog == nullptr || sender == nullptr) return;
    // Turns the tag back into a faction pointer. A tag that matches no target leaves the earlier
    // choice in place.
    for (CBattleFactionInfo* target : dialog->m_targets) {
        if (target->GetId() == sender->GetTag()) dialog->m_target = target;
    }
    dialog->RefreshRows();
}

void CSceneDiplomacySlaveOrderAttackEnemy::GuiEvent_OnBtnOkClick(CKernel*, CElement*, CSceneBase* scene) {
    CSceneDiplomacySlaveOrderAttackEnemy* dialog = DialogOf(scene);
    if (dialog == nullptr || dialog->m_target == nullptr) return;
    ShowMessageBox(dialog, kBoxConfirm, "remind", "to_attack_target_desc_2", false, true);
}

void CSceneDiplomacySlaveOrderAttackEnemy::GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement*,
                                                               CSceneBase* scene) {
    CSceneDiplomacySlaveOrderAttackEnemy* dialog = DialogOf(scene);
    CBattleGameController* controller = Controller(kernel);
    // The box id is read from the kernel settings, so an OK given to a different box is ignored
    // here.
    if (dialog == nullptr || controller == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kBoxConfirm)
        return;
    // The OK handler tests the target but not the vassal, so a null vassal is stopped here before
    // the order is built.
    if (dialog->m_vassal == nullptr || dialog->m_target == nullptr) return;
    controller->PushCommand(std::make_unique<CBattleIssueOrderCommand>(
        *controller, dialog->m_vassal, CBattleIssueOrderCommand::kOrderAttack, dialog->m_target));
    CloseSelf(dialog);
}
