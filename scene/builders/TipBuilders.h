#pragma once

#include <string>

class CElement;
class CKernel;
class CSceneBase;
class CSceneTip;
struct SEquipmentSetting;
struct SGeneralSetting;
struct SItemSetting;

// The touch callbacks and helpers that open the floating tip ("SceneTip")
// over a pressed element: item tips by category, the rune and equipment
// tips, element, troop and general tips, and a general card's fetter list.
// An element remembers its object (an id) in its tag; positions come from
// its screen bounds, "centre" being x + w / 2.
namespace PublicMethod {

inline constexpr float kElementTipMinWidth = 120.0f;
inline constexpr float kRuneTipMaxWidth = 400.0f;
inline constexpr const char* kRuneRowCode = "[#CDDBDE#";
inline constexpr const char* kInfusionTitleCode = "[#F1DAA8#";

// A new "SceneTip" on the kernel's stack; null without a scene manager.
CSceneTip* OpenTipScene(CKernel* kernel);

void ShowItemTip(CKernel* kernel, CElement* element, const SItemSetting* item);
void ShowEquipmentTip(CSceneTip* tip, CElement* element, const SEquipmentSetting* equipment);
void ShowRuneTip(CSceneTip* tip, CElement* element, const SEquipmentSetting* rune);
void OpenGeneralBattleInfo(CKernel* kernel, const SGeneralSetting* general);
inline void ShowGeneralBattleInfo(CKernel* kernel, const SGeneralSetting* general) {
    OpenGeneralBattleInfo(kernel, general);
}
void ShowItemDescTip(CSceneTip* tip, CElement* element, const SItemSetting* item);
void OnTroopAdvantageTipTouched(CKernel* kernel, CElement* element);
void SetTipFormY(CSceneBase* scene, float y);
void OnFitTroopTipTouched(CKernel* kernel, CElement* element);
void ShowGeneralNameTip(CKernel* kernel, CElement* element, CElement* panel);
void OnElementTipTouched(CKernel* kernel, CElement* element);
void ShowElementTip(CSceneTip* tip, const std::string& text, CElement* element, bool isKey, float width);
void OnFetterListTouched(CKernel* kernel, CElement* element, CSceneBase* scene);
void OpenFetterScene(CKernel* kernel, CElement* element, CSceneBase* scene);
void HideFetterList(CSceneBase* scene);
void IgnoreTouch();
void ShowItemTipById(CKernel* kernel, CElement* element);
void OnItemCellTipTouched(CKernel* kernel, CElement* element);
void OnGeneralSkinTipTouched(CKernel* kernel, CElement* element);
void OnTroopAttributeTipTouched(CKernel* kernel, CElement* element);
// The locked skill's tip: name, coloured description and the title it needs.
void ShowLockedSkillTip(CSceneTip* tip, CKernel* kernel, CElement* anchor, int skillId, int titleLevel);

}  // namespace PublicMethod
