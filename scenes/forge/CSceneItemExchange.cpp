/*
 * Lists the items of the chosen tab in a grid, shows the selected troop piece with its price in
 * seals, and opens the count window for it. CanExchange is the single rule behind sort order, cell
 * masks, the exchange button and the checks before a purchase or grant. The selection is an index
 * into the entry list, so each path refills the list first, then settles the index, then redraws
 * marks and panel. A bag event runs that same sequence, which keeps the held counts current while
 * the form is loaded.
 */
#include "forge/CSceneItemExchange.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/TipBuilders.h"
#include "builders/TroopPanelBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IProfileDots.h"
#include "ports/ISceneManager.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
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
constexpr int kTabs = 2;
constexpr int kCellsPerRow = 5;
// Five full rows of kCellsPerRow; a shorter list is padded with filler cells up to this.
constexpr int kLeastCells = 25;
// Packed ABGR, lowest byte red, of the ARGB 0xffafccd7 and 0xff767e81.
constexpr uint32_t kCurrentTabText = 0xffd7ccafu;
constexpr uint32_t kOtherTabText = 0xff817e76u;

// The cast is unchecked, so it suits only handlers that this scene registered itself.
CSceneItemExchange* Self(CSceneBase* scene) { return static_cast<CSceneItemExchange*>(scene); }

}  // namespace

// Anything outside the troop category is refused, whatever its chapter. For a troop piece either
// condition is enough: its chapter or its unlocked troop. Held seals play no part here; the count
// window works out what they pay for.
bool CSceneItemExchange::CanExchange(CKernel* kernel, const SItemSetting* item) {
    if (kernel == nullptr || item == nullptr || item->Category != kTroopItemCategory) return false;
    const auto* stage = dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage"));
    // A NeedChapterId of 0 or less means no chapter is required. Without a "Stage" entity the
    // chapter test can't pass, and the troop bank below decides.
    if (item->NeedChapterId <= 0 || (stage != nullptr && stage->IsChapterUnlocked(item->NeedChapterId))) return true;
    const CCorps* corps = GetCurrentCorps(kernel);
    return corps != nullptr && corps->GetBanks().GetTroopBank().IsUnlocked(item->Id);
}

int CSceneItemExchange::SealPrice(const SItemSetting* item) {
    if (item == nullptr) return 0;
    // The seal's id is also a counted code of the bag: its amount may sit in either slot.
    int price = item->TradeCostNums.GetCounter(kSealItem);
    // The two places add up rather than replace each other: a counter of 10 and an entry of 5
    // seals make a price of 15. Entries for other items add 0.
    for (const SIntTriple& entry : item->TradeCostNums.Items) price += entry.Id == kSealItem ? entry.Count : 0;
    return price;
}

// The result always fills whole rows of five. In tab 0, 27 entries give 30 cells and 30 entries
// stay 30. In tab 1, 27 also give 30, but 30 give 35, since a rest of 0 there adds a full row.
int CSceneItemExchange::CellCount(int tab, int entries) {
    if (entries < kLeastCells) return kLeastCells;
    const int rest = entries % kCellsPerRow;
    if (tab == 0) return entries + (rest != 0 ? kCellsPerRow - rest : 0);
    // Without this case, exactly 25 entries in tab 1 would get a sixth row from the formula below.
    if (entries == kLeastCells) return kLeastCells;
    return entries + kCellsPerRow - rest;
}

bool CSceneItemExchange::Init(CKernel* kernel) {
    // The pointers are borrowed from the corps and looked up once. Without a corps they stay null,
    // FillList then finds no entries and Grant does nothing.
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_bag = &m_itemBank->GetBag();
        m_generals = &m_corps->GetBanks().GetGeneralBank();
    }
    // The sender's tag is the tab index that OnEntry wrote on the button; for the grid buttons
    // below it is the entry index written by FillList.
    RegisterGuiEvent(kClick, "btn_type", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_exchange", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenCount(); });
    RegisterGuiEvent(kClick, "btn_test_add_exchange_item", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         // The answer event only says that some message box was confirmed. The
                         // "MsgBoxId" setting tells which one, so a yes to another box grants
                         // nothing here.
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kGrantBox)
                             Self(scene)->Grant();
                     });
    SubscribeSceneEvent("SceneEvent_PACK", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneItemExchange*>(user);
        // FillList and RefreshPanel use m_form for the layout without testing it, so an event that
        // arrives with no form loaded must stop here.
        if (self->GetForm() == nullptr) return;
        self->FillList();
        // The refilled list may be shorter than before. An index past its end must be dropped
        // before RefreshPanel uses it to read m_entries.
        if (self->m_selected >= static_cast<int>(self->m_entries.size())) self->m_selected = -1;
        self->RefreshMarks();
        self->RefreshPanel();
    });
    return true;
}

