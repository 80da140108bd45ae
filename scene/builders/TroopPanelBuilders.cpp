/*
 * Fills the rows of the troop upgrade panels and the troop item panel, and does the sums and
 * choices for gemstones. The row builders each append one repeater item and return it, or null
 * when the repeater is missing or of another class. For gemstones, CollectOwnedGemstones reads the
 * player's bag into plain records, which the choosing functions take by value and use up as they
 * assign stones. Only widgets and output vectors are written; neither the bag nor the tables are
 * changed.
 */
#include "builders/TroopPanelBuilders.h"

#include <algorithm>

#include "CKernel.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/TroopBuilders.h"
#include "data/EmpireTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "defs/SBuffSetting.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "ports/IPlayerRecords.h"
#include "ports/IPlayerWallet.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

// Opens a coloured stretch of text; whoever uses it has to add the closing "]".
const char* const kValueCode = "[#F0E0B0#";

// The cast also turns a null repeater into null, so callers test just the returned row.
CElement* AddRow(CElement* repeater) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    return rows != nullptr ? rows->AddItems(1) : nullptr;
}

// The current value's text; false hides the label.
bool ValueText(CKernel* kernel, const std::string& value, const std::string& templateKey, std::string& out) {
    // An empty value and a single space differ: the first hides the label and leaves out as it
    // was, the second shows a blank label.
    if (value.empty()) return false;
    if (value == " ") {
        out = " ";
    } else if (!templateKey.empty()) {
        // The template is data: its "%s" is replaced, never handed to printf.
        out = Localise(kernel, templateKey);
        const size_t at = out.find("%s");
        // Replaces the first "%s" only; a template without one is shown unchanged, without the
        // value.
        if (at != std::string::npos) out.replace(at, 2, value);
    } else {
        // A value of "12" becomes "[#F0E0B0#12]".
        out = kValueCode + value + "]";
    }
    return true;
}

// A hidden label keeps its old text, so it must be shown through here again to get a fresh one.
void ShowText(CElement* label, bool shown, const std::string& text) {
    if (label == nullptr) return;
    label->SetVisible(shown);
    if (shown) SetRawText(label, text);
}

