/*
 * Runs the item shop: tabs of goods in a grid, a detail panel with the price, and the steps of a
 * purchase. RefreshContent rebuilds m_entries for the current tab, and m_selected and the grid
 * button tags are indexes into that list, so all three must be renewed together. A buy goes from
 * the button through an optional limit warning and a confirmation to BuySelected, each step
 * resumed by OnBoxAnswer when the player presses OK. OnUpdate keeps the clock current and refills
 * the grid when the stock or the weekly offers are renewed.
 */
#include "shop/CSceneItemShop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/ItemInfoBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IUserActions.h"
#include "profile/CItemBank.h"
#include "profile/CItemInfo.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kEquipmentCategory = 1;
constexpr int kRunePos = 4;
// This id and the medal's serve only to find the currency's name for the confirmation text.
constexpr int kGoldItem = 1002;
constexpr int kMedalItem = 1001;
constexpr float kCellHeight = 160.0f;
// Label colours as the shop gives them.
constexpr uint32_t kSelectedTabText = 0xfffdfdfdu;
constexpr uint32_t kOtherTabText = 0xff0f0e11u;
constexpr uint32_t kCostEnough = 0xff74d1e3u;
constexpr uint32_t kCostShort = 0xff041ba9u;

CSceneItemShop* Self(CSceneBase* scene) { return static_cast<CSceneItemShop*>(scene); }

// Gives null for an id the table lacks, and FillGrid then leaves that offer out.
const STimeGiveShopItemSetting* WeeklyRow(CDataSystem* data, int rowId) {
    if (data == nullptr) return nullptr;
    const auto& rows = GetDataTable<STimeGiveShopItemTable>(*data).Map;
    const auto found = rows.find(rowId);
    return found != rows.end() ? found->second : nullptr;
}

// The item must not be null; EntryOnTab tests that before it calls.
bool CostsItem(const SItemSetting* item, int costItem) {
    const auto& items = item->TradeCostNums.Items;
    return std::any_of(items.begin(), items.end(),
                       [costItem](const SIntTriple& cost) { return cost.Id == costItem; });
}

}  // namespace

// Fills the visible area at least, then grows by whole rows. With four cells a row and 4 visible
// rows, 10 entries give 16 cells and 17 entries give (17 + 3) / 4 * 4 = 20. A negative row count
// is taken as 0.
int CSceneItemShop::CellCount(int entries, int visibleRows) {
    const int full = std::max(visibleRows, 0) * kCellsPerRow;
    if (entries < full) return full;
    return (entries + kCellsPerRow - 1) / kCellsPerRow * kCellsPerRow;
}

// Without a kernel the time is 0.
int64_t CSceneItemShop::Now() const {
    return m_kernel != nullptr ? static_cast<int64_t>(m_kernel->GetCurrentTime()) : 0;
}

// Only binds the events and finds the corps, since the form is loaded later in OnEntry. m_corps
// may be null, and the methods that use it test for that.
bool CSceneItemShop::Init(CKernel* kernel) {
    SetupTopBar();
    m_corps = GetCurrentCorps(kernel);
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        // The tag is the entry's index in m_entries, as set by FillGrid, not an item id.
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_buy",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnBuyClicked(); });
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_refresh", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        // Short of the medals, the medal prompt leads to the store instead of
        // a confirmation whose OK could do nothing.
        if (!PublicMethod::CheckCostAffordable(kernel, scene, CItemBank::kPaidRefreshMedals, 0, {}, 1))
            return;
        ShowMessageBox(scene, kRefreshBox, "remind", "item_shop_refresh_confirm", false, true);
    });
    // Only the OK answer is bound, so any other answer leaves the shop as it was. All boxes share
    // this handler, and the box id read from the settings tells which question was answered.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr)
                             Self(scene)->OnBoxAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneItemShop*>(user);
        // A change in the pack can alter the amount held, which only tabs 2 and 3 show. The form
        // test covers events that come while no form is loaded.
        if (self->GetForm() != nullptr && self->m_tab >= 2) self->ShowOtherCost();
    });
    return true;
}

