/*
 * Shows the player's stacks, equipment pieces and runes in a tabbed grid, with an info panel and
 * the actions for the selected entry. BuildList turns the bag and the generals' worn gear into
 * m_entries, and a grid cell's tag, m_selection and the entry's position in m_entries are all the
 * same index. After m_entries changes, the grid, selection marks and info panel must be redrawn in
 * that order, since they read the list and not the bag. Sales of single entries pass through a
 * message box, larger stacks go to SceneSplitCount, and scene events bring the result back through
 * Rebuild.
 */
#include "forge/CScenePack.h"

#include <algorithm>
#include <map>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/FontBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/ItemInfoBuilders.h"
#include "builders/LocalText.h"
#include "builders/ModeBarBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "ports/IUserActions.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The tab numbers are also the positions in the tab repeater, the tags of the tab buttons and the
// rows of kTabIcons, so a change of order has to be made in all of them.
constexpr int kItemTab = 0;
constexpr int kEquipmentTab = 1;
constexpr int kRuneTab = 2;
constexpr int kShopFacility = 6;
// Equipment gets a sell button only when EquipSlots::PosOf gives this position.
constexpr int kSellablePos = 2;
constexpr int kMaxSellableQuality = 4;
constexpr int kGoldCost = 2;
constexpr int kDoSell = 2;
constexpr int kSplitSellItem = 1;
constexpr float kGotoDelay = 0.2f;
constexpr uint32_t kSelectedTabText = 0xfffdfdfdu;
constexpr uint32_t kOtherTabText = 0xff0f0e11u;

// One row per tab: column 0 is the plain icon, column 1 the one for the selected tab.
const char* const kTabIcons[][2] = {
    {"ui_ico_item_tab_0_big.png", "ui_ico_item_tab_0_sel_big.png"},
    {"ui_ico_general_info_tab_1.png", "ui_ico_general_info_tab_1_sel.png"},
    {"ui_ico_general_info_tab_3.png", "ui_ico_general_info_tab_3_sel.png"},
};

CScenePack* Self(CSceneBase* scene) { return static_cast<CScenePack*>(scene); }

bool IsShopItem(int id) { return id == 203 || id == 101; }

// With runes true only pieces in the rune slot count, with false only the others, so one bag scan
// serves the dots of both tabs. Without a bag nothing is new.
bool HasNewPiece(const CItemStorage* bag, bool runes) {
    if (bag == nullptr) return false;
    for (const auto& piece : bag->GetEquipments()) {
        const bool rune = EquipSlots::PosOf(piece.get()) == EquipSlots::kRuneSlot;
        if (rune == runes && piece->IsNew()) return true;
    }
    return false;
}

// An entry holds either a piece or a plain item setting. The piece is asked first, and its setting
// may be null, so callers check the result.
const SItemSetting* ItemOf(const SBagGridEntry& entry) {
    return entry.piece != nullptr ? entry.piece->GetItemSetting() : entry.item;
}

// A piece without a setting sorts as index 0, which lets the comparator in BuildEquipmentTab run
// without a null check of its own.
int IndexOfItem(const CEquipmentInfo* piece) {
    return piece->GetItemSetting() != nullptr ? piece->GetItemSetting()->Index : 0;
}

// Tabs 1 and 2 take the bag's pieces, then those the bank's generals wear.
template <class Keep>
void CollectPieces(const CItemStorage& bag, const CGeneralBank* bank, Keep keep,
                   std::vector<SBagGridEntry>& bagOut, std::vector<SBagGridEntry>& wornOut) {
    for (CEquipmentInfo* piece : EquipSlots::GetBagPieces(bag)) {
        if (!keep(piece)) continue;
        SBagGridEntry entry;
        entry.piece = piece;
        entry.count = 1;
        entry.newMark = true;
        bagOut.push_back(entry);
    }
    std::vector<CBankGeneralInfo*> generals;
    // Without a general bank the vector stays empty and only bag pieces are listed.
    if (bank != nullptr) bank->GetGenerals(generals, true);
    for (CBankGeneralInfo* general : generals) {
        for (int slot = 0; slot < EquipSlots::kSlots; ++slot) {
            CEquipmentInfo* piece = general->GetEquipment(slot);
            if (piece == nullptr || !keep(piece)) continue;
            SBagGridEntry entry;
            // A set wearer is what marks an entry as worn: it makes the unequip button appear and
            // blocks a sale. Bag entries leave it unset.
            entry.wearer = general;
            entry.piece = piece;
            entry.count = 1;
            wornOut.push_back(entry);
        }
    }
}

}  // namespace

