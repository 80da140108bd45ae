#pragma once

#include <string>

class CElement;
class CEquipmentInfo;
class CKernel;
struct SItemSetting;
struct SSkillSetting;

// Item icons, pictures, quality backs and names, and the three item panel
// headers. Missing images fall back to the temp icon and picture.
namespace PublicMethod {

inline constexpr const char* kItemTempIcon = "ui_ico_item_temp.png";
inline constexpr const char* kItemTempPhoto = "ui_ico_item_temp_photo.png";

// "" for a null setting.
std::string GetItemIconName(const SItemSetting* item);
std::string GetItemPhotoName(const SItemSetting* item);
void SetItemIcon(CElement* image, const SItemSetting* item);
void SetButtonItemIcon(CElement* button, const SItemSetting* item);
void SetEquipBack(CElement* image, const SItemSetting* item);
void SetEquipBackBig(CElement* image, const SItemSetting* item);
void SetItemPhoto(CElement* image, const SItemSetting* item);
void SetItemIconById(CKernel* kernel, CElement* image, int itemId);
void SetButtonItemIconById(CKernel* kernel, CElement* button, int itemId);

// The text of "item_%d" of the BaseId (the Id when BaseId is below 1).
std::string GetItemName(CKernel* kernel, const SItemSetting* item);
// The name, with " Lv%d" for a levelled item above level 0.
std::string GetItemDisplayName(CKernel* kernel, const SItemSetting* item);
std::string GetItemNameById(CKernel* kernel, int itemId);
// The item name of an owned piece of equipment; "" for none.
std::string GetEquipmentName(CKernel* kernel, const CEquipmentInfo* equipment);
std::string GetSkillName(CKernel* kernel, const SSkillSetting* skill);
std::string GetSkillNameById(CKernel* kernel, int skillId);
std::string GetSkillNameWithLevel(CKernel* kernel, const SSkillSetting* skill);
// The text without the first of "Lv%d", "Lv %d", "Lv.%d", "Lv. %d" each.
std::string StripLevelText(const std::string& text, int level);

void FillItemHeader(CKernel* kernel, CElement* panel, const SItemSetting* item);
void FillEquipmentHeader(CKernel* kernel, CElement* panel, const SItemSetting* item);
void FillEquipSlotHeader(CKernel* kernel, CElement* panel, const SItemSetting* item);

}  // namespace PublicMethod
