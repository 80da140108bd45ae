/*
 * Shows a request for help in a war, with both sides' standing towards the player's leader and the
 * goods offered, and turns the answer into a command. OnEntry pauses the battle, resolves the ids
 * and calls Fill, which draws each side through FillSide. An answer comes from a button or from
 * OnUpdate's timer, and both go through Answer, which runs the command and closes the dialog.
 * OnExit then releases the pause, for which m_paused is the record.
 */
#include "battle/diplomacy/CSceneDiplomacyJoinBattle.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

CSceneDiplomacyJoinBattle::CSceneDiplomacyJoinBattle() { m_name = kName; }

bool CSceneDiplomacyJoinBattle::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &GuiEvent_OnBtnCancelClick);
    return true;
}

// The battle is paused before the form is loaded, and m_paused notes that this dialog did it. Ids
// are resolved through the battle, so without one all three factions stay null and Fill draws
// nothing.
bool CSceneDiplomacyJoinBattle::OnEntry(const IVarSet& arguments) {
    CKernel* kernel = GetKernel();
    CBattleGameController* controller = Controller(kernel);
    if (controller != nullptr) {
        controller->SetPaused(true);
        m_paused = true;
    }
    if (!LoadForm(kForm, true)) return false;
    // Under auto mode the close button is hidden, in line with OnBack, so the timed answer is left
    // to end the dialog.
    SetShown(FindElement("inner_winbtn_close"), controller == nullptr || !controller->IsAutoMode());
    CBattleInfo* battle = Battle(kernel);
    m_player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    m_requester = battle != nullptr ? battle->GetFaction(IntItem(arguments, 0)) : nullptr;
    m_against = battle != nullptr ? battle->GetFaction(IntItem(arguments, 1)) : nullptr;
    m_coin = IntItem(arguments, 2);
    m_food = IntItem(arguments, 3);
    Fill();
    return true;
}

// Lifts the pause only if this dialog set it, and clears the flag so that a second call does not
// lift it again. Observers are told last, after the battle is released.
void CSceneDiplomacyJoinBattle::OnExit() {
    UnloadForm();
    CBattleGameController* controller = Controller(GetKernel());
    if (controller == nullptr) return;
    if (m_paused) controller->SetPaused(false);
    m_paused = false;
    controller->NotifyObservers(BattleEvent::kDiplomacyChanged, nullptr);
}

// Under auto mode the base handling is skipped and the key counts as handled.
bool CSceneDiplomacyJoinBattle::OnBack(CKernel* kernel) {
    CBattleGameController* controller = Controller(kernel);
    if (controller != nullptr && controller->IsAutoMode()) return true;
    return CSceneBase::OnBack(kernel);
}

// The caller must pass a non-null playerLeader, as it is used unchecked; Fill makes sure of that.
// The favour shown is between this faction and the player's leader, not between the two sides of
// the war.
void CSceneDiplomacyJoinBattle::FillSide(CElement* box, CBattleFactionInfo* faction,
                                         CBattleFactionInfo* playerLeader) {
    CKernel* kernel = GetKernel();
    CBattleInfo* battle = Battle(kernel);
    if (box == nullptr || faction == nullptr || battle == nullptr) return;
    PublicMethod::ShowCountryNameAndFlag(FindChild(box, "gbox_country"), faction, true);
    ShowLeaderGeneral(kernel, box, faction->GetLeaderId());
    const SBattleRelation* relation = battle->GetRelation(playerLeader->GetId(), faction->GetId());
    // Without a relation there is no favour, scale or relation name to show.
    for (const char* name : {"img_bg_name", "lbl_diplomacy_relation", "lbl_cur_diplomacy", "gbox_scale"})
        SetShown(FindChild(box, name), relation != nullptr);
    if (relation == nullptr) return;
    PublicMethod::PlaceFavourArrow(FindChild(box, "gbox_sign_arrow"), relation->Favor, 86.0f, 100.0f);
    SetLabelText(FindChild(box, "lbl_cur_diplomacy"), Format("%d", relation->Favor));
    if (auto* signs = dynamic_cast<CRepeater*>(FindChild(box, "rpt_sign"))) {
        signs->SetItemCount(3, true);
        for (int i = 0; i < 3; ++i) {
            CElement* item = signs->GetItem(i);
            // Gives the three scale labels -200, 0 and 200 for i = 0, 1 and 2.
            const int value = -200 + 200 * i;
            CElement* label = FindChild(item, "lbl_sign");
            SetLabelText(label, Format("%d", value));
            SetShown(FindChild(item, "img_sign"), value == 0);
            // Only the two end labels are shifted, in opposite directions; the zero label keeps
            // its margin and gets the sign picture.
            if (label != nullptr && value != 0) {
                SGuiEdges margin = label->GetMargin();
                margin.left = value < 0 ? 18.0f : -16.0f;
                label->SetMargin(margin);
            }
        }
    }
    PublicMethod::ShowRelationName(kernel, FindChild(box, "lbl_diplomacy_relation"), relation->Agreement, "");
    SetImage(FindChild(box, "img_bg_name"), Format("ui_bg_diplomacy_name_%d.png", relation->Agreement));
}

