/*
 * Builds the two tab strips of the troop screens and decides which tabs carry a dot. A dot has two
 * sources: a progress tip on a troop already unlocked, or a locked troop the player could unlock
 * now. The second is answered from an unlock list that GetTroopUnlocks builds from the troop table
 * and the troop bank. The fill functions create tabs in their unselected look and tag each with
 * its type or sub-type; the select functions recognise tabs by that tag, so a fill has to come
 * before a select.
 */
#include "builders/TroopTabBuilders.h"

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "data/TroopTables.h"
#include "ports/ICorpsCounts.h"
#include "ports/IPlayerItems.h"
#include "ports/IProfileDots.h"
#include "ports/IProgress.h"
#include "profile/CTroopBank.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

constexpr int kSubTypes[] = {0, 1};

// Gives null without a kernel or data system as well as for an unknown id, so callers need one
// test for all three.
const STroopSetting* TroopRow(CKernel* kernel, int troopId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(troopId);
    return found != map.end() ? found->second : nullptr;
}

// TypeA 3 with TypeB 5 gives 3, TypeA 1 with TypeB 4 gives 4, and TypeA 2 with TypeB 0 gives 2.
int EffectiveType(const STroopSetting& troop) {
    if (troop.TypeA == 3) return 3;
    return troop.TypeB > 0 ? troop.TypeB : troop.TypeA;
}

// Whether the troop has the type and, for a sub-type of 0 or more, that sub-type.
bool Matches(CKernel* kernel, int troopId, int type, int subType) {
    const STroopSetting* troop = TroopRow(kernel, troopId);
    if (troop == nullptr || EffectiveType(*troop) != type) return false;
    // A negative sub-type is the wildcard. A TypeC of 2 or more passes only under the wildcard, so
    // such a troop can put a dot on a type tab but on neither sub-type tab.
    return subType < 0 || (troop->TypeC < 2 && troop->TypeC == subType);
}

bool CanPay(CKernel* kernel, const STroopUnlock& record) {
    IEntity* player = kernel != nullptr ? kernel->GetEntity("Multiplayer") : nullptr;
    const auto* counts = dynamic_cast<const ICorpsCounts*>(player);
    const auto* bag = dynamic_cast<const IPlayerItems*>(player);
    // Without the counts port only a record that asks for nothing passes. A missing bag, by
    // contrast, matters only once an item with a positive count is met.
    if (counts == nullptr) return record.medal <= 0 && record.gold <= 0 && record.items.empty();
    if (record.medal < 0 || record.gold < 0) return false;
    if (static_cast<int64_t>(counts->GetMedal()) < record.medal) return false;
    if (static_cast<int64_t>(counts->GetGold()) < record.gold) return false;
    for (const SIntTriple& item : record.items) {
        if (item.Count > 0 && (bag == nullptr || bag->GetItemCount(item.Id) < item.Count)) return false;
    }
    return true;
}

bool HasUnlockTip(CKernel* kernel, int type, int subType) {
    const auto* progress =
        kernel != nullptr ? dynamic_cast<const IProgress*>(kernel->GetEntity("Progress")) : nullptr;
    const CTroopBank* troops = GetTroopBank(kernel);
    if (progress == nullptr || troops == nullptr || kernel->GetDataSystem() == nullptr) return false;
    for (const auto& [id, troop] : GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map) {
        // Only unlocked troops count here, whereas CanUnlockOf goes through locked ones, so the
        // two halves of a dot look at separate sets of troops.
        if (!troops->IsUnlocked(id) || !Matches(kernel, id, type, subType)) continue;
        if (progress->HasProgressTip(Format("unlockTroop%d", id))) return true;
    }
    return false;
}

bool CanUnlockOf(CKernel* kernel, int type, int subType) {
    // The list is built anew on each call, so the answer follows the present state of the bank, at
    // the price of a pass over the troop table.
    const STroopUnlockList list = GetTroopUnlocks(kernel);
    for (const auto& [id, record] : list.records) {
        if (Matches(kernel, id, type, subType) && CanUnlockTroopType(kernel, list, id)) return true;
    }
    return false;
}

