#pragma once

#include <string>

#include "CSceneBase.h"

// The base of the full-screen screens with the top bar of currencies and
// store buttons: the bar's bindings and observations, the rolling of its
// numbers when a currency changes, the store's red dot, and the back that
// closes at once.
class CSceneTmpForm : public CSceneBase {
    static void GuiEvent_OnBtnBackClick(CKernel* kernel, CElement* sender, CSceneBase* scene);

public:
    static constexpr const char* kPurchaseScene = "ScenePurchase";

    // Called by a screen in its Init.
    bool SetupTopBar();
    // The title bar's store button (on every such screen but the store) and
    // its "img_purchase_dot", shown while the store's first offer can be bought.
    static void RefreshPurchaseDot(CSceneBase* scene);
    // Opens the store once the server's time is known.
    static void OpenPurchaseFromTopBar(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void TopBarPropertyChanged(CKernel* kernel, const char* name, const IVarSet& oldValue,
                                      const IVarSet& newValue, void* userData);
    // Rolls the group's "lbl_other_cost_num" when the property is "Item<id>" of
    // the id the label holds.
    static void RollOtherCostLabel(CKernel* kernel, CElement* group, const std::string& propertyName);
    // The back of the screens that leave at once: no sound, no guide check.
    bool CloseAtOnce();
    // Refreshes the store button once the screen has entered.
    void OnAfterEntry(bool entered) override;
};
