/*
 * Builds the relic grid that two scenes share. SortedRelics picks and orders the records, FillGrid
 * lays them out in a padded grid and tags each button with its relic type, and FillRelicIcon draws
 * the icon part for a grid cell or a list row. The functions keep no state; the scenes later find
 * their relics again through the button tags.
 */
#include "rogue/RogueRelicCells.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace RogueRelicCells {

namespace {

// Gives null for a record without a row as well as for a row without an item, so callers need one
// test.
const SItemSetting* ItemOf(const CEntityRogue::SRelic& relic) {
    return relic.row != nullptr ? relic.row->Item : nullptr;
}

}  // namespace

// Rounds up to whole rows above the minimum: 26 gives (26 + 4) / 5 * 5 = 30, and 30 stays 30. Zero
// relics still give 25 cells.
int GridCellCount(int relics) {
    if (relics <= kMinCells) return kMinCells;
    return (relics + kRowCells - 1) / kRowCells * kRowCells;
}

// The result holds pointers to the records, not copies, so it should be used at once and not kept
// while the records may change.
std::vector<const CEntityRogue::SRelic*> SortedRelics(const CEntityRogue* rogue, bool ownedOnly) {
    std::vector<const CEntityRogue::SRelic*> out;
    if (rogue == nullptr) return out;
    for (const auto& [type, relic] : rogue->GetRelics()) {
        const SItemSetting* item = ItemOf(relic);
        // Dropping records without an item here is what lets the sort below read the quality, and
        // FillGrid read the row, without further tests.
        if (item == nullptr || (ownedOnly && item->Level <= 0)) continue;
        out.push_back(&relic);
    }
    // The sort is stable, so relics of equal quality keep the order of the rogue's records:
    // qualities 3, 1, 3, 2 become 1, 2, 3, 3 with the first 3 still ahead.
    std::stable_sort(out.begin(), out.end(),
                     [](const CEntityRogue::SRelic* a, const CEntityRogue::SRelic* b) {
                         return ItemOf(*a)->Quality < ItemOf(*b)->Quality;
                     });
    return out;
}

void FillRelicIcon(CKernel* kernel, CElement* cell, const CEntityRogue::SRelic& relic) {
    const SItemSetting* item = ItemOf(relic);
    SetItemIcon(FindChild(cell, "img_icon"), item);
    SetEquipBack(FindChild(cell, "img_icon_back"), item);
    CElement* level = FindChild(cell, "lbl_level");
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const bool leveled =
        item != nullptr && item->Level > 0 && data != nullptr && data->IsLeveledItem(item->Id);
    // The label is cleared as well as hidden, so no level text of an earlier relic is left in a
    // reused cell.
    if (level != nullptr) {
        level->SetVisible(leveled);
        SetRawText(level, leveled ? Format("Lv%d", item->Level) : std::string());
    }
}

// Each pointer must be non-null and have a row, as SortedRelics ensures. Every cell is set back to
// a plain state first, which also wipes the marks, masks and bars that the scenes add, so they
// must draw those afterwards.
void FillGrid(CKernel* kernel, CRepeater* grid, const std::vector<const CEntityRogue::SRelic*>& relics) {
    if (grid == nullptr) return;
    const int count = static_cast<int>(relics.size());
    grid->SetItemCount(GridCellCount(count), true);
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        SetVisibleOf(cell, "gbox_general_info", false);
        SetVisibleOf(cell, "img_fragment", false);
        SetVisibleOf(cell, "img_item_red_point", false);
        SetVisibleOf(cell, "img_sel", false);
        SetVisibleOf(cell, "img_mask", false);
        SetVisibleOf(cell, "gbox_bar", false);
        CElement* button = FindChild(cell, "btn_grid");
        if (i >= count) {
            // The hidden button is also the sign by which the scenes' loops know an empty cell.
            if (button != nullptr) button->SetVisible(false);
            SetVisibleOf(cell, "img_icon", false);
            SetVisibleOf(cell, "img_icon_back", false);
            SetVisibleOf(cell, "lbl_level", false);
            SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
            continue;
        }
        const CEntityRogue::SRelic& relic = *relics[static_cast<size_t>(i)];
        if (button != nullptr) {
            button->SetVisible(true);
            button->SetTag(relic.row->Type);
        }
        SetVisibleOf(cell, "img_icon", true);
        SetVisibleOf(cell, "img_icon_back", true);
        FillRelicIcon(kernel, cell, relic);
    }
}

}  // namespace RogueRelicCells
