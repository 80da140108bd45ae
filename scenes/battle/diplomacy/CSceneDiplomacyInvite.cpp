/*
 * Turns the chosen target and price option into the shown costs, chance and selection marks, and
 * finally into one alliance command. OnEntry collects the possible targets and picks the first; a
 * click on a price or a target changes one of the two choices and then redraws everything. The
 * three refresh steps share m_option, m_target, m_coin and m_food, and RefreshCosts must run
 * before RefreshMarks, which decides from the two amounts whether OK is enabled.
 */
#include "battle/diplomacy/CSceneDiplomacyInvite.h"

#include <algorithm>
#include <memory>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "battle/diplomacy/DiplomacyQueries.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleDiplomacyCommands.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

// Price options are numbered 0 to 2; the same number is the row index, the button tag and the
// option handed to the command.
constexpr int kOptions = 3;

// Gives null when the scene is not this dialog, so each click handler tests the result before use.
CSceneDiplomacyInvite* DialogOf(CSceneBase* scene) { return dynamic_cast<CSceneDiplomacyInvite*>(scene); }

}  // namespace

CSceneDiplomacyInvite::CSceneDiplomacyInvite() { m_name = kName; }

bool CSceneDiplomacyInvite::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_invite_cost", &GuiEvent_OnBtnCostClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_attack_country", &GuiEvent_OnBtnTargetClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &GuiEvent_OnBtnOkClick);
    return true;
}

// Opened without arguments, the dialog keeps its form but fills nothing and still reports success.
// With an ally, the defaults must be set before the refreshes, since these read m_target and
// m_option.
bool CSceneDiplomacyInvite::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (arguments.GetCount() == 0) return true;
    m_ally = static_cast<CBattleFactionInfo*>(PointerItem(arguments, 0));
    CBattleInfo* battle = Battle(GetKernel());
    m_player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    PublicMethod::ShowCountryNameAndFlag(FindElement("gbox_invite_country"), m_ally, true);
    if (m_player != nullptr && m_ally != nullptr)
        diplomacyquery::GetUniteAllianceTargets(*m_player, *m_ally, m_targets);
    // An empty target list leaves m_target null, which later means no price rows, a chance of 0
    // and a disabled OK button.
    m_target = m_targets.empty() ? nullptr : m_targets.front();
    m_option = 0;
    RefreshCosts();
    RefreshTargets();
    RefreshMarks();
    return true;
}

// Prices each option for the current target and stores the chosen option's price in m_coin and
// m_food for RefreshMarks.
void CSceneDiplomacyInvite::RefreshCosts() {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_invite_cost"));
    CBattleGameController* controller = Controller(GetKernel());
    if (rows == nullptr) return;
    // Without a target there is nothing to pay for: no option rows.
    m_coin = 0;
    m_food = 0;
    const int options = m_target != nullptr ? kOptions : 0;
    rows->SetItemCount(options, false);
    for (int option = 0; option < options; ++option) {
        CElement* row = rows->GetItem(option);
        if (CElement* button = FindChild(row, "btn_invite_cost")) button->SetTag(option);
        int coin = 0;
        int food = 0;
        if (controller != nullptr && m_ally != nullptr && m_target != nullptr) {
            // The command serves here as a price calculator: it is built on the stack, asked for
            // its cost and dropped without being pushed.
            CBattleUniteAllianceCommand offer(*controller, m_ally, m_target, option);
            coin = offer.GetCoin();
            food = offer.GetFood();
        }
        if (option == m_option) {
            m_coin = coin;
            m_food = food;
        }
        CElement* coinLabel = FindChild(row, "lbl_coin");
        CElement* foodLabel = FindChild(row, "lbl_food");
        SetLabelText(coinLabel, Format("%d", coin));
        SetLabelText(foodLabel, Format("%d", food));
        // An amount turns red when the player holds less than it: with 250 coin, a price of 300 is
        // red and one of 250 stays black.
        SetLabelColour(coinLabel, m_player != nullptr && m_player->GetCoin() < coin ? kShortRed : kBlack);
        SetLabelColour(foodLabel, m_player != nullptr && m_player->GetFood() < food ? kShortRed : kBlack);
        SetShown(FindChild(row, "gbox_cost_coin"), coin > 0);
        SetShown(FindChild(row, "gbox_cost_food"), food > 0);
    }
}

