// The areas a legion may march to and stop on this turn.

#include <gtest/gtest.h>

#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "model/building/CBattleBuildingInfo.h"

namespace battletest {
namespace {

class BattleReachTest : public CommandTest {};

// Areas 1-3 are the player's, 4-6 the enemy's; the legion stands on area 2,
// another of its legions on area 1, a standing building on each of areas 3 and 5.
TEST_F(BattleReachTest, OnlyAreasTheLegionCanStopOnAreReachable) {
    pb::BattleArgs args = Row(6);
    Soldiers(args, 1, 2, 1);
    Soldiers(args, 2, 1, 1);
    Build(args, 3, 1050100);
    Build(args, 5, 1050100);
    Start(args);
    ASSERT_NE(Area(3)->GetBuilding(), nullptr);
    ASSERT_GT(Area(3)->GetBuilding()->GetStrength(), 0);
    ASSERT_GT(Area(5)->GetBuilding()->GetStrength(), 0);

    std::vector<CBattleAreaInfo*> reach;
    m_controller->GetReachableFreeAreas(Area(2), reach);
    // Not its own area nor the one its other legion holds; its own building
    // is no bar, the enemy's open area is, the enemy's standing building bars.
    EXPECT_EQ(reach, (std::vector<CBattleAreaInfo*>{Area(3), Area(4)}));

    // A march to any of them passes its check.
    for (CBattleAreaInfo* area : reach) {
        SCOPED_TRACE(area->GetId());
        CBattleMarchCommand march(*m_controller, Area(2), area, Legion(1));
        EXPECT_TRUE(march.CanExecute());
    }
}

}  // namespace
}  // namespace battletest
