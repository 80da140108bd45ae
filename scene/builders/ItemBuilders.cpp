/*
 * Turns item, skill and equipment rows into picture names and localised names, and writes them
 * into widgets. Picture names go through ImageOrFallback, so a missing picture ends in a
 * placeholder. The setters and the panel headers build on these name functions, and the ById forms
 * look the row up first and pass it on. Names come from keys made of ids, with a level suffix
 * added only by the display variants.
 */
#include "builders/ItemBuilders.h"

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "profile/CEquipmentInfo.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

// A name built from table text; text that is not a plain name gives the fallback.
std::string ImageOrFallback(const std::string& stem, const char* suffix, const char* fallback) {
    // Only the stem is tested, as it may be table text, while the suffix is a constant of this
    // code. The existence check then runs on the full name.
    if (!IsPlainName(stem)) return fallback;
    std::string name = stem + suffix;
    return HasImage(name) ? name : fallback;
}

// The item must not be null; GetItemDisplayName checks that before it calls.
bool IsLevelled(CKernel* kernel, const SItemSetting* item) {
    return item->Level > 0 && kernel != nullptr && kernel->GetDataSystem() != nullptr &&
           IsLeveledItem(*kernel->GetDataSystem(), item->Id);
}

const SItemSetting* ItemOf(CKernel* kernel, int itemId) {
    return kernel != nullptr && kernel->GetDataSystem() != nullptr
               ? GetItemSetting(*kernel->GetDataSystem(), itemId)
               : nullptr;
}

}  // namespace

// An Icon in the table is final: if its picture is missing, the placeholder is used and the id is
// not tried. The id serves only when Icon is empty, so item 12 gives "item_12.png".
std::string GetItemIconName(const SItemSetting* item) {
    if (item == nullptr) return {};
    if (!item->Icon.empty()) return ImageOrFallback(item->Icon, ".png", kItemTempIcon);
    return ImageOrFallback(Format("item_%d", item->Id), ".png", kItemTempIcon);
}

// Tries the first filled source: Photo as it stands, then Icon with "_photo", then the id, as in
// "item_12_photo.png". A source that is filled but has no picture goes straight to the
// placeholder. Unlike GetItemIconName, a null item gives the placeholder too.
std::string GetItemPhotoName(const SItemSetting* item) {
    if (item == nullptr) return kItemTempPhoto;
    if (!item->Photo.empty()) return ImageOrFallback(item->Photo, ".png", kItemTempPhoto);
    if (!item->Icon.empty()) return ImageOrFallback(item->Icon, "_photo.png", kItemTempPhoto);
    return ImageOrFallback(Format("item_%d", item->Id), "_photo.png", kItemTempPhoto);
}

void SetItemIcon(CElement* image, const SItemSetting* item) {
    if (image == nullptr) return;
    // The null case is handled here because GetItemIconName returns an empty name for it.
    SetImageName(image, item != nullptr ? GetItemIconName(item) : kItemTempIcon);
}

void SetButtonItemIcon(CElement* button, const SItemSetting* item) {
    // A button takes its picture through SetImages, so an element of another class is left alone.
    auto* typed = dynamic_cast<GUI::CButton*>(button);
    if (typed == nullptr) return;
    typed->SetImages(item != nullptr ? GetItemIconName(item) : kItemTempIcon);
}

void SetEquipBack(CElement* image, const SItemSetting* item) {
    // Without an item the old back stays, whereas SetItemIcon switches to a placeholder.
    if (image == nullptr || item == nullptr) return;
    SetImageName(image, Format("ui_ico_equip_back_%d.png", item->Quality));
}

void SetEquipBackBig(CElement* image, const SItemSetting* item) {
    if (image == nullptr || item == nullptr) return;
    SetImageName(image, Format("ui_ico_equip_back_big_%d.png", item->Quality));
}

void SetItemPhoto(CElement* image, const SItemSetting* item) {
    if (image == nullptr) return;
    SetImageName(image, GetItemPhotoName(item));
}

void SetItemIconById(CKernel* kernel, CElement* image, int itemId) {
    SetItemIcon(image, ItemOf(kernel, itemId));
}

void SetButtonItemIconById(CKernel* kernel, CElement* button, int itemId) {
    SetButtonItemIcon(button, ItemOf(kernel, itemId));
}