// Rows follow the order of m_targets, which RefreshMarks relies on when it compares by index. The
// button tag holds the faction id instead, and the target click searches by that.
void CSceneDiplomacyInvite::RefreshTargets() {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_attack_country"));
    if (rows == nullptr) return;
    rows->SetItemCount(static_cast<int>(m_targets.size()), false);
    for (size_t i = 0; i < m_targets.size(); ++i) {
        CElement* row = rows->GetItem(static_cast<int>(i));
        if (CElement* button = FindChild(row, "btn_attack_country")) button->SetTag(m_targets[i]->GetId());
        PublicMethod::ShowCountryNameAndFlag(row, m_targets[i], true);
    }
    int chance = 0;
    CBattleGameController* controller = Controller(GetKernel());
    if (controller != nullptr && m_ally != nullptr && m_target != nullptr)
        chance = CBattleUniteAllianceCommand(*controller, m_ally, m_target, m_option).GetChance();
    // The chance is capped for display only: a computed 130 is shown as "100%".
    SetLabelText(FindElement("lbl_success_desc"),
                 PublicMethod::FormatLocal(GetKernel(), "invite_join_battle_desc3",
                                           {Format("%d%%", std::min(chance, 100))}));
}

// Marks the chosen row in both lists and enables OK when both amounts are covered. It compares
// against m_coin and m_food, so they must already belong to the current choice.
void CSceneDiplomacyInvite::RefreshMarks() {
    if (auto* costs = dynamic_cast<CRepeater*>(FindElement("rpt_invite_cost"))) {
        for (int i = 0; i < costs->GetItemCount(); ++i)
            SetShown(FindChild(costs->GetItem(i), "img_sel"), i == m_option);
    }
    if (auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_attack_country"))) {
        for (int i = 0; i < rows->GetItemCount() && i < static_cast<int>(m_targets.size()); ++i)
            SetShown(FindChild(rows->GetItem(i), "img_sel"), m_targets[static_cast<size_t>(i)] == m_target);
    }
    // The target test is needed because without a target both amounts are 0 and would count as
    // affordable.
    const bool affordable = m_player != nullptr && m_target != nullptr && m_player->GetCoin() >= m_coin &&
                            m_player->GetFood() >= m_food;
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(affordable);
}

// The tag is checked against the option range before it is stored, so m_option stays within 0 to
// 2. The chance depends on the option too, hence the target refresh.
void CSceneDiplomacyInvite::GuiEvent_OnBtnCostClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyInvite* dialog = DialogOf(scene);
    if (dialog == nullptr || sender == nullptr || sender->GetTag() < 0 || sender->GetTag() >= kOptions)
        return;
    dialog->m_option = sender->GetTag();
    dialog->RefreshCosts();
    dialog->RefreshTargets();
    dialog->RefreshMarks();
}

void CSceneDiplomacyInvite::GuiEvent_OnBtnTargetClick(CKernel*, CElement* sender, CSceneBase* scene) {
    CSceneDiplomacyInvite* dialog = DialogOf(scene);
    if (dialog == nullptr || sender == nullptr) return;
    for (CBattleFactionInfo* target : dialog->m_targets) {
        // A tag that matches no listed faction leaves the earlier target in place.
        if (target->GetId() == sender->GetTag()) dialog->m_target = target;
    }
    // Prices are computed per target, so a new target means new costs as well as a new chance.
    dialog->RefreshCosts();
    dialog->RefreshTargets();
    dialog->RefreshMarks();
}

void CSceneDiplomacyInvite::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement*, CSceneBase* scene) {
    CSceneDiplomacyInvite* dialog = DialogOf(scene);
    CBattleGameController* controller = Controller(kernel);
    if (dialog == nullptr || controller == nullptr || dialog->m_player == nullptr ||
        dialog->m_ally == nullptr || dialog->m_target == nullptr || dialog->m_option < 0 ||
        dialog->m_option >= kOptions)
        return;
    // A new command is built from the current choice and its ownership passes to the controller;
    // the dialog then closes without waiting for a result.
    controller->PushCommand(std::make_unique<CBattleUniteAllianceCommand>(
        *controller, dialog->m_ally, dialog->m_target, dialog->m_option));
    CloseSelf(dialog);
}
