#pragma once

#include <string>

class CElement;
class CGeneralInfo;
class CKernel;
struct SGeneralSetting;
struct SItemSetting;
struct SSkillSetting;

// The sections of the general detail screens below the card: troop-type
// advantages, the ability box, the rune slot, the equipment slots with their
// set text, the skill buttons and their tips; and the facility picture of
// the building dialogs. Null elements or rows leave a section untouched.
namespace PublicMethod {

inline constexpr int kAbilityBarMaximum = 300;
inline constexpr int kEquipPositions = 4;

// The picture of the first facility of the building's row.
void SetFacilityPhoto(CKernel* kernel, CElement* image, int facilityId, bool alternate);
void SetImageOrFallback(CElement* image, const std::string& name, const std::string& fallback);
void FillSkillButton(CElement* item, const SSkillSetting* skill);
void FillGeneralSettingSkillButtons(CKernel* kernel, CElement* repeater, const SGeneralSetting* general);
// Also for a battle's general, whose learned skills it holds.
void FillGeneralSkillButtons(CKernel* kernel, CElement* repeater, const CGeneralInfo* general);
inline void FillBattleGeneralSkillButtons(CKernel* kernel, CElement* repeater, const CGeneralInfo* general) {
    FillGeneralSkillButtons(kernel, repeater, general);
}
void ShowSkillTip(CKernel* kernel, CElement* item, int skillId, CElement* anchor, int titleLevel);
void FillGeneralAdvantages(CElement* panel, const CGeneralInfo* general);
void FillGeneralSettingAdvantages(CElement* panel, const SGeneralSetting* general);
void FillGeneralAbilities(CElement* panel, const CGeneralInfo* general);
void FillRuneSlot(CKernel* kernel, CElement* slot, const SItemSetting* rune, int elementType);
void FillEquipmentSlots(CKernel* kernel, CElement* panel, const CGeneralInfo* general);
void FillEquipmentTeamDesc(CKernel* kernel, CElement* list, const CGeneralInfo* general);

}  // namespace PublicMethod
