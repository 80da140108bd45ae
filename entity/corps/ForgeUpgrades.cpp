/*
 * Forging, levelling and infusing follow one path: check the request, build the price as an SBag,
 * pay it, change the item, then report achievement progress. Prices come from the item table,
 * where a blueprint's NextId leads to its product and rows with the same BaseId are the levels of
 * one piece. Forging and levelling pay through PayWithMedalCover, which lets medals stand in for
 * missing gold; infusion pays a fixed count of one item.
 */
#include "corps/ForgeUpgrades.h"

#include <algorithm>
#include <vector>

#include "CKernel.h"
#include "corps/CCorps.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "profile/CEquipmentInfo.h"

namespace Forge {

namespace {

constexpr int kGoldType = 2;
constexpr int kMedalType = 1;

const SItemSetting* FindItem(const CDataSystem& data, int id) {
    const auto& rows = GetDataTable<SItemTable>(data).Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

const SEquipmentSetting* FindEquipment(const CDataSystem& data, int id) {
    const auto& rows = GetDataTable<SEquipmentTable>(data).Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// The blueprint's product row; null when either row is missing.
const SItemSetting* Product(const CDataSystem& data, int blueprintId) {
    const SItemSetting* blueprint = FindItem(data, blueprintId);
    return blueprint != nullptr ? FindItem(data, blueprint->NextId) : nullptr;
}

// Without a kernel or the achievement entity the progress is dropped silently, and the caller's
// result does not depend on it.
void AddAchievement(CKernel* kernel, int type, int amount) {
    auto* achievements = kernel != nullptr
                             ? dynamic_cast<CEntityAchievement*>(kernel->GetEntity(CEntityAchievement::kName))
                             : nullptr;
    if (achievements != nullptr && amount > 0) achievements->AddProgress(kAchievementClass, type, amount);
}

}  // namespace

// Pads to 20 cells, and beyond that to the next multiple of four: 18 entries get 2, 20 get 0 and
// 22 get 4 - 2 = 2.
int GetGridPadding(int entries) {
    if (entries < 21) return 20 - entries;
    return 4 - entries % 4;
}

// The first matching case wins, so a product at its limit reports kAtLimit even when its price is
// also out of reach. Without a corps only the tables are asked, and an existing product counts as
// kForgeable.
int GetBlueprintState(const CCorps* corps, const CDataSystem& data, int blueprintId) {
    const SItemSetting* product = Product(data, blueprintId);
    if (product == nullptr) return kNotHeld;
    if (corps == nullptr) return kForgeable;
    if (corps->GetItemCount(blueprintId) <= 0) return kNotHeld;
    // The limit is counted by base id; a product without one is counted under its own id.
    const int baseId = product->BaseId > 0 ? product->BaseId : product->Id;
    if (corps->GetItemTotalCount(baseId) >= product->StackSize) return kAtLimit;
    if (product->UpCostGold > 0 && product->UpCostGold > corps->GetGold()) return kUnaffordable;
    if (!product->UpCostNums.IsEmpty() && !corps->CanAfford(product->UpCostNums)) return kUnaffordable;
    return kForgeable;
}

// The result is empty when the blueprint or its product has no row, so an empty cost does not
// prove that forging is free.
SBag GetForgeCost(const CDataSystem& data, int blueprintId) {
    SBag cost;
    if (const SItemSetting* product = Product(data, blueprintId)) {
        cost.Add(product->UpCostNums);
        if (product->UpCostGold > 0) cost.AddByType(kGoldType, product->UpCostGold);
    }
    return cost;
}

// The gold part is lowered to all the gold held and the rest becomes medals, rounded up: at a rate
// of 100, a shortage of 250 costs (250 + 99) / 100 = 3 medals, added to any the price already has.
// Whether the corps holds that many is left to Pay.
bool PayWithMedalCover(CCorps& corps, const SBag& cost) {
    const int gold = cost.GetCounter(kGoldType);
    if (gold <= corps.GetGold()) return corps.Pay(cost);
    const int missing = gold - corps.GetGold();
    const int medals = (missing + kGoldPerMedal - 1) / kGoldPerMedal;
    SBag covered = cost;
    covered.Counters[kGoldType] = corps.GetGold();
    covered.Counters[kMedalType] += medals;
    return corps.Pay(covered);
}

bool ForgeEquipment(CKernel* kernel, CCorps& corps, int blueprintId) {
    const CDataSystem* data = corps.GetDataSystem();
    if (data == nullptr) return false;
    const int state = GetBlueprintState(&corps, *data, blueprintId);
    // kUnaffordable is let through, because medals may still cover the missing gold; the payment
    // below decides.
    if (state == kNotHeld || state == kAtLimit) return false;
    const SItemSetting* product = Product(*data, blueprintId);
    // A product without an equipment row is turned away before anything is paid.
    if (product == nullptr || FindEquipment(*data, product->Id) == nullptr) return false;
    if (!PayWithMedalCover(corps, GetForgeCost(*data, blueprintId))) return false;
    if (corps.GetItemBank().CreateEquipment(product->Id) == nullptr) return false;
    AddAchievement(kernel, kForgeAchievementType, 1);
    return true;
}

const SEquipmentSetting* FindEquipmentAtLevel(const CDataSystem& data, const CEquipmentInfo& piece, int level) {
    const SItemSetting* item = piece.GetItemSetting();
    if (item == nullptr || item->BaseId <= 0) return nullptr;
    std::vector<const SItemSetting*> rows;
    // Both bounds are the same level, so the first row found is taken, and a level the table does
    // not have gives null.
    data.GetItemsOfBaseInLevels(rows, item->BaseId, level, level);
    return rows.empty() ? nullptr : FindEquipment(data, rows.front()->Id);
}

SBag SumUpgradeCost(const CDataSystem& data, const CEquipmentInfo& piece, int targetLevel) {
    SBag cost;
    const SItemSetting* item = piece.GetItemSetting();
    if (item == nullptr || item->BaseId <= 0) return cost;
    std::vector<const SItemSetting*> rows;
    // The range starts one above the piece's own level: going from 3 to 5 sums the rows of levels
    // 4 and 5.
    data.GetItemsOfBaseInLevels(rows, item->BaseId, item->Level + 1, targetLevel);
    for (const SItemSetting* row : rows) {
        if (row->UpCostGold > 0) cost.AddByType(kGoldType, row->UpCostGold);
        // One entry per item, so that the summed count is what is checked and paid.
        for (const SIntTriple& entry : row->UpCostNums.Items) {
            // If one row asks 10 of an item and the next 15 of the same, the result is a single
            // entry of 25.
            auto same = std::find_if(cost.Items.begin(), cost.Items.end(),
                                     [&entry](const SIntTriple& held) { return held.Id == entry.Id; });
            if (same != cost.Items.end())
                same->Count += entry.Count;
            else
                cost.Items.push_back(entry);
        }
        // The items are merged above, so they are cleared from this copy; Add then brings in the
        // rest of the row's cost without counting them twice.
        SBag others = row->UpCostNums;
        others.Items.clear();
        cost.Add(others);
    }
    return cost;
}

bool UpgradeEquipment(CKernel* kernel, CCorps& corps, CEquipmentInfo& piece, int targetLevel) {
    const CDataSystem* data = corps.GetDataSystem();
    const int level = piece.GetTierLevel();
    if (data == nullptr || targetLevel <= level || FindEquipmentAtLevel(*data, piece, targetLevel) == nullptr)
        return false;
    if (!PayWithMedalCover(corps, SumUpgradeCost(*data, piece, targetLevel))) return false;
    if (!piece.SetLevel(targetLevel)) return false;
    // Progress counts levels, not upgrades: going from 3 to 5 adds 2.
    AddAchievement(kernel, kUpgradeAchievementType, targetLevel - level);
    return true;
}

bool InfuseEquipment(CKernel* kernel, CCorps& corps, CEquipmentInfo& piece, int candidate) {
    // candidate is an index into the piece's list, valid from 0 to size - 1; with an empty list no
    // value passes and nothing is paid.
    if (candidate < 0 || candidate >= static_cast<int>(piece.GetPreInfusionIds().size())) return false;
    SBag cost;
    cost.Items.emplace_back(kInfusionItem, kInfusionItemCount);
    if (!corps.Pay(cost)) return false;
    if (!piece.ConfirmInfusion(candidate)) return false;
    AddAchievement(kernel, kInfusionAchievementType, 1);
    return true;
}

}  // namespace Forge
