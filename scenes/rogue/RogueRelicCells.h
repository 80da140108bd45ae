#pragma once

#include <vector>

#include "profile/CEntityRogue.h"

class CElement;
class CKernel;
class CRepeater;

// The relic cells the relic choice and the handbook share.
namespace RogueRelicCells {

// A grid holds 25 cells at least, else a whole number of rows of 5.
inline constexpr int kMinCells = 25;
inline constexpr int kRowCells = 5;
int GridCellCount(int relics);
// The relic records, by their item's quality, rising; only owned ones
// (item level above 0) unless every one is asked for.
std::vector<const CEntityRogue::SRelic*> SortedRelics(const CEntityRogue* rogue, bool ownedOnly);
// A cell or row of the relic: its item's icon, back and level.
void FillRelicIcon(CKernel* kernel, CElement* cell, const CEntityRogue::SRelic& relic);
// Fills the grid with one cell per relic (the button tagged with the key)
// and empty cells after them.
void FillGrid(CKernel* kernel, CRepeater* grid, const std::vector<const CEntityRogue::SRelic*>& relics);

}  // namespace RogueRelicCells
