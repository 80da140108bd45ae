/*
 * Lets the player trade coin and food inside a battle with two sliders, one for each direction.
 * OnEntry finds the battle, the player's faction and the sliders, and Refresh redraws both
 * directions from them. Moving one slider sets the other to zero and refreshes, so OK normally
 * finds one direction to trade. The amounts shown and the amounts sent to the commands come from
 * the same formula, which has to stay equal in both places.
 */
#include "battle/dialogs/CSceneExchangeRes.h"

#include <array>
#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CLabel.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSlider.h"

using namespace PublicMethod;
using namespace BattleDialogs;

// Both steps cut off fractions, and the second starts from the already cut amount. With 50 percent
// of 301 at rate 0.75, paid is 150 (from 150.5) and received is 112 (from 112.5). A trade so small
// that it yields 0 is not valid, even though something would be paid.
CSceneExchangeRes::STrade CSceneExchangeRes::ComputeTrade(float percent, int held, float rate) {
    STrade trade;
    trade.paid = static_cast<int>(percent * static_cast<float>(held) * 0.01f);
    trade.received = static_cast<int>(static_cast<float>(trade.paid) * rate);
    trade.valid = trade.received > 0 && percent > 0.0f;
    return trade;
}

bool CSceneExchangeRes::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneExchangeRes::GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(CSlider::kEventValueChanged, "sld_res", &CSceneExchangeRes::GuiEvent_OnSliderChanged);
    return true;
}

bool CSceneExchangeRes::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneExchangeRes::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_exchange_res", true)) return false;
    CBattleGameController* controller = GameController(m_kernel);
    m_battle = controller != nullptr ? controller->GetBattle() : nullptr;
    m_faction = PlayerFaction(m_kernel);
    // The dialog still opens without a battle or a faction, but unfilled; Refresh has the same
    // guard.
    if (m_battle == nullptr || m_faction == nullptr) return true;
    // Both sliders carry the name "sld_res", so each is looked up inside its own group box. That
    // shared name also lets one registration in Init serve both.
    m_coinSlider = FindChild<CSlider>(FindChild(m_form, "gbox_coin_to_food"), "sld_res");
    m_foodSlider = FindChild<CSlider>(FindChild(m_form, "gbox_food_to_coin"), "sld_res");
    Refresh();
    return true;
}

bool CSceneExchangeRes::FillDirection(CElement* panel, CSlider* slider, int held, int heldOther, float rate,
                                      const char* icon, const char* otherIcon) {
    if (panel == nullptr || slider == nullptr) return false;
    const float percent = slider->GetValue();
    // The rate is shown against 100 units: 0.75 gives "100:75".
    SetRawText(FindChild(panel, "lbl_exchange_rate"), Format("%d:%d", 100, static_cast<int>(rate * 100.0f)));
    if (auto* progress = FindChild<CProgressBar>(panel, "prog_res")) progress->SetValue(percent);
    const STrade trade = ComputeTrade(percent, held, rate);
    SetImageOf(panel, "img_left_icon", icon);
    SetRawText(FindChild(panel, "lbl_left_res"), Format("%d", held));
    SetRawText(FindChild(panel, "lbl_left_res_dec"),
               trade.paid >= 1 ? Format("(-%d)", trade.paid) : std::string());
    SetImageOf(panel, "img_right_icon", otherIcon);
    SetRawText(FindChild(panel, "lbl_right_res"), Format("%d", heldOther));
    SetRawText(FindChild(panel, "lbl_right_res_add"),
               trade.received >= 1 ? Format("(+%d)", trade.received) : std::string());
    // The layout runs after the texts are set and before the amounts are measured below.
    panel->DoLayout();
    const std::array<std::array<const char*, 2>, 2> amounts = {
        {{"gbox_left_res", "lbl_left_res"}, {"gbox_right_res", "lbl_right_res"}}};
    for (const auto& names : amounts) {
        CElement* group = FindChild(panel, names[0]);
        auto* amount = FindChild<CLabel>(group, names[1]);
        // Shifts the group left by half the width of its amount, so the number is centred on 50: a
        // text 30 wide puts the group at 35.
        if (group != nullptr && amount != nullptr) group->SetX(50.0f - amount->GetTextWidth(true) * 0.5f);
    }
    return trade.valid;
}

void CSceneExchangeRes::Refresh() {
    if (m_battle == nullptr || m_faction == nullptr) return;
    const bool coin = FillDirection(FindChild(m_form, "gbox_coin_to_food"), m_coinSlider,
                                    m_faction->GetCoin(), m_faction->GetFood(), m_battle->GetCoinToFoodRate(),
                                    "ui_ico_coin.png", "ui_ico_food.png");
    const bool food = FillDirection(FindChild(m_form, "gbox_food_to_coin"), m_foodSlider,
                                    m_faction->GetFood(), m_faction->GetCoin(), m_battle->GetFoodToCoinRate(),
                                    "ui_ico_food.png", "ui_ico_coin.png");
    // One valid direction is enough, since the other slider normally stands at zero.
    if (CElement* ok = FindChild(m_form, "btn_ok")) ok->SetEnable(coin || food);
}

// The sender is compared with the stored pointers because the two sliders share one name.
void CSceneExchangeRes::GuiEvent_OnSliderChanged(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneExchangeRes*>(scene);
    // One direction at a time.
    if (sender == dialog->m_coinSlider && dialog->m_foodSlider != nullptr)
        dialog->m_foodSlider->SetValue(0.0f);
    if (sender == dialog->m_foodSlider && dialog->m_coinSlider != nullptr)
        dialog->m_coinSlider->SetValue(0.0f);
    dialog->Refresh();
}

void CSceneExchangeRes::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* dialog = static_cast<CSceneExchangeRes*>(scene);
    CBattleGameController* controller = GameController(kernel);
    if (controller == nullptr || dialog->m_faction == nullptr) return;
    if (dialog->m_coinSlider != nullptr && dialog->m_coinSlider->GetValue() > 0.0f) {
        // The same product and the same cut as paid in ComputeTrade, so the command gets the
        // number shown as "(-n)". The held amount is read again at the click.
        const int amount = static_cast<int>(static_cast<float>(dialog->m_faction->GetCoin()) *
                                            dialog->m_coinSlider->GetValue() * 0.01f);
        std::unique_ptr<IBattleCommand> command =
            std::make_unique<CBattleTradeCoinToFoodCommand>(*controller, amount);
        controller->RunCommandNow(command);
    }
    // Read after the coin trade has run, so the food amount would count what that trade brought in
    // if both sliders were above zero.
    if (dialog->m_foodSlider != nullptr && dialog->m_foodSlider->GetValue() > 0.0f) {
        const int amount = static_cast<int>(static_cast<float>(dialog->m_faction->GetFood()) *
                                            dialog->m_foodSlider->GetValue() * 0.01f);
        std::unique_ptr<IBattleCommand> command =
            std::make_unique<CBattleTradeFoodToCoinCommand>(*controller, amount);
        controller->RunCommandNow(command);
    }
    CloseSelf(dialog);
}