std::string GetItemName(CKernel* kernel, const SItemSetting* item) {
    if (item == nullptr) return {};
    // Items with a BaseId share the name of that base: item 105 with BaseId 100 uses the key
    // "item_100", and with BaseId 0 it uses "item_105".
    return Localise(kernel, Format("item_%d", item->BaseId >= 1 ? item->BaseId : item->Id));
}

// The level is appended here because the shared base name cannot carry it; a levelled item at
// level 3 ends in " Lv3".
std::string GetItemDisplayName(CKernel* kernel, const SItemSetting* item) {
    if (item == nullptr) return {};
    std::string name = GetItemName(kernel, item);
    if (IsLevelled(kernel, item)) name += Format(" Lv%d", item->Level);
    return name;
}

std::string GetItemNameById(CKernel* kernel, int itemId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return {};
    return GetItemName(kernel, ItemOf(kernel, itemId));
}

std::string GetSkillName(CKernel* kernel, const SSkillSetting* skill) {
    if (skill == nullptr) return {};
    // The key uses BaseId alone, so all levels of a skill share one name. GetSkillNameWithLevel
    // adds the level that tells them apart.
    return Localise(kernel, Format("skill_%d", skill->BaseId));
}

std::string GetSkillNameById(CKernel* kernel, int skillId) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return {};
    const auto& map = GetDataTable<SSkillTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(skillId);
    return found != map.end() ? GetSkillName(kernel, found->second) : std::string();
}

std::string GetSkillNameWithLevel(CKernel* kernel, const SSkillSetting* skill) {
    if (skill == nullptr) return {};
    return GetSkillName(kernel, skill) + Format(" Lv%d", skill->Level);
}

// Takes out the first match of each of the four spellings, for the given level only. "Strike Lv.3"
// with level 3 matches the third one and leaves "Strike" with its trailing space.
std::string StripLevelText(const std::string& text, int level) {
    std::string result = text;
    for (const char* mark : {"Lv%d", "Lv %d", "Lv.%d", "Lv. %d"}) {
        const std::string formatted = Format(mark, level);
        if (const size_t at = result.find(formatted); at != std::string::npos)
            result.erase(at, formatted.size());
    }
    return result;
}

void FillItemHeader(CKernel* kernel, CElement* panel, const SItemSetting* item) {
    CElement* name = FindChild(panel, "lbl_item_name");
    CElement* icon = FindChild(panel, "img_sel_item_icon");
    // Cleared before the checks, so a missing item leaves an empty header and not the one shown
    // last.
    SetRawText(name, "");
    SetImageName(icon, "");
    if (panel == nullptr || item == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr)
        return;
    SetRawText(name, GetItemDisplayName(kernel, item));
    SetItemPhoto(icon, item);
}

// Does not clear first: without an item the panel keeps what it showed, unlike FillItemHeader.
void FillEquipmentHeader(CKernel* kernel, CElement* panel, const SItemSetting* item) {
    if (panel == nullptr || item == nullptr) return;
    SetRawText(FindChild(panel, "lbl_item_name"), GetItemDisplayName(kernel, item));
    SetItemPhoto(FindChild(panel, "img_sel_item_icon"), item);
    SetEquipBackBig(FindChild(panel, "img_item_quality"), item);
}

void FillEquipSlotHeader(CKernel* kernel, CElement* panel, const SItemSetting* item) {
    if (panel == nullptr || item == nullptr) return;
    SetRawText(FindChild(panel, "lbl_item_name"), GetItemDisplayName(kernel, item));
    SetItemPhoto(FindChild(panel, "img_sel_item_icon"), item);
    SetImageOf(panel, "img_item_quality", Format("ui_bg_equip_%d.png", item->Quality));
    // Drops the slot cells left from the item shown before; this function adds none itself.
    if (auto* slots = FindChild<CRepeater>(panel, "rpt_slots")) slots->SetItemCount(0, true);
}

// Gives the name without a level, since it uses GetItemName and not the display variant. Missing
// equipment or a missing setting gives an empty text.
std::string GetEquipmentName(CKernel* kernel, const CEquipmentInfo* equipment) {
    const SEquipmentSetting* setting = equipment != nullptr ? equipment->GetEquipmentSetting() : nullptr;
    return setting != nullptr ? GetItemName(kernel, setting->Item) : std::string();
}

}  // namespace PublicMethod
