#pragma once

#include <functional>
#include <string>
#include <vector>

// The choices of the castle, construction, city unlock, city task and gift
// screens, apart from any widget.

// ---- Castle ----
inline constexpr int kCastleBuildingCount = 8;
// The image of the building type at its owned level (0: not owned).
std::string CastleBuildingImage(int type, int level);

// ---- Construction ----
struct SConstructAction {
    bool rowShown = false;     // "group_action"
    bool buttonShown = false;  // "btn_build"
    bool cityTextShown = false;  // "lbl_city_num"
    bool enabled = false;
    bool costShort = false;    // the cost turns red
};
SConstructAction ComputeConstructAction(bool hasTarget, int gold, int cost, int unlockedCities, int reqCities);
// The cost's colour when the gold is short (packed ABGR).
inline constexpr unsigned kShortGoldColour = 0xFF041BA9u;

// ---- City unlock ----
// The body text key of a city that is built for gold.
std::string UnlockCityTextKey(int nation, int type, bool goldEnough);
// The size text key of a city level.
const char* CitySizeKey(int level);
// The first stage not cleared (status below 1) and the stages left from it
// to the end; stage 0 and count 0 when every one is cleared.
struct SSiegeTarget {
    int stage = 0;
    int remaining = 0;
};
SSiegeTarget FindSiegeTarget(const std::vector<int>& stageIds, const std::function<int(int)>& status);
// The troop name without its level mark ("Lv%d", "Lv %d", "Lv.%d", "Lv. %d").
std::string StripLevelMark(const std::string& name, int level);

// ---- City task ----
// The battle of a battle task: the second value of the first option with at
// least two values and a positive second; 0 when none.
int CityTaskStage(const std::vector<int>& option1, const std::vector<int>& option2,
                  const std::vector<int>& option3);

// ---- Gift ----
// Gift items are the ids 600..699.
inline constexpr bool IsGiftItem(int itemId) { return itemId / 100 == 6 && itemId >= 0; }
// Every gift item gets a cell: at least 24, else whole rows of 4.
int GiftGridCells(int items);
// The count after a change by d: 1..stock (0 without stock).
int ClampGiftCount(int count, int delta, int stock);
// The count buttons' hold: a press starts it; each frame it grows, and past
// 0.5 s every crossing of a 0.1 s step changes the count; the releasing
// click changes the count only when the hold was short.
class CGiftHold {
    int m_button = 0;  // +1 add, -1 sub, 0 none
    float m_time = 0.0f;

public:
    static constexpr float kHoldStart = 0.5f;
    static constexpr float kRepeat = 0.1f;
    void Press(int direction) {
        m_button = direction;
        m_time = 0.0f;
    }
    // The count change of this frame.
    int Update(float dt, bool stillPressed);
    // The change of the releasing click.
    int Click(int direction);
    int GetButton() const { return m_button; }
    float GetTime() const { return m_time; }
};