// The profile pointers are fetched once here and stay null when there is no current corps. The
// other methods therefore test them before use, and BuildList then yields an empty list.
bool CScenePack::Init(CKernel* kernel) {
    m_corps = GetCurrentCorps(kernel);
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_itemStorage = &m_itemBank->GetBag();
        m_generalBank = &m_corps->GetBanks().GetGeneralBank();
    }
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SwitchTab(sender->GetTag());
    });
    // The tag is the entry index that FillGrid gave to the button, and Select checks it against
    // the current list.
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->Select(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_sell_item",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnSellItemClicked(); });
    RegisterGuiEvent(kClick, "btn_sell_equip",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnSellEquipClicked(); });
    RegisterGuiEvent(kClick, "btn_unequip",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnUnequipClicked(); });
    RegisterGuiEvent(kClick, "btn_upgrade", [](CKernel*, CElement* sender, CSceneBase* scene) {
        Self(scene)->OnUpgradeClicked(sender);
    });
    RegisterGuiEvent(kClick, "btn_item_goto",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnClickBtnItemGotoClick(); });
    // An OK from a message box carries no sender to tell the boxes apart, so the MsgBoxId setting
    // is compared with kSellBox. Without that test the OK of a different box would sell the
    // selected entry.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kSellBox)
                             Self(scene)->SellSelected();
                     });
    // The user pointer of the subscription is taken to be this scene. An event may come before
    // OnEntry has loaded the form, in which case Rebuild returns at once.
    const auto rebuild = [](CKernel*, const char*, void*, void* user) {
        static_cast<CScenePack*>(user)->Rebuild();
    };
    SubscribeSceneEvent("SceneEvent_PACK", rebuild);
    SubscribeSceneEvent("SceneEvent_MergeItem", rebuild);
    SubscribeSceneEvent("SceneEvent_EquipGemStoneChanged", rebuild);
    return true;
}

bool CScenePack::Exit(CKernel* /*kernel*/) { return true; }

bool CScenePack::OnEntry(const IVarSet& /*arguments*/) {
    // A second entry with the form already loaded changes nothing: tab, selection and list stay as
    // they were.
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    SetVisibleOf(m_form, "inner_background", false);
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kTabs, true);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            // The tag must be set before a tab can be clicked, because the click handler passes it
            // to SwitchTab as the tab number.
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            CElement* label = FindChild(item, "lbl_tab");
            SetTextKey(label, Format("item_tab_%d", i));
            PublicMethod::ApplyLanguageFont(m_kernel, label, nullptr, nullptr, "font_text_3", 1.0f);
        }
    }
    // The tab is set directly, not through SwitchTab, and the steps after it follow the order of
    // dependence: the list first, then a selection that fits it, then the views that read both.
    m_tab = kItemTab;
    BuildTabBar();
    BuildList();
    // The selection is -1 exactly when there is nothing to select; GetSelected then returns null
    // and the panel shows its empty box.
    m_selection = m_entries.empty() ? -1 : 0;
    FillGrid();
    RefreshMarks();
    RefreshInfoPanel();
    RefreshTabDots();
    return true;
}

// ---- Lists ----

std::vector<SBagGridEntry> CScenePack::BuildItemTab(const CItemStorage& bag) {
    std::vector<const CItemInfo*> stacks;
    // Only stacks with a positive count and a known setting of category 0 with a nonzero index are
    // listed, so the entries built below have a non-null item.
    bag.GetAllItemsSorted(stacks, [](const CItemInfo& stack) {
        const SItemSetting* item = stack.GetItemSetting();
        return stack.GetCount() > 0 && item != nullptr && item->Category == 0 && item->Index != 0;
    });
    // Orders by item id. The stable sort leaves stacks with the same id in the order in which the
    // bag returned them.
    std::stable_sort(stacks.begin(), stacks.end(),
                     [](const CItemInfo* a, const CItemInfo* b) { return a->GetItemId() < b->GetItemId(); });
    std::vector<SBagGridEntry> entries;
    for (const CItemInfo* stack : stacks) {
        SBagGridEntry entry;
        entry.item = stack->GetItemSetting();
        entry.count = stack->GetCount();
        entries.push_back(entry);
    }
    return entries;
}