bool CSceneItemShop::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneItemShop::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), 1620.0f, 750.0f);
    // The weekly offers are brought up to date before the grid is filled from them, and only when
    // the kernel is synchronised; otherwise OnUpdate does it later.
    if (m_corps != nullptr && m_kernel != nullptr && m_kernel->IsSynchronised())
        m_corps->GetItemBank().RefreshWeekShop(Now());
    // The tab column reaches down to 750, the height the background is fitted to: a top margin of
    // 100 leaves 650.
    if (CElement* tabs = FindElement("gbox_tabs")) tabs->SetHeight(750.0f - tabs->GetMarginRect().top);
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kTabs, true);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            // The button tag and the text key both use the tab's index, which is also the value of
            // m_tab.
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_tab"), Format("item_shop_tab_%d", i));
        }
    }
    const int argument = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    // The caller may pass the item it needs to spend, which opens the tab where that item is the
    // price. No argument, or any other value, opens tab 0.
    m_tab = argument == kMeritItem ? 2 : argument == kHonourItem ? 3 : 0;
    // The refreshes are called directly, because SelectTab returns early when the tab is already
    // the current one.
    RefreshTabs();
    RefreshContent();
    ShowOtherCost();
    RefreshPurchaseDot(this);
    return true;
}

void CSceneItemShop::OnExit() { UnloadForm(); }

// The index also picks the icon, so with tab 2 chosen its icon is ui_ico_item_shop_tab_2_sel.png,
// while tab 1 shows ui_ico_item_shop_tab_1.png.
void CSceneItemShop::RefreshTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_tab;
        SetImageOf(item, "img_tab_back", selected ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3_unsel.png");
        SetImageOf(item, "img_tab_icon",
                   Format(selected ? "ui_ico_item_shop_tab_%d_sel.png" : "ui_ico_item_shop_tab_%d.png", i));
        if (CElement* label = FindChild(item, "lbl_tab"))
            label->SetColor(selected ? kSelectedTabText : kOtherTabText);
    }
}

// Shows how much of the tab's trade item the corps holds. The label's tag holds that item's id,
// and 0 on the first two tabs, where the box is hidden.
void CSceneItemShop::ShowOtherCost() {
    CElement* other = FindElement("gbox_cost_other_info");
    if (other == nullptr) return;
    CElement* count = FindChild(other, "lbl_other_cost_num");
    if (m_tab < 2) {
        other->SetVisible(false);
        if (count != nullptr) count->SetTag(0);
        return;
    }
    const int item = m_tab == 2 ? kMeritItem : kHonourItem;
    other->SetVisible(true);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (const SItemSetting* row = data != nullptr ? data->GetItemSetting(item) : nullptr)
        SetImageOf(other, "img_other_cost", PublicMethod::WithPngSuffix(row->Icon));
    if (count != nullptr) {
        count->SetTag(item);
        // Without a corps the amount shown is 0.
        SetRawText(count, Format("%d", m_corps != nullptr ? m_corps->GetItemCount(item) : 0));
    }
}

// Ignores the current tab, so a repeated click does not reset the selection and the scroll
// position.
void CSceneItemShop::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabs || tab == m_tab) return;
    m_tab = tab;
    RefreshTabs();
    RefreshContent();
    ShowOtherCost();
}

// Tests one price kind per tab, so an item with several prices appears on several tabs: one priced
// in both gold and medals is listed on tabs 0 and 1.
bool CSceneItemShop::EntryOnTab(const SItemSetting* item) const {
    if (item == nullptr) return false;
    switch (m_tab) {
        case 0:
            return item->PriceGold >= 1;
        case 1:
            return item->PriceMedal >= 1;
        case 2:
            return CostsItem(item, kMeritItem);
        default:
            return CostsItem(item, kHonourItem);
    }
}

// Anything that cannot be confirmed as open counts as taken: no row, no corps, or an id missing
// from the current weekly list. The buy button therefore stays disabled in those cases.
bool CSceneItemShop::IsWeeklyTaken(const STimeGiveShopItemSetting* row) const {
    if (row == nullptr || m_corps == nullptr) return true;
    for (const auto& [id, bought] : m_corps->GetItemBank().GetWeekShop()) {
        if (id == row->Id) return bought;
    }
    return true;
}