void MarkTab(CElement* tab, const char* back, const char* icon, const char* label, uint32_t colour) {
    SetImageOf(tab, "img_troops_type_tab_back", back);
    // A null icon name leaves the tab's present icon as it is.
    if (icon != nullptr) SetImageOf(tab, "img_troops_type_tab_icon", icon);
    if (CElement* text = FindChild(tab, label)) text->SetColor(colour);
}

}  // namespace

STroopUnlockList GetTroopUnlocks(CKernel* kernel) {
    STroopUnlockList list;
    const CTroopBank* troops = GetTroopBank(kernel);
    if (troops == nullptr || kernel->GetDataSystem() == nullptr) return list;
    // The owner is set only past the tests above, so a null owner tells a list that could not be
    // built from one that is empty because no troop is locked.
    list.owner = troops;
    const CDataSystem& data = *kernel->GetDataSystem();
    for (const auto& [id, troop] : GetDataTable<STroopTable>(data).Map) {
        if (troop == nullptr || troops->IsUnlocked(id)) continue;
        STroopUnlock& record = list.records[id];
        record.troopId = id;
        record.medal = troop->CostMedal;
        record.gold = troop->CostGold;
        record.chapterId = troop->NeedChapterId;
        // Without a level-0 row the items stay empty, and the record then costs medals and gold
        // alone.
        if (const STroopLevelSetting* first = GetTroopSetting(data, id, 0))
            record.items = first->UpCostNums.Items;
    }
    return list;
}

void CollectTroopUnlocks(const STroopUnlockList& list, std::vector<const STroopUnlock*>& out) {
    out.clear();
    // The pointers lead into the caller's list and hold only while its records live. They come in
    // ascending troop id, the order of the map.
    for (const auto& [id, record] : list.records) out.push_back(&record);
}

int GetTroopEffectiveType(CKernel* kernel, int troopId) {
    const STroopSetting* troop = TroopRow(kernel, troopId);
    return troop != nullptr ? EffectiveType(*troop) : 0;
}

bool CanUnlockTroopType(CKernel* kernel, const STroopUnlockList& list, int troopId) {
    // Type 3 is refused whatever it costs. An unknown troop has type 0 and gets past this test,
    // but like an unlocked one it has no record in a list from GetTroopUnlocks and fails at the
    // lookup.
    if (GetTroopEffectiveType(kernel, troopId) == 3 || list.owner == nullptr) return false;
    const auto found = list.records.find(troopId);
    if (found == list.records.end()) return false;
    const STroopUnlock& record = found->second;
    if (!CanPay(kernel, record)) return false;
    // A chapter id of 0 or less means no chapter is needed. Otherwise the stage entity has to
    // confirm the chapter, and without that port the answer is no.
    if (record.chapterId <= 0) return true;
    const auto* stage = dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage"));
    return stage != nullptr && stage->IsChapterUnlocked(record.chapterId);
}

bool HasTroopTypeUnlockTip(CKernel* kernel, int type) { return HasUnlockTip(kernel, type, -1); }
bool CanUnlockTroopOfType(CKernel* kernel, int type) { return CanUnlockOf(kernel, type, -1); }

bool HasTroopSubTypeUnlockTip(CKernel* kernel, int type, int subType) {
    // Without the guard a negative sub-type would reach Matches as the wildcard and answer for the
    // whole type.
    return subType >= 0 && HasUnlockTip(kernel, type, subType);
}

bool CanUnlockTroopOfSubType(CKernel* kernel, int type, int subType) {
    return subType >= 0 && CanUnlockOf(kernel, type, subType);
}