std::vector<SBagGridEntry> CScenePack::BuildEquipmentTab(const CItemStorage& bag, const CGeneralBank* bank) {
    std::vector<SBagGridEntry> fromBag;
    std::vector<SBagGridEntry> fromGenerals;
    CollectPieces(
        bag, bank,
        [](const CEquipmentInfo* piece) {
            // A piece with a negative position belongs to no slot and is left out; runes have
            // their own tab.
            return EquipSlots::PosOf(piece) >= 0 && EquipSlots::PosOf(piece) != EquipSlots::kRuneSlot;
        },
        fromBag, fromGenerals);
    // Pieces of a team (1 or higher) are grouped whether worn or not; the rest are split into
    // loose and worn. With a worn piece of team 3, a bag piece of team 2 and one teamless piece of
    // each kind, the list reads team 2, team 3, loose, worn, since the map runs through its keys
    // in ascending order.
    std::map<int, std::vector<SBagGridEntry>> groups;
    std::vector<SBagGridEntry> loose;
    std::vector<SBagGridEntry> worn;
    for (const SBagGridEntry& entry : fromBag) {
        const int team = EquipSlots::TeamOf(entry.piece);
        (team >= 1 ? groups[team] : loose).push_back(entry);
    }
    for (const SBagGridEntry& entry : fromGenerals) {
        const int team = EquipSlots::TeamOf(entry.piece);
        (team >= 1 ? groups[team] : worn).push_back(entry);
    }
    std::vector<SBagGridEntry> list;
    for (auto& [team, group] : groups) {
        // Within a team the setting's Index decides, then the item id. Bag pieces were added
        // before worn ones, so for equal pieces the stable sort keeps the bag copy in front.
        std::stable_sort(group.begin(), group.end(), [](const SBagGridEntry& a, const SBagGridEntry& b) {
            if (IndexOfItem(a.piece) != IndexOfItem(b.piece))
                return IndexOfItem(a.piece) < IndexOfItem(b.piece);
            return a.piece->GetItemId() < b.piece->GetItemId();
        });
        list.insert(list.end(), group.begin(), group.end());
    }
    // Only the loose pieces are sorted by quality. Teamless worn pieces stay in the order of
    // generals and their slots.
    EquipSlots::SortByQuality(loose);
    list.insert(list.end(), loose.begin(), loose.end());
    list.insert(list.end(), worn.begin(), worn.end());
    return list;
}

std::vector<SBagGridEntry> CScenePack::BuildRuneTab(const CItemStorage& bag, const CGeneralBank* bank) {
    std::vector<SBagGridEntry> list;
    std::vector<SBagGridEntry> worn;
    CollectPieces(
        bag, bank,
        [](const CEquipmentInfo* piece) { return EquipSlots::PosOf(piece) == EquipSlots::kRuneSlot; }, list,
        worn);
    // No sorting here: runes from the bag come first as the bag gives them, then the worn ones by
    // general and slot.
    list.insert(list.end(), worn.begin(), worn.end());
    return list;
}

// The item tab fills at least 24 cells and after that completes rows of four: 5 entries get 19
// empty cells, 24 get none, 26 get 2 (26 % 4 is 2) and 28 get none. The other tabs leave the
// number to EquipSlots.
int CScenePack::GetPadding(int tab, int count) {
    if (tab == kItemTab) {
        if (count < 24) return 24 - count;
        return count % 4 != 0 ? 4 - count % 4 : 0;
    }
    return EquipSlots::GetGridPadding(count);
}

void CScenePack::BuildList() {
    // Clearing the list invalidates any pointer that GetSelected returned earlier. Code that needs
    // a value of the old entry after this call must copy it first.
    m_entries.clear();
    if (m_itemStorage == nullptr) return;
    switch (m_tab) {
        case kItemTab:
            m_entries = BuildItemTab(*m_itemStorage);
            break;
        case kEquipmentTab:
            m_entries = BuildEquipmentTab(*m_itemStorage, m_generalBank);
            break;
        case kRuneTab:
            m_entries = BuildRuneTab(*m_itemStorage, m_generalBank);
            break;
        default:
            break;
    }
}

