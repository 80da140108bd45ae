/*
 * Lets the player choose how many of one store product to buy, then hands the row and the count to
 * the open store scene, which makes the purchase. OnEntry takes the row, FillProduct picks the
 * artwork by its Type, and RefreshAmount works out the ceiling, the price and which buttons are
 * enabled. Clicks and held buttons both change the count through Step, which runs RefreshAmount
 * again. They share m_held and m_heldTime, so the click that ends a long hold is not counted as
 * one more step. Medal-priced rows pass through a confirm box first; other rows go straight to the
 * store.
 */
#include "shop/CScenePurchaseBuyMany.h"

#include <algorithm>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "purchase/CEntityPurchase.h"
#include "shop/CScenePurchase.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kPress = SGuiEventRecord::kEventPressed;
// Reward kind whose id set holds the general of a Type 2 row.
constexpr int kGeneralReward = 3;
constexpr int kMedalItem = 1001;
// Counts as medal priced even when its row has no CostMedal.
constexpr int kFirstPurchaseProduct = 201;
// Packed ABGR, lowest byte red.
constexpr uint32_t kShortPrice = 0xff0000ffu;

CScenePurchaseBuyMany* Self(CSceneBase* scene) { return static_cast<CScenePurchaseBuyMany*>(scene); }

// Gives null for a missing data system or an unknown id; FillGeneralCard accepts that and leaves
// the card as it was.
const SGeneralSetting* GeneralRow(CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = data->GetGeneralTable().Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// Decides two things that must agree: whether RefreshAmount holds the total against the player's
// medals, and whether OnBuy asks for confirmation before calling the store.
bool IsMedalPriced(const SPaySetting* row) {
    return row != nullptr && (row->CostMedal > 0 || row->Id == kFirstPurchaseProduct);
}

// A general's card: quality frame, head and, for a fragment item, its mark.
void FillGeneralCard(CKernel* kernel, CElement* card, const SGeneralSetting* general,
                     const SItemSetting* fragment) {
    // FillProduct has hidden the card beforehand, so leaving here keeps it hidden instead of
    // showing an empty frame.
    if (card == nullptr || general == nullptr) return;
    card->SetVisible(true);
    SetImageOf(card, "img_general", Format("general_quality_%d.png", general->Quality));
    PublicMethod::SetTextureOf(FindChild(card, "img_photo"), PublicMethod::GeneralHeadFile(general->Icon));
    SetVisibleOf(card, "img_fragment", fragment != nullptr);
    if (fragment != nullptr)
        SetImageOf(card, "img_fragment", Format("general_fragment_quality_%d.png", fragment->Quality));
    // The btn_general_info handler in Init reads this tag to know which general to open.
    if (CElement* info = FindChild(card, "btn_general_info")) info->SetTag(general->Id);
    (void)kernel;
}


}  // namespace

bool CScenePurchaseBuyMany::Init(CKernel* kernel) {
    // Without a corps the medals and owned items count as zero in RefreshAmount.
    m_corps = GetCurrentCorps(kernel);
    // The cast yields null when the entity is absent or of another type. Prices then come from the
    // row's CostMedal, and the product check is skipped.
    m_purchase = kernel != nullptr ? dynamic_cast<CEntityPurchase*>(kernel->GetEntity("Purchase")) : nullptr;
    RegisterGuiEvent(kClick, "inner_winbtn_close",
                     [](CKernel* kernel, CElement*, CSceneBase* scene) { scene->OnBack(kernel); });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_item_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender == nullptr || kernel == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddInt(arguments, sender->GetTag());
        if (ISceneManager* manager = kernel->GetSceneManager())
            manager->OpenScene("SceneGeneralBattleInfo", arguments);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_troop_info", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender == nullptr || kernel == nullptr) return;
        CVarSet arguments;
        // The receiving scene gets four integers in this order, the tag second: a tag of 12 gives
        // 3, 12, 1, 0.
        for (int value : {3, sender->GetTag(), 1, 0}) CVarSet::AddInt(arguments, value);
        if (ISceneManager* manager = kernel->GetSceneManager())
            manager->OpenScene("SceneTroopInfo", arguments);
    });
    RegisterGuiEvent(kClick, "btn_dec", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OnStepClick(sender, -1);
    });
    RegisterGuiEvent(kClick, "btn_inc", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OnStepClick(sender, 1);
    });
    // A press only starts the timing; OnUpdate does the stepping. m_nextStep must go back to the
    // first delay because the previous hold has moved it on: left at 0.9, it would make the next
    // hold wait 0.9 seconds before its first step.
    const auto hold = [](CKernel*, CElement* sender, CSceneBase* scene) {
        auto* self = Self(scene);
        self->m_held = sender;
        self->m_heldTime = 0.0f;
        self->m_nextStep = kHoldDelay;
    };
    RegisterGuiEvent(kPress, "btn_dec", hold);
    RegisterGuiEvent(kPress, "btn_inc", hold);
    RegisterGuiEvent(kClick, "btn_buy", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnBuy(); });
    // The event is keyed by the answer code alone, so the box id has to be compared as well, or
    // the OK of some other message box would buy the product.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kConfirmBox)
                             return;
                         auto* self = Self(scene);
                         // The store is looked up again at the moment of the answer, since it may
                         // have closed while the box was open.
                         if (CScenePurchase* store = self->Store())
                             store->BuyProduct(self->m_row, self->m_count);
                         // Closes this scene whether or not a store was found.
                         if (ISceneManager* manager = self->GetSceneManager()) manager->CloseScene(kName);
                     });
    return true;
}

