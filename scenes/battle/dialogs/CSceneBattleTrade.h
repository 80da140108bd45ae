#pragma once

#include <vector>

#include "battle/dialogs/CSceneBattlePausingDialog.h"

struct SConquestTradeItemSetting;

// The trade offers of the player's role in a conquest ("SceneBattleTrade",
// form "form_battle_trade"): one row per offer with its coin and feat price;
// a row's button buys one through the trade command and closes. The battle
// pauses while it is open.
class CSceneBattleTrade : public CSceneBattlePausingDialog {
public:
    static constexpr const char* kName = "SceneBattleTrade";

private:
    std::vector<const SConquestTradeItemSetting*> m_offers;

    static void GuiEvent_OnBtnBuyClick(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillRows();

public:
    bool Init(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    const std::vector<const SConquestTradeItemSetting*>& GetOffers() const { return m_offers; }
};