void CScenePack::BuildTabBar() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    // The second bound keeps i inside kTabIcons, which has kTabs rows, even if the repeater holds
    // more items.
    for (int i = 0; i < tabs->GetItemCount() && i < kTabs; ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_tab;
        SetImageOf(item, "img_general_tab_back", selected ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
        SetImageOf(item, "img_general_tab_icon", kTabIcons[i][selected ? 1 : 0]);
        if (CElement* label = FindChild(item, "lbl_tab"))
            label->SetColor(selected ? kSelectedTabText : kOtherTabText);
    }
}

void CScenePack::RefreshTabDots() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    // The dots read the bag alone, so new marks on worn pieces don't light them. The count is
    // tested first because GetItem is asked for the second and third position, and the item tab
    // has its dot switched off.
    if (tabs->GetItemCount() >= 2)
        SetVisibleOf(tabs->GetItem(kEquipmentTab), "img_tab_dot", HasNewPiece(m_itemStorage, false));
    if (tabs->GetItemCount() >= 3)
        SetVisibleOf(tabs->GetItem(kRuneTab), "img_tab_dot", HasNewPiece(m_itemStorage, true));
    SetVisibleOf(tabs->GetItem(kItemTab), "img_tab_dot", false);
}

void CScenePack::FillGrid() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    // The grid is emptied and filled again cell by cell, so that cell i shows entry i. Callers
    // follow with RefreshMarks, because the selection mark is not set here for filled cells.
    grid->SetItemCount(0, true);
    const int count = static_cast<int>(m_entries.size());
    for (int i = 0; i < count; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        const SBagGridEntry& entry = m_entries[static_cast<size_t>(i)];
        SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
        for (const char* part : {"img_icon_back", "img_icon", "lbl_grid_item_name"})
            SetVisibleOf(cell, part, true);
        SetVisibleOf(cell, "img_item_green_point", false);
        SetVisibleOf(cell, "lbl_count", true);
        PublicMethod::SItemGridEntry fill;
        fill.general = dynamic_cast<const CBankGeneralInfo*>(entry.wearer);
        fill.record = entry.piece;
        // Exactly one of record and item describes the cell: for a piece the record is given and
        // the item left null.
        fill.item = entry.piece == nullptr ? entry.item : nullptr;
        fill.count = entry.count;
        fill.redPoint = entry.newMark;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        // A piece is one: its level has the count's place.
        if (entry.piece != nullptr) SetVisibleOf(cell, "lbl_count", false);
        if (CElement* button = FindChild(cell, "btn_grid")) {
            button->SetVisible(true);
            // This tag comes back to Select as the index, which is why the grid must be refilled
            // whenever the list changes order or length.
            button->SetTag(i);
        }
    }
    // Padding cells come from the same template as the filled ones, so each part is hidden and
    // only the background remains. Their button is hidden too, so a touch on an empty cell selects
    // nothing.
    for (int i = 0, padding = GetPadding(m_tab, count); i < padding; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        for (const char* part :
             {"img_icon_back", "img_icon", "img_count_back", "lbl_count", "lbl_level", "gbox_general_info",
              "img_sel", "img_item_red_point", "img_item_green_point", "img_fragment", "lbl_grid_item_name"})
            SetVisibleOf(cell, part, false);
        SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
        SetVisibleOf(cell, "btn_grid", false);
    }
    if (m_form != nullptr) m_form->DoLayout();
}

void CScenePack::RefreshMarks() {
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    const int count = static_cast<int>(m_entries.size());
    // The test against count keeps padding cells unmarked: with 5 entries in 24 cells, selection 2
    // marks cell 2 alone, and -1 marks none.
    for (int i = 0; i < grid->GetItemCount(); ++i)
        SetVisibleOf(grid->GetItem(i), "img_sel", i < count && i == m_selection);
}

// Returns a pointer into m_entries, or null when the selection is outside the list. It is valid
// only until the next BuildList.
const SBagGridEntry* CScenePack::GetSelected() const {
    if (m_selection < 0 || m_selection >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(m_selection)];
}