bool CSceneItemExchange::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneItemExchange::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "btn_test_add_exchange_item", false);
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_types"))) {
        // The repeater needs its items before they can be fetched, tagged and named below.
        tabs->SetItemCount(kTabs, true);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            if (CElement* button = FindChild(item, "btn_type")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_type_name"), Format("item_exchange_tab_%d", i));
        }
    }
    // Only 22 as the first argument opens tab 1; no argument or any other value opens tab 0.
    m_tab = arguments.GetCount() > 0 && arguments.GetInt(0) == kSecondTabArgument ? 1 : 0;
    RefreshTabs();
    FillList();
    // The first entry starts out selected, and -1 stands for no selection. This has to follow
    // FillList, as the index is only meaningful for the list just built.
    m_selected = m_entries.empty() ? -1 : 0;
    RefreshMarks();
    RefreshPanel();
    return true;
}

void CSceneItemExchange::OnExit() { UnloadForm(); }

void CSceneItemExchange::RefreshTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_types"));
    for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const bool current = i == m_tab;
        SetImageOf(item, "img_type_back", current ? "ui_pnl_select_1.png" : "ui_pnl_unselect_1.png");
        SetImageOf(item, "img_type_icon", Format(current ? "ui_ico_item_tab_%d.png" : "ui_ico_item_tab_%d_sel.png", i));
        if (CElement* label = FindChild(item, "lbl_type_name")) label->SetColor(current ? kCurrentTabText : kOtherTabText);
    }
}

void CSceneItemExchange::SelectTab(int tab) {
    // A click on the current tab is ignored, so it keeps the selection and the scroll position.
    if (tab < 0 || tab >= kTabs || tab == m_tab) return;
    m_tab = tab;
    RefreshTabs();
    FillList();
    m_selected = m_entries.empty() ? -1 : 0;
    RefreshMarks();
    RefreshPanel();
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items"))) scroll->ScrollToStart(1, true);
}

void CSceneItemExchange::FillList() {
    // Cleared before the grid is checked, so a form without the grid leaves no entries of an
    // earlier tab behind.
    m_entries.clear();
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (grid == nullptr) return;
    if (m_bag != nullptr && data != nullptr) {
        std::vector<const SItemSetting*> items;
        GetAllItemSettings(*data, items);
        for (const SItemSetting* item : items) {
            // Tab 1 goes by level alone, so it can hold items outside the troop category.
            // CanExchange refuses those, which puts them at the end of the list and under the
            // mask.
            if (m_tab == 0 ? item->Category == kTroopItemCategory : item->Level == 0) {
                PublicMethod::SItemGridEntry entry;
                entry.item = item;
                entry.count = m_bag->GetItemCount(item->Id);
                m_entries.push_back(entry);
            }
        }
        // Exchangeable first, each part by id.
        std::stable_sort(m_entries.begin(), m_entries.end(), [this](const auto& a, const auto& b) {
            // Open items 7 and 3 with a closed item 1 come out as 3, 7, 1. The held count is no
            // sort key, so gaining a piece does not by itself move an entry away from the selected
            // index.
            const bool openA = CanExchange(m_kernel, a.item);
            const bool openB = CanExchange(m_kernel, b.item);
            if (openA != openB) return openA;
            return a.item->Id < b.item->Id;
        });
    }
    // With no bag or no data the list is empty, and the grid still shows 25 filler cells.
    const int cells = CellCount(m_tab, static_cast<int>(m_entries.size()));
    grid->SetItemCount(cells, true);
    for (int i = 0; i < cells; ++i) {
        CElement* cell = grid->GetItem(i);
        const bool filler = i >= static_cast<int>(m_entries.size());
        for (const char* part : {"img_icon_back", "img_icon", "lbl_count", "img_count_back", "img_fragment"})
            SetVisibleOf(cell, part, !filler);
        // Each refill takes the selection mark off every cell, so callers must run RefreshMarks
        // afterwards.
        SetVisibleOf(cell, "img_sel", false);
        SetVisibleOf(cell, "img_mask", false);
        if (CElement* button = FindChild(cell, "btn_grid")) {
            button->SetVisible(!filler);
            button->SetTag(i);
        }
        if (filler) continue;
        const auto& entry = m_entries[static_cast<size_t>(i)];
        PublicMethod::FillItemGridCell(m_kernel, cell, entry);
        SetVisibleOf(cell, "img_mask", !CanExchange(m_kernel, entry.item));
    }
    m_form->DoLayout();
}

