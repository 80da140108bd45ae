/*
 * Shows the item bank's daily trade offer as a tabbed grid with a detail panel, and opens another
 * scene to choose the amount. RefreshContent rebuilds the page: FillGrid puts the current tab's
 * rows in m_entries and selects the first, and only then can RefreshMarks and RefreshDetail read
 * that list and m_selectedRow. Changing the tab, a pack event and new stock all lead back to
 * RefreshContent, while picking a cell redraws just the marks and the detail. OnUpdate runs the
 * clock and asks the bank each frame whether new stock is due.
 */
#include "shop/CSceneTradeItemShop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CElement.h"
#include "CGuiManager.h"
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
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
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
// Items of this category get the equipment panel in RefreshDetail when an equipment row exists for
// them.
constexpr int kEquipmentCategory = 1;
// Height of one grid row, used to work out how many rows fill the screen.
constexpr float kCellHeight = 160.0f;
constexpr float kDesignHeight = 750.0f;
// Packed ABGR, lowest byte red: (253, 253, 253) and (17, 14, 15).
constexpr uint32_t kSelectedTabText = 0xfffdfdfdu;
constexpr uint32_t kOtherTabText = 0xff0f0e11u;

CSceneTradeItemShop* Self(CSceneBase* scene) { return static_cast<CSceneTradeItemShop*>(scene); }

// Falls back to the design height when there is no GUI manager or it reports no height, so the
// grid is still padded to a full screen.
float ScreenHeight() {
    const float h = CGuiManager::GetInstance() != nullptr ? CGuiManager::GetInstance()->GetScreenDesignSize().y : 0.0f;
    return h > 0.0f ? h : kDesignHeight;
}

// The first item the row gives: the goods it shows.
const SIntTriple* Goods(const STradeShopItemSetting* row) {
    // The pointer leads into the row's own list and is good only as long as the row is.
    return row != nullptr && !row->GiveItemNums.Items.empty() ? &row->GiveItemNums.Items.front() : nullptr;
}

}  // namespace

// Pads the grid with blank cells to fill the view, or to a whole last row once the entries reach
// that many. At four a row and 4 visible rows, 5 entries give 16 cells and 18 entries give 20.
// Negative row counts are taken as 0.
int CSceneTradeItemShop::CellCount(int entries, int visibleRows) {
    const int full = std::max(visibleRows, 0) * kCellsPerRow;
    if (entries < full) return full;
    return (entries + kCellsPerRow - 1) / kCellsPerRow * kCellsPerRow;
}

// Server time, so the refresh does not depend on the device's clock; 0 without a kernel.
int64_t CSceneTradeItemShop::Now() const { return m_kernel != nullptr ? m_kernel->GetServerTime() : 0; }

bool CSceneTradeItemShop::Init(CKernel* kernel) {
    SetupTopBar();
    m_corps = GetCurrentCorps(kernel);
    // Points into the corps, so it must not be used after the corps is gone. It stays null without
    // a corps, and the methods that use it test for that.
    if (m_corps != nullptr) m_itemBank = &m_corps->GetItemBank();
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        // The tag is the shop row's id, set by FillGrid, and not the cell's position.
        if (sender != nullptr) Self(scene)->SelectRow(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_buy", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenCount(); });
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         // Passes on the id of whichever box was answered; OnBoxAnswer tells them
                         // apart.
                         if (kernel != nullptr) Self(scene)->OnBoxAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    // The callback captures nothing, so the scene comes back through the user pointer. Before the
    // form is loaded RefreshContent returns at once, so an early event does nothing.
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneTradeItemShop*>(user)->RefreshContent();
    });
    return true;
}

bool CSceneTradeItemShop::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTradeItemShop::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), 1620.0f, 750.0f);
    // The bank's refresh depends on the server time, so nothing is drawn until the kernel is
    // synchronised; OnUpdate makes up for it later. The data is saved only if a new offer was
    // drawn.
    if (m_itemBank != nullptr && m_kernel != nullptr && m_kernel->IsSynchronised()) {
        m_itemBank->RefreshWeekShop(Now());
        // The day's stock is there before the first frame draws it.
        if (m_itemBank->RefreshEmpireTrade(Now()) && m_kernel->GetDataSystem() != nullptr)
            m_kernel->GetDataSystem()->SaveAll();
    }
    if (CElement* tabs = FindElement("gbox_tabs")) tabs->SetHeight(ScreenHeight() - tabs->GetMarginRect().top);
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kTabs, true);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            // SelectTab gets this index back from the click.
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_tab"), Format("trade_item_shop_tab_%d", i));
        }
    }
    // Set directly and followed by both refreshes, because SelectTab ignores a tab that is already
    // current and would draw nothing here.
    m_tab = 0;
    RefreshTabs();
    RefreshContent();
    RefreshPurchaseDot(this);
    return true;
}