// Both sides are shown by the factions GetMasterFaction returns, so a vassal's request appears
// under its master. If any of the factions or leaders is null, nothing is filled.
void CSceneDiplomacyJoinBattle::Fill() {
    if (m_player == nullptr || m_requester == nullptr || m_against == nullptr) return;
    CBattleFactionInfo* playerLeader = m_player->GetMasterFaction();
    CBattleFactionInfo* requesterLeader = m_requester->GetMasterFaction();
    CBattleFactionInfo* againstLeader = m_against->GetMasterFaction();
    if (playerLeader == nullptr || requesterLeader == nullptr || againstLeader == nullptr) return;
    FillSide(FindElement("gbox_country_diplomacy_info_left"), requesterLeader, playerLeader);
    FillSide(FindElement("gbox_country_diplomacy_info_right"), againstLeader, playerLeader);
    CKernel* kernel = GetKernel();
    // The effects are described only while the player still has an open requirement from this
    // requester. The command is built just to be queried: the gains and losses are both read from
    // this one object, and it is not run.
    if (CBattleGameController* controller = Controller(kernel);
        controller != nullptr && m_player->GetRequirements().count(m_requester->GetId()) != 0) {
        CBattleRespondAssistCommand query(*controller, m_requester, true);
        PublicMethod::DescribeAnswerEffects(kernel, FindElement("lbl_desc2"), query.GetPlusFavor(),
                                            query.GetPlusCredit(), query.GetMinusFavor(),
                                            query.GetMinusCredit());
    }
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_res"));
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    const std::pair<const char*, int> amounts[] = {{"ui_ico_coin.png", m_coin}, {"ui_ico_food.png", m_food}};
    for (const auto& amount : amounts) {
        // An amount of zero or less gets no row: 500 coin and 0 food give one row, and if both are
        // 0 the whole box is hidden below.
        if (amount.second <= 0) continue;
        CElement* row = rows->AddItems(1);
        SetImage(FindChild(row, "img_icon"), amount.first);
        SetLabelText(FindChild(row, "lbl_value"), Format("%d", amount.second));
    }
    SetShown(FindElement("gbox_res"), rows->GetItemCount() > 0);
}

// Runs the response at once instead of queueing it, then tells the observers. The dialog closes
// even when there was no controller or requester to answer.
void CSceneDiplomacyJoinBattle::Answer(bool accept) {
    CBattleGameController* controller = Controller(GetKernel());
    if (controller != nullptr && m_requester != nullptr) {
        std::unique_ptr<IBattleCommand> command =
            std::make_unique<CBattleRespondAssistCommand>(*controller, m_requester, accept);
        controller->RunCommandNow(command);
        controller->NotifyObservers(BattleEvent::kDiplomacyChanged, nullptr);
    }
    CloseSelf(this);
}

// Answers by itself when a plan is set and either auto mode is on or the faction is not played by
// a person. Time counts only while these conditions hold, so switching auto mode on late still
// gives the full delay.
void CSceneDiplomacyJoinBattle::OnUpdate(CKernel* kernel, float dt) {
    if (IsClosing() || m_timer < 0.0f || m_player == nullptr) return;
    const int plan = GetDiplomacyPlan(kernel);
    CBattleGameController* controller = Controller(kernel);
    const bool autoPlay = controller != nullptr && controller->IsAutoMode();
    if (plan == 0 || (!autoPlay && m_player->IsPlayer())) return;
    m_timer += dt;
    if (m_timer <= kAnswerDelay) return;
    // The negative timer stops later frames from answering again while the dialog is closing.
    m_timer = -1.0f;
    // Plan 1 accepts; any other non-zero plan refuses.
    Answer(plan == 1);
}

void CSceneDiplomacyJoinBattle::GuiEvent_OnBtnOkClick(CKernel*, CElement*, CSceneBase* scene) {
    if (auto* dialog = dynamic_cast<CSceneDiplomacyJoinBattle*>(scene)) dialog->Answer(true);
}

void CSceneDiplomacyJoinBattle::GuiEvent_OnBtnCancelClick(CKernel*, CElement*, CSceneBase* scene) {
    if (auto* dialog = dynamic_cast<CSceneDiplomacyJoinBattle*>(scene)) dialog->Answer(false);
}
