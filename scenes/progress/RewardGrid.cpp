/*
 * Computes the size of a reward grid and its window from the card count, then applies it to a
 * form. The measuring part touches no elements; the laying part feeds it the repeater's current
 * item count and card size, so the repeater must be filled beforehand.
 */
#include "progress/RewardGrid.h"

#include <algorithm>

#include "CElement.h"
#include "builders/BuilderTools.h"
#include "widgets/CRepeater.h"

namespace Progress {

SGridSize MeasureRewardGrid(int count, float itemWidth, float itemHeight, float extraHeight) {
    SGridSize size;
    const int shown = std::max(count, 0);
    const int columns = std::min(shown, kGridColumns);
    // Rounds up to whole rows: 8 cards give (8 + 7) / 8 = 1 row, 9 cards give 2. A grid without
    // cards still gets the height of one row below.
    const int rows = shown > 0 ? (shown + kGridColumns - 1) / kGridColumns : 0;
    size.gridWidth = itemWidth * static_cast<float>(columns);
    size.gridHeight = itemHeight * static_cast<float>(std::max(rows, 1));
    size.windowWidth = shown < kNarrowBelow ? kNarrowWindowWidth : size.gridWidth + kWindowSideRoom;
    size.windowHeight = size.gridHeight + extraHeight;
    return size;
}

SGridSize LayRewardGrid(CElement* form, float extraHeight) {
    CElement* box = PublicMethod::FindChild(form, "gbox_reward_info");
    auto* grid = PublicMethod::FindChild<CRepeater>(box, "rpt_get_items");
    if (form == nullptr || grid == nullptr) return {};
    const SGridSize size =
        MeasureRewardGrid(grid->GetItemCount(), grid->GetItemWidth(), grid->GetItemHeight(), extraHeight);
    // Zero cards measure a grid width of 0, so the width of one card is the least that is set.
    grid->SetSize(std::max(size.gridWidth, grid->GetItemWidth()), size.gridHeight);
    box->SetSize(std::max(size.gridWidth, grid->GetItemWidth()), size.gridHeight);
    form->SetSize(size.windowWidth, size.windowHeight);
    return size;
}

}  // namespace Progress
