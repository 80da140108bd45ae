/*
 * Drives the window that picks how many units of one trade row to buy and then pays for them.
 * OnEntry looks up the row and its goods, and both clicks and holds end in Step, which checks the
 * limits, changes m_count and calls Refresh. Refresh redraws the window from m_count and the live
 * corps data, so nothing it shows is cached. A press, OnUpdate and the final click share m_held,
 * m_heldTime and m_repeated to tell a short click from a hold. Init must come before OnEntry,
 * since the first Refresh already reads m_corps.
 */
#include "shop/CSceneTradeItemShopCount.h"

#include <algorithm>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kPress = SGuiEventRecord::kEventPressed;

// The cast is unchecked, so this may serve only handlers that the class registers for itself.
CSceneTradeItemShopCount* Self(CSceneBase* scene) { return static_cast<CSceneTradeItemShopCount*>(scene); }

}  // namespace

bool CSceneTradeItemShopCount::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "inner_winbtn_close", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(kName);
    });
    for (const char* tip : {"btn_get_item", "btn_cost_item", "btn_equip", "btn_item_info"}) {
        RegisterGuiEvent(kClick, tip, [](CKernel* kernel, CElement* sender, CSceneBase*) {
            PublicMethod::ShowItemTipById(kernel, sender);
        });
    }
    RegisterGuiEvent(kClick, "btn_dec",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnStepClick(sender, -1); });
    RegisterGuiEvent(kClick, "btn_inc",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnStepClick(sender, 1); });
    // A press only records the button and restarts the delay; it takes no step. Clearing
    // m_repeated lets a short press still count as one step when its click arrives.
    const auto hold = [](CKernel*, CElement* sender, CSceneBase* scene) {
        auto* self = Self(scene);
        self->m_held = sender;
        self->m_heldTime = 0.0f;
        self->m_repeated = false;
    };
    RegisterGuiEvent(kPress, "btn_dec", hold);
    RegisterGuiEvent(kPress, "btn_inc", hold);
    RegisterGuiEvent(kClick, "btn_buy", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Buy(); });
    return true;
}

bool CSceneTradeItemShopCount::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTradeItemShopCount::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    m_inc = FindElement("btn_inc");
    m_dec = FindElement("btn_dec");
    m_buy = FindElement("btn_buy");
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // A missing argument becomes row 0. If no row is found, m_row stays null, and Left and Buy
    // then treat the window as having nothing to sell.
    const int rowId = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    m_row = data != nullptr ? FindRow(GetDataTable<STradeShopItemTable>(*data).Map, rowId) : nullptr;
    // Only the first entry of GiveItemNums is shown, and its stack size is the one that limits the
    // count.
    if (m_row != nullptr && !m_row->GiveItemNums.Items.empty()) {
        const SIntTriple& goods = m_row->GiveItemNums.Items.front();
        m_goods = data->GetItemSetting(goods.Id);
        if (CElement* cell = FindElement("tpl_item"); cell != nullptr && m_goods != nullptr) {
            cell->SetVisible(true);
            PublicMethod::FillRewardItemCell(m_kernel, cell, m_goods, goods.Count);
        }
        SetTextKey(FindElement("lbl_name"), Format("item_%d", goods.Id));
    } else {
        KN_LOG_WARNING("Trade shop: no goods for row %d; nothing can be bought", rowId);
    }
    // Runs even when no row was found, so that the plus and buy buttons are switched off.
    Refresh();
    return true;
}

void CSceneTradeItemShopCount::OnExit() { UnloadForm(); }

bool CSceneTradeItemShopCount::OnBack(CKernel* kernel) {
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return CSceneBase::OnBack(kernel);
}

// Reads the corps' current offer on each call, so a changed stock counts at once. A row that is
// not in the offer has 0 left.
int CSceneTradeItemShopCount::Left() const {
    if (m_corps == nullptr || m_row == nullptr) return 0;
    for (const auto& [id, left] : m_corps->GetItemBank().GetEmpireTradeOffer()) {
        if (id == m_row->Id) return left;
    }
    return 0;
}

int CSceneTradeItemShopCount::Owned() const {
    return m_corps != nullptr && m_goods != nullptr ? m_corps->GetItemCount(m_goods->Id) : 0;
}

