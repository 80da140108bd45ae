/*
 * Turns prices into rows and cells on a cost panel, and tests whether the player can pay or
 * receive something. Panel fillers clear the old rows first, then read the wallet and add gold,
 * medals and items in that order. In a bag, counter 2 is gold and counter 1 is medals.
 * CheckCostAffordable opens a message box for the first shortage, and OnResourcePromptResult
 * continues from that box's id. Amounts are computed in 64 bits, so a large price times a
 * multiplier does not wrap.
 */
#include "builders/CostBuilders.h"

#include "CKernel.h"
#include "CSceneBase.h"
#include "CSceneManager.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IPlayerBanks.h"
#include "ports/IPlayerWallet.h"
#include "ports/ISceneManager.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

constexpr const char* kGoldIcon = "ui_ico_gold.png";
constexpr const char* kMedalIcon = "ui_ico_medal.png";
constexpr int kEquipmentCategory = 1;
constexpr int kSoulCategory = 3;

// A new row of a repeater or of a group list; null for anything else.
CElement* AddListRow(CElement* list) {
    if (auto* repeater = dynamic_cast<CRepeater*>(list)) return repeater->AddItems(1);
    if (auto* group = dynamic_cast<CVGroupRepeater*>(list)) return group->AddItem();
    if (auto* group = dynamic_cast<CHGroupRepeater*>(list)) return group->AddItem();
    return nullptr;
}

// Empties whichever of the three list kinds this is; AddListRow supports the same three, so a kind
// added to one belongs in the other too.
void ClearList(CElement* list) {
    if (auto* repeater = dynamic_cast<CRepeater*>(list)) repeater->SetItemCount(0, true);
    if (auto* group = dynamic_cast<CVGroupRepeater*>(list)) group->ClearItems();
    if (auto* group = dynamic_cast<CHGroupRepeater*>(list)) group->ClearItems();
}

void SetLabelColour(CElement* element, uint32_t colour) {
    if (auto* label = dynamic_cast<CLabel*>(element)) label->SetTextColor(colour);
}

void FillCurrencyRow(CElement* row, const std::string& icon, int amount, int held) {
    if (row == nullptr) return;
    SetImageOf(row, "img_cost_item_icon", icon);
    CElement* value = FindChild(row, "lbl_cost_item_value");
    SetRawText(value, Format("%d", amount));
    // Holding exactly the price counts as enough: 50 held for a price of 50 keeps the normal
    // colour.
    SetLabelColour(value, held < amount ? kCostShortColour : kCostEnoughColour);
}

CElement* AddSizedRow(CElement* list, const std::string& icon, int amount, int held, float width) {
    CElement* row = AddListRow(list);
    if (row == nullptr) return nullptr;
    // Group lists take rows of differing sizes, so the size is set on the row itself; the callers
    // choose the width.
    row->SetSize(width, 50.0f);
    FillCurrencyRow(row, icon, amount, held);
    return row;
}

// Counts the bag times the multiplier, in 64 bits and clamped to int.
int Scaled(int64_t value, int64_t multiplier) {
    // For example 2,000,000 times 2,000 is 4,000,000,000, which is shown as 2,147,483,647 instead
    // of turning negative.
    const int64_t product = value * multiplier;
    if (product > INT32_MAX) return INT32_MAX;
    if (product < INT32_MIN) return INT32_MIN;
    return static_cast<int>(product);
}

// How a cell shows a shortage: by the label's own colour, or by a colour tag written into the
// text.
enum class ECountStyle { kLabelColour, kRichText };

