#pragma once

#include <string>

class CBankGeneralInfo;
class CElement;
class CItemInfo;
class CKernel;
struct SBag;
struct SEquipmentSetting;
struct SGeneralSetting;
struct SItemSetting;
struct SPaySetting;

// Item grid cells, reward grids from a bag, icon rows and store price tags.
namespace PublicMethod {

// One cell of an item grid. The item row comes from the record when not given.
struct SItemGridEntry {
    const CBankGeneralInfo* general = nullptr;
    const CItemInfo* record = nullptr;
    const SItemSetting* item = nullptr;
    int count = 0;
    bool redPoint = false;
    bool greyAtZero = false;
    bool alwaysCount = false;
};

void FillItemGridCell(CKernel* kernel, CElement* cell, const SItemGridEntry& entry);
// A shop grid's cell cleared for its entry, or, past the entries, an empty
// filler with the plain back on backId and no button; true for a filler.
bool ResetShopGridCell(CElement* cell, bool filler, const char* backId);
void AddItemRewardCell(CKernel* kernel, CElement* cell, int itemId, int count);
void AddGeneralRewardCell(CElement* cell, const SGeneralSetting* general);
// One new cell each: gold, medals, the items, the generals, the troop.
void FillBagRewardGrid(CKernel* kernel, CElement* repeater, const SBag* bag);
// A row for a value above 0 only.
void AddIconPropRow(CElement* repeater, const std::string& icon, const std::string& nameKey,
                    const char* format, int value);
// The display name of the equipment's item; "" for none.
std::string GetEquipmentItemName(CKernel* kernel, const SEquipmentSetting* equipment);
int GetDiscountedMedalPrice(const SPaySetting* product);
void FillPurchasePriceTag(CKernel* kernel, const SPaySetting* product, CElement* tag, int multiplier);
// The store's price text of the product index; the key "iap_money_%d" here.
std::string GetProductPriceText(CKernel* kernel, int productIndex);

}  // namespace PublicMethod
