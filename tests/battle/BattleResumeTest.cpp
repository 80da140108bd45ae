// A battle saved in the middle of play and loaded again through the game
// controller, as a resumed game does: the reloaded model itself is compared
// field by field with the one that was saved.

#include <gtest/gtest.h>

#include "battle/CommandTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace battletest {
namespace {

using BattleResumeTest = CommandTest;

// Play and setters bring the battle to a state unlike the one in the file, then Reload() sends it
// through saving and loading. The values differ from field to field wherever they can, so two
// fields swapped on the way would show.
TEST_F(BattleResumeTest, TheReloadedModelHoldsWhatPlayLeftInIt) {
    pb::BattleArgs args = Row(6);
    args.set_maxround(9);
    args.set_currentround(3);
    Build(args, 4, 1050100);
    Soldiers(args, 5, 1, 1);
    Soldiers(args, 7, 3, 1);
    Soldiers(args, 6, 6, 2);
    Start(args);
    ASSERT_EQ(Battle().GetCurrentFaction(), &Player());

    // What a turn of play leaves behind.
    ASSERT_TRUE(Run(std::make_unique<CBattleMarchCommand>(*m_controller, Area(1), Area(2), Legion(5))));
    // The two commands leave different traces: after its march legion 5 has no mobility but may
    // still attack, while after standing by legion 7 may do neither.
    ASSERT_TRUE(Run(std::make_unique<CBattleStandbyCommand>(*m_controller, Area(3), Legion(7))));
    CBattleLegionInfo& marched = *Legion(5);
    marched.SetGeneralSkillCD(2);
    marched.SetGivenSkillCD(1);
    marched.SetMorale(65, false);
    marched.SetStrength(321);
    marched.SetSize(2);
    marched.SetScore(77);
    marched.SetTargetAreaId(4);
    marched.SetAIAttitude(2);
    marched.SetWarningRange(3);
    Legion(6)->SetTag(8);
    Area(4)->GetBuilding()->SetStrength(40);
    Player().SetCoin(1234);
    Player().SetFood(56);
    Player().SetTech(78);
    Battle().SetOverRound(true);
    // Read from the running battle, not taken as the file's 3, because the comparison after
    // loading is with the saved battle.
    const int round = Battle().GetCurrentRound();
    ASSERT_GE(round, 3);

    Reload();
    EXPECT_EQ(Battle().GetCurrentRound(), round);
    EXPECT_EQ(Battle().GetMaxRound(), 9);
    EXPECT_TRUE(Battle().IsOverRound());
    EXPECT_EQ(Battle().GetStatus(), CBattleGameController::kStatusPlaying);
    ASSERT_NE(Battle().GetCurrentFaction(), nullptr);
    // Compared by id, since pointers taken before the reload belong to the earlier battle.
    EXPECT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
    EXPECT_EQ(Player().GetCoin(), 1234);
    EXPECT_EQ(Player().GetFood(), 56);
    EXPECT_EQ(Player().GetTech(), 78);

    // Looked up again for the same reason; marched must not be used past Reload().
    const CBattleLegionInfo& back = *Legion(5);
    // The link is kept on both sides, so the legion's area, the area's legion and the emptied area
    // 1 are each checked.
    EXPECT_EQ(back.GetAreaLink(), Area(2));
    EXPECT_EQ(Area(2)->GetLegion(), &back);
    EXPECT_EQ(Area(1)->GetLegion(), nullptr);
    EXPECT_EQ(back.GetMobility(), 0);
    EXPECT_TRUE(back.CanAttack());
    EXPECT_EQ(back.GetTag(), 2);
    EXPECT_EQ(back.GetMarchDistance(), 1);
    EXPECT_EQ(back.GetGeneralSkillCD(), 2);
    EXPECT_EQ(back.GetGivenSkillCD(), 1);
    EXPECT_EQ(back.GetMorale(), 65);
    EXPECT_EQ(back.GetStrength(), 321);
    EXPECT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetScore(), 77);
    // Set as an id above, and read back as a pointer into the reloaded battle's own areas.
    EXPECT_EQ(back.GetTargetArea(), Area(4));
    EXPECT_EQ(back.GetAIAttitude(), 2);
    EXPECT_EQ(back.GetWarningRange(), 3);

    const CBattleLegionInfo& rested = *Legion(7);
    EXPECT_EQ(rested.GetMobility(), 0);
    EXPECT_FALSE(rested.CanAttack());
    // Legion 6 took no action, so it shows that loading does not mark every legion as spent.
    EXPECT_EQ(Legion(6)->GetTag(), 8);
    EXPECT_TRUE(Legion(6)->CanAttack());
    EXPECT_EQ(Legion(6)->GetMobility(), 9);

    ASSERT_NE(Area(4)->GetBuilding(), nullptr);
    EXPECT_EQ(Area(4)->GetBuilding()->GetStrength(), 40);
    EXPECT_EQ(Area(4)->GetFactionId(), 2);
}

}  // namespace
}  // namespace battletest