bool CScenePurchaseBuyMany::Exit(CKernel* /*kernel*/) { return true; }

// Finds the store by name on each call instead of keeping a pointer, so a store that has closed
// gives null and not a dangling pointer.
CScenePurchase* CScenePurchaseBuyMany::Store() const {
    ISceneManager* manager = GetSceneManager();
    return manager != nullptr ? dynamic_cast<CScenePurchase*>(manager->FindScene(CScenePurchase::kName))
                              : nullptr;
}

bool CScenePurchaseBuyMany::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    // The row is kept as a bare pointer and read until the scene ends, so whoever opens the scene
    // must pass a row that outlives it.
    if (arguments.GetCount() > 0) m_row = static_cast<const SPaySetting*>(arguments.GetPointer(0));
    // The scene stays open without a product. RefreshAmount, OnUpdate and OnBuy each test m_row
    // for this case.
    if (m_row == nullptr) {
        KN_LOG_WARNING("Buy-many: opened without a product");
        return true;
    }
    if (Store() == nullptr) KN_LOG_WARNING("Buy-many: no store is open to buy product %d", m_row->Id);
    SetTitle(Format("pay_type_%d", m_row->Type));
    FillProduct();
    return true;
}

void CScenePurchaseBuyMany::OnExit() { UnloadForm(); }

// Needs m_row to be set, which OnEntry has checked. It hides every variant of the product box
// first, so each case below only has to show its own parts.
void CScenePurchaseBuyMany::FillProduct() {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    CElement* product = FindElement("gbox_product");
    for (const char* hidden : {"img_giftbag", "tpl_item", "gbox_general", "group_vip_item", "rpt_items"})
        SetVisibleOf(product, hidden, false);
    // Must be set before RefreshAmount runs at the end, which limits the purchase to one when the
    // amount row is hidden, as for Types 2 and 3.
    m_amountShown = m_row->Type >= 5;
    SetVisibleOf(m_form, "group_amount", m_amountShown);
    // Stays null when the row rewards no items or the data system is absent; the cases that use it
    // allow for that.
    const SItemSetting* first = data != nullptr && !m_row->RewardNums.Items.empty()
                                    ? data->GetItemSetting(m_row->RewardNums.Items.front().Id)
                                    : nullptr;
    switch (m_row->Type) {
        case 2: {
            // Replaces the title by Type that OnEntry has just set with one for this very product.
            SetTitle(Format("payid_%d", m_row->Id));
            // The set is ordered, so with several generals the one with the lowest id is shown.
            const std::set<int>& generals = m_row->RewardNums.GetIdSet(kGeneralReward);
            const SGeneralSetting* general = generals.empty() ? nullptr : GeneralRow(data, *generals.begin());
            FillGeneralCard(m_kernel, FindChild(product, "gbox_general"), general, nullptr);
            SetRawText(FindChild(product, "lbl_name"),
                       PublicMethod::GetGeneralSettingName(m_kernel, general));
            if (auto* list = FindChild<CRepeater>(product, "rpt_vip_items");
                list != nullptr && !m_row->PrivilegeIds.empty()) {
                // The group was hidden above and comes back only when there are privileges to
                // list.
                SetVisibleOf(product, "group_vip_item", true);
                list->SetItemCount(static_cast<int>(m_row->PrivilegeIds.size()), true);
                for (std::size_t i = 0; i < m_row->PrivilegeIds.size(); ++i)
                    SetTextKey(FindChild(list->GetItem(static_cast<int>(i)), "lbl_vip_desc"),
                               Format("vip_privilege_%d", m_row->PrivilegeIds[i]));
            }
            break;
        }
        case 3:
            SetVisibleOf(product, "img_giftbag", true);
            SetImageOf(product, "img_giftbag", Format("pay2x_%d.png", m_row->Id));
            SetTextKey(FindChild(product, "lbl_name"), Format("payid_%d", m_row->Id));
            if (auto* list = FindChild<CRepeater>(product, "rpt_items")) {
                list->SetVisible(true);
                list->SetItemCount(0, true);
                PublicMethod::FillBagRewardGrid(m_kernel, list, &m_row->RewardNums);
            }
            break;
        // The reward is a fragment item, and the general shown is the one it belongs to through
        // NeedGeneralId. Passing the item on makes the card show the fragment mark.
        case 7: {
            const SGeneralSetting* general =
                first != nullptr ? GeneralRow(data, first->NeedGeneralId) : nullptr;
            FillGeneralCard(m_kernel, FindChild(product, "gbox_general"), general, first);
            SetRawText(FindChild(product, "lbl_name"),
                       PublicMethod::GetGeneralSettingName(m_kernel, general));
            break;
        }
        // Shows the first reward item in a cell. With no such item the cell stays hidden and the
        // name key becomes item_0.
        default:
            if (CElement* cell = FindChild(product, "tpl_item"); cell != nullptr && first != nullptr) {
                cell->SetVisible(true);
                PublicMethod::SItemGridEntry entry;
                entry.item = first;
                entry.count = m_row->RewardNums.Items.front().Count;
                PublicMethod::FillItemGridCell(m_kernel, cell, entry);
                if (CElement* info = FindChild(cell, "btn_item_info")) info->SetTag(first->Id);
            }
            SetTextKey(FindChild(product, "lbl_name"), Format("item_%d", first != nullptr ? first->Id : 0));
            break;
    }
    RefreshAmount();
}

