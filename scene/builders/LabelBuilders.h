#pragma once

#include <string>

class CBattleFactionInfo;
class CBattleLegionInfo;
class CElement;
class CGroupRepeaterItem;
class CKernel;
class CLabel;
class CVGroupRepeater;

// Shared screen-building functions: rolling numbers, covering the screen and
// growing hand-built lists. They keep no state; null arguments do nothing.
namespace PublicMethod {

// Seconds a rolled number takes to reach its target.
inline constexpr float kRollDuration = 0.4f;

// Rolls the label's number from the number it shows to the target; a roll
// still running on the label stops first.
void RollLabelNumber(CLabel* label, int target);
// Sizes the element to cover the kernel's screen at the image's aspect
// (overflowing in one direction).
void FitElementToScreen(CKernel* kernel, CElement* element, float aspectWidth, float aspectHeight);
// Appends count rows to the list and returns the first new one (null for none).
CGroupRepeaterItem* AddGroupRows(CVGroupRepeater* group, int count);
// "Style%d" of the faction's country's style; the text stays as it was for a
// faction without a country.
void FormatTroopStyleName(const CBattleFactionInfo* faction, std::string& out);
// The same for the legion's faction.
void FormatLegionStyleName(const CBattleLegionInfo* legion, std::string& out);

}  // namespace PublicMethod