// One cell per item of the bag with a count above 0.
void AddItemCells(CKernel* kernel, CElement* panel, const IPlayerWallet& wallet, const SBag& cost,
                  int multiplier, ECountStyle style) {
    auto* cells = FindChild<CRepeater>(panel, "rpt_cost_item");
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (cells == nullptr || data == nullptr) return;
    for (const SIntTriple& entry : cost.Items) {
        const int count = Scaled(entry.Count, multiplier);
        // A zero or negative scaled count gets no cell, so a multiplier of 0 leaves the item list
        // empty.
        if (count <= 0) continue;
        const SItemSetting* item = GetItemSetting(*data, entry.Id);
        CElement* cell = cells->AddItems(1);
        if (cell == nullptr) continue;
        CElement* button = FindChild(cell, "btn_cost_item");
        // The tag carries the item id, so the button itself tells which item its cell stands for.
        if (button != nullptr) button->SetTag(entry.Id);
        SetButtonItemIcon(button, item);
        SetEquipBack(FindChild(cell, "img_icon_back"), item);
        const bool shortOf = wallet.GetItemCount(entry.Id) < count;
        CElement* label = FindChild(cell, "lbl_cost_item_count");
        if (style == ECountStyle::kRichText) {
            // Here the colour is part of the string, so the label's text colour is left alone.
            // Both format strings take the single count argument.
            SetRawText(label, Format(shortOf ? "[#A91B04#%d]" : "[#040404#%d]", count));
        } else {
            SetRawText(label, Format("%d", count));
            SetLabelColour(label, shortOf ? kCostShortColour : kCostItemEnoughColour);
        }
    }
}

void ClearCostPanel(CElement* panel) {
    ClearList(FindChild(panel, "rpt_cost_value"));
    ClearList(FindChild(panel, "rpt_cost_item"));
}

// Fills the currency rows and item cells of the two panels of sized rows.
void FillSizedPanel(CKernel* kernel, CElement* panel, const IPlayerWallet& wallet, int64_t gold,
                    int64_t medals, bool goldShown, bool medalsShown, const SBag* cost, float rowWidth) {
    CElement* values = FindChild(panel, "rpt_cost_value");
    // The callers decide whether a currency is shown, because their rules differ; this only clamps
    // the amount for display and adds the row.
    if (goldShown) AddSizedRow(values, kGoldIcon, Scaled(gold, 1), wallet.GetGold(), rowWidth);
    if (medalsShown) AddSizedRow(values, kMedalIcon, Scaled(medals, 1), wallet.GetMedal(), rowWidth);
    if (cost != nullptr) AddItemCells(kernel, panel, wallet, *cost, 1, ECountStyle::kLabelColour);
}

