/*
 * Decides what the castle, construction, city and gift screens show, as functions of plain values
 * that touch no widget. The free functions keep no state, so the same input gives the same answer.
 * CGiftHold is the exception: it carries the pressed button and the hold time from Press through
 * the Update calls to the releasing Click.
 */
#include "empire/EmpireCastleRules.h"

#include <algorithm>
#include <cmath>

#include "builders/BuilderTools.h"

using PublicMethod::Format;

std::string CastleBuildingImage(int type, int level) {
    if (level <= 0) return Format("ebuilding%d_0.png", type);
    // Integer division moves type 1 to a new picture every five levels: level 7 gives
    // ebuilding1_1.png and level 12 gives ebuilding1_2.png.
    if (type == 1) return Format("ebuilding%d_%d.png", type, level / 5);
    return Format("ebuilding%d_1.png", type);
}

SConstructAction ComputeConstructAction(bool hasTarget, int gold, int cost, int unlockedCities, int reqCities) {
    SConstructAction out;
    out.rowShown = hasTarget;
    if (!hasTarget) return out;
    const bool citiesMet = unlockedCities >= reqCities;
    // Set even when too few cities are unlocked, so the cost can turn red while the button is
    // hidden. Gold equal to the cost is enough.
    out.costShort = gold < cost;
    out.buttonShown = citiesMet;
    out.cityTextShown = !citiesMet;
    out.enabled = citiesMet && !out.costShort;
    return out;
}

std::string UnlockCityTextKey(int nation, int type, bool goldEnough) {
    // Nation is tested first, so the type matters for nation 1 alone.
    if (nation != 1) return goldEnough ? "empire_build_city_desc_5" : "empire_build_city_desc_4";
    if (type == 11 || type == 12) return Format("empire_build_city_desc_%d_%d", type, goldEnough ? 2 : 1);
    if (type == 10) return goldEnough ? "empire_build_city_desc_7" : "empire_build_city_desc_6";
    return goldEnough ? "empire_build_city_desc_1" : "empire_build_city_desc_0";
}

const char* CitySizeKey(int level) {
    if (level <= 2) return "empire_small_city";
    if (level <= 4) return "empire_medium_city";
    return "empire_large_city";
}

SSiegeTarget FindSiegeTarget(const std::vector<int>& stageIds, const std::function<int(int)>& status) {
    SSiegeTarget out;
    for (size_t i = 0; i < stageIds.size(); ++i) {
        if (status(stageIds[i]) < 1) {
            out.stage = stageIds[i];
            // Counts from the first uncleared stage to the end whatever the status of the later
            // ones: with five stages and the third uncleared, 3 remain.
            out.remaining = static_cast<int>(stageIds.size() - i);
            return out;
        }
    }
    return out;
}

std::string StripLevelMark(const std::string& name, int level) {
    std::string out = name;
    for (const char* mark : {"Lv. %d", "Lv.%d", "Lv %d", "Lv%d"}) {
        const std::string text = Format(mark, level);
        // Searches from the start after each erase until no mark is left. The string shrinks each
        // time, so the loop ends.
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text)) out.erase(at, text.size());
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int CityTaskStage(const std::vector<int>& option1, const std::vector<int>& option2,
                  const std::vector<int>& option3) {
    for (const std::vector<int>* option : {&option1, &option2, &option3})
        if (option->size() >= 2 && (*option)[1] > 0) return (*option)[1];
    return 0;
}

int GiftGridCells(int items) {
    if (items <= 24) return 24;
    // Rounds up to a multiple of 4: 25 items give 28 / 4 * 4 = 28 cells.
    return (items + 3) / 4 * 4;
}

int ClampGiftCount(int count, int delta, int stock) {
    // Must come before the clamp, because std::clamp is undefined when its lower bound of 1
    // exceeds the stock.
    if (stock <= 0) return 0;
    return std::clamp(count + delta, 1, stock);
}

int CGiftHold::Update(float dt, bool stillPressed) {
    if (m_button == 0 || !stillPressed) return 0;
    const float before = m_time;
    m_time += dt;
    if (m_time <= kHoldStart) return 0;
    // The multiples of 0.1 s crossed this frame, past the start of the hold.
    const auto steps = [](float t) { return static_cast<int>(std::floor(t / kRepeat + 1e-4f)); };
    // Steps up to the start of the hold don't count. Going from 0.48 to 0.73 s in one frame, from
    // is 5 and the end is 7, so the count changes by 2.
    const int from = std::max(steps(before), steps(kHoldStart));
    return (steps(m_time) - from) * m_button;
}

int CGiftHold::Click(int direction) {
    // Read before the time is cleared. A long hold has already changed the count through Update,
    // so its release adds nothing.
    const bool held = m_time > kHoldStart;
    m_button = 0;
    // Every click starts the next hold afresh, so short clicks never add up to one.
    m_time = 0.0f;
    return held ? 0 : direction;
}
