/*
 * Sells fragments of one general for luck souls. OnEntry looks up the item and its price and works
 * out the highest count the souls pay for; from then on the slider is the only place the chosen
 * count is held. The buttons move the slider through Step and SetCount, and Refresh copies its
 * whole part to the bar, the labels and the enabled state of the buttons. Buy checks the count and
 * the souls again, exchanges them, saves the profile and closes the scene.
 */
#include "generals/CSceneExchangeSomeItem.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "generals/GeneralScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CItemBank.h"
#include "widgets/CProgressBar.h"
#include "widgets/CSlider.h"

using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

// The cast holds because these handlers are registered by this scene in its own Init.
CSceneExchangeSomeItem* Self(CSceneBase* scene) { return static_cast<CSceneExchangeSomeItem*>(scene); }

void Enable(CElement* element, bool enabled) {
    if (element != nullptr) element->SetEnable(enabled);
}

}  // namespace

// 250 souls at a price of 100 give 2. The price test also prevents a division by zero, and a
// negative balance counts as none.
int CSceneExchangeSomeItem::MaxCount(int souls, int price) {
    if (price <= 0) return 0;
    return std::max(souls, 0) / price;
}

bool CSceneExchangeSomeItem::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    // The general is found by the clicked button's tag, not by m_itemId.
    RegisterGuiEvent(kClick, "btn_general_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
        if (sender != nullptr && data != nullptr)
            PublicMethod::ShowGeneralBattleInfo(kernel,
                                                FindRow(data->GetGeneralTable().Map, sender->GetTag()));
    });
    RegisterGuiEvent(kClick, "btn_dec",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Step(-1); });
    RegisterGuiEvent(kClick, "btn_add", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Step(1); });
    RegisterGuiEvent(CSlider::kEventValueChanged, "sld_res",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Refresh(); });
    RegisterGuiEvent(kClick, "btn_buy", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Buy(); });
    return true;
}

bool CSceneExchangeSomeItem::Exit(CKernel* /*kernel*/) { return true; }

// Without a corps the balance reads 0, so the maximum is 0 and nothing can be bought.
int CSceneExchangeSomeItem::Souls() const {
    return m_corps != nullptr ? m_corps->GetItemBank().GetLuckSoul() : 0;
}

bool CSceneExchangeSomeItem::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    m_slider = dynamic_cast<CSlider*>(FindElement("sld_res"));
    // The type is tested before the value is read; a missing or non-integer argument gives id 0.
    m_itemId =
        arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : 0;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    m_item = data != nullptr ? FindRow(data->GetItemTable().Map, m_itemId) : nullptr;
    // An unknown item only logs: its price of 0 makes the maximum 0, so the window still opens but
    // its step and buy buttons end up disabled.
    if (m_item == nullptr) KN_LOG_WARNING("%s: no item %d to buy", kName, m_itemId);
    m_price = m_item != nullptr ? m_item->PriceSoul : 0;
    m_max = MaxCount(Souls(), m_price);
    FillGeneral();
    if (m_slider != nullptr) {
        m_slider->SetMax(static_cast<float>(m_max));
        m_slider->SetValue(0.0f);
    }
    if (auto* progress = dynamic_cast<CProgressBar*>(FindElement("prog_res")))
        progress->SetMax(static_cast<float>(m_max));
    const int held = m_corps != nullptr ? m_corps->GetItemCount(m_itemId) : 0;
    SetRawText(FindElement("lbl_tips"), PublicMethod::FormatLocal(m_kernel, "item_has", {held}));
    // When exactly one fragment is affordable it is chosen in advance; with 2 or more the count
    // starts at 0.
    if (m_max == 1 && m_slider != nullptr) m_slider->SetValue(1.0f);
    // Comes last because it reads the slider, m_max and m_price set above.
    Refresh();
    return true;
}

void CSceneExchangeSomeItem::OnExit() { UnloadForm(); }

// The fragment's item id doubles as the general's id, both for the owned general and for the card
// built from the tables.
void CSceneExchangeSomeItem::FillGeneral() {
    CElement* card = FindElement("gbox_general");
    if (const CBankGeneralInfo* owned = GeneralScreens::OwnedGeneral(m_kernel, m_itemId))
        PublicMethod::FillBankGeneralCard(m_kernel, card, owned);
    else
        PublicMethod::FillGeneralCardById(m_kernel, card, m_itemId);
    SetImageOf(
        m_form, "img_fragment",
        m_item != nullptr ? Format("general_fragment_quality_%d.png", m_item->Quality) : std::string());
}

int CSceneExchangeSomeItem::GetCount() const {
    // A slider dragged to 2.7 counts as 2. Without a slider the count is 0, which Buy refuses.
    return m_slider != nullptr ? static_cast<int>(std::floor(m_slider->GetValue())) : 0;
}

void CSceneExchangeSomeItem::SetCount(int count) {
    if (m_slider == nullptr) return;
    // The clamp needs m_max to be at least 0, which MaxCount guarantees.
    m_slider->SetValue(static_cast<float>(std::clamp(count, 0, m_max)));
    Refresh();
}

void CSceneExchangeSomeItem::Step(int delta) {
    const int count = GetCount();
    // At either end the step is ignored.
    if ((delta < 0 && count > 0) || (delta > 0 && count < m_max)) SetCount(count + delta);
}

void CSceneExchangeSomeItem::Refresh() {
    const int n = GetCount();
    if (auto* progress = dynamic_cast<CProgressBar*>(FindElement("prog_res")))
        progress->SetValue(static_cast<float>(n));
    Enable(FindElement("btn_add"), n < m_max);
    Enable(FindElement("btn_dec"), n > 0);
    // The item limit is tested for the chosen count, so lowering the count can enable the button
    // again.
    Enable(FindElement("btn_buy"), n > 0 && !PublicMethod::WouldExceedItemLimit(m_kernel, m_itemId, n));
    SetRawText(FindElement("lbl_split_count"), Format("%d", n));
    SetRawText(FindElement("lbl_soul_cost"), Format("%d", n * m_price));
}

bool CSceneExchangeSomeItem::Buy() {
    const int n = GetCount();
    // With n at most m_max, n * m_price can't exceed the souls held at OnEntry, so the product
    // fits an int.
    if (m_corps == nullptr || m_item == nullptr || m_price <= 0 || n <= 0 || n > m_max) return false;
    // The balance is read afresh, since m_max dates from OnEntry and the souls may have dropped
    // since.
    const int souls = Souls();
    if (souls < n * m_price) return false;
    m_corps->GetItemBank().SetLuckSoul(souls - n * m_price);
    m_corps->GetItemStorage().AddItem(m_item, n);
    SBag bag;
    bag.Items.emplace_back(m_itemId, n);
    m_corps->ShowBagReward(bag);
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostCostAction(kCostType, m_itemId, kCostDo, n);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_golddrop.wav");
    // Saved only after both the payment and the fragments are booked, so the profile holds the two
    // together.
    GeneralScreens::SaveProfile(m_kernel);
    if (m_form != nullptr) m_form->SetVisible(false);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return true;
}