// Searches the item table directly, so an unknown id comes back as null and the limit and soul
// checks can tell it apart.
const SItemSetting* KnownItem(CDataSystem& data, int itemId) {
    const auto& map = GetDataTable<SItemTable>(data).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

IPlayerWallet* GetPlayerWallet(CKernel* kernel) {
    auto* wallet =
        kernel != nullptr ? dynamic_cast<IPlayerWallet*>(kernel->GetEntity("Multiplayer")) : nullptr;
    // A player entity without a corps is treated like no player at all, so callers need one null
    // test before reading amounts.
    return wallet != nullptr && wallet->HasCorps() ? wallet : nullptr;
}

// ---- Cost rows and panels ----

CElement* AddPriceRow(CElement* repeater, const std::string& icon, int amount, int held) {
    CElement* row = AddListRow(repeater);
    FillCurrencyRow(row, icon, amount, held);
    return row;
}

CElement* AddCoinTechRow(CElement* repeater, const std::string& icon, int amount, int held) {
    return AddPriceRow(repeater, icon, amount, held);
}

CElement* AddCostValueRow(CElement* list, const std::string& icon, int amount, int held) {
    return AddSizedRow(list, icon, amount, held, 190.0f);
}

CElement* AddFixedCostValueRow(CElement* list, const std::string& icon, int amount, int held) {
    return AddSizedRow(list, icon, amount, held, 160.0f);
}

// Shows the price of several units: the extra amounts are added to the bag's and the sum is
// multiplied. With 100 extra gold, 50 gold in the bag and a multiplier of 3 the row reads 450.
// Item counts are multiplied the same way and coloured through rich text.
void FillPriceRows(CKernel* kernel, CElement* panel, int extraGold, int extraMedals, const SBag* cost,
                   int multiplier) {
    if (panel == nullptr) return;
    // Clearing comes before the wallet test, so a panel without a player ends up empty and does
    // not keep the previous price.
    ClearCostPanel(panel);
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (wallet == nullptr) return;
    const int bagGold = cost != nullptr ? cost->GetCounter(2) : 0;
    const int bagMedals = cost != nullptr ? cost->GetCounter(1) : 0;
    CElement* values = FindChild(panel, "rpt_cost_value");
    const int gold = Scaled(static_cast<int64_t>(extraGold) + bagGold, multiplier);
    if (gold >= 1) AddPriceRow(values, kGoldIcon, gold, wallet->GetGold());
    // Whether medals appear is decided by the two unscaled parts, while the gold row above looks
    // at the scaled sum.
    if (extraMedals > 0 || bagMedals >= 1) {
        AddPriceRow(values, kMedalIcon, Scaled(static_cast<int64_t>(extraMedals) + bagMedals, multiplier),
                    wallet->GetMedal());
    }
    if (cost != nullptr) AddItemCells(kernel, panel, *wallet, *cost, multiplier, ECountStyle::kRichText);
}

// Shows the price of one unit in rows 190 wide and can shrink or grow the panel to fit. A return
// of 0 means the panel kept its width: no autoSize, no panel, no wallet, or nothing measurable.
float ShowCostPanel(CKernel* kernel, CElement* panel, int extraGold, int extraMedals, const SBag* cost,
                    bool autoSize) {
    if (panel == nullptr) return 0.0f;
    CElement* border = FindChild(panel, "gbox_cost_border");
    // The border first follows the panel's present width; with autoSize it is set again below once
    // the new width is known.
    if (border != nullptr) border->SetWidth(panel->GetWidth());
    ClearCostPanel(panel);
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (wallet == nullptr) return 0.0f;
    const int bagGold = cost != nullptr ? cost->GetCounter(2) : 0;
    const int bagMedals = cost != nullptr ? cost->GetCounter(1) : 0;
    const int64_t gold = static_cast<int64_t>(extraGold) + bagGold;
    const int64_t medals = static_cast<int64_t>(extraMedals) + bagMedals;
    FillSizedPanel(kernel, panel, *wallet, gold, medals, gold > 0, extraMedals >= 1 || bagMedals >= 1, cost,
                   190.0f);
    if (!autoSize) return 0.0f;
    auto* cells = FindChild<CRepeater>(panel, "rpt_cost_item");
    CElement* values = FindChild(panel, "rpt_cost_value");
    // Comparing a width with itself is a NaN test, as NaN is unequal even to itself. A NaN width
    // counts as 0 here, so it cannot spread into the panel's size.
    const float itemWidth =
        cells != nullptr && cells->GetItemWidth() == cells->GetItemWidth() ? cells->GetItemWidth() : 0.0f;
    const float listWidth =
        values != nullptr && values->GetWidth() == values->GetWidth() ? values->GetWidth() : 0.0f;
    // The items sit beside the currency list, so the widths add up: three cells of 80 next to a
    // list of 190 give 430. This must run after the cells were added, because it counts them.
    const float width = (cells != nullptr ? cells->GetItemCount() : 0) * itemWidth + listWidth;
    // Written as a negation so that a NaN result is refused along with zero and negative widths.
    if (!(width > 0.0f)) return 0.0f;
    panel->SetWidth(width);
    if (border != nullptr) border->SetWidth(width);
    return width;
}

// The fixed variant uses rows 160 wide, takes its whole price from the bag and leaves the panel's
// width alone. A null cost still clears the old content.
void ShowFixedCostPanel(CKernel* kernel, CElement* panel, const SBag* cost) {
    if (panel == nullptr) return;
    CElement* border = FindChild(panel, "gbox_cost_border");
    if (border != nullptr) border->SetWidth(panel->GetWidth());
    ClearCostPanel(panel);
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (wallet == nullptr || cost == nullptr) return;
    const int gold = cost->GetCounter(2);
    const int medals = cost->GetCounter(1);
    FillSizedPanel(kernel, panel, *wallet, gold, medals, gold >= 1, medals > 0, cost, 160.0f);
}

void FillCoinTechCost(CElement* panel, const CBattleFactionInfo* faction, int coin, int tech) {
    CElement* values = FindChild(panel, "rpt_cost_value");
    // The list is emptied even when there is no faction, so no earlier cost stays visible.
    ClearList(values);
    if (faction == nullptr) return;
    if (coin > 0) AddCoinTechRow(values, "ui_ico_coin.png", coin, faction->GetCoin());
    if (tech >= 1) AddCoinTechRow(values, "ui_ico_tech.png", tech, faction->GetTech());
}

// ---- Cost checks and prompts ----

int64_t GetMedalsForGold(int64_t missingGold) {
    // Adding 199 before the division rounds up: 1 or 200 missing gold costs 1 medal, 201 costs 2
    // and 450 costs 3.
    return missingGold > 0 ? (missingGold + kGoldPerMedal - 1) / kGoldPerMedal : 0;
}

// Checks items, then medals, then gold, and stops at the first shortage so that at most one box
// opens. A null scene makes it a silent test with the same result. A multiplier of 0 or less, or
// no wallet, gives false without a box.
bool CheckCostAffordable(CKernel* kernel, CSceneBase* scene, int medalPrice, int goldPrice,
                         const std::vector<SIntTriple>& items, int multiplier) {
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (multiplier <= 0 || wallet == nullptr) return false;
    const int64_t n = multiplier;
    for (const SIntTriple& entry : items) {
        if (wallet->GetItemCount(entry.Id) >= n * entry.Count) continue;
        if (scene != nullptr) {
            // The missing item's id is parked in the form's root tag, where OnResourcePromptResult
            // reads it after the box closes. A scene using this prompt must not put its own value
            // in that tag meanwhile.
            if (CElement* root = scene->GetForm()) root->SetTag(entry.Id);
            ShowMessageBoxText(
                scene, kItemMissingBox, "remind",
                FormatLocal(kernel, "item_not_enough_3", {GetItemDisplayNameById(kernel, entry.Id)}), false,
                true);
        }
        return false;
    }
    const int64_t medals = n * medalPrice;
    // A negative total is refused without a prompt, since there is no shortage to name; the gold
    // total is treated alike.
    if (medals < 0) return false;
    if (medals > 0 && wallet->GetMedal() < medals) {
        if (scene != nullptr)
            ShowMessageBox(scene, kMedalMissingBox, "remind", "medal_not_enough", false, true);
        return false;
    }
    const int64_t gold = n * goldPrice;
    if (gold < 0) return false;
    if (gold == 0 || wallet->GetGold() >= gold) return true;
    // Only the missing gold is converted. With a price of 1000 gold and 550 held, 450 is missing,
    // so 3 medals are needed.
    const int64_t need = GetMedalsForGold(gold - wallet->GetGold());
    if (scene != nullptr) {
        // Medals must cover their own price as well as the conversion. For a price of 10 medals
        // plus 3 for gold, holding 12 opens box 18 and holding 13 opens box 17.
        const int box =
            wallet->GetMedal() < medals + need ? kGoldAndMedalsMissingBox : kGoldMissingMedalsCoverBox;
        ShowMessageBoxText(scene, box, "remind", FormatLocal(kernel, "gold_not_enough", {need}), false, true);
    }
    // The answer is false even if medals could cover the gold, because no exchange has taken place
    // yet.
    return false;
}

// Expects the box ids CheckCostAffordable used. Box 17, where medals cover the missing gold, falls
// to the default and does nothing here, so a scene offering that exchange has to act on it itself.
void OnResourcePromptResult(CKernel* kernel, CSceneBase* scene, int boxId) {
    switch (boxId) {
        case kMedalMissingBox:
            OpenPurchasePage(kernel, kPurchaseMedalItem);
            break;
        case kGoldAndMedalsMissingBox:
            // Being short of both leads to a second box, the medal one; confirming that one then
            // opens the purchase page through the case above.
            if (scene != nullptr)
                ShowMessageBox(scene, kMedalMissingBox, "remind", "medal_not_enough", false, true);
            break;
        case kItemMissingBox: {
            const CElement* root = scene != nullptr ? scene->GetForm() : nullptr;
            // The tag holds the item id stored when the prompt opened; without a positive tag
            // there is no item to offer.
            if (root != nullptr && root->GetTag() > 0) OpenPurchasePage(kernel, root->GetTag());
            break;
        }
        default:
            break;
    }
}

// The value is an item id: the missing item's, or kPurchaseMedalItem for medals. It travels as the
// only scene argument.
void OpenPurchasePage(CKernel* kernel, int value) {
    auto* manager = dynamic_cast<CSceneManager*>(kernel != nullptr ? kernel->GetSceneManager() : nullptr);
    if (manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, value);
    manager->OpenSceneWithServerTime("ScenePurchase", arguments);
}

std::string GetItemDisplayNameById(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return {};
    return GetItemDisplayName(kernel, GetItemSetting(*kernel->GetDataSystem(), itemId));
}

bool WouldExceedGoldLimit(CKernel* kernel, int amount) {
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    // Reaching the limit exactly is allowed: 9,999,990 held plus 9 passes, plus 10 exceeds it. The
    // sum is widened to 64 bits before the addition.
    return amount > 0 && wallet != nullptr && static_cast<int64_t>(wallet->GetGold()) + amount > kGoldLimit;
}

// Tells whether a gain would overfill the item's stack. Invalid input and unknown items report
// false, so they do not block a gain; without a wallet the held count is taken as 0.
bool WouldExceedItemLimit(CKernel* kernel, int itemId, int count) {
    if (itemId <= 0 || count <= 0 || kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    const SItemSetting* item = KnownItem(*kernel->GetDataSystem(), itemId);
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (item == nullptr) return false;
    int64_t held = 0;
    if (wallet != nullptr) {
        // Equipment is counted by its base id, so the total for the base item is what the limit
        // applies to; other categories count the exact id.
        held = item->Category == kEquipmentCategory ? wallet->GetItemTotalCount(item->BaseId)
                                                    : wallet->GetItemCount(itemId);
    }
    // A full stack is still within the limit: with a size of 99 and 95 held, 4 more fit and 5 do
    // not.
    return item->StackSize < static_cast<int64_t>(count) + held;
}

bool HasAllBagItems(CKernel* kernel, const std::vector<SIntTriple>& items, int multiplier) {
    // Nothing required counts as satisfied, even when there is no player.
    if (items.empty()) return true;
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (wallet == nullptr) return false;
    for (const SIntTriple& entry : items) {
        if (wallet->GetItemCount(entry.Id) < static_cast<int64_t>(multiplier) * entry.Count) return false;
    }
    return true;
}

bool BagHasItem(const std::vector<SIntTriple>& items, int itemId) {
    for (const SIntTriple& entry : items) {
        if (entry.Id == itemId) return true;
    }
    return false;
}

// Applies the bag to the wallet and, if wanted, shows it as a reward. The result tells whether the
// bag was applied; a missing popup does not change it.
bool GrantBag(CKernel* kernel, const SBag* bag, bool showPopup) {
    IPlayerWallet* wallet = GetPlayerWallet(kernel);
    if (wallet == nullptr || bag == nullptr || bag->IsEmpty()) return false;
    wallet->ApplyBag(*bag);
    if (showPopup) {
        if (IPlayerBanks* banks = GetPlayerBanks(kernel)) banks->ShowBagReward(*bag);
    }
    return true;
}

// True when the item is a soul, its general is not yet owned and enough souls are held. The item
// id doubles as the general's id in the bank lookup.
bool CanRecruitGeneralFromSouls(CKernel* kernel, int itemId) {
    if (itemId <= 0 || kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    CDataSystem& data = *kernel->GetDataSystem();
    const SItemSetting* item = KnownItem(data, itemId);
    if (item == nullptr || item->Category != kSoulCategory) return false;
    const auto& titles = GetDataTable<SGeneralTitleTable>(data).Map;
    const auto first = titles.find(1);
    // The price is the UpCostSoul of title row 1. A missing row or a price of 0 or less means no
    // recruiting, otherwise holding no souls could pass the check below.
    if (first == titles.end() || first->second->UpCostSoul <= 0) return false;
    const IPlayerWallet* wallet = GetPlayerWallet(kernel);
    const CGeneralBank* bank = GetGeneralBank(kernel);
    if (wallet == nullptr || bank == nullptr || bank->GetGeneral(itemId) != nullptr) return false;
    return wallet->GetItemCount(itemId) >= first->second->UpCostSoul;
}

}  // namespace PublicMethod