void CScenePack::RefreshInfoPanel() {
    if (m_form == nullptr) return;
    // All boxes are hidden first, so that exactly one of the empty, item, equipment and rune boxes
    // is made visible below, whatever was shown before.
    for (const char* box : {"gbox_pack_empty", "gbox_pack_item_info", "gbox_pack_equip_info",
                            "gbox_pack_rune_info", "img_info_back"})
        SetVisibleOf(m_form, box, false);
    const SBagGridEntry* selected = GetSelected();
    const SItemSetting* item = selected != nullptr ? ItemOf(*selected) : nullptr;
    if (selected == nullptr || item == nullptr) {
        SetVisibleOf(m_form, "gbox_pack_empty", true);
        m_form->DoLayout();
        return;
    }
    SetVisibleOf(m_form, "img_info_back", true);
    // The forge decides only the colour of the upgrade button. A leveled piece shows the button
    // without a forge as well, but greyed, and OnUpgradeClicked then answers with a tip.
    const bool forge = PublicMethod::EmpireHasFacilityType(m_kernel, EquipSlots::kForgeFacility);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const auto showUpgrade = [&](CElement* panel) {
        CElement* upgrade = FindChild(panel, "btn_upgrade");
        const bool leveled = data != nullptr && IsLeveledItem(*data, item->Id);
        if (upgrade != nullptr) upgrade->SetVisible(leveled);
        if (auto* back = FindChild<CImage>(upgrade, "img_upgrade_btn_back")) back->SetGray(!forge);
    };
    if (selected->piece == nullptr) {
        CElement* panel = FindElement("gbox_pack_item_info");
        if (panel != nullptr) panel->SetVisible(true);
        PublicMethod::FillItemInfoPanel(m_kernel, m_form, panel, item);
        // The same price condition stands in OnSellItemClicked; keep the two in step, or the
        // button will show and do nothing.
        SetVisibleOf(panel, "btn_sell_item", m_itemBank != nullptr && item->RecyclePriceGold > 0);
        SetVisibleOf(panel, "btn_item_goto",
                     PublicMethod::EmpireHasFacilityType(m_kernel, kShopFacility) && IsShopItem(item->Id));
    } else if (EquipSlots::PosOf(selected->piece) != EquipSlots::kRuneSlot) {
        CElement* panel = FindElement("gbox_pack_equip_info");
        if (panel != nullptr) panel->SetVisible(true);
        std::vector<int> owned;
        const int team = EquipSlots::TeamOf(selected->piece);
        // The list of owned team pieces is collected only for a piece with a team; for others it
        // is passed on empty.
        if (team > 0) PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, team, owned);
        PublicMethod::ShowOwnedEquipmentInfo(m_kernel, m_form, panel, selected->piece, owned, {},
                                             PublicMethod::SEffectCodes{});
        SetVisibleOf(panel, "btn_unequip", selected->wearer != nullptr);
        // A piece can be offered for sale only if it is unworn, of quality 4 or lower, worth at
        // least 1 gold and in the sellable position. A worn piece has to be unequipped first.
        SetVisibleOf(panel, "btn_sell_equip",
                     m_itemBank != nullptr && selected->wearer == nullptr &&
                         item->Quality <= kMaxSellableQuality && item->RecyclePriceGold >= 1 &&
                         EquipSlots::PosOf(selected->piece) == kSellablePos);
        showUpgrade(panel);
    } else {
        CElement* panel = FindElement("gbox_pack_rune_info");
        if (panel != nullptr) panel->SetVisible(true);
        PublicMethod::ShowRuneInfo(m_kernel, m_form, panel, selected->piece, PublicMethod::SEffectCodes{});
        SetVisibleOf(panel, "btn_unequip", selected->wearer != nullptr);
        showUpgrade(panel);
    }
    m_form->DoLayout();
}

void CScenePack::Rebuild() {
    if (m_form == nullptr) return;
    BuildList();
    const int count = static_cast<int>(m_entries.size());
    // The index is kept, not the entry. If the last of 5 entries (index 4) is sold, count is 4 and
    // the selection becomes 3; if the list is now empty it becomes -1, and the next line moves it
    // to 0 once there are entries again.
    if (m_selection >= count) m_selection = count - 1;
    if (m_selection < 0 && count > 0) m_selection = 0;
    FillGrid();
    RefreshMarks();
    RefreshInfoPanel();
    RefreshTabDots();
}