const SGemstoneSetting* GemstoneRow(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SGemstoneTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

// The current and next values go through the same formatting, but the next one may end as a text
// key instead of raw text. Without nextLikeCurrent, that happens when there is a template and the
// value is neither empty nor a space.
CElement* AddUpgradeValueRow(CKernel* kernel, CElement* repeater, const std::string& nameKey,
                             const std::string& current, const std::string& next,
                             const std::string& templateKey, bool nextLikeCurrent) {
    CElement* row = AddRow(repeater);
    if (row == nullptr) return nullptr;
    SetTextKey(FindChild(row, "lbl_row_name"), nameKey);
    std::string text;
    const bool hasCurrent = ValueText(kernel, current, templateKey, text);
    ShowText(FindChild(row, "lbl_cur_value"), hasCurrent, text);
    CElement* nextLabel = FindChild(row, "lbl_next_value");
    if (next.empty()) {
        if (nextLabel != nullptr) nextLabel->SetVisible(false);
    } else if (nextLikeCurrent || templateKey.empty() || next == " ") {
        // The result can be ignored because next is not empty on this path, so text is always
        // rewritten and no longer holds the current value.
        ValueText(kernel, next, templateKey, text);
        ShowText(nextLabel, true, text);
    } else if (nextLabel != nullptr) {
        // The formatted template is looked up once more.
        ValueText(kernel, next, templateKey, text);
        nextLabel->SetVisible(true);
        SetTextKey(nextLabel, text);
    }
    // Shown only when both sides are given; a single space counts as given.
    SetVisibleOf(row, "gbox_empty", !current.empty() && !next.empty());
    return row;
}

// Here both sides are text keys rather than values. Each localised text receives the colour code
// and the closing bracket as arguments, so it chooses which part is coloured.
CElement* AddUpgradeTextRow(CKernel* kernel, CElement* repeater, const std::string& nameKey,
                            const std::string& currentKey, const std::string& nextKey) {
    CElement* row = AddRow(repeater);
    if (row == nullptr) return nullptr;
    SetTextKey(FindChild(row, "lbl_row_name"), nameKey);
    const auto show = [kernel](CElement* label, const std::string& key) {
        if (key.empty()) {
            if (label != nullptr) label->SetVisible(false);
            return;
        }
        if (key == " ") {
            ShowText(label, true, " ");
            return;
        }
        CVarSet args;
        CVarSet::AddString(args, kValueCode);
        CVarSet::AddString(args, "]");
        ShowText(label, true, FormatWithArgs(Localise(kernel, key).c_str(), args));
    };
    show(FindChild(row, "lbl_cur_value"), currentKey);
    show(FindChild(row, "lbl_next_value"), nextKey);
    SetVisibleOf(row, "gbox_empty", !currentKey.empty() && !nextKey.empty());
    return row;
}

// The row is sized to its text: a text height of 36 with an extraHeight of 8 makes a row 44 high,
// and a row without the label gets extraHeight alone.
CElement* AddPlusDescRow(CElement* root, CElement* repeater, const std::string& text, float extraHeight,
                         uint32_t colour) {
    CElement* row = AddRow(repeater);
    if (row == nullptr) return nullptr;
    auto* label = FindChild<CLabel>(row, "lbl_plus_desc");
    if (label != nullptr) {
        SetRawText(label, text);
        label->SetColor(colour);
    }
    // The layout runs after the text is set and before its height is read, so that the measurement
    // belongs to the new text at its laid-out width.
    if (root != nullptr) root->DoLayout();
    const float height = (label != nullptr ? label->GetTextHeight() : 0.0f) + extraHeight;
    row->SetSize(repeater->GetWidth(), height);
    return row;
}

void FillTroopItemInfo(CKernel* kernel, CElement* panel, const SItemSetting* item) {
    if (panel == nullptr || item == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr)
        return;
    const auto& troops = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
    // The item's id doubles as the troop's id. For an item that is no troop the lookup gives null,
    // FillTroopCardBasic then leaves the card as it was, and only the item's name and description
    // are written.
    const auto found = troops.find(item->Id);
    const STroopSetting* troop = found != troops.end() ? found->second : nullptr;
    FillTroopCardBasic(FindChild(panel, "gbox_troop_info"), troop, "", 0, false);
    SetRawText(FindChild(panel, "lbl_name_title"), GetItemDisplayName(kernel, item));
    // Items with a BaseId share its description: Id 1203 with BaseId 1200 reads "item_desc_1200".
    SetTextKey(FindChild(panel, "lbl_sel_item_desc"),
               Format("item_desc_%d", item->BaseId > 0 ? item->BaseId : item->Id));
    if (troop != nullptr)
        SetTextKey(FindChild(panel, "lbl_background_desc"), Format("troop_desc_%d", troop->Id));
}

// Adds to the sums already there. Fewer than five slots take nothing, five to seven take the first
// five values, and eight or more also take the damage pair. Slot 5 is not written here.
void AddGemstoneSettingStats(const SGemstoneSetting* row, std::vector<int>& sum) {
    if (row == nullptr || sum.size() < 5) return;
    sum[0] += row->PlusInfantry;
    sum[1] += row->PlusCavalry;
    sum[2] += row->PlusArcher;
    sum[3] += row->PlusMorale;
    sum[4] += row->PlusBusiness;
    if (sum.size() < 8) return;
    sum[6] += row->DamageDeepen;
    sum[7] += row->DamageResist;
}

void AddGemstoneStats(CKernel* kernel, int itemId, std::vector<int>& sum) {
    AddGemstoneSettingStats(GemstoneRow(kernel, itemId), sum);
}

// Starts from eight zeros whatever sum held before. An id listed twice counts twice, and an
// unknown id adds nothing.
void SumGemstoneStats(CKernel* kernel, const std::vector<int>& itemIds, std::vector<int>& sum) {
    sum.assign(8, 0);
    for (int id : itemIds) AddGemstoneStats(kernel, id, sum);
}

// Gives each slot the first owned stone of its type at NeedLevel or above, so the order of owned
// decides between several fits. The list is a copy because its counts are used up on the way.
bool AssignGemstonesToSlots(const SGemstoneFormulaSetting* formula, std::vector<SOwnedGemstone> owned,
                            std::vector<int>& out) {
    out.clear();
    if (formula == nullptr) return false;
    // One entry per slot, with 0 for an unfilled one. Two slots of type 1 and a single fitting
    // stone give its id and 0, and the result is false although out is partly filled.
    out.assign(formula->GemstoneTypes.size(), 0);
    bool all = true;
    for (size_t slot = 0; slot < formula->GemstoneTypes.size(); ++slot) {
        const auto fit = std::find_if(owned.begin(), owned.end(), [&](const SOwnedGemstone& stone) {
            return stone.type == formula->GemstoneTypes[slot] && stone.level >= formula->NeedLevel &&
                   stone.count > 0;
        });
        if (fit == owned.end()) {
            all = false;
            continue;
        }
        out[slot] = fit->id;
        --fit->count;
    }
    return all;
}

// Looks for higher-level replacements for the current stones, which must match a formula. When the
// result is false, out is left untouched.
bool ChooseBestGemstones(CKernel* kernel, std::vector<SOwnedGemstone> owned, const std::vector<int>& current,
                         std::vector<int>& out) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    CDataSystem* data = kernel->GetDataSystem();
    if (FindGemstoneFormula(*data, current) == nullptr) return false;
    std::vector<SOwnedGemstone> records;
    for (int id : current) {
        const SGemstoneSetting* row = GemstoneRow(kernel, id);
        if (row == nullptr) continue;
        // A damaged stone row (one without an item, as a row missing its "Id") is no stone.
        const SItemSetting* item = GetItemSetting(*data, id);
        if (item == nullptr) {
            KN_LOG_WARNING("Gemstone: the stone row %d has no item; the stone is left out", id);
            continue;
        }
        records.push_back({id, row->Type, 1, item->Level});
    }
    std::sort(records.begin(), records.end(),
              [](const SOwnedGemstone& a, const SOwnedGemstone& b) { return a.id < b.id; });
    // The current stones go back into the pool, so each can also be chosen again: one already in
    // the bag raises its count by 1, another is appended.
    for (const SOwnedGemstone& record : records) {
        const auto same = std::find_if(owned.begin(), owned.end(),
                                       [&](const SOwnedGemstone& stone) { return stone.id == record.id; });
        if (same != owned.end()) {
            ++same->count;
        } else {
            owned.push_back(record);
        }
    }
    // A copy in the same order, so that records keeps the old levels for the comparison by index
    // below.
    std::vector<SOwnedGemstone> candidates = records;
    for (SOwnedGemstone& candidate : candidates) {
        for (SOwnedGemstone& stone : owned) {
            if (stone.count > 0 && stone.type == candidate.type && stone.level >= candidate.level) {
                candidate.id = stone.id;
                candidate.level = stone.level;
                --stone.count;
            }
        }
    }
    bool better = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // A stone is taken only at an equal or higher level, so no candidate falls. A swap at
        // equal level is no gain; at least one level has to rise.
        if (candidates[i].level > records[i].level) better = true;
    }
    if (!better) return false;
    out.clear();
    // The ids follow the sorted order of records, not the order in which current listed them.
    for (const SOwnedGemstone& candidate : candidates) out.push_back(candidate.id);
    return true;
}

