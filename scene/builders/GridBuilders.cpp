/*
 * Fills the cells and labels that show items, rewards and prices, writing into child widgets found
 * by name. FillItemGridCell does the shared drawing of an item, and AddItemRewardCell wraps it for
 * rewards with a count. FillBagRewardGrid walks a bag and adds one repeater cell for each reward
 * it shows, handing item rewards to AddItemRewardCell. Price tags choose between a medal cost, cut
 * while the price activity is open, and a localised money text. Nothing is kept between calls, so
 * the state lives in the widgets and a reused cell has to be reset by whoever fills it.
 */
#include "builders/GridBuilders.h"

#include <cstdlib>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/RewardBuilders.h"
#include "data/ItemTables.h"
#include "data/RewardTables.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "ports/IActivities.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CItemInfo.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

// The item categories that FillItemGridCell treats specially: equipment gets general, level and
// red point marks, troop pieces get a fragment mark.
constexpr int kEquipmentItem = 1;
constexpr int kTroopPieceItem = 2;
// Code of the activity during which a product's Discount counts.
constexpr int kPriceActivity = 1;
constexpr uint32_t kMultipliedPriceColour = 0xff1dc7ffu;

// Looks the id up in the table's map, so an unknown id gives null. FillBagRewardGrid relies on
// that to test an item before it adds a cell.
const SItemSetting* KnownItem(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SItemTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

const SGeneralSetting* GeneralRow(CKernel* kernel, int id) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SGeneralTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// A missing kernel or activity entity counts as closed, which leaves prices undiscounted.
bool IsActivityOpen(CKernel* kernel, int code) {
    auto* activities =
        kernel != nullptr ? dynamic_cast<IActivities*>(kernel->GetEntity("Activity")) : nullptr;
    return activities != nullptr && activities->IsActivityOpen(code);
}

}  // namespace

bool ResetShopGridCell(CElement* cell, bool filler, const char* backId) {
    // These parts are set both ways, so a cell that was a filler earlier gets its pictures and
    // texts back when it is reused for an entry.
    for (const char* part : {"img_icon_back", "img_icon", "lbl_count", "lbl_grid_item_name"})
        SetVisibleOf(cell, part, !filler);
    SetVisibleOf(cell, "img_grid_mask", false);
    SetVisibleOf(cell, "img_sel", false);
    if (!filler) return false;
    SetVisibleOf(cell, "img_count_back", false);
    SetImageOf(cell, backId, "ui_bg_grid.png");
    // The button hidden here is shown again by FillItemGridCell when the cell later takes an item.
    if (CElement* button = FindChild(cell, "btn_grid")) button->SetVisible(false);
    return true;
}

// Resets the optional parts first and then shows those the item calls for, because a reused cell
// still carries the marks of its last item. The general part ends at the category check; what
// follows it is for equipment only.
void FillItemGridCell(CKernel* kernel, CElement* cell, const SItemGridEntry& entry) {
    const SItemSetting* item = entry.item;
    // An explicit item row wins over the record. When neither yields a row, the cell is left
    // untouched.
    if (item == nullptr && entry.record != nullptr && kernel != nullptr && kernel->GetDataSystem() != nullptr)
        item = GetItemSetting(*kernel->GetDataSystem(), entry.record->GetItemId());
    if (cell == nullptr || item == nullptr) return;
    SetVisibleOf(cell, "btn_grid", true);
    for (const char* hidden : {"gbox_general_info", "img_fragment", "lbl_level", "img_item_red_point"})
        SetVisibleOf(cell, hidden, false);
    SetImageOf(cell, "img_icon_back", "");
    if (auto* slots = FindChild<CRepeater>(cell, "rpt_slots")) slots->SetItemCount(0, true);
    if (auto* icon = FindChild<CImage>(cell, "img_icon")) {
        // Grey needs both the flag and a count below 1: count 0 with greyAtZero is grey, count 0
        // without it keeps its colours.
        icon->SetGray(entry.greyAtZero && entry.count < 1);
        SetItemIcon(icon, item);
    }
    SetRawText(FindChild(cell, "lbl_grid_item_name"), GetItemDisplayName(kernel, item));
    // A count of 0 shows its backing only with alwaysCount. The number itself is written either
    // way.
    SetVisibleOf(cell, "img_count_back", entry.alwaysCount || entry.count > 0);
    SetRawText(FindChild(cell, "lbl_count"), Format("%d", entry.count));
    SetEquipBack(FindChild(cell, "img_icon_back"), item);
    if (item->Category == kTroopPieceItem && item->Id > 0) {
        if (CElement* fragment = FindChild(cell, "img_fragment")) {
            fragment->SetVisible(true);
            SetImageName(fragment, "ui_ico_fragment_2.png");
            fragment->SetVAlign(CElement::kAlignTop);
        }
    }
    if (item->Category != kEquipmentItem) return;
    // Undoes the visibility set above from the count, so equipment has no count backing even with
    // alwaysCount.
    SetVisibleOf(cell, "img_count_back", false);
    if (entry.general != nullptr && entry.general->GetSetting() != nullptr) {
        SetVisibleOf(cell, "gbox_general_info", true);
        SetImageOf(cell, "img_head_quality",
                   Format("battleres.bt15_general_back%d.png", entry.general->GetSetting()->Quality));
        SetGeneralBattleHead(FindChild(cell, "img_head_photo"), entry.general);
    }
    // The suffix needs a level above 0 and an item that the data counts as levelled; level 3 then
    // reads "Lv3".
    if (item->Level > 0 && kernel != nullptr && kernel->GetDataSystem() != nullptr &&
        IsLeveledItem(*kernel->GetDataSystem(), item->Id)) {
        if (CElement* level = FindChild(cell, "lbl_level")) {
            level->SetVisible(true);
            SetRawText(level, Format("Lv%d", item->Level));
        }
    }
    if (entry.redPoint && entry.record != nullptr && entry.record->IsNew())
        SetVisibleOf(cell, "img_item_red_point", true);
}

