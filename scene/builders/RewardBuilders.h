#pragma once

#include <string>

class CElement;
class CKernel;
class IVarSet;
struct SBag;
struct SItemSetting;
struct STroopSetting;

// Reward lists ("rpt_get_items" of a panel, from a bag or from (id, amount)
// pairs) and their cells: an item box, a general box or a troop box.
namespace PublicMethod {

inline constexpr int kMedalItemId = 1001;
inline constexpr int kGoldItemId = 1002;
// In pair lists this id's amount is a general id.
inline constexpr int kGeneralPairId = 1013;

void FillRewardList(CKernel* kernel, CElement* panel, const SBag* bag);
void FillRewardListFromPairs(CKernel* kernel, CElement* panel, const IVarSet* pairs);
void FillRewardItemCell(CKernel* kernel, CElement* cell, const SItemSetting* item, int count);
void FillRewardItemCellById(CKernel* kernel, CElement* cell, int itemId, int count);
void FillTroopRewardCell(CElement* box, const STroopSetting* troop, const std::string& skin);
// The pop-up of the new generals and troop of a won battle, when there are any.
void ShowBattleReward(CKernel* kernel, const SBag& bag);

}  // namespace PublicMethod