void CSceneTradeItemShop::OnExit() { UnloadForm(); }

bool CSceneTradeItemShop::OnBack(CKernel* /*kernel*/) { return CloseAtOnce(); }

// Redraws each tab's background, icon and label colour from m_tab, so m_tab must be changed before
// the call.
void CSceneTradeItemShop::RefreshTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_tab;
        SetImageOf(item, "img_general_tab_back", selected ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3_unsel.png");
        SetImageOf(item, "img_tab_icon",
                   Format(selected ? "ui_ico_trade_item_shop_tab_%d_sel.png" : "ui_ico_trade_item_shop_tab_%d.png", i));
        if (CElement* label = FindChild(item, "lbl_tab")) label->SetColor(selected ? kSelectedTabText : kOtherTabText);
    }
}

void CSceneTradeItemShop::SelectTab(int tab) {
    // Clicking the current tab is ignored, as a rebuild would throw away the player's selection
    // and scroll position.
    if (tab < 0 || tab >= kTabs || tab == m_tab) return;
    m_tab = tab;
    RefreshTabs();
    RefreshContent();
}

void CSceneTradeItemShop::RefreshClock() {
    // The offer lasts one kDayLength from its refresh time. Refreshed at 5000 and with Now at
    // 5100, kDayLength minus 100 is left.
    const int64_t left =
        m_itemBank != nullptr ? m_itemBank->GetEmpireTradeRefreshTime() + CItemBank::kDayLength - Now() : 0;
    std::string clock;
    // When the time has run out the text stays empty and the label goes blank, instead of showing
    // a negative clock.
    if (left > 0) {
        clock = PublicMethod::Localise(m_kernel, "refresh_shop_time_desc");
        ReplaceAll(clock, "%s", FormatClock(static_cast<int>(left)));
    }
    SetRawText(FindElement("lbl_clock"), clock);
}

void CSceneTradeItemShop::RefreshContent() {
    if (m_form == nullptr) return;
    RefreshClock();
    FillGrid();
    RefreshMarks();
    RefreshDetail();
    // Comes last, after FillGrid has laid out the new cells.
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items"))) scroll->ScrollToStart(1, true);
}

void CSceneTradeItemShop::FillGrid() {
    // Emptied before the grid is looked up, so entries of the previous tab never outlast a
    // rebuild.
    m_entries.clear();
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_itemBank != nullptr && data != nullptr) {
        const auto& rows = GetDataTable<STradeShopItemTable>(*data).Map;
        for (const auto& [id, left] : m_itemBank->GetEmpireTradeOffer()) {
            const STradeShopItemSetting* row = FindRow(rows, id);
            // The offer covers all tabs at once. Ids without a table row are dropped here, so
            // every entry has a valid row.
            if (row != nullptr && row->Type == m_tab) m_entries.push_back({row, left});
        }
        // Rows still on sale first, the sold-out after them, each by row id.
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const SEntry& a, const SEntry& b) {
            // Row 7 sold out, row 9 with 2 left and row 3 with 1 left come out as 3, 9, 7.
            if ((a.left >= 1) != (b.left >= 1)) return a.left >= 1;
            return a.row->Id < b.row->Id;
        });
    }
    // 0 means nothing is selected; RefreshMarks and OpenCount test for it.
    m_selectedRow = m_entries.empty() ? 0 : m_entries.front().row->Id;
    // Records which draw the grid shows. OnUpdate compares it with the bank, so leaving it stale
    // would rebuild the page on every frame.
    m_shownDay = m_itemBank != nullptr ? m_itemBank->GetEmpireTradeRefreshTime() : -1;
    // Rows that fill the screen below the grid's top, four cells a row.
    float visible = ScreenHeight();
    if (CElement* border = FindElement("gbox_grids_border"))
        visible -= border->GetMarginRect().top + border->GetMarginRect().bottom;
    if (CElement* scroll = FindElement("sclv_items")) visible -= scroll->GetMarginRect().top;
    // Rounded up so a partly visible row is filled too: 600 / 160 is 3.75 and gives 4 rows.
    const int rows = static_cast<int>(std::ceil(std::max(visible, 0.0f) / kCellHeight));
    const int cells = CellCount(static_cast<int>(m_entries.size()), rows);
    grid->SetItemCount(cells, true);
    for (int i = 0; i < cells; ++i) {
        CElement* cell = grid->GetItem(i);
        CElement* button = FindChild(cell, "btn_grid");
        // Cells past the last entry are only blanked. The continue also keeps the index below
        // within m_entries.
        if (PublicMethod::ResetShopGridCell(cell, i >= static_cast<int>(m_entries.size()), "img_grid_back")) continue;
        const SEntry& entry = m_entries[static_cast<std::size_t>(i)];
        const SIntTriple* goods = Goods(entry.row);
        PublicMethod::SItemGridEntry fill;
        // Entries exist only when the data system was found above, so data is not null here.
        fill.item = goods != nullptr ? data->GetItemSetting(goods->Id) : nullptr;
        fill.count = entry.left;
        fill.alwaysCount = true;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        if (button != nullptr) {
            button->SetVisible(true);
            // Carries the row id for both the click handler and RefreshMarks.
            button->SetTag(entry.row->Id);
        }
        // A sold-out row stays in the grid and can still be selected, but it is masked.
        SetVisibleOf(cell, "img_grid_mask", entry.left <= 0);
    }
    m_form->DoLayout();
}

