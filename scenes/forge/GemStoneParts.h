#pragma once

#include <vector>

#include "builders/TroopPanelBuilders.h"

class CElement;
class CKernel;
struct SEquipmentSetting;
struct SGemstoneFormulaSetting;
struct SItemSetting;

// What the gem stone screens share: the piece's card, its general-specific
// rows, the held stones and the formula checks. A piece keeps no inserted
// stones, so the screens pass an empty inserted list. Main thread only.
namespace GemStones {

inline constexpr int kCellsPerRow = 5;
inline constexpr int kLeastCells = 25;

// The cells of a five-column grid of n entries: 25 while fewer, else whole
// rows with at least one empty cell after the entries.
int PickerCellCount(int entries);

// "lbl_item_name", "img_sel_item_icon", "img_item_quality" by Quality; its "rpt_slots" emptied.
void FillEquipmentCard(CKernel* kernel, CElement* card, const SItemSetting* item);
// Appends the piece's general-specific rows ("lbl_need_equip_level", "lbl_plus_desc").
void FillEquipmentPlusRows(CKernel* kernel, CElement* form, CElement* repeater, const SEquipmentSetting* equipment);
// Appends a text row of the colour to a "rpt_plus" list.
void AddColouredTextRow(CElement* form, CElement* repeater, const std::string& text, uint32_t colour);
// Rows whose need label has no text give its room to the description.
void FitPlusRows(CElement* form, CElement* repeater);

// Per held stack with a stone row: id, Type, count and item Level.
bool CollectHeldGemstones(CKernel* kernel, std::vector<PublicMethod::SOwnedGemstone>& out);
// Held stones for every type of the formula; the chosen ids in out.
bool CanFillGemstoneFormula(CKernel* kernel, const SGemstoneFormulaSetting* formula, std::vector<int>& out);
// Better held stones for the inserted ones; false unless they match a formula.
bool FindBetterGemstones(CKernel* kernel, const std::vector<int>& inserted, std::vector<int>& out);
// Eight bonus totals of the stones.
void CollectGemstoneBonuses(CKernel* kernel, const std::vector<int>& stones, std::vector<int>& out);

}  // namespace GemStones
