/*
 * Drives the currency bar shared by the screens derived from this class. SetupTopBar binds the
 * buttons, observes the currency properties and subscribes to the purchase event; from then on
 * changes arrive through static callbacks that get the scene back from their user data or scene
 * argument. A property change rolls the matching label, while a purchase event or a successful
 * entry refreshes the store button and its dot.
 */
#include "CSceneTmpForm.h"

#include <string>

#include "CElement.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "builders/LabelBuilders.h"
#include "ports/ICorpsCounts.h"
#include "ports/IPlayerItems.h"
#include "ports/IPurchaseOffers.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

constexpr const char* kTopBarProperties[] = {"Gold", "Medal", "Hawk", "Item1003", "Item101", "Item203"};

// Reads userData as a CSceneBase pointer, so a subscriber has to pass exactly that type; the cast
// checks nothing.
void ScenePurchaseEvent(CKernel* /*kernel*/, const char* /*name*/, void* /*data*/, void* userData) {
    CSceneTmpForm::RefreshPurchaseDot(static_cast<CSceneBase*>(userData));
}

// A missing element, or one that is not a label, reaches RollLabelNumber as null.
void Roll(CElement* element, int target) {
    PublicMethod::RollLabelNumber(dynamic_cast<CLabel*>(element), target);
}

}  // namespace

bool CSceneTmpForm::SetupTopBar() {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_back", &CSceneTmpForm::GuiEvent_OnBtnBackClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_purchase", &CSceneTmpForm::OpenPurchaseFromTopBar);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_purchase_l", &CSceneTmpForm::OpenPurchaseFromTopBar);
    for (const char* property : kTopBarProperties)
        ObserveProperty(property, &CSceneTmpForm::TopBarPropertyChanged);
    SubscribeSceneEvent("SceneEvent_Purchase", &ScenePurchaseEvent);
    return true;
}

void CSceneTmpForm::GuiEvent_OnBtnBackClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // Needs a scene derived from CSceneTmpForm. OnBack is virtual, so a screen's own back
    // behaviour runs here.
    static_cast<CSceneTmpForm*>(scene)->OnBack(kernel);
}

void CSceneTmpForm::RefreshPurchaseDot(CSceneBase* scene) {
    // The title bar's store button, which carries the dot, shows on every such screen but the store.
    CElement* title = scene != nullptr ? scene->FindElement("tmp_title") : nullptr;
    if (CElement* button = title != nullptr ? title->FindElement("btn_purchase") : nullptr)
        button->SetVisible(scene->GetName() != kPurchaseScene);
    // Searched from the whole scene rather than the title, so the dot is still updated where the
    // title or its button is absent.
    CElement* dot = scene != nullptr ? scene->FindElement("img_purchase_dot") : nullptr;
    if (dot == nullptr) return;
    CKernel* kernel = scene->GetKernel();
    const auto* store =
        kernel != nullptr ? dynamic_cast<const IPurchaseOffers*>(kernel->GetEntity("Purchase")) : nullptr;
    // With no kernel or no store entity the dot is hidden rather than left in its last state.
    dot->SetVisible(store != nullptr && store->IsPurchaseProduct201Available());
}

void CSceneTmpForm::OpenPurchaseFromTopBar(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The action is posted before the opening and does not depend on a scene manager being there.
    if (IUserActions* actions = GetUserActions(kernel)) actions->PostSceneAction(2, kPurchaseScene, 0);
    if (auto* manager = dynamic_cast<CSceneManager*>(scene->GetSceneManager())) {
        manager->OpenSceneWithServerTime(kPurchaseScene, CVarSet());
    }
}

void CSceneTmpForm::TopBarPropertyChanged(CKernel* kernel, const char* name, const IVarSet& /*oldValue*/,
                                          const IVarSet& /*newValue*/, void* userData) {
    auto* scene = static_cast<CSceneBase*>(userData);
    CElement* bar = scene != nullptr ? scene->FindElement("gb_purchase") : nullptr;
    if (bar == nullptr || name == nullptr || kernel == nullptr) return;
    const std::string property = name;
    // The number shown is read from the entity's current state; the callback's old and new values
    // are ignored.
    const auto* corps = dynamic_cast<const ICorpsCounts*>(kernel->GetEntity("Multiplayer"));
    if (property == "Gold") {
        if (corps != nullptr) Roll(bar->FindElement("lbl_gold_num"), corps->GetGold());
    } else if (property == "Medal") {
        if (corps != nullptr) Roll(bar->FindElement("lbl_medal_num"), corps->GetMedal());
    } else if (property.rfind("Item", 0) == 0) {
        // Both groups are tried, and each drops a property that is not its own: for "Item101",
        // with labels tagged 101 and 203, only the first rolls.
        RollOtherCostLabel(kernel, bar->FindElement("gbox_cost_other_info"), property);
        RollOtherCostLabel(kernel, bar->FindElement("gbox_cost_other_info_2"), property);
    }
}

void CSceneTmpForm::RollOtherCostLabel(CKernel* kernel, CElement* group, const std::string& propertyName) {
    CElement* label = group != nullptr ? group->FindElement("lbl_other_cost_num") : nullptr;
    // The label's tag holds the item id, and a tag below 1 means that no item is assigned. A tag
    // of 1003 answers to "Item1003" alone.
    if (label == nullptr || label->GetTag() < 1) return;
    if (propertyName != "Item" + std::to_string(label->GetTag())) return;
    const auto* items =
        kernel != nullptr ? dynamic_cast<const IPlayerItems*>(kernel->GetEntity("Multiplayer")) : nullptr;
    // Without the items entity the label rolls to 0.
    Roll(label, items != nullptr ? items->GetItemCount(label->GetTag()) : 0);
}

void CSceneTmpForm::OnAfterEntry(bool entered) {
    // The base's work comes first; a failed entry skips the refresh, as the form may not be
    // loaded.
    CSceneBase::OnAfterEntry(entered);
    if (entered) RefreshPurchaseDot(this);
}

bool CSceneTmpForm::CloseAtOnce() {
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    // The answer is false whether or not a manager was there to close the scene.
    return false;
}