void CSceneTradeItemShop::SelectRow(int rowId) {
    // The id is not checked here; RefreshDetail shows the empty panel for one it does not find.
    m_selectedRow = rowId;
    RefreshMarks();
    RefreshDetail();
}

void CSceneTradeItemShop::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        const CElement* button = FindChild(cell, "btn_grid");
        // The visibility test keeps the mark off a hidden button whose tag happens to equal the
        // selected id.
        SetVisibleOf(cell, "img_sel", button != nullptr && button->IsVisible() && button->GetTag() == m_selectedRow &&
                                          m_selectedRow != 0);
    }
}

// Puts the panel into a neutral state first, with no info shown, no price rows and buying
// disabled, then turns on what the selected item needs. Nothing from the item shown before can
// remain.
void CSceneTradeItemShop::RefreshDetail() {
    CElement* info = FindElement("gbox_right_info");
    if (info == nullptr) return;
    for (const char* hidden : {"gbox_empty_info", "gbox_pack_item_info", "gbox_pack_equip_info", "lbl_day_buy_limit_desc"})
        SetVisibleOf(info, hidden, false);
    CElement* cost = FindChild(info, "gbox_cost");
    for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
        if (auto* rows = FindChild<CRepeater>(cost, list)) rows->SetItemCount(0, true);
    }
    CElement* buy = FindChild(info, "btn_buy");
    if (buy != nullptr) {
        buy->SetVisible(true);
        buy->SetEnable(false);
    }
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [this](const SEntry& entry) { return entry.row->Id == m_selectedRow; });
    const SIntTriple* goods = found != m_entries.end() ? Goods(found->row) : nullptr;
    const SItemSetting* item = goods != nullptr && data != nullptr ? data->GetItemSetting(goods->Id) : nullptr;
    // Covers no selection, a row that gives no items and an item missing from the data. The buy
    // button is hidden altogether in these cases.
    if (item == nullptr) {
        SetVisibleOf(info, "gbox_empty_info", true);
        if (buy != nullptr) buy->SetVisible(false);
        SetVisibleOf(info, "img_info_back", false);
        return;
    }
    const STradeShopItemSetting* row = found->row;
    // A row sold out today has nothing left to buy.
    if (buy != nullptr) buy->SetEnable(found->left >= 1);
    // Has to run before the text below, which overwrites the first of the rows it makes.
    PublicMethod::FillPriceRows(m_kernel, cost, 0, 0, &row->CostItemNums, 1);
    // The first price row says what one unit costs, red while one is beyond the player.
    const bool enough = m_corps != nullptr && m_corps->CanAfford(row->CostItemNums);
    // Takes the first positive amount among counter 2, counter 1 and the first cost item. With
    // counter 2 at 0 and counter 1 at 50, the text says 50.
    int unit = row->CostItemNums.GetCounter(2);
    if (unit <= 0) unit = row->CostItemNums.GetCounter(1);
    if (unit <= 0 && !row->CostItemNums.Items.empty()) unit = row->CostItemNums.Items.front().Count;
    const std::string each = PublicMethod::FormatLocal(m_kernel, "trade_cost_each", {unit});
    const std::string text = Format(enough ? "[#040404#%s]" : "[#A91B04#%s]", each.c_str());
    // The value rows take precedence; the item rows get the text only when there are no value
    // rows.
    auto* values = FindChild<CRepeater>(cost, "rpt_cost_value");
    auto* cells = FindChild<CRepeater>(cost, "rpt_cost_item");
    if (values != nullptr && values->GetItemCount() > 0)
        SetRawText(FindChild(values->GetItem(0), "lbl_cost_item_value"), text);
    else if (cells != nullptr && cells->GetItemCount() > 0)
        SetRawText(FindChild(cells->GetItem(0), "lbl_cost_item_count"), text);
    SetVisibleOf(info, "img_info_back", true);
    SetVisibleOf(info, "lbl_day_buy_limit_desc", true);
    // Null for other categories and also for an equipment item without an equipment row, which
    // then gets the ordinary item panel.
    const SEquipmentSetting* equipment =
        item->Category == kEquipmentCategory ? PublicMethod::FindEquipmentSetting(m_kernel, item->Id) : nullptr;
    if (equipment != nullptr) {
        CElement* panel = FindChild(info, "gbox_pack_equip_info");
        SetVisibleOf(info, "gbox_pack_equip_info", true);
        // The player's pieces of the same team are collected first, because the equipment panel is
        // filled from them.
        std::vector<int> owned;
        PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, equipment->TeamId, owned);
        PublicMethod::ShowEquipmentSettingInfo(m_kernel, m_form, panel, item, owned, {});
        // The effect list ends 10 above the day's limit line (else the price rows).
        CElement* below = FindChild(info, "lbl_day_buy_limit_desc");
        if (below == nullptr || !below->IsVisible()) below = cost;
        PublicMethod::FitEffectListAbove(panel, info, below);
    } else {
        CElement* panel = FindChild(info, "gbox_pack_item_info");
        SetVisibleOf(info, "gbox_pack_item_info", true);
        PublicMethod::FillItemInfoPanel(m_kernel, m_form, panel, item);
    }
    // Runs after either panel is filled, so the form is laid out with its final contents.
    m_form->DoLayout();
}

