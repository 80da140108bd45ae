/*
 * Presents a demand from another faction, as a request, an extortion or a declaration of war, and
 * sends back the player's answer. Opening pauses the battle, reads the demand from the arguments,
 * loads the form for its kind and fills it; leaving lifts the pause. The buttons and the timer in
 * OnUpdate both end in Answer, which queues the reply command and closes, or in a plain close for
 * a war notice. Fill can run again at any time and does so when a scene opened above this one
 * closes.
 */
#include "battle/diplomacy/CSceneDiplomacyBeRequest.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

// Kinds other than war and extortion share the request form. The forms share element names, so one
// Fill serves them all and skips what a form lacks.
const char* FormOfKind(int kind) {
    if (kind == CSceneDiplomacyBeRequest::kKindDeclareWar) return "form_diplomacy_be_declare_war";
    if (kind == CSceneDiplomacyBeRequest::kKindExtort) return "form_diplomacy_be_extort";
    return "form_diplomacy_be_request";
}

CSceneDiplomacyBeRequest* DialogOf(CSceneBase* scene) {
    return dynamic_cast<CSceneDiplomacyBeRequest*>(scene);
}

}  // namespace

CSceneDiplomacyBeRequest::CSceneDiplomacyBeRequest() { m_name = kName; }

bool CSceneDiplomacyBeRequest::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel", &GuiEvent_OnBtnCancelClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_exchange_res", &GuiEvent_OnBtnExchangeClick);
    return true;
}

// Arguments: 0 is the kind, 1 the id of the demanding faction, 2 the coin and 3 the food. The kind
// has to be read before the form is loaded, since it selects the form.
bool CSceneDiplomacyBeRequest::OnEntry(const IVarSet& arguments) {
    CKernel* kernel = GetKernel();
    CBattleGameController* controller = Controller(kernel);
    if (controller != nullptr) {
        controller->SetPaused(true);
        // Remembers that this dialog set the pause, so that OnExit lifts it once and leaves it
        // alone if no controller was there.
        m_paused = true;
    }
    m_kind = IntItem(arguments, 0);
    CBattleInfo* battle = Battle(kernel);
    m_requester = battle != nullptr ? battle->GetFaction(IntItem(arguments, 1)) : nullptr;
    m_player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    // A declaration of war asks for nothing, so its amounts are not read.
    if (m_kind != kKindDeclareWar) {
        m_coin = IntItem(arguments, 2);
        m_food = IntItem(arguments, 3);
    }
    if (!LoadForm(FormOfKind(m_kind), true)) return false;
    const bool autoPlay = controller != nullptr && controller->IsAutoMode();
    // The close button is offered for an extortion in manual play. OnBack applies the same rule to
    // the back action.
    SetShown(FindElement("inner_winbtn_close"), m_kind == kKindExtort && !autoPlay);
    Fill();
    return true;
}

void CSceneDiplomacyBeRequest::OnExit() {
    UnloadForm();
    if (m_paused) {
        if (CBattleGameController* controller = Controller(GetKernel())) controller->SetPaused(false);
        m_paused = false;
    }
}

// The exchange scene may have changed the player's coin and food, so the amounts, their colours
// and the OK button are worked out again.
void CSceneDiplomacyBeRequest::OnChildSceneClosed(const std::string& /*name*/) { Fill(); }

// War notices, and extortions in manual play, get the base class's handling. In the other cases it
// returns true without closing, so the demand stays up until it is answered.
bool CSceneDiplomacyBeRequest::OnBack(CKernel* kernel) {
    CBattleGameController* controller = Controller(kernel);
    const bool autoPlay = controller != nullptr && controller->IsAutoMode();
    if (m_kind == kKindDeclareWar || (m_kind == kKindExtort && !autoPlay)) return CSceneBase::OnBack(kernel);
    return true;
}

// Both amounts must be covered: for 100 coin and 50 food, holding 100 and 49 is not enough.
bool CSceneDiplomacyBeRequest::CanPay() const {
    return m_player != nullptr && m_player->GetCoin() >= m_coin && m_player->GetFood() >= m_food;
}