void CSceneItemExchange::Select(int index) {
    // An index outside the list clears the selection instead of keeping the old one.
    m_selected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1;
    RefreshMarks();
    RefreshPanel();
}

void CSceneItemExchange::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    for (int i = 0; grid != nullptr && i < grid->GetItemCount(); ++i)
        SetVisibleOf(grid->GetItem(i), "img_sel", i == m_selected);
}

void CSceneItemExchange::RefreshPanel() {
    CElement* info = FindElement("gbox_info");
    if (info == nullptr) return;
    // Everything is hidden and disabled first, so the early return below leaves no troop details
    // and no active button from the previous selection.
    SetVisibleOf(info, "gbox_vehicle", false);
    SetVisibleOf(info, "gbox_troop", false);
    CElement* exchange = FindChild(info, "btn_exchange");
    if (exchange != nullptr) exchange->SetEnable(false);
    // Only the lower bound is tested here: whoever refills the list has to bring m_selected back
    // into range before this call.
    const SItemSetting* item = m_selected >= 0 ? m_entries[static_cast<size_t>(m_selected)].item : nullptr;
    const bool troopPiece = item != nullptr && item->Category == kTroopItemCategory;
    // Without a troop piece the panel says what the list is for.
    SetVisibleOf(info, "lbl_pick", !troopPiece);
    if (!troopPiece) return;
    CElement* troop = FindChild(info, "gbox_troop");
    troop->SetVisible(true);
    PublicMethod::FillTroopItemInfo(m_kernel, troop, item);
    PublicMethod::SetItemIcon(FindChild(troop, "img_troop_icon"), item);
    const bool open = CanExchange(m_kernel, item);
    SetVisibleOf(troop, "lbl_unlock", !open);
    SetVisibleOf(troop, "gbox_cost_item", open);
    if (CElement* cost = FindChild(troop, "gbox_cost_item")) {
        // Integer division maps two quality steps to one background: 1 and 2 use picture 1, 3 and
        // 4 use picture 2, 5 uses picture 3.
        SetImageOf(cost, "img_get_item_back", Format("ui_ico_device_back_%d.png", (item->Quality + 1) / 2));
        PublicMethod::SetItemIcon(FindChild(cost, "img_get_item_icon"), item);
        SetImageOf(cost, "img_get_item_fragment", "ui_ico_fragment_2.png");
        CDataSystem* data = m_kernel->GetDataSystem();
        if (CElement* seal = FindChild(cost, "btn_cost_item")) {
            PublicMethod::SetItemIcon(seal, data != nullptr ? data->GetItemSetting(kSealItem) : nullptr);
            // The tag carries the item id that the tip handler of this button shows.
            seal->SetTag(kSealItem);
        }
        if (CElement* count = FindChild(cost, "lbl_cost_item_count")) {
            SetRawText(count, Format("x%d", SealPrice(item)));
            // English digits sit a little higher in this font.
            const char* language = m_kernel->GetSettings().GetString("Language");
            SGuiEdges margin = count->GetMarginRect();
            // The top margin is set outright, not added to the old one, so repeated refreshes
            // don't shift the label: 39 for English, 35 otherwise.
            margin.top = 35.0f + (language != nullptr && std::strcmp(language, "en") == 0 ? 4.0f : 0.0f);
            count->SetMargin(margin);
        }
    }
    if (exchange != nullptr) exchange->SetEnable(open);
    m_form->DoLayout();
}

void CSceneItemExchange::OpenCount() {
    if (m_selected < 0) return;
    const SItemSetting* item = m_entries[static_cast<size_t>(m_selected)].item;
    // Asked again at the click, independently of the button's state. The item id passed on is the
    // only argument the count window reads.
    if (!CanExchange(m_kernel, item)) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, item->Id);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneItemExchangeCount", arguments);
}

// Adds one piece of the selected item after the confirmed message box, then announces the bag
// change, redraws and saves.
void CSceneItemExchange::Grant() {
    if (m_bag == nullptr || m_selected < 0 || m_selected >= static_cast<int>(m_entries.size())) return;
    const SItemSetting* item = m_entries[static_cast<size_t>(m_selected)].item;
    if (item->Category != kTroopItemCategory || !CanExchange(m_kernel, item)) return;
    m_bag->AddItem(item, 1);
    RaiseSceneEvent("SceneEvent_PACK", nullptr);
    FillList();
    RefreshMarks();
    RefreshPanel();
    // Saving follows AddItem so that the new piece is part of what is stored.
    if (CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr) data->SaveAll();
    CVarSet arguments;
    CVarSet::AddString(arguments, "reward_title");
    CVarSet::AddInt(arguments, item->Id);
    CVarSet::AddInt(arguments, 1);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneTaskReward", arguments);
}
