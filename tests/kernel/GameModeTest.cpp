#include <gtest/gtest.h>

#include "GameMode.h"
#include "save/BattleSaveNames.h"

namespace {

// The numbers are those that battle files, saves and screen arguments hold:
// renumbering a mode would read every old file as another kind of battle.
TEST(GameMode, StoredNumbersNameTheirModeBothWays) {
    struct SCase {
        int stored;
        EGameMode mode;
        bool embattle;
    };
    const SCase cases[] = {
        {0, EGameMode::kCampaign, false}, {1, EGameMode::kConquest, false},  {2, EGameMode::kChallenge, true},
        {4, EGameMode::kRogue, true},     {5, EGameMode::kExpedition, true}, {6, EGameMode::kArena, true},
        {7, EGameMode::kFamily, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(GameModeFromInt(c.stored), c.mode) << c.stored;
        EXPECT_EQ(GameModeToInt(c.mode), c.stored) << c.stored;
        EXPECT_EQ(HasEmbattlePhase(c.mode), c.embattle) << c.stored;
    }
}

// A number no mode names (a damaged or newer file) keeps its value, so a save
// rewritten from it holds what it read, and it behaves as no mode.
TEST(GameMode, UnnamedNumberSurvivesAndMatchesNoMode) {
    for (const int stored : {3, 8, -1}) {
        const EGameMode mode = GameModeFromInt(stored);
        EXPECT_EQ(GameModeToInt(mode), stored);
        EXPECT_FALSE(HasEmbattlePhase(mode)) << stored;
        EXPECT_EQ(BattleSaves::SaveFileName(mode, 30), "") << stored;
        EXPECT_EQ(BattleSaves::ProcessFileName(mode, 30), "") << stored;
    }
}

}  // namespace
