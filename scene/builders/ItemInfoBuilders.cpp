/*
 * Fills the panels of a selected item from its setting row and the string tables. Both panel
 * functions first blank fields that a former selection may have left, and only then return if the
 * item or the data system is missing. The plain panel ends in a description list. The gemstone
 * panel looks up a second row under the same item id and turns its bonuses into icon cells.
 * Nothing is kept between calls, so a panel has to be filled again when the selection changes.
 */
#include "builders/ItemInfoBuilders.h"

#include <cstdint>
#include <string>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/ItemTables.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

constexpr int kCategoryBlueprint = 4;

// Gives null for a missing kernel, data system or row. The pointer is the one the table's Map
// holds, not a copy.
const SGemstoneSetting* GemstoneOf(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SGemstoneTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(itemId);
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

void FitEffectListAbove(CElement* panel, const CElement* info, const CElement* below) {
    CElement* effects = FindChild(panel, "sclv_effect_info");
    if (effects == nullptr || info == nullptr || below == nullptr) return;
    // The list's offset inside the info box comes off the space above below. With below's top
    // margin at 500, the list at y 200 and the box at y 80, the offset is 120 and the room is 500
    // - 120 - 10 = 370.
    const float room = below->GetMarginRect().top - effects->GetDesignBounds().y + info->GetDesignBounds().y - 10.0f;
    // With no room left the list keeps its former height.
    if (room > 0.0f) effects->SetHeight(room);
}

void FillItemInfoPanel(CKernel* kernel, CElement* root, CElement* panel, const SItemSetting* item) {
    SetRawText(FindChild(panel, "lbl_item_name"), "");
    SetImageOf(panel, "img_sel_item_icon", "");
    SetImageOf(panel, "img_item_quality", "ui_ico_equip_back_big_0.png");
    if (item == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    SetRawText(FindChild(panel, "lbl_item_name"), GetItemDisplayName(kernel, item));
    SetItemPhoto(FindChild(panel, "img_sel_item_icon"), item);
    SetEquipBackBig(FindChild(panel, "img_item_quality"), item);
    CElement* list = FindChild(panel, "rpt_effect");
    // AddEmptyRow and AddTextRow append, so without this the rows of the last item would stay
    // above the new ones.
    if (auto* rows = dynamic_cast<CVGroupRepeater*>(list)) rows->ClearItems();
    for (int i = 0; i < 4; ++i) AddEmptyRow(list);
    std::string text;
    // A blueprint's text names the item of its NextId. Other items share the text of their BaseId:
    // BaseId 300 with Id 305 reads "item_desc_300", while BaseId 0 falls back to "item_desc_305".
    if (item->Category == kCategoryBlueprint) {
        text = ReplacePlaceholders(Localise(kernel, "item_blueprint_desc").c_str(),
                                   {GetItemNameById(kernel, item->NextId)});
    } else {
        text = Localise(kernel, Format("item_desc_%d", item->BaseId >= 1 ? item->BaseId : item->Id));
    }
    AddTextRow(root, list, text, kItemDescColour);
}

void FillGemstoneInfoPanel(CKernel* kernel, CElement* panel, const SItemSetting* item) {
    for (const char* name : {"lbl_name_title", "lbl_sel_item_desc", "lbl_source", "lbl_merge_need"})
        SetRawText(FindChild(panel, name), "");
    FillItemHeader(kernel, panel, item);
    if (panel == nullptr || item == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr)
        return;
    SetRawText(FindChild(panel, "lbl_name_title"), GetItemDisplayName(kernel, item));
    SetItemSourceText(kernel, FindChild(panel, "lbl_source"), item->Id);
    if (const SGemstoneSetting* gemstone = GemstoneOf(kernel, item->Id))
        FillGemstonePropRows(kernel, FindChild(panel, "rpt_base_prop"), gemstone);
}

void SetItemSourceText(CKernel* kernel, CElement* label, int itemId) {
    SetRawText(label, Localise(kernel, "source2") + Localise(kernel, Format("item_source_%d", itemId)));
}

void FillGemstonePropRows(CKernel* /*kernel*/, CElement* repeater, const SGemstoneSetting* gemstone) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr) return;
    // Emptied before the null check, so a null gemstone leaves an empty list.
    rows->SetItemCount(0, true);
    if (gemstone == nullptr) return;
    // The order here is the order of the cells. "%%" prints one percent sign, so a DamageDeepen of
    // 5 is meant to read "+5%", while the abilities are plain numbers.
    const struct {
        int value;
        const char* icon;
        const char* name;
        const char* format;
    } bonuses[] = {
        {gemstone->DamageDeepen, "ui_equip_damage_deepen.png", "damage_deepen", "+%d%%"},
        {gemstone->DamageResist, "ui_equip_damage_resist.png", "damage_resist", "+%d%%"},
        {gemstone->PlusMorale, "ui_ico_ability_3.png", "general_ability_3", "+%d"},
        {gemstone->PlusInfantry, "ui_ico_ability_0.png", "general_ability_0", "+%d"},
        {gemstone->PlusCavalry, "ui_ico_ability_1.png", "general_ability_1", "+%d"},
        {gemstone->PlusArcher, "ui_ico_ability_2.png", "general_ability_2", "+%d"},
        {gemstone->PlusBusiness, "ui_ico_ability_4.png", "general_ability_4", "+%d"},
    };
    for (const auto& bonus : bonuses) AddIconPropRow(rows, bonus.icon, bonus.name, bonus.format, bonus.value);
}

}  // namespace PublicMethod