void CScenePurchaseBuyMany::FillPriceTag() {
    CElement* button = FindElement("btn_buy");
    CElement* tag = FindChild(button, "tpl_iap_price");
    // A count of 0 stands for a product sold without an amount row.
    PublicMethod::FillPurchasePriceTag(m_kernel, m_row, tag, m_amountShown ? m_count : 0);
}

// Recomputes everything from the current holdings. It never lowers m_count: when the ceiling falls
// below the count, the buy button is disabled instead.
void CScenePurchaseBuyMany::RefreshAmount() {
    if (m_row == nullptr || m_form == nullptr) return;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    CElement* own = FindElement("lbl_own_amount");
    m_max = kMaxCount;
    if (m_row->RewardMedal > 0) {
        const int medals = m_corps != nullptr ? m_corps->GetMedal() : 0;
        // The ceiling is how many whole purchases fit under the medal cap. With 9999000 medals and
        // 300 a purchase, 999 / 300 gives 3. The inner max turns a balance above the cap into no
        // room instead of a negative ceiling.
        m_max = std::min(kMaxCount, std::max(0, kMedalCap - medals) / m_row->RewardMedal);
        if (own != nullptr) own->SetVisible(true);
        SetRawText(own, PublicMethod::FormatLocal(m_kernel, "item_has", {medals}));
    } else if (!m_row->RewardNums.Items.empty()) {
        const SIntTriple& first = m_row->RewardNums.Items.front();
        const SItemSetting* item = data != nullptr ? data->GetItemSetting(first.Id) : nullptr;
        const int owned = m_corps != nullptr ? m_corps->GetItemCount(first.Id) : 0;
        // An unknown item gets a limit of 0, so the ceiling is 0 and the buy button stays
        // disabled.
        const int limit = std::min(item != nullptr ? item->StackSize : 0, kStackCap);
        // With a limit of 999, 950 owned and 10 a purchase, 49 / 10 allows 4. The test on Count
        // also guards the division against zero.
        m_max = first.Count > 0 ? std::min(kMaxCount, std::max(0, limit - owned) / first.Count) : 0;
        if (own != nullptr) own->SetVisible(true);
        SetRawText(own, PublicMethod::FormatLocal(m_kernel, "item_has", {owned}));
    } else if (own != nullptr) {
        // With neither medals nor items there is nothing to count as owned, and the ceiling stays
        // at kMaxCount.
        own->SetVisible(false);
    }
    // Lowers the ceiling to one but keeps a 0, so a full stack still blocks a single purchase.
    if (!m_amountShown) m_max = std::min(m_max, 1);
    SetRawText(FindElement("lbl_amount"), Format("%d", m_count));
    if (CElement* dec = FindElement("btn_dec")) dec->SetEnable(m_count > 1);
    // The disabled state is what keeps the count within m_max, for clicks and held steps alike, as
    // Step itself does not look at m_max.
    if (CElement* inc = FindElement("btn_inc")) inc->SetEnable(m_count < m_max);
    FillPriceTag();
    CElement* buy = FindElement("btn_buy");
    if (buy == nullptr) return;
    const int unit = m_purchase != nullptr ? m_purchase->GetMedalPrice(m_row->Id) : m_row->CostMedal;
    // Widened before multiplying, so a high price times 100 cannot overflow an int.
    const int64_t total = static_cast<int64_t>(unit) * (m_amountShown ? m_count : 1);
    if (IsMedalPriced(m_row) && total > (m_corps != nullptr ? m_corps->GetMedal() : 0)) {
        buy->SetEnable(false);
        if (CElement* price = FindChild(buy, "lbl_price")) price->SetColor(kShortPrice);
    } else {
        // Needs room for the whole count and a product check that answers 1.
        buy->SetEnable(m_max >= m_count &&
                       (m_purchase == nullptr || m_purchase->CheckProduct(m_row->Id) == 1));
    }
}

