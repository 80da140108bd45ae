#pragma once

#include <vector>

class CBankGeneralInfo;
class CBattleInfo;
class CBattleLegionInfo;
class CElement;
class CKernel;

// The general lists' sort options (a drop-down of 14) and the two sorts.
namespace PublicMethod {

inline constexpr int kGeneralSortOptionCount = 14;
inline constexpr int kGeneralSortDefault = 12;

struct SGeneralSortOption {
    const char* icon;
    const char* nameKey;
    // The value sorted by, higher first; null for the quality order.
    int (*key)(const CBankGeneralInfo& general, bool powerBonus);
};
// Indexed by option.
extern const SGeneralSortOption kGeneralSortOptions[kGeneralSortOptionCount];

void FillGeneralSortOptions(CElement* panel, int option);
void HighlightGeneralSortOption(CElement* panel);
void SetGeneralSortIcon(CElement* button, int option);
void CloseGeneralSortDropdown(CElement* root);
void ToggleGeneralSortDropdown(CElement* root);

// Blocks A, B (title can be upgraded; with the grouping flag only), C, D
// (priority set first), each sorted by the option (above 13: left as is).
void SortGenerals(std::vector<CBankGeneralInfo*>& generals, int option, bool powerBonus, bool groupByTitle);
// Blocks C, D as above, then the generals of the preferred element first in
// each block (stable).
void SortBattleGenerals(std::vector<CBankGeneralInfo*>& generals, int option, int preferredElement);
// The option an expedition node's element preselects: 5 for 1, else element - 1.
int GetExpeditionSortOption(int element);
// In a rogue battle: the first legion of the player's with troops whose
// general is the hero the "Rogue" entity names for the battle's stage; null
// otherwise.
CBattleLegionInfo* FindRogueHeroGeneral(CKernel* kernel, const CBattleInfo* battle);

}  // namespace PublicMethod