// The time left is the last refresh plus the free period minus now, so 100 seconds after a refresh
// it is the period less 100. At zero or below, or without a corps, the clock text is empty.
void CSceneItemShop::RefreshClock() {
    const int64_t left = m_corps != nullptr ? m_corps->GetItemBank().GetLastRefreshedTime() +
                                                  CItemBank::kFreeRefreshSeconds - Now()
                                            : 0;
    std::string clock;
    if (left > 0) {
        clock = PublicMethod::Localise(m_kernel, "refresh_shop_time_desc");
        // The time is put in by text replacement, not by formatting, so other percent signs in the
        // localised text do no harm.
        ReplaceAll(clock, "%s", FormatClock(static_cast<int>(left)));
    }
    SetRawText(FindElement("lbl_clock"), clock);
    if (CElement* cost = FindElement("lbl_cost")) {
        const bool enough = m_corps != nullptr && m_corps->GetMedal() >= CItemBank::kPaidRefreshMedals;
        SetRawText(cost, Format("%d", CItemBank::kPaidRefreshMedals));
        // The colour is set on every call, so it follows the medals as they are spent or gained.
        cost->SetColor(enough ? kCostEnough : kCostShort);
    }
}

// The grid is filled before the selection, because Select checks its index against m_entries. Each
// call goes back to the first entry and the top of the list, so it should run only when the
// content has really changed. The form test also covers FillGrid and RefreshDetail, which use
// m_form without a test.
void CSceneItemShop::RefreshContent() {
    if (m_form == nullptr) return;
    RefreshClock();
    FillGrid();
    Select(m_entries.empty() ? -1 : 0);
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items")))
        scroll->ScrollToStart(1, true);
    SetVisibleOf(m_form, "gbox_gold_info", m_tab < 2);
    SetVisibleOf(m_form, "gbox_cost_other_info", m_tab >= 2);
}

// Builds m_entries first and the cells from it, so that cell i shows entry i. The old entries are
// dropped even when the grid is missing, and indexes taken before the call are no longer valid.
void CSceneItemShop::FillGrid() {
    m_entries.clear();
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_corps != nullptr) {
        std::vector<const CItemInfo*> stock;
        m_corps->GetItemBank().GetOffer().GetAllItemsSorted(stock);
        for (const CItemInfo* offered : stock) {
            // Offers with a count of 0 are left out, so a sold-out item leaves the grid. Kind 0
            // marks such stock entries, which have no weekly row.
            if (offered->GetCount() > 0 && EntryOnTab(offered->GetItemSetting()))
                m_entries.push_back({offered->GetItemSetting(), offered->GetCount(), 0, nullptr});
        }
        // Weekly offers follow the normal stock and appear only on the trade tabs. Bought ones
        // stay in the list and are masked further down.
        if (m_tab >= 2) {
            const int cost = m_tab == 2 ? kMeritItem : kHonourItem;
            for (const auto& [id, bought] : m_corps->GetItemBank().GetWeekShop()) {
                const STimeGiveShopItemSetting* row = WeeklyRow(data, id);
                const SItemSetting* item =
                    row != nullptr && data != nullptr ? data->GetItemSetting(row->GiveItemId) : nullptr;
                // A non-null item means the row was found too, so the row can be read here. Every
                // entry of kind 1 thus carries its row, which the detail and buy code rely on.
                if (item != nullptr && row->CostItemId == cost)
                    m_entries.push_back({item, row->WeekGiveItemCount, 1, row});
            }
        }
    }
    // Rows that fill the grid's visible height, four cells a row.
    float visible = 0.0f;
    if (CElement* scroll = FindElement("sclv_items")) visible = scroll->GetHeight();
    // Part of a row counts as a whole one: a height of 600 gives 600 / 160 = 3.75, so 4 rows.
    // Without the scroll element the height is 0 and only the entries decide the number of cells.
    const int rows = static_cast<int>(std::ceil(visible / kCellHeight));
    const int cells = CellCount(static_cast<int>(m_entries.size()), rows);
    grid->SetItemCount(cells, true);
    for (int i = 0; i < cells; ++i) {
        CElement* cell = grid->GetItem(i);
        CElement* button = FindChild(cell, "btn_grid");
        // The second argument is true for cells past the last entry. Those must leave the loop
        // here, because m_entries has no element for them.
        if (PublicMethod::ResetShopGridCell(cell, i >= static_cast<int>(m_entries.size()), "img_grid_bg")) continue;
        const SEntry& entry = m_entries[static_cast<std::size_t>(i)];
        PublicMethod::SItemGridEntry fill;
        fill.item = entry.item;
        fill.count = entry.count;
        fill.alwaysCount = true;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        if (button != nullptr) {
            button->SetVisible(true);
            button->SetTag(i);
        }
        if (entry.kind == 1 && IsWeeklyTaken(entry.weekly)) {
            // The cell was just filled with the offer's full count, so the mask and the 0 have to
            // be set after that.
            SetVisibleOf(cell, "img_grid_mask", true);
            SetRawText(FindChild(cell, "lbl_count"), "0");
        }
    }
    m_form->DoLayout();
}