// Fills the form from the stored demand and the current battle state. It does nothing until both
// factions, the battle and the form exist. Since it can run repeatedly, it resets the OK button,
// the texts and the resource list before setting them.
void CSceneDiplomacyBeRequest::Fill() {
    CKernel* kernel = GetKernel();
    CBattleInfo* battle = Battle(kernel);
    CBattleGameController* controller = Controller(kernel);
    if (m_player == nullptr || m_requester == nullptr || battle == nullptr || m_form == nullptr) return;
    SetTitle(Format("diplomacy_be_request_%d", m_kind));
    PublicMethod::ShowCountryNameAndFlag(FindElement("gbox_country_info"), m_requester, true);
    // Favour and agreement are read from the relation of the player's master faction with the
    // requester, not from the player's own id. Without such a relation the arrow and labels are
    // left as they are.
    CBattleFactionInfo* leader = m_player->GetMasterFaction();
    if (const SBattleRelation* relation =
            leader != nullptr ? battle->GetRelation(leader->GetId(), m_requester->GetId()) : nullptr) {
        PublicMethod::PlaceFavourArrow(FindElement("gbox_sign_arrow"), relation->Favor, 69.5f, 50.0f);
        SetLabelText(FindElement("lbl_cur_diplomacy"), Format("%d", relation->Favor));
        PublicMethod::ShowRelationName(kernel, FindElement("lbl_diplomacy_relation"), relation->Agreement,
                                       "");
    }
    FillFavourScale(m_form);
    int plusFavor = 0, plusCredit = 0, minusFavor = 0, minusCredit = 0;
    if (controller != nullptr && m_player->GetRequirements().count(m_requester->GetId()) != 0) {
        // This command is built just to be asked for its effects and is not queued. One query
        // supplies the gains and the losses alike. If the player has no requirement entry for the
        // requester, all four stay 0.
        CBattleRespondAssistCommand query(*controller, m_requester, true);
        plusFavor = query.GetPlusFavor();
        plusCredit = query.GetPlusCredit();
        minusFavor = query.GetMinusFavor();
        minusCredit = query.GetMinusCredit();
    }
    CElement* ok = FindElement("btn_ok");
    // Enabled again on each run, because an earlier one may have disabled it before the player
    // exchanged resources. The last line of the method decides for extortions.
    if (ok != nullptr) ok->SetEnable(true);
    CElement* first = FindElement("lbl_desc1");
    CElement* second = FindElement("lbl_desc2");
    SetLabelText(first, "");
    SetLabelText(second, "");
    SetLabelKey(first, Format("diplomacy_be_request_desc_%d", m_kind));
    if (m_kind == kKindDeclareWar) {
        SetLabelText(second, PublicMethod::FormatLocal(kernel, "diplomacy_be_request_desc_5_2",
                                                       {CountryName(kernel, m_requester)}));
    } else {
        PublicMethod::DescribeAnswerEffects(kernel, second, plusFavor, plusCredit, minusFavor, minusCredit);
    }
    if (m_kind == kKindExtort) ShowLeaderGeneral(kernel, m_form, m_requester->GetLeaderId());
    if (auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_res"))) {
        rows->SetItemCount(0, true);
        const std::pair<const char*, std::pair<int, int>> amounts[] = {
            {"ui_ico_coin.png", {m_coin, m_player->GetCoin()}},
            {"ui_ico_food.png", {m_food, m_player->GetFood()}}};
        for (const auto& amount : amounts) {
            // A resource that is not asked for gets no row.
            if (amount.second.first <= 0) continue;
            CElement* row = rows->AddItems(1);
            SetImage(FindChild(row, "img_icon"), amount.first);
            CElement* value = FindChild(row, "lbl_value");
            SetLabelText(value, Format("%d", amount.second.first));
            // Red marks a shortage for extortions alone, the one kind whose OK depends on CanPay.
            // With 300 coin asked and 200 held, an extortion shows red and a request black.
            const bool short_ = m_kind == kKindExtort && amount.second.second < amount.second.first;
            SetLabelColour(value, short_ ? kShortRed : kBlack);
        }
    }
    if (m_kind == kKindExtort && !CanPay() && ok != nullptr) ok->SetEnable(false);
}