bool CScenePurchaseBuyMany::Step(int delta) {
    // Clamps to the fixed range and not to m_max. At 100 a step of 1 gives 100 again, so there is
    // no sound and no refresh.
    const int count = std::clamp(m_count + delta, 1, kMaxCount);
    if (count == m_count) return false;
    m_count = count;
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_click.wav");
    RefreshAmount();
    return true;
}

void CScenePurchaseBuyMany::OnStepClick(CElement* sender, int delta) {
    // The click that ends a long hold has stepped already.
    const bool long_hold = sender != nullptr && sender == m_held && m_heldTime > kHoldDelay;
    // Cleared only after long_hold has been worked out from these fields. A short press, say 0.2
    // seconds, is no long hold and goes on to step once here.
    m_held = nullptr;
    m_heldTime = 0.0f;
    if (long_hold || sender == nullptr || !sender->IsEnabled()) return;
    Step(delta);
}

void CScenePurchaseBuyMany::OnUpdate(CKernel* kernel, float dt) {
    CSceneBase::OnUpdate(kernel, dt);
    // The cast also covers a null m_held. Once the button is released the hold stops advancing,
    // even if no click follows.
    if (auto* button = dynamic_cast<GUI::CButton*>(m_held); button != nullptr && button->IsPressed()) {
        m_heldTime += dt;
        const int delta = m_held->GetId() == "btn_inc" ? 1 : -1;
        // A slow frame catches up on the steps it missed. Going from 0.45 to 0.75 seconds in one
        // frame steps at 0.5, 0.6 and 0.7 and leaves the next at 0.8.
        while (m_heldTime >= m_nextStep) {
            m_nextStep += kRepeatStep;
            // Tested before each step, because the step before may have reached the limit and
            // disabled the button. The threshold moves on regardless, so the loop still ends.
            if (m_held->IsEnabled()) Step(delta);
        }
    }
    CElement* buy = FindElement("btn_buy");
    CElement* timer = FindChild(buy, "lbl_timer");
    if (m_row == nullptr || m_purchase == nullptr || timer == nullptr) return;
    const int64_t left = m_purchase->GetSecondsToRefresh(m_row->Id);
    // The countdown takes the place of the price only while the product is refused and at least a
    // second remains.
    const bool blocked = m_purchase->CheckProduct(m_row->Id) == 0 && left >= 1;
    timer->SetVisible(blocked);
    SetVisibleOf(buy, "tpl_iap_price", !blocked);
    if (blocked)
        SetRawText(timer, FormatClock(static_cast<int>(left)));
    else if (m_timerShown)
        RefreshAmount();
    // Remembers this frame's state, so RefreshAmount runs once when the countdown ends, enabling
    // the buy button again if the product allows it, and not on every frame.
    m_timerShown = blocked;
}

void CScenePurchaseBuyMany::OnBuy() {
    CScenePurchase* store = Store();
    if (m_row == nullptr || store == nullptr) return;
    const int count = m_amountShown ? m_count : 1;
    if (!IsMedalPriced(m_row)) {
        store->BuyProduct(m_row, count);
        if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
        return;
    }
    // The same price source as in RefreshAmount, so the confirm text names the amount the button
    // was checked against. The purchase itself waits for the answer handler in Init.
    const int unit = m_purchase != nullptr ? m_purchase->GetMedalPrice(m_row->Id) : m_row->CostMedal;
    ShowMessageBoxText(
        this, kConfirmBox, "remind",
        PublicMethod::FillLocal(m_kernel, "purchase_message",
               {std::to_string(unit * count), PublicMethod::GetItemDisplayNameById(m_kernel, kMedalItem)}),
        false, true);
}
