/*
 * Works out the empire map's zoom, where a tapped city leads, and what event icons, the score bar
 * and the statistics bubble look like. Each function depends on its arguments alone, and the
 * caller carries out the result: DispatchEmpireCity, for one, opens nothing itself but describes
 * the scene or message box and the arguments it needs.
 */
#include "empire/EmpireScreenRules.h"

#include <algorithm>

SEmpireZoomRange EmpireZoomRange(float interfaceScale) {
    // An exact comparison: a scale even slightly off 1 gets the smaller range.
    const bool high = interfaceScale == 1.0f;
    SEmpireZoomRange range;
    range.maxZoom = high ? 3.0f : 1.2f;
    range.minZoom = high ? 0.65f : 0.4f;
    // The threshold lies 40 percent of the way up the range: 0.65 + 2.35 * 0.4 = 1.59 at scale 1,
    // and 0.72 otherwise.
    range.threshold = range.minZoom + (range.maxZoom - range.minZoom) * 0.4f;
    return range;
}

float EmpireZoomStep(float zoom, float amount, float cap, bool locked) {
    if (locked) return zoom;
    const float next = zoom + amount * 0.1f;
    // Limits the upper end alone: zoom 1.0 with amount 5 gives 1.5, cut to 1.2 by a cap of 1.2. A
    // negative amount has no floor here, so the caller has to apply the minimum.
    return cap > 0.0f ? std::min(next, cap) : next;
}

SEmpireDispatch DispatchEmpireCity(const SEmpireCityTap& tap) {
    SEmpireDispatch out;
    const auto open = [&out](SEmpireDispatch::EHow how, const char* scene) {
        out.how = how;
        out.scene = scene;
    };
    // Comes before the home and type checks, so an invaded or locked city leads to this scene
    // whatever its type. The panel is hidden for a locked city that isn't invaded.
    if (tap.invasionRoot >= 1 || !tap.unlocked) {
        open(SEmpireDispatch::kOpen, "SceneEmpireUnlockCity");
        out.recordArgument = true;
        out.hidePanel = !tap.unlocked && tap.invasionRoot < 1;
        return out;
    }
    if (tap.home) {
        open(SEmpireDispatch::kOpen, "SceneEmpireStats");
        out.pointArgument = true;
        return out;
    }
    switch (tap.type) {
        case 5:
            // A finished week goes straight to the sweep if the city has a sweep chapter.
            // Otherwise an expedition that is incomplete or already started opens, and a complete
            // one not started leads to its quick reward, or to the sweep once that is taken.
            if (tap.weekFinished && tap.sweepStage != 0) {
                open(SEmpireDispatch::kOpenWithTime, "SceneSweep");
                out.sweepArgument = true;
            } else if (!tap.complete || tap.started) {
                open(SEmpireDispatch::kChange, "SceneExpedition");
                out.cityArgument = true;
            } else {
                open(SEmpireDispatch::kOpenWithTime,
                     tap.fastRewardTaken ? "SceneSweep" : "SceneExpeditionGetFastReward");
                out.sweepArgument = true;
            }
            break;
        case 10:
            open(SEmpireDispatch::kChange, "SceneExpedition");
            out.cityArgument = true;
            break;
        case 7:
            if (tap.arenaOpen) {
                open(SEmpireDispatch::kChange, "SceneArena");
            } else {
                out.how = SEmpireDispatch::kMessageBox;
                out.box = kArenaBox;
                out.text = "arena_activity_close";
            }
            break;
        case 8:
            open(SEmpireDispatch::kOpenWithTime, "SceneTradeItemShop");
            break;
        case 9:
            open(SEmpireDispatch::kOpen, "SceneEmpireTroopTrain");
            break;
        case 11:
            if (tap.castleLevel >= kCastleLevelForThreeKingdoms) {
                open(SEmpireDispatch::kChange, "SceneThreeKingdomsMain");
            } else {
                out.how = SEmpireDispatch::kMessageBox;
                out.box = kBuildingBox;
                out.text = "empire_required_building_desc";
            }
            break;
        case 12:
            open(SEmpireDispatch::kOpenWithTime, "SceneRogue");
            break;
        default:
            // Without an open task, how stays kNothing and the tap leads nowhere.
            if (tap.taskOpen) {
                open(SEmpireDispatch::kOpen, "SceneEmpireCityTask");
                out.cityArgument = true;
                out.hidePanel = true;
            }
            break;
    }
    return out;
}

