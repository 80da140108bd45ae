/*
 * Shows the price and chance of a diplomatic offer and sends the offer when the player accepts.
 * OnEntry reads the function and the two factions, then Fill builds a temporary command to ask for
 * coin, food and chance, and enables OK if the offer can be paid and can succeed. The OK handler
 * builds a second command of the same kind and pushes it to the controller. The function number
 * links these steps: it picks the command in both places and completes the text keys.
 */
#include "battle/diplomacy/CSceneDiplomacyOperation.h"

#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/CBattleGameController.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/CVarSet.h"

using namespace BattleDialogs;
using PublicMethod::Format;

CSceneDiplomacyOperation::CSceneDiplomacyOperation() { m_name = kName; }

bool CSceneDiplomacyOperation::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &GuiEvent_OnMsgBoxOk);
    return true;
}

bool CSceneDiplomacyOperation::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // The default -1 matches none of the offer kinds, so Fill would leave costs and chance at 0
    // and keep OK disabled.
    m_function = IntItem(arguments, 0, -1);
    // The casts are unchecked, so the opener must store real CBattleFactionInfo pointers in items
    // 1 and 2.
    m_offering = static_cast<CBattleFactionInfo*>(PointerItem(arguments, 1));
    m_addressed = static_cast<CBattleFactionInfo*>(PointerItem(arguments, 2));
    // Fill reads m_offering without a null test, so both factions must be present before it runs.
    if (m_offering != nullptr && m_addressed != nullptr) Fill();
    return true;
}

void CSceneDiplomacyOperation::Fill() {
    CKernel* kernel = GetKernel();
    const std::string country = CountryName(kernel, m_addressed);
    SetLabelText(FindElement("lbl_small_title"),
                 PublicMethod::FormatLocal(kernel, Format("diplomacy_title_desc_%d", m_function), {country}));
    // Zero is the result when there is no controller or the function is not an offer; a chance of
    // 0 then keeps OK disabled.
    m_coin = m_food = m_chance = 0;
    if (CBattleGameController* controller = Controller(kernel)) {
        if (m_function == kSignAlliance || m_function == kSignPassage || m_function == kSignPeace) {
            // This command is a local used for its figures and is not pushed. It goes away at the
            // end of the block.
            CBattleSignAgreementCommand offer(*controller, m_addressed);
            m_coin = offer.GetCoin();
            m_food = offer.GetFood();
            m_chance = offer.GetChance();
        } else if (m_function == kExhort) {
            CBattleExhortSurrenderCommand offer(*controller, m_addressed);
            m_coin = offer.GetCoin();
            m_food = offer.GetFood();
            m_chance = offer.GetChance();
        }
    }
    // Having exactly the price is enough: 500 coin covers a cost of 500, while 499 turns the label
    // red.
    const bool coinCovered = m_offering->GetCoin() >= m_coin;
    const bool foodCovered = m_offering->GetFood() >= m_food;
    CElement* coin = FindElement("lbl_coin");
    CElement* food = FindElement("lbl_food");
    SetLabelText(coin, Format("%d", m_coin));
    SetLabelText(food, Format("%d", m_food));
    SetLabelColour(coin, coinCovered ? kBlack : kShortRed);
    SetLabelColour(food, foodCovered ? kBlack : kShortRed);
    SetShown(FindElement("gbox_cost_coin"), m_coin > 0);
    SetShown(FindElement("gbox_cost_food"), m_food > 0);
    SetLabelText(
        FindElement("lbl_succ_percent_desc"),
        PublicMethod::FormatLocal(kernel, Format("diplomacy_func_succ_percent_%d", m_function), {m_chance}));
    // Both resources and a chance above 0 are required. With 300 coin for a cost of 200 but 100
    // food for 150, the food label is red and OK stays disabled.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(coinCovered && foodCovered && m_chance > 0);
}

void CSceneDiplomacyOperation::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/,
                                                     CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneDiplomacyOperation*>(scene);
    CBattleGameController* controller = Controller(kernel);
    if (dialog == nullptr || dialog->m_addressed == nullptr || controller == nullptr) return;
    switch (dialog->m_function) {
        case kSignAlliance:
        case kSignPassage:
        case kSignPeace:
            // The new command receives the controller and the addressed faction, not the figures
            // stored in the dialog.
            controller->PushCommand(
                std::make_unique<CBattleSignAgreementCommand>(*controller, dialog->m_addressed));
            break;
        case kExhort:
            controller->PushCommand(
                std::make_unique<CBattleExhortSurrenderCommand>(*controller, dialog->m_addressed));
            break;
        // Other functions push nothing, yet the dialog still closes below.
        default:
            break;
    }
    // Closing comes last because the code above still reads the dialog's fields.
    CloseSelf(dialog);
}

// Bound for the boxes the dialog might show; it opens none.
void CSceneDiplomacyOperation::GuiEvent_OnMsgBoxOk(CKernel* /*kernel*/, CElement* /*sender*/,
                                                   CSceneBase* /*scene*/) {}