// ---- What a touch does ----

void CScenePack::SwitchTab(int tab) {
    // A touch on the current tab is ignored, so it neither loses the selection nor scrolls the
    // list.
    if (tab == m_tab || tab < 0 || tab >= kTabs) return;
    m_tab = tab;
    BuildTabBar();
    BuildList();
    m_selection = m_entries.empty() ? -1 : 0;
    FillGrid();
    RefreshMarks();
    RefreshInfoPanel();
    // The new tab starts with its first entry selected, so the list is scrolled back to where that
    // entry can be seen.
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items")))
        scroll->ScrollToStart(1, true);
}

void CScenePack::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    m_selection = index;
    CEquipmentInfo* piece = m_entries[static_cast<size_t>(index)].piece;
    if (piece != nullptr && piece->IsNew()) {
        // Looking at a piece ends its new state, and this is saved at once. It must come before
        // RefreshTabDots, which reads IsNew from the bag: when the last new piece is selected, the
        // tab's dot goes out too.
        piece->SetNew(false);
        EquipSlots::SaveProfile(m_kernel);
    }
    if (auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids")))
        SetVisibleOf(grid->GetItem(index), "img_item_red_point", false);
    RefreshTabDots();
    RefreshMarks();
    RefreshInfoPanel();
}

// The gold cap only changes the question's text; the player can still agree. The OK comes back
// through the handler in Init, and SellSelected then reads the selection afresh, as the box
// carries no entry.
void CScenePack::AskSale(int price) {
    const char* key =
        PublicMethod::WouldExceedGoldCap(m_kernel, price) ? "sell_item_gold_max_tips" : "sell_item_gold_tips";
    ShowMessageBoxText(this, kSellBox, "remind", PublicMethod::FormatLocal(m_kernel, key, {price}), false,
                       true);
}

void CScenePack::OnSellItemClicked() {
    const SBagGridEntry* selected = GetSelected();
    if (m_itemBank == nullptr || selected == nullptr || selected->piece != nullptr ||
        selected->item == nullptr || selected->item->RecyclePriceGold <= 0)
        return;
    // A single item needs no count, so the question follows directly with the price of one.
    // SellSelected matches this by selling exactly 1.
    if (selected->count == 1) {
        AskSale(selected->item->RecyclePriceGold);
        return;
    }
    if (selected->count < 1) return;
    CVarSet arguments;
    // SceneSplitCount reads these by position: mode, item id, then the largest count that can be
    // chosen. It raises SceneEvent_PACK after a sale, which rebuilds this scene's list.
    CVarSet::AddInt(arguments, kSplitSellItem);
    CVarSet::AddInt(arguments, selected->item->Id);
    CVarSet::AddInt(arguments, selected->count);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneSplitCount", arguments);
}

void CScenePack::OnSellEquipClicked() {
    const SBagGridEntry* selected = GetSelected();
    const SItemSetting* item = selected != nullptr ? ItemOf(*selected) : nullptr;
    // The click repeats conditions that the info panel used to show the button, so that a worn,
    // too valuable or worthless piece never reaches the question.
    if (m_itemBank == nullptr || selected == nullptr || selected->piece == nullptr ||
        selected->wearer != nullptr || item == nullptr || item->Quality > kMaxSellableQuality ||
        selected->count != 1 || item->RecyclePriceGold <= 0)
        return;
    AskSale(item->RecyclePriceGold);
}

bool CScenePack::SellSelected() {
    const SBagGridEntry* selected = GetSelected();
    const SItemSetting* item = selected != nullptr ? ItemOf(*selected) : nullptr;
    if (m_corps == nullptr || m_itemBank == nullptr || item == nullptr) return false;
    // The id is copied before the sale, because the report below needs it when the entry may no
    // longer be backed by anything in the bag.
    const int id = item->Id;
    bool sold = false;
    if (selected->piece != nullptr) {
        // A worn piece is refused here as well, since the state may have changed while the
        // question was open.
        sold = selected->wearer == nullptr && m_corps->SellEquipment(selected->piece);
    } else {
        sold = m_corps->SellItem(id, 1);
    }
    if (!sold) return false;
    if (IUserActions* actions = GetUserActions(m_kernel)) actions->PostCostAction(kGoldCost, id, kDoSell, 1);
    // Reached only after a successful sale: the profile is saved, then Rebuild replaces the
    // entries, after which selected must not be used.
    EquipSlots::SaveProfile(m_kernel);
    Rebuild();
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_golddrop.wav");
    return true;
}

