/*
 * Turns rewards into cells of a repeater: the list is emptied, the entries are sorted into groups,
 * and one cell is appended per reward. A bag and a flat list of pairs are the two sources, and
 * both go through the same item filler, which picks a box by the item's category. The two sources
 * order their groups differently. A separate function trims a battle's bag down to its generals
 * and troop and hands it to the player banks for display.
 */
#include "builders/RewardBuilders.h"

#include <utility>
#include <vector>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "ports/IPlayerBanks.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

namespace PublicMethod {

namespace {

// Item categories with a box of their own; an item of another category falls through to the plain
// item box.
constexpr int kTroopItem = 2;
constexpr int kFragmentItem = 3;

// Callers run this before they look at their source, so a null or empty source leaves an empty
// list instead of the previous rewards.
CRepeater* ClearList(CElement* panel) {
    auto* list = FindChild<CRepeater>(panel, "rpt_get_items");
    if (list != nullptr) list->SetItemCount(0, true);
    return list;
}

// An unknown troop gives null, which FillTroopRewardCell accepts by leaving the box contents
// alone.
const STroopSetting* TroopRow(CKernel* kernel, int troopId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(troopId);
    return found != map.end() ? found->second : nullptr;
}

// The known item of the entry, or null.
const SItemSetting* KnownItem(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SItemTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

// With tagged set, the cell itself carries the item id. Lists made from a bag ask for this; lists
// made from pairs leave the cell's tag as it is.
void AddItemCell(CKernel* kernel, CRepeater& list, const SItemSetting* item, int count, bool tagged) {
    CElement* cell = list.AddItems(1);
    FillRewardItemCell(kernel, cell, item, count);
    if (tagged && cell != nullptr && item != nullptr) cell->SetTag(item->Id);
}

// Sets the visibility of all three boxes, unlike FillRewardItemCell, which only turns one on. The
// cell gets no tag here.
void AddGeneralCell(CKernel* kernel, CRepeater& list, int generalId) {
    CElement* cell = list.AddItems(1);
    SetVisibleOf(cell, "gbox_troop", false);
    SetVisibleOf(cell, "gbox_item", false);
    SetVisibleOf(cell, "gbox_general", true);
    FillGeneralCardByGeneralId(kernel, FindChild(cell, "gbox_general"), generalId);
}

void AddTroopCell(CKernel* kernel, CRepeater& list, int troopId) {
    CElement* cell = list.AddItems(1);
    if (cell == nullptr) return;
    SetVisibleOf(cell, "gbox_troop", true);
    SetVisibleOf(cell, "gbox_general", false);
    SetVisibleOf(cell, "gbox_item", false);
    cell->SetTag(troopId);
    FillTroopRewardCell(FindChild(cell, "gbox_troop"), TroopRow(kernel, troopId), "");
}

}  // namespace

// Shows the box for the item's category but does not hide the other two, so a cell that is filled
// again must have them hidden beforehand. A null cell or item changes nothing.
void FillRewardItemCell(CKernel* kernel, CElement* cell, const SItemSetting* item, int count) {
    if (cell == nullptr || item == nullptr) return;
    if (item->Category == kFragmentItem) {
        CElement* box = FindChild(cell, "gbox_general");
        if (box != nullptr) box->SetVisible(true);
        // A fragment's item id doubles as the id of its general, so the card is filled straight
        // from it.
        FillGeneralCardByGeneralId(kernel, box, item->Id);
        SetImageOf(box, "img_fragment_quality", Format("general_fragment_quality_%d.png", item->Quality));
        // A count of zero or less gives the card alone, without the fragment details and number.
        SetVisibleOf(box, "gbox_fragment_info", count > 0);
        if (CElement* label = FindChild(box, "lbl_fragment_count")) {
            label->SetVisible(count > 0);
            SetRawText(label, Format("%d", count));
        }
        return;
    }
    if (item->Category == kTroopItem) {
        CElement* box = FindChild(cell, "gbox_troop");
        if (box != nullptr) box->SetVisible(true);
        FillTroopRewardCell(box, TroopRow(kernel, item->Id), "");
        return;
    }
    CElement* box = FindChild(cell, "gbox_item");
    if (box != nullptr) box->SetVisible(true);
    if (CElement* button = FindChild(box, "btn_get_item")) button->SetTag(item->Id);
    SetRawText(FindChild(box, "lbl_count"), Format("%d", count));
    SetItemIcon(FindChild(box, "img_icon"), item);
    CElement* level = FindChild(box, "lbl_level");
    // Cleared first, because the level is written only for leveled items above level 0; a refilled
    // cell would otherwise keep the old text.
    SetRawText(level, "");
    if (item->Level > 0 && kernel != nullptr && kernel->GetDataSystem() != nullptr &&
        IsLeveledItem(*kernel->GetDataSystem(), item->Id))
        SetRawText(level, Format("Lv%d", item->Level));
    SetEquipBack(FindChild(box, "img_icon_back"), item);
}

void FillRewardItemCellById(CKernel* kernel, CElement* cell, int itemId, int count) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    FillRewardItemCell(kernel, cell, GetItemSetting(*kernel->GetDataSystem(), itemId), count);
}

// The cells come as fragments, generals, troop, medals, gold, then other items. A bag with an
// ordinary item, 200 gold and 5 fragments therefore shows the fragments first, the gold second and
// the ordinary item last. Entries with an unknown id or a count of zero or less are dropped.
void FillRewardList(CKernel* kernel, CElement* panel, const SBag* bag) {
    CRepeater* list = ClearList(panel);
    if (list == nullptr || bag == nullptr || bag->IsEmpty()) return;
    std::vector<std::pair<const SItemSetting*, int>> fragments;
    std::vector<std::pair<const SItemSetting*, int>> others;
    for (const SIntTriple& entry : bag->Items) {
        const SItemSetting* item = entry.Count > 0 ? KnownItem(kernel, entry.Id) : nullptr;
        if (item == nullptr) continue;
        (item->Category == kFragmentItem ? fragments : others).emplace_back(item, entry.Count);
    }
    for (const auto& [item, count] : fragments) AddItemCell(kernel, *list, item, count, true);
    // Slots 3, 13 and 4 hold ids, not amounts: a set of generals, a single general and a troop.
    // The > 0 tests ask whether an id is present. An id in both slot 3 and slot 13 gets two cells.
    for (int id : bag->GetIdSet(3)) AddGeneralCell(kernel, *list, id);
    if (const int id = bag->GetCounter(13); id > 0) AddGeneralCell(kernel, *list, id);
    if (const int troop = bag->GetCounter(4); troop > 0) AddTroopCell(kernel, *list, troop);
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // Medals and gold are counters in the bag, so they borrow the item rows 1001 and 1002 to be
    // drawn as ordinary item cells.
    if (const int medals = bag->GetCounter(1); medals > 0 && data != nullptr)
        AddItemCell(kernel, *list, GetItemSetting(*data, kMedalItemId), medals, true);
    if (const int gold = bag->GetCounter(2); gold > 0 && data != nullptr)
        AddItemCell(kernel, *list, GetItemSetting(*data, kGoldItemId), gold, true);
    for (const auto& [item, count] : others) AddItemCell(kernel, *list, item, count, true);
}

// Reads values two at a time, and an odd number of values rejects the whole list. The values 1001,
// 50, 1013, 7 give a cell with 50 medals and then the card of general 7. Generals come last here,
// whereas a bag's list puts them before the ordinary items.
void FillRewardListFromPairs(CKernel* kernel, CElement* panel, const IVarSet* pairs) {
    CRepeater* list = ClearList(panel);
    if (list == nullptr || pairs == nullptr) return;
    const int values = pairs->GetCount();
    if (values < 1 || values % 2 != 0) return;
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    std::vector<std::pair<const SItemSetting*, int>> fragments;
    std::vector<std::pair<const SItemSetting*, int>> others;
    std::vector<int> generals;
    for (int k = 0; k + 1 < values; k += 2) {
        const int id = pairs->GetInt(k);
        const int amount = pairs->GetInt(k + 1);
        if (amount <= 0) continue;
        // This test has to come before the item lookup, since the second value is a general id
        // here and must not be shown as a count.
        if (id == kGeneralPairId) {
            generals.push_back(amount);
            continue;
        }
        const SItemSetting* item = data != nullptr ? GetItemSetting(*data, id) : nullptr;
        if (item == nullptr) continue;
        (item->Category == kFragmentItem ? fragments : others).emplace_back(item, amount);
    }
    for (const auto& [item, count] : fragments) AddItemCell(kernel, *list, item, count, false);
    for (const auto& [item, count] : others) AddItemCell(kernel, *list, item, count, false);
    // The card is filled on the cell itself, not on a "gbox_general" child as in AddGeneralCell.
    for (int id : generals) FillGeneralCardByGeneralId(kernel, list->AddItems(1), id);
}

// Both buttons, where present, get the troop id as their tag. The skeleton is loaded with the
// kernel's current instance because this function is not given one.
void FillTroopRewardCell(CElement* box, const STroopSetting* troop, const std::string& skin) {
    if (box == nullptr || troop == nullptr) return;
    if (CElement* button = FindChild(box, "btn_get_item")) button->SetTag(troop->Id);
    if (CElement* button = FindChild(box, "btn_troop")) button->SetTag(troop->Id);
    SetImageOf(box, "img_troop_quality", Format("ui_bg_troop_typec_%d.png", troop->TypeC));
    // The troop's own figure, at half its size.
    if (auto* skeleton = FindChild<CSkeletonAnimation>(box, "skel_animation"))
        LoadTroopSkeleton(CKernel::PeekInstance(), skeleton, troop, skin, 0, nullptr, 0.5f);
}

// Copies only the generals and the troop into a new bag, so medals, gold and items do not reach
// the pop-up. A bag with only gold shows nothing.
void ShowBattleReward(CKernel* kernel, const SBag& bag) {
    IPlayerBanks* banks = GetPlayerBanks(kernel);
    if (banks == nullptr || banks->GetGeneralBank() == nullptr) return;
    SBag shown;
    for (int id : bag.GetIdSet(3)) shown.AddByType(3, id);
    if (const int troop = bag.GetCounter(4); troop > 0) {
        // Without a troop the pop-up still appears as long as the bag has at least one general.
        shown.AddByType(4, troop);
    } else if (bag.GetIdSet(3).empty()) {
        return;
    }
    banks->ShowBagReward(shown);
}

}  // namespace PublicMethod