// Queues the reply and closes. The controller owns the command, which carries the answer out
// later. The dialog closes even when no command could be made.
void CSceneDiplomacyBeRequest::Answer(bool accept) {
    CBattleGameController* controller = Controller(GetKernel());
    if (controller != nullptr && m_requester != nullptr)
        controller->PushCommand(
            std::make_unique<CBattleRespondAssistCommand>(*controller, m_requester, accept));
    CloseSelf(this);
}

// Answers or closes by itself after kAnswerDelay. A negative timer means it has already acted,
// which stops a second answer while the scene is still there.
void CSceneDiplomacyBeRequest::OnUpdate(CKernel* kernel, float dt) {
    if (IsClosing() || m_timer < 0.0f) return;
    CBattleGameController* controller = Controller(kernel);
    const bool autoPlay = controller != nullptr && controller->IsAutoMode();
    if (m_kind == kKindDeclareWar) {
        // In manual play a war notice waits for the player; in auto mode it just closes after the
        // delay, with no reply sent.
        if (!autoPlay) return;
        m_timer += dt;
        if (m_timer > kAnswerDelay) {
            m_timer = -1.0f;
            CloseSelf(this);
        }
        return;
    }
    const int plan = GetDiplomacyPlan(kernel);
    // Plan 0 gives no automatic answer, and outside auto mode a player-controlled faction decides
    // for itself. The timer does not advance while this holds, so the delay counts from the moment
    // automatic answering applies.
    if (plan == 0 || m_player == nullptr || (!autoPlay && m_player->IsPlayer())) return;
    m_timer += dt;
    if (m_timer <= kAnswerDelay) return;
    m_timer = -1.0f;
    // For these kinds plan 1 accepts and any other non-zero plan refuses.
    if (m_kind == 0 || m_kind == 2 || m_kind == 4) {
        Answer(plan == 1);
    } else if (m_kind == kKindExtort) {
        // An extortion is refused under plan 2. Under other non-zero plans it is paid if both
        // resources suffice, and refused otherwise.
        Answer(plan != 2 && CanPay());
    } else {
        // A kind not covered above closes without a reply.
        CloseSelf(this);
    }
}

void CSceneDiplomacyBeRequest::GuiEvent_OnBtnOkClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    CSceneDiplomacyBeRequest* dialog = DialogOf(scene);
    if (dialog == nullptr || dialog->m_requester == nullptr) return;
    // There is nothing to accept in a declaration of war, so OK just closes and queues no command.
    if (dialog->m_kind == kKindDeclareWar) {
        CloseSelf(dialog);
        return;
    }
    // Tests the resources again at the click, apart from the button state that the last Fill left
    // behind.
    if (dialog->m_kind == kKindExtort && !dialog->CanPay()) return;
    dialog->Answer(true);
}

void CSceneDiplomacyBeRequest::GuiEvent_OnBtnCancelClick(CKernel* kernel, CElement* /*sender*/,
                                                         CSceneBase* scene) {
    CSceneDiplomacyBeRequest* dialog = DialogOf(scene);
    if (dialog == nullptr || Controller(kernel) == nullptr) return;
    // Refusing needs no resource check, but it does need a controller to take the reply; without
    // one the dialog stays open.
    dialog->Answer(false);
}

void CSceneDiplomacyBeRequest::GuiEvent_OnBtnExchangeClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                           CSceneBase* scene) {
    // Opened above this dialog, which stays up with its pause in force. When that scene closes,
    // OnChildSceneClosed refreshes the amounts.
    if (CSceneDiplomacyBeRequest* dialog = DialogOf(scene)) OpenOver(dialog, "SceneExchangeRes", CVarSet());
}