void CSceneTradeItemShop::OpenCount() {
    if (m_selectedRow == 0 || m_kernel == nullptr) return;
    // Looks the stock up again in the list instead of relying on the button being disabled. The
    // count left is the one from the last FillGrid.
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [this](const SEntry& entry) {
        return entry.row->Id == m_selectedRow && entry.left >= 1;
    });
    if (!listed) return;
    CVarSet arguments;
    // Only the row id is passed on, not the stock or the price.
    CVarSet::AddInt(arguments, m_selectedRow);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneTradeItemShopCount", arguments);
}

void CSceneTradeItemShop::OnBoxAnswer(int boxId) {
    // This box only asks for a redraw; every other id goes to the shared resource prompt.
    if (boxId == kRefreshBox) {
        RefreshContent();
        return;
    }
    PublicMethod::OnResourcePromptResult(m_kernel, this, boxId);
}

void CSceneTradeItemShop::OnUpdate(CKernel* kernel, float dt) {
    CSceneTmpForm::OnUpdate(kernel, dt);
    if (m_form == nullptr || m_itemBank == nullptr || kernel == nullptr) return;
    // The clock keeps running even while the kernel is not synchronised; only the stock checks
    // below wait for that.
    RefreshClock();
    if (!kernel->IsSynchronised()) return;
    const int64_t now = Now();
    // A new day's stock, drawn here or by the empire as the day began.
    const bool drawn = m_itemBank->RefreshEmpireTrade(now);
    // If the offer was drawn elsewhere, drawn is false but the bank's refresh time no longer
    // equals m_shownDay, so the page is still rebuilt. Saving is left to whoever made the draw.
    if (drawn || m_itemBank->GetEmpireTradeRefreshTime() != m_shownDay) {
        if (CDataSystem* data = drawn ? kernel->GetDataSystem() : nullptr) data->SaveAll();
        RefreshContent();
        kernel->PlaySound("sfx_shop.wav");
    }
    // Asked separately, since the week shop can change on a frame without a new daily offer.
    if (m_itemBank->RefreshWeekShop(now)) RefreshContent();
}
