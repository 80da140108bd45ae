/*
 * Answers how a named screen departs from the scene base's defaults. The rows pair a name with a
 * bit mask; the first query expands them into a map, and later queries are plain lookups. The
 * returned reference points into static data that does not change, so callers may keep it while
 * the program runs.
 */
#include "ScreenFlags.h"

#include <unordered_map>

namespace {

// A set bit marks a departure from the default, so a mask of 0 would give the defaults. That is
// why the GUI bit is worded the opposite way to the field it fills.
enum EFlag : unsigned {
    kTouchThrough = 1u << 0,
    kTakesGuiWhileRequesting = 1u << 1,
    kSecondReservedQuery = 1u << 2,
    kIgnoresBack = 1u << 3,
    kKeepsOnTapOutside = 1u << 4,
    kKeepsFormOnExit = 1u << 5,
};

struct SFlagRow {
    const char* name;
    unsigned flags;
};

// One row per screen whose answers differ from the defaults.
const SFlagRow kFlagRows[] = {
    {"SceneTip", kTouchThrough},
    {"SceneEmpireMapLegend", kTouchThrough},
    {"SceneEmpireStats", kTouchThrough},
    {"SceneRetryConn", kTakesGuiWhileRequesting | kIgnoresBack},
    {"SceneBattleTalk", kSecondReservedQuery},
    {"SceneAccountDeleteCancel", kIgnoresBack},
    {"SceneCampaignEnding", kIgnoresBack},
    {"SceneConnect", kIgnoresBack},
    {"SceneGeneralTitleUpgrade", kIgnoresBack},
    {"SceneLoading", kIgnoresBack},
    {"SceneLogo", kIgnoresBack},
    {"SceneBattleChoice", kIgnoresBack},
    {"SceneBattleFailure", kIgnoresBack},
    {"SceneBattleFailureConquest", kIgnoresBack},
    {"SceneBattleVictory", kIgnoresBack},
    {"SceneBattleVictoryConquest", kIgnoresBack},
    {"SceneBattleVictoryRogue", kIgnoresBack},
    {"ScenePicText", kIgnoresBack},
    {"ScenePlayAnimation", kIgnoresBack},
    {"SceneExpeditionEvent", kKeepsOnTapOutside},
    {"SceneExpeditionEventResult", kKeepsOnTapOutside},
    {"SceneExpeditionReviveChoice", kKeepsOnTapOutside},
    {"SceneExpeditionSelectBuff", kKeepsOnTapOutside},
    {"SceneData", kKeepsFormOnExit},
};

// "SceneRetryConn" has the bits 2 and 8, a mask of 10: blocksGuiWhileRequesting turns false,
// ignoresBack turns true and the rest keep their defaults.
SScreenFlags FromBits(unsigned bits) {
    SScreenFlags flags;
    flags.touchThrough = (bits & kTouchThrough) != 0;
    flags.blocksGuiWhileRequesting = (bits & kTakesGuiWhileRequesting) == 0;
    flags.secondReservedQuery = (bits & kSecondReservedQuery) != 0;
    flags.ignoresBack = (bits & kIgnoresBack) != 0;
    flags.keepsOnTapOutside = (bits & kKeepsOnTapOutside) != 0;
    flags.keepsFormOnExit = (bits & kKeepsFormOnExit) != 0;
    return flags;
}

}  // namespace

const SScreenFlags& ScreenFlagsOf(const std::string& name) {
    // Filled once, even when several threads ask first at the same time. emplace keeps the first
    // row if a name is repeated.
    static const std::unordered_map<std::string, SScreenFlags> rows = [] {
        std::unordered_map<std::string, SScreenFlags> byName;
        for (const SFlagRow& row : kFlagRows) byName.emplace(row.name, FromBits(row.flags));
        return byName;
    }();
    static const SScreenFlags defaults;
    const auto found = rows.find(name);
    return found != rows.end() ? found->second : defaults;
}