void FillTroopTypeTabs(CKernel* kernel, CElement* repeater, bool withDots) {
    auto* tabs = dynamic_cast<CRepeater*>(repeater);
    if (tabs == nullptr) return;
    // Dropping the old tabs first keeps a refill from adding a second set behind them.
    tabs->SetItemCount(0, true);
    for (int type : kTroopTabTypes) {
        CElement* tab = tabs->AddItems(1);
        if (tab == nullptr) continue;
        tab->SetTag(type);
        if (CElement* button = FindChild(tab, "btn_troops_type")) button->SetTag(type);
        SetImageOf(tab, "img_troops_type_tab_back", "ui_bg_tab_2.png");
        SetImageOf(tab, "img_troops_type_tab_icon", Format("ui_ico_troop_type_%d_unsel_big.png", type));
        SetTextKey(FindChild(tab, "lbl_troops_type"), Format("troop_type_%d", type));
        // The flag is tested first, so a strip without dots skips both searches.
        SetVisibleOf(tab, "img_tab_type_dot",
                     withDots && (HasTroopTypeUnlockTip(kernel, type) || CanUnlockTroopOfType(kernel, type)));
    }
}

void SelectTroopTypeTab(CElement* repeater, int type) {
    auto* tabs = dynamic_cast<CRepeater*>(repeater);
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* tab = tabs->GetItem(i);
        if (tab == nullptr) continue;
        const int own = tab->GetTag();
        const bool selected = own == type;
        // The icon name uses the tab's own type: selecting 4 gives tab 4 the icon
        // ui_ico_troop_type_4_sel_big.png and tab 5 the icon ui_ico_troop_type_5_unsel_big.png.
        // The formatted string lives only until MarkTab returns. A type that no tab carries leaves
        // the strip with nothing selected.
        MarkTab(
            tab, selected ? "ui_bg_tab_2_sel.png" : "ui_bg_tab_2.png",
            Format(selected ? "ui_ico_troop_type_%d_sel_big.png" : "ui_ico_troop_type_%d_unsel_big.png", own)
                .c_str(),
            "lbl_troops_type", selected ? kTabSelectedColour : kTabColour);
    }
}

// The tabs are the same for every type; the type steers only the dots, which therefore need a new
// fill when it changes.
void FillTroopSubTypeTabs(CKernel* kernel, CElement* repeater, int type, bool withDots) {
    auto* tabs = dynamic_cast<CRepeater*>(repeater);
    if (tabs == nullptr) return;
    tabs->SetItemCount(0, true);
    for (int subType : kSubTypes) {
        CElement* tab = tabs->AddItems(1);
        if (tab == nullptr) continue;
        tab->SetTag(subType);
        if (CElement* button = FindChild(tab, "btn_troops_type_c")) button->SetTag(subType);
        SetImageOf(tab, "img_troops_type_c_tab_back", "ui_bg_tab_1.png");
        SetTextKey(FindChild(tab, "lbl_troops_type_c"), Format("troop_type_c_%d", subType));
        SetVisibleOf(tab, "img_tab_type_c_dot",
                     withDots && (HasTroopSubTypeUnlockTip(kernel, type, subType) ||
                                  CanUnlockTroopOfSubType(kernel, type, subType)));
    }
}

void SelectTroopSubTypeTab(CElement* repeater, int subType) {
    auto* tabs = dynamic_cast<CRepeater*>(repeater);
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* tab = tabs->GetItem(i);
        if (tab == nullptr) continue;
        const bool selected = tab->GetTag() == subType;
        SetImageOf(tab, "img_troops_type_c_tab_back", selected ? "ui_bg_tab_1_sel.png" : "ui_bg_tab_1.png");
        if (CElement* text = FindChild(tab, "lbl_troops_type_c"))
            text->SetColor(selected ? kTabSelectedColour : kTabColour);
        // This box follows the selection. It is separate from img_tab_type_c_dot, which the fill
        // sets and a selection leaves alone.
        SetVisibleOf(tab, "gbox_troops_type_c_dot", selected);
    }
}

}  // namespace PublicMethod