// With a stack size of 99 and 90 owned, the count stops at 9, because 90 + 9 < 99 is false. With
// only 5 left in the shop it stops at 5.
bool CSceneTradeItemShopCount::CanIncrease() const {
    return m_goods != nullptr && Owned() + m_count < m_goods->StackSize && m_count < Left();
}

void CSceneTradeItemShopCount::Refresh() {
    if (m_form == nullptr) return;
    SetVisibleOf(m_form, "group_amount", true);
    SetRawText(FindElement("lbl_own_amount"), PublicMethod::FormatLocal(m_kernel, "item_has", {Owned()}));
    SetRawText(FindElement("lbl_amount"), Format("%d", m_count));
    if (m_dec != nullptr) m_dec->SetEnable(m_count > 1);
    if (m_inc != nullptr) m_inc->SetEnable(CanIncrease());
    if (m_buy != nullptr)
        m_buy->SetEnable(m_corps != nullptr && m_row != nullptr && m_corps->CanBuyTradeItem(m_row->Id, m_count));
    CElement* cost = FindElement("gbox_cost");
    // Both lists are emptied first, so that no price of an earlier count remains when the corps
    // gives no cost.
    for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
        if (auto* rows = FindChild<CRepeater>(cost, list)) rows->SetItemCount(0, true);
    }
    SBag price;
    if (m_corps != nullptr && m_row != nullptr && m_corps->GetTradeItemCost(m_row->Id, m_count, price))
        PublicMethod::FillPriceRows(m_kernel, cost, 0, 0, &price, 1);
    m_form->DoLayout();
}

// Only the sign of delta matters: one call moves the count by one. The limits are tested here as
// well as on the buttons, and a refused step makes no sound.
bool CSceneTradeItemShopCount::Step(int delta) {
    if (delta > 0 && !CanIncrease()) return false;
    if (delta < 0 && m_count <= 1) return false;
    m_count += delta > 0 ? 1 : -1;
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_click.wav");
    Refresh();
    return true;
}

void CSceneTradeItemShopCount::OnStepClick(CElement* sender, int delta) {
    // The click that ends a hold that has stepped changes nothing more.
    const bool stepped = sender != nullptr && sender == m_held && m_repeated;
    // The hold fields are cleared only after stepped has been worked out from them, and before the
    // return, so that the next press starts clean.
    m_held = nullptr;
    m_heldTime = 0.0f;
    m_repeated = false;
    if (stepped || sender == nullptr || !sender->IsEnabled()) return;
    Step(delta);
}

void CSceneTradeItemShopCount::OnUpdate(CKernel* kernel, float dt) {
    CSceneBase::OnUpdate(kernel, dt);
    // With no button held the cast gives null and the frame ends here.
    auto* button = dynamic_cast<GUI::CButton*>(m_held);
    if (button == nullptr) return;
    if (!button->IsPressed()) {
        // Released or left: the hold is over.
        m_held = nullptr;
        m_heldTime = 0.0f;
        return;
    }
    // The old time is kept to compare whole tenths. Going from 0.58 to 0.61 changes 5 to 6 and
    // steps once; going from 0.61 to 0.65 does not. A long frame that crosses several tenths still
    // steps once.
    const float before = m_heldTime;
    m_heldTime += dt;
    // Past half a second, one step each time the tenths of the hold change.
    if (m_heldTime > kHoldDelay && static_cast<int>(m_heldTime / kRepeatStep) != static_cast<int>(before / kRepeatStep)) {
        // Set even if the button is disabled at a limit, so the hold has already counted as
        // stepped when its click comes.
        m_repeated = true;
        if (m_held->IsEnabled()) Step(m_held == m_inc ? 1 : -1);
    }
}

// Either refusal by the corps returns false with nothing saved and the window still open. After a
// purchase the data is saved first, then listeners are told, and the window closes last.
bool CSceneTradeItemShopCount::Buy() {
    if (m_corps == nullptr || m_row == nullptr || !m_corps->CanBuyTradeItem(m_row->Id, m_count)) return false;
    if (!m_corps->BuyTradeItem(m_row->Id, m_count)) return false;
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
    return true;
}