// Any index outside the entries becomes -1, which means none. The detail is redrawn even for an
// unchanged index, because the entry behind it may be a different one after a refill.
void CSceneItemShop::Select(int index) {
    m_selected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1;
    if (auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"))) {
        for (int i = 0; i < grid->GetItemCount(); ++i)
            SetVisibleOf(grid->GetItem(i), "img_sel", i == m_selected);
    }
    RefreshDetail();
}

// Starts from a blank panel, with every info box hidden, the price rows emptied and the buy button
// disabled, and then turns on what the entry needs. A new kind of panel must be added to the
// hidden list, or it stays visible under the next entry.
void CSceneItemShop::RefreshDetail() {
    CElement* info = FindElement("gbox_info");
    if (info == nullptr) return;
    for (const char* hidden : {"gbox_empty_info", "gbox_pack_item_info", "gbox_pack_equip_info",
                               "gbox_pack_rune_info", "lbl_week_item_desc"})
        SetVisibleOf(info, hidden, false);
    CElement* cost = FindChild(info, "gbox_cost");
    for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
        if (auto* rows = FindChild<CRepeater>(cost, list)) rows->SetItemCount(0, true);
    }
    CElement* buy = FindChild(info, "btn_buy");
    if (buy != nullptr) {
        // The button is shown again here because the branch for no selection hides it.
        buy->SetVisible(true);
        buy->SetEnable(false);
    }
    if (m_selected < 0) {
        SetVisibleOf(info, "gbox_empty_info", true);
        if (buy != nullptr) buy->SetVisible(false);
        SetVisibleOf(info, "img_info_back", true);
        return;
    }
    const SEntry& entry = m_entries[static_cast<std::size_t>(m_selected)];
    if (entry.kind == 1) {
        const STimeGiveShopItemSetting* row = entry.weekly;
        // A weekly offer can be bought when it is still open and the corps holds at least the
        // cost; exactly the cost is enough.
        const bool open = !IsWeeklyTaken(row) && m_corps != nullptr &&
                          m_corps->GetItemCount(row->CostItemId) >= row->CostItemCount;
        if (buy != nullptr) buy->SetEnable(open);
        SBag price;
        price.Items.emplace_back(row->CostItemId, row->CostItemCount);
        // The weekly price covers the whole bundle, so the count is 1: an offer of 5 pieces for
        // 200 shows 200, not 1000. Normal stock below is priced per piece and passes its count.
        PublicMethod::FillPriceRows(m_kernel, cost, 0, 0, &price, 1);
        SetVisibleOf(info, "lbl_week_item_desc", true);
    } else {
        const SItemSetting* item = entry.item;
        // Gold and medals are asked for at the buy; the trade items must be held.
        if (buy != nullptr)
            buy->SetEnable(PublicMethod::HasAllBagItems(m_kernel, item->TradeCostNums.Items, entry.count));
        PublicMethod::FillPriceRows(m_kernel, cost, item->PriceGold, item->PriceMedal, &item->TradeCostNums,
                                    entry.count);
    }
    SetVisibleOf(info, "img_info_back", true);
    const SItemSetting* item = entry.item;
    // An item of the equipment category whose setting is not found gives null and falls through to
    // the plain item panel.
    const SEquipmentSetting* equipment = item->Category == kEquipmentCategory
                                             ? PublicMethod::FindEquipmentSetting(m_kernel, item->Id)
                                             : nullptr;
    if (equipment != nullptr && equipment->Pos == kRunePos) {
        CElement* panel = FindChild(info, "gbox_pack_rune_info");
        SetVisibleOf(info, "gbox_pack_rune_info", true);
        PublicMethod::ShowRuneSettingInfo(m_kernel, m_form, panel, item, PublicMethod::SEffectCodes());
    } else if (equipment != nullptr) {
        CElement* panel = FindChild(info, "gbox_pack_equip_info");
        SetVisibleOf(info, "gbox_pack_equip_info", true);
        PublicMethod::ShowEquipmentSettingInfo(m_kernel, m_form, panel, item, {}, {});
        // The effect list takes the room left above the price rows, less 10.
        PublicMethod::FitEffectListAbove(panel, info, cost);
    } else {
        CElement* panel = FindChild(info, "gbox_pack_item_info");
        SetVisibleOf(info, "gbox_pack_item_info", true);
        PublicMethod::FillItemInfoPanel(m_kernel, m_form, panel, item);
    }
    // The layout runs last, once the price rows and the chosen panel are filled.
    m_form->DoLayout();
}