// Returns before touching the cell for an unknown item or a count below 1, so a caller that has
// already added a cell should check these first.
void AddItemRewardCell(CKernel* kernel, CElement* cell, int itemId, int count) {
    const SItemSetting* item = KnownItem(kernel, itemId);
    if (cell == nullptr || count <= 0 || item == nullptr) return;
    SetVisibleOf(cell, "img_reward_item_bg", true);
    // The entry carries no record or general, so an equipment reward shows neither a red point nor
    // a general's head.
    SItemGridEntry entry;
    entry.item = item;
    entry.count = count;
    FillItemGridCell(kernel, cell, entry);
    SetVisibleOf(cell, "btn_general", false);
    if (CElement* button = FindChild(cell, "btn_equip")) {
        button->SetVisible(true);
        // The tag holds the item id, which lets a touch on the button be traced back to its item.
        // AddGeneralRewardCell stores the general's id on btn_general in the same way.
        button->SetTag(item->Id);
    }
}

void AddGeneralRewardCell(CElement* cell, const SGeneralSetting* general) {
    if (cell == nullptr || general == nullptr) return;
    // The item parts are hidden because the same cell template serves items and generals;
    // AddItemRewardCell hides the general's button in turn.
    for (const char* hidden :
         {"img_reward_item_bg", "img_icon_back", "img_icon", "img_count_back", "img_fragment"})
        SetVisibleOf(cell, hidden, false);
    if (CElement* back = FindChild(cell, "img_general_head_back")) {
        back->SetVisible(true);
        SetImageName(back, Format("ui_bg_general_head_%d_s.png", general->Quality));
    }
    if (CElement* head = FindChild(cell, "img_general")) {
        head->SetVisible(true);
        if (!general->Icon.empty()) SetImageName(head, "battlegen." + general->Icon + ".png");
    }
    SetVisibleOf(cell, "btn_equip", false);
    if (CElement* button = FindChild(cell, "btn_general")) {
        button->SetVisible(true);
        button->SetTag(general->Id);
    }
}

// The order of the blocks is the order of the cells. Each block tests its value before calling
// AddItems, since a cell once added stays in the grid. The grid is not cleared here, so cells
// already in it remain in front.
void FillBagRewardGrid(CKernel* kernel, CElement* repeater, const SBag* bag) {
    auto* grid = dynamic_cast<CRepeater*>(repeater);
    if (grid == nullptr || bag == nullptr) return;
    if (const int gold = bag->GetCounter(2); gold > 0)
        AddItemRewardCell(kernel, grid->AddItems(1), kGoldItemId, gold);
    if (const int medals = bag->GetCounter(1); medals > 0)
        AddItemRewardCell(kernel, grid->AddItems(1), kMedalItemId, medals);
    for (const SIntTriple& entry : bag->Items) {
        // The id is checked before AddItems runs; otherwise an unknown item would leave a blank
        // cell.
        if (entry.Count > 0 && KnownItem(kernel, entry.Id) != nullptr)
            AddItemRewardCell(kernel, grid->AddItems(1), entry.Id, entry.Count);
    }
    for (int id : bag->GetIdSet(3)) {
        if (GeneralRow(kernel, id) != nullptr) FillGeneralCardByGeneralId(kernel, grid->AddItems(1), id);
    }
    // Unlike the gold and medal counters, this one holds a general's id and not an amount.
    if (const int id = bag->GetCounter(13); id > 0) FillGeneralCardByGeneralId(kernel, grid->AddItems(1), id);
    // The value is a troop id used as a key into the troop table. An id without a row still takes
    // a cell, with a null row passed on.
    if (const int troop = bag->GetCounter(4); troop > 0) {
        CElement* cell = grid->AddItems(1);
        SetVisibleOf(cell, "gbox_troop", true);
        const STroopSetting* row = nullptr;
        if (kernel != nullptr && kernel->GetDataSystem() != nullptr) {
            const auto& map = GetDataTable<STroopTable>(*kernel->GetDataSystem()).Map;
            if (const auto found = map.find(troop); found != map.end()) row = found->second;
        }
        FillTroopRewardCell(FindChild(cell, "gbox_troop"), row, "");
        // A small cell has no troop box: its item pictures show the troop.
        if (row != nullptr && FindChild(cell, "gbox_troop") == nullptr) {
            SetImageOf(cell, "img_icon_back", Format("ui_bg_troop_typec_%d.png", row->TypeC));
            SetImageOf(cell, "img_icon", row->Icon);
        }
    }
}

