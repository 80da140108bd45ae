#pragma once

class CElement;

// The reward grid of the reward pop-ups: rows of eight cards in the
// "rpt_get_items" of "gbox_reward_info", the window sized around it.
namespace Progress {

inline constexpr int kGridColumns = 8;
inline constexpr float kNarrowWindowWidth = 550.0f;
inline constexpr int kNarrowBelow = 5;
inline constexpr float kWindowSideRoom = 50.0f;

struct SGridSize {
    float gridWidth = 0.0f;
    float gridHeight = 0.0f;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;
};

// The grid of count cards of the given size; the window is 550 wide for
// fewer than five cards, else the grid and 50, and extraHeight higher.
SGridSize MeasureRewardGrid(int count, float itemWidth, float itemHeight, float extraHeight);
// Sizes the form's grid and window to its filled "rpt_get_items".
SGridSize LayRewardGrid(CElement* form, float extraHeight);

}  // namespace Progress
