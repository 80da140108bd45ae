/*
 * Lists the trade options open to the player's faction with their prices and buys one per click.
 * OnEntry pauses the battle through the base class and fills the rows once. FillRows keeps the
 * fetched offers in m_offers and tags each buy button with its offer's id, from which the click
 * handler makes the command. A successful purchase closes the dialog, so the rows need no refresh.
 */
#include "battle/dialogs/CSceneBattleTrade.h"

#include <memory>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/ConquestTables.h"
#include "model/faction/CBattleFactionInfo.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

using namespace PublicMethod;
using namespace BattleDialogs;

bool CSceneBattleTrade::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_buy", &CSceneBattleTrade::GuiEvent_OnBtnBuyClick);
    return true;
}

bool CSceneBattleTrade::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadPausing("form_battle_trade")) return false;
    FillRows();
    return true;
}

void CSceneBattleTrade::FillRows() {
    // The offers are cleared before the checks, so GetOffers returns an empty list when there is
    // no controller, faction or row list.
    m_offers.clear();
    auto* rows = FindChild<CRepeater>(m_form, "rpt_trade");
    if (rows != nullptr) rows->SetItemCount(0, true);
    CBattleGameController* controller = GameController(m_kernel);
    const CBattleFactionInfo* faction = PlayerFaction(m_kernel);
    if (controller == nullptr || faction == nullptr || rows == nullptr) return;
    controller->GetTradeOptions(*faction, m_offers);
    SetRawText(FindChild(m_form, "lbl_feat"), Format("%d", faction->GetFeat()));
    for (const SConquestTradeItemSetting* offer : m_offers) {
        CRepeaterItem* item = rows->AddItems(1);
        if (item == nullptr) continue;
        item->SetTag(offer->Id);
        SetTextKey(FindChild(item, "lbl_trade_name"), Format("trade_item_%d", offer->Id));
        auto* costs = FindChild<CRepeater>(item, "rpt_cost");
        if (costs != nullptr) costs->SetItemCount(0, true);
        // Coin and feat prices are independent, and a price of 0 adds no entry. An offer of 100
        // coins and 0 feat, seen by a faction with 80 coins, shows one entry, flagged as not
        // affordable.
        if (offer->CostCoin > 0)
            AddCostItem(costs, "ui_ico_coin.png", Format("%d", offer->CostCoin),
                        faction->GetCoin() >= offer->CostCoin);
        if (offer->CostFeat > 0)
            AddCostItem(costs, "ui_ico_feat.png", Format("%d", offer->CostFeat),
                        faction->GetFeat() >= offer->CostFeat);
        if (CElement* buy = FindChild(item, "btn_buy")) {
            buy->SetTag(offer->Id);
            // The command decides whether one can be bought; it is made here only to be asked.
            CBattleKoreaTradeCommand asking(*controller, offer->Id, 1);
            // The button takes its state from the same command type that the click runs, so the
            // price and other conditions are not repeated here.
            buy->SetEnable(asking.CanExecute());
        }
    }
    SetVisibleOf(m_form, "lbl_empty", m_offers.empty());
}

void CSceneBattleTrade::GuiEvent_OnBtnBuyClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    CBattleGameController* controller = GameController(kernel);
    const int id = sender != nullptr ? sender->GetTag() : 0;
    // Offer ids have to be positive; 0 stands for a missing sender or an untagged button.
    if (controller == nullptr || id <= 0) return;
    std::unique_ptr<IBattleCommand> command = std::make_unique<CBattleKoreaTradeCommand>(*controller, id, 1);
    // A refused purchase keeps the dialog, and with it the pause, open for another choice.
    if (controller->RunCommandNow(command)) CloseSelf(scene);
}