int EmpireEventIcon(int eventType, int cityType, bool cityHasRow) {
    // These city types use their own number as the icon and override the event type, so event 4 in
    // a city of type 9 gives 9, not 1.
    if (cityType >= 8 && cityType <= 12) return cityType;
    switch (eventType) {
        case 4:
            return 1;
        case 5:
            return 2;
        case 6:
            return 5;
        case 2:
            return cityHasRow ? cityType : -1;
        default:
            // Types without a case of their own serve as their own icon number, and those above 12
            // fall back to 0.
            return eventType > 12 ? 0 : eventType;
    }
}

EEventDot EmpireEventDot(const SEventDotFacts& f) {
    if (f.eventType != 6 || f.treasureHunt || !f.hasSweepStage) return EEventDot::kHidden;
    // A finished week is enough by itself. Before that, the expedition must exist, be complete and
    // have its quick reward taken.
    const bool shown = f.weekFinished || (f.hasExpedition && f.complete && f.fastRewardTaken);
    if (!shown) return EEventDot::kHidden;
    return f.sweepDone ? EEventDot::kLit : EEventDot::kGrey;
}

// Expects needs in ascending order, as the last entry is taken as the full bar. With needs 100,
// 200, 400 and score 250, the width is 250 * 192 / 400 = 120 and the dots are score_1, score_2 and
// none.
SScoreBar ComputeScoreBar(int score, const std::vector<int>& needs) {
    SScoreBar bar;
    // An empty list or a top below 1 leaves the bar hidden, which also keeps the division below
    // from dividing by zero.
    if (needs.empty() || needs.back() < 1) return bar;
    const int top = needs.back();
    bar.shown = true;
    bar.shownScore = std::min(score, top);
    bar.width = static_cast<float>(bar.shownScore) * kScoreBarWidth / static_cast<float>(top);
    for (size_t i = 0; i < needs.size(); ++i) {
        const bool reached = score >= needs[i];
        const bool last = i + 1 == needs.size();
        if (!reached) {
            // An empty name still takes a place, so that dots[i] keeps matching needs[i].
            bar.dots.emplace_back();
        } else if (last) {
            bar.dots.emplace_back("ui_bar_score_3.png");
        } else if (needs[i + 1] > score) {
            bar.dots.emplace_back("ui_bar_score_2.png");
        } else {
            bar.dots.emplace_back("ui_bar_score_1.png");
        }
    }
    return bar;
}

SLadderColours LadderColours(int score, int need) {
    return score >= need ? SLadderColours{0xff1fd6ffu, 0xff151a20u}
                         : SLadderColours{0xff0f6b80u, 0xff5e6062u};
}

void PlaceStatsBubble(float sx, float sy, float w, float h, float screenW, float screenH, float& left,
                      float& top) {
    // Centres the bubble on the point, cut to whole pixels, and keeps 10 from the right edge: at
    // sx 950 with width 200 on a 1000 wide screen, 850 becomes 790.
    left = std::min(static_cast<float>(static_cast<int>(sx - w / 2.0f)), screenW - w - 10.0f);
    // The bubble sits above the point, with its bottom edge at sy unless the screen edge moves it.
    top = std::min(static_cast<float>(static_cast<int>(sy) - h), screenH - h - 10.0f);
    // Applied last so the left and top margins win: a bubble too large for the screen runs over
    // the right or bottom edge instead.
    if (left <= 10.0f) left = 10.0f;
    if (top <= 10.0f) top = 10.0f;
}