// First step of a purchase. It buys nothing itself, but asks either the limit question or for the
// confirmation.
void CSceneItemShop::OnBuyClicked() {
    if (m_corps == nullptr || m_selected < 0) return;
    const SEntry& entry = m_entries[static_cast<std::size_t>(m_selected)];
    // An item without any price skips the limit warning and goes straight on to ShowConfirmation.
    const bool priced = entry.kind == 1 || entry.item->PriceGold > 0 || entry.item->PriceMedal > 0 ||
                        !entry.item->TradeCostNums.Items.empty();
    // The limit is tested against all the pieces one purchase brings, not a single one.
    const int gained = entry.kind == 1 ? entry.weekly->WeekGiveItemCount : entry.count;
    if (priced && PublicMethod::WouldExceedItemLimit(m_kernel, entry.item->Id, gained)) {
        // OK in this box leads on to ShowConfirmation through OnBoxAnswer, so the warning delays
        // the purchase but does not forbid it.
        ShowMessageBox(this, kLimitBox, "remind", "buy_item_max_count_tips", false, true);
        return;
    }
    ShowConfirmation();
}

// Also called from a box answer, some time after the click, so the selection is tested again here.
// The entry is the one selected now.
void CSceneItemShop::ShowConfirmation() {
    if (m_selected < 0) return;
    const SEntry& entry = m_entries[static_cast<std::size_t>(m_selected)];
    if (entry.kind == 1) {
        const STimeGiveShopItemSetting* row = entry.weekly;
        ShowMessageBoxText(
            this, kConfirmBox, "remind",
            PublicMethod::FillLocal(m_kernel, "item_shop_buy_confirm",
                                    {std::to_string(row->CostItemCount),
                                     PublicMethod::GetItemDisplayNameById(m_kernel, row->CostItemId)}),
            false, true);
        return;
    }
    const SItemSetting* item = entry.item;
    // When the price cannot be met the purchase stops here without a confirmation. This covers the
    // price for all the pieces of the entry.
    if (!PublicMethod::CheckCostAffordable(m_kernel, this, item->PriceMedal, item->PriceGold,
                                           item->TradeCostNums.Items, entry.count))
        return;
    // The text names a single price. Gold comes first, then medals, then the first trade item: a
    // gold price of 100 for 3 pieces reads 300 gold, and a trade cost of 5 for 2 pieces reads 10
    // of that item.
    int amount = item->PriceMedal * entry.count;
    int name = kMedalItem;
    if (item->PriceGold > 0) {
        amount = item->PriceGold * entry.count;
        name = kGoldItem;
    } else if (item->PriceMedal <= 0 && !item->TradeCostNums.Items.empty()) {
        amount = item->TradeCostNums.Items.front().Count * entry.count;
        name = item->TradeCostNums.Items.front().Id;
    }
    ShowMessageBoxText(this, kConfirmBox, "remind",
                       PublicMethod::FillLocal(
                           m_kernel, "item_shop_buy_confirm",
                           {std::to_string(amount), PublicMethod::GetItemDisplayNameById(m_kernel, name)}),
                       false, true);
}