void CScenePack::OnUnequipClicked() {
    const SBagGridEntry* selected = GetSelected();
    if (selected == nullptr || selected->piece == nullptr || selected->wearer == nullptr ||
        m_itemStorage == nullptr)
        return;
    CEquipmentInfo* piece = selected->piece;
    // The wearer is looked up again in the bank, as Unequip changes the general. If no general is
    // found wearing the piece, nothing happens.
    CGeneralInfo* wearer = EquipSlots::FindWearer(m_generalBank, piece);
    if (wearer == nullptr) return;
    // The piece pointer and its equipment id are both held locally, because BuildList below
    // discards the entry that selected points to.
    const int equipmentId = piece->GetEquipmentId();
    if (!EquipSlots::Unequip(*m_itemStorage, *wearer, piece)) return;
    EquipSlots::GeneralChanged(wearer);
    EquipSlots::SaveProfile(m_kernel);
    BuildList();
    // Unequipping can move the piece within the list, from the worn part to the bag part. The
    // selection follows it, first by pointer and, if that finds nothing, by equipment id.
    int found = -1;
    for (size_t i = 0; i < m_entries.size() && found < 0; ++i) {
        if (m_entries[i].piece == piece) found = static_cast<int>(i);
    }
    for (size_t i = 0; i < m_entries.size() && found < 0; ++i) {
        if (m_entries[i].piece != nullptr && m_entries[i].piece->GetEquipmentId() == equipmentId)
            found = static_cast<int>(i);
    }
    // If neither search finds the piece, the old index stays and is only cut to the list's length,
    // which gives -1 for an empty list.
    if (found >= 0) m_selection = found;
    if (m_selection >= static_cast<int>(m_entries.size()))
        m_selection = static_cast<int>(m_entries.size()) - 1;
    FillGrid();
    RefreshMarks();
    RefreshInfoPanel();
    RefreshTabDots();
}

void CScenePack::OnUpgradeClicked(CElement* button) {
    const SBagGridEntry* selected = GetSelected();
    if (selected == nullptr || selected->piece == nullptr) return;
    // The greyed button still takes clicks, so the forge is checked here; the tip is attached to
    // the button that was touched.
    if (!PublicMethod::EmpireHasFacilityType(m_kernel, EquipSlots::kForgeFacility)) {
        EquipSlots::ShowNeedForgeTip(this, button);
        return;
    }
    CVarSet arguments;
    CVarSet::AddInt(arguments, 2);
    CVarSet::AddPointer(arguments, selected->piece);
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene("SceneForge", arguments);
}

void CScenePack::OnClickBtnItemGotoClick() {
    const SBagGridEntry* selected = GetSelected();
    if (selected == nullptr || selected->piece != nullptr || selected->item == nullptr ||
        !IsShopItem(selected->item->Id) || m_kernel == nullptr)
        return;
    // The id and, below, the kernel are copied because this scene is closed before the shop opens.
    // The callback captures only these two and not this, so it doesn't touch a scene that may be
    // gone.
    const int id = selected->item->Id;
    ISceneManager* manager = GetSceneManager();
    // The manager and the scheduler are fetched before the close. Without a scheduler the pack
    // still closes, but no shop follows.
    auto* scheduler = dynamic_cast<IScheduler*>(m_kernel->GetScheduler());
    if (manager == nullptr) return;
    manager->CloseScene(kName);
    if (scheduler == nullptr) return;
    CKernel* kernel = m_kernel;
    scheduler->ScheduleCallback(kGotoDelay, [kernel, id] {
        // The scene manager is asked for again when the delay is over, and the shop gets the item
        // id as its only argument.
        auto* scenes = dynamic_cast<CSceneManager*>(kernel->GetSceneManager());
        if (scenes == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, id);
        scenes->OpenSceneWithServerTime("SceneItemShop", arguments);
    });
}