bool CollectOwnedGemstones(CKernel* kernel, std::vector<SOwnedGemstone>& out) {
    // Cleared before any test, so a false result comes with an empty list. True means the bag
    // could be read, even if it holds no gemstones.
    out.clear();
    const auto* records =
        kernel != nullptr ? dynamic_cast<const IPlayerRecords*>(kernel->GetEntity("Multiplayer")) : nullptr;
    const CItemStorage* bag = records != nullptr ? records->GetPlayerItemStorage() : nullptr;
    // A bag that was found implies a kernel, which is why kernel needs no test of its own here.
    if (bag == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::vector<const CItemInfo*> items;
    bag->GetAllItemsSorted(items);
    for (const CItemInfo* item : items) {
        const SGemstoneSetting* row = GemstoneRow(kernel, item->GetItemId());
        if (row == nullptr) continue;
        // A stone's level is its item's.
        const SItemSetting* setting = GetItemSetting(*kernel->GetDataSystem(), item->GetItemId());
        // Without an item setting the level is 0, so the stone is still listed but cannot fill a
        // slot whose NeedLevel is above 0.
        out.push_back(
            {item->GetItemId(), row->Type, item->GetCount(), setting != nullptr ? setting->Level : 0});
    }
    return true;
}

bool PlanGemstoneSlots(CKernel* kernel, const SGemstoneFormulaSetting* formula, std::vector<int>& out) {
    std::vector<SOwnedGemstone> owned;
    // The result is not needed: an unreadable bag leaves owned empty, and every slot of the
    // formula then stays 0.
    CollectOwnedGemstones(kernel, owned);
    return AssignGemstonesToSlots(formula, owned, out);
}

bool PlanBestGemstones(CKernel* kernel, const SGemstoneFormulaSetting* /*ignored*/, std::vector<int>& out) {
    const auto* wallet =
        kernel != nullptr ? dynamic_cast<const IPlayerWallet*>(kernel->GetEntity("Multiplayer")) : nullptr;
    if (wallet == nullptr || !wallet->HasCorps()) return false;
    std::vector<SOwnedGemstone> owned;
    CollectOwnedGemstones(kernel, owned);
    return ChooseBestGemstones(kernel, owned, {}, out);
}

// Keeps the order of the active fetters and drops those without a display or with a display of
// another type. The pointers are passed on as they are, so the caller must not delete them.
void CollectFetterBuffDisplays(CKernel* /*kernel*/, const CBattleGeneralInfo* general,
                               std::vector<const SBuffSetting*>& out) {
    out.clear();
    if (general == nullptr) return;
    std::vector<const SBuffSetting*> fetters;
    general->GetActiveFetters(fetters);
    for (const SBuffSetting* buff : fetters) {
        if (buff != nullptr && buff->Display != nullptr && buff->Display->Type == kBuffKindFetter)
            out.push_back(buff);
    }
}

}  // namespace PublicMethod
