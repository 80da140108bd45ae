#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CBattleFile.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "ports/IBattlePause.h"

namespace battletest {
namespace {

// What the dialogs see of the game controller: its pause, and whether the
// user is the one to move.
TEST(BattlePauseTest, TheGameControllerTellsTheDialogsWhoMovesAndTakesTheirPause) {
    CTableBundle bundle;
    LoadStandardTables(bundle);
    const std::filesystem::path dir = bundle.GetRoot() / "battle";
    std::filesystem::create_directories(dir);
    CHeadlessBattleDisplays displays;
    CBattleGameController controller(&bundle.data, &displays);
    IBattlePause& dialogs = controller;
    EXPECT_FALSE(dialogs.IsComputerActing());
    dialogs.SetPaused(true);
    EXPECT_TRUE(controller.IsPaused());
    dialogs.SetPaused(false);
    EXPECT_FALSE(controller.IsPaused());

    // Faction 1 is the player's and moves first; auto mode plays for the user.
    SField field;
    field.w = 3;
    field.h = 1;
    field.bw = 1;
    field.bh = 1;
    pb::BattleArgs args = FieldBattle(7, field);
    AddFaction(args, 1, 1, true);
    AddFaction(args, 2, 2);
    const std::string path = (dir / "battle1.btlx").string();
    ASSERT_TRUE(CBattleFile::SaveBattle(path, args));
    ASSERT_TRUE(controller.StartBattle(path, 0, 0));
    controller.BeginPlay();
    EXPECT_FALSE(dialogs.IsComputerActing());
    controller.SetAutoMode(true);
    EXPECT_TRUE(dialogs.IsComputerActing());
}

}  // namespace
}  // namespace battletest