// Makes the purchase after the OK. The corps decides whether it succeeds, and the reward, the save
// and the redraw follow only when it gives back a positive count.
void CSceneItemShop::BuySelected() {
    if (m_corps == nullptr || m_selected < 0) return;
    // A copy, not a reference, so that the entry stays valid even if m_entries is rebuilt before
    // the last use.
    const SEntry entry = m_entries[static_cast<std::size_t>(m_selected)];
    int count = 0;
    if (entry.kind == 1) {
        // A weekly purchase reports only success, so the count comes from the row, while
        // BuyShopItem returns the count itself.
        if (m_corps->BuyWeekShopItem(entry.weekly->Id)) count = entry.weekly->WeekGiveItemCount;
    } else {
        count = m_corps->BuyShopItem(entry.item->Id);
    }
    // Refused (cannot pay, gone, taken): the grid stays as it is.
    if (count <= 0) return;
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_golddrop.wav");
    SBag bag;
    bag.Items.emplace_back(entry.item->Id, count);
    m_corps->ShowReward("obtain_title", bag);
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostCostAction(2, entry.item->Id, 1, entry.kind == 1 ? count : 1);
    // Saved before the redraw, once the goods have been handed over.
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    // Refilling drops a sold-out item or masks a taken weekly offer, and the selection returns to
    // the first entry.
    RefreshContent();
}

// Takes up the step that waited for the OK. It keeps no data of its own about the question, so the
// entry used is the one selected at the time of the answer.
void CSceneItemShop::OnBoxAnswer(int boxId) {
    switch (boxId) {
        case kRefreshBox:
            // The sound, the save and the redraw happen only when the corps reports that the paid
            // refresh was made.
            if (m_corps != nullptr && m_corps->PaidRefreshItemShop(Now())) {
                if (m_kernel != nullptr) m_kernel->PlaySound("sfx_shop.wav");
                if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr)
                    data->SaveAll();
                RefreshContent();
            }
            return;
        case kLimitBox:
            ShowConfirmation();
            return;
        case kConfirmBox:
        // OK in the gold box goes straight to the purchase, without a second confirmation.
        case kGoldShortBox:
            BuySelected();
            return;
        default:
            // Box ids that are not the shop's own belong to the shared resource prompts.
            PublicMethod::OnResourcePromptResult(m_kernel, this, boxId);
            return;
    }
}

void CSceneItemShop::OnUpdate(CKernel* kernel, float dt) {
    CSceneTmpForm::OnUpdate(kernel, dt);
    // Nothing is renewed until the kernel is synchronised, as the refresh times depend on the
    // current time.
    if (m_form == nullptr || m_corps == nullptr || kernel == nullptr || !kernel->IsSynchronised()) return;
    const int64_t now = Now();
    CItemBank& bank = m_corps->GetItemBank();
    // At most one renewal is made in an update. When both are due the stock goes first, and the
    // weekly offers are checked again in a later update.
    if (bank.IsFreeRefreshDue(now)) {
        m_corps->RefreshItemShop(now);
        kernel->PlaySound("sfx_shop.wav");
        RefreshContent();
    } else if (bank.RefreshWeekShop(now)) {
        RefreshContent();
    }
    // The clock runs on every update, while the costly refill above waits for a real change, which
    // also keeps the player's selection and scroll position in between.
    RefreshClock();
}