// The format must take exactly one int, because value is its only argument. Text beyond 63
// characters is cut by the buffer.
void AddIconPropRow(CElement* repeater, const std::string& icon, const std::string& nameKey,
                    const char* format, int value) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr || value <= 0 || format == nullptr) return;
    CElement* row = rows->AddItems(1);
    SetImageOf(row, "img_prop_icon", icon);
    SetTextKey(FindChild(row, "lbl_prop_name"), nameKey);
    // The format is the caller's own code text, never data.
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    SetRawText(FindChild(row, "lbl_prop_value"), text);
}

// The result is still scaled by 100, as Discount is a percentage: 200 medals at Discount 80 give
// 16000, and the caller divides by 100 to get 160.
int GetDiscountedMedalPrice(const SPaySetting* product) {
    return product != nullptr ? product->CostMedal * product->Discount : 0;
}

std::string GetProductPriceText(CKernel* kernel, int productIndex) {
    return Localise(kernel, Format("iap_money_%d", productIndex));
}

// Builds the price as text first and then decides which labels show it. An empty text means that
// the product has neither a medal cost nor a money price, or that its money text is empty, and
// brings up the free label.
void FillPurchasePriceTag(CKernel* kernel, const SPaySetting* product, CElement* tag, int multiplier) {
    if (product == nullptr || tag == nullptr) return;
    std::string text;
    if (product->CostMedal > 0) {
        SetVisibleOf(tag, "icon_medal", true);
        // A Discount of 0 means no reduction, so without this test the price would drop to 0. The
        // division cuts fractions: 55 medals at 75 give 4125 and show as 41.
        const bool discounted = IsActivityOpen(kernel, kPriceActivity) && product->Discount > 0;
        text = Format("%d", discounted ? GetDiscountedMedalPrice(product) / 100 : product->CostMedal);
    } else if (product->Rmb > 0.0f) {
        text = GetProductPriceText(kernel, product->Index);
        if (CElement* currency = FindChild(tag, "lbl_currency"); currency != nullptr && !text.empty()) {
            currency->SetVisible(true);
            SetRawText(currency, text);
        }
    }
    SetVisibleOf(tag, "lbl_free", text.empty());
    CElement* price = FindChild(tag, "lbl_price");
    if (price == nullptr) return;
    // A product with a money price shows its text in lbl_currency, so the plain price label stays
    // hidden.
    price->SetVisible(!text.empty() && product->Rmb == 0.0f);
    // Money prices are never multiplied, since their text is localised and not a bare number. A
    // multiplier below 1 asks for the plain price, while 1 already takes the highlighted style.
    const int factor = product->Rmb > 0.0f ? 0 : multiplier;
    if (factor < 1) {
        SetRawText(price, text);
        return;
    }
    price->SetFont("font_text_5o");
    // The text read back here is the medal amount after any discount: "160" with a multiplier of 3
    // becomes "480".
    SetRawText(price, Format("%d", std::atoi(text.c_str()) * factor));
    price->SetColor(kMultipliedPriceColour);
    if (auto* label = dynamic_cast<CLabel*>(price)) label->SetBlank(0.0f, 0.0f);
}

std::string GetEquipmentItemName(CKernel* kernel, const SEquipmentSetting* equipment) {
    return equipment != nullptr && equipment->Item != nullptr ? GetItemDisplayName(kernel, equipment->Item)
                                                              : std::string();
}

}  // namespace PublicMethod
