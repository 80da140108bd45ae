// Every legion, building, skill and rogue command against its row of the
// command kinds: type id, base, the three finishing flags and its debug text.

#include <gtest/gtest.h>

#include <functional>

#include "battle/CommandTestSupport.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleCommandKinds.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleRogueCommands.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"

namespace battletest {
namespace {

using BattleCommandFamilyTest = CommandTest;

// Each row names a type id, a base, a factory and the expected debug text. The loop finds the kind
// by the id, builds the command and compares the two, so a class and its row cannot drift apart.
// The factories run only after Start, when the controller, the areas and legion 5 they capture
// exist.
TEST_F(BattleCommandFamilyTest, EachCommandMatchesItsKind) {
    pb::BattleArgs args = Row(4);
    // Legion 5 stands on area 1 because the equipment rows look it up when their factories run,
    // and their texts begin with its id.
    Soldiers(args, 5, 1, 1);
    Start(args);
    CBattleGameController& c = *m_controller;
    CBattleAreaInfo* a = Area(1);
    CBattleAreaInfo* b = Area(2);
    // The iterator is dereferenced unchecked, so rows 1001 and 10601 must be in the bundle's
    // tables; both ids return in the expected texts.
    const SFacilitySetting* facility = m_bundle.data.GetFacilityTable().Map.find(1001)->second;
    const STerrainTypeSetting* camp = m_bundle.data.GetTerrainTypeTable().Map.find(10601)->second;
    using TMake = std::function<std::unique_ptr<IBattleCommand>()>;
    // A row holds a factory rather than a command, so each command is built inside the loop, under
    // the trace of its own type.
    struct SCase {
        int type;
        EBattleCommandBase base;
        TMake make;
        const char* text;
    };
    using B = EBattleCommandBase;
    // The texts show ids, not all arguments: type 63 is given areas 1 and 2 but prints only 1,
    // type 110 prints both, type 70 leaves out its last argument, and type 220 prints 0 for its
    // null item.
    const SCase cases[] = {
        {60, B::General, [&] { return std::make_unique<CBattleEmbattleLegionCommand>(c, a, 501); },
         "BattleEmbattleLegionCommand(1, 501)"},
        {61, B::General, [&] { return std::make_unique<CBattleRecruitLegionCommand>(c, a, 501); },
         "BattleRecruitLegionCommand(1, 501)"},
        {62, B::Area, [&] { return std::make_unique<CBattleRecallLegionCommand>(c, a); },
         "BattleRecallLegionCommand(1)"},
        {63, B::Dest, [&] { return std::make_unique<CBattleExchangeLegionCommand>(c, a, b); },
         "BattleExchangeLegionCommand(1)"},
        {70, B::Area, [&] { return std::make_unique<CBattleCreateLegionCommand>(c, a, 11101, 2, 0); },
         "BattleCreateLegionCommand(1, 11101, 2)"},
        {71, B::Area, [&] { return std::make_unique<CBattleDismissLegionCommand>(c, a); },
         "BattleDismissLegionCommand(1)"},
        {72, B::Area, [&] { return std::make_unique<CBattleChangeShipCommand>(c, a, 41201, 0); },
         "BattleChangeShipCommand(1, 41201)"},
        {73, B::Area, [&] { return std::make_unique<CBattleAcceptAidCommand>(c, a); },
         "BattleAcceptAidCommand(1)"},
        {80, B::Area, [&] { return std::make_unique<CBattleUpgradeFacilityCommand>(c, a, facility); },
         "BattleUpgradeFacilityCommand(1, 1001)"},
        {81, B::Area, [&] { return std::make_unique<CBattleCreateBuildingCommand>(c, a, camp); },
         "BattleCreateBuildingCommand(1, 10601)"},
        {82, B::Area, [&] { return std::make_unique<CBattleRemoveBuildingCommand>(c, a); },
         "BattleRemoveBuildingCommand(1)"},
        {90, B::General, [&] { return std::make_unique<CBattleAssignGeneralCommand>(c, a, 501); },
         "BattleAssignGeneralCommand(1, 501)"},
        {91, B::General, [&] { return std::make_unique<CBattleJoinGeneralCommand>(c, a, 501); },
         "BattleJoinGeneralCommand(1, 501)"},
        {110, B::Dest, [&] { return std::make_unique<CBattleCastSkillCommand>(c, a, b, 801); },
         "BattleCastSkillCommand(1, 2)"},
        {200, B::Command, [&] { return std::make_unique<CBattleTakeOnEquipmentCommand>(c, Legion(5), 7001); },
         "BattleTakeOnEquipmentCommand(5, 7001)"},
        {201, B::Command,
         [&] { return std::make_unique<CBattleTakeOffEquipmentCommand>(c, Legion(5), 7001); },
         "BattleTakeOffEquipmentCommand(5, 7001)"},
        {202, B::Command, [&] { return std::make_unique<CBattleTakeApartEquipmentCommand>(c, 7001); },
         "BattleTakeApartEquipmentCommand(7001)"},
        {210, B::Command,
         [&] {
             // A std::set sorts its values, so {3, 1} has to print as 1,3 whatever the order of
             // choice.
             return std::make_unique<CBattleChooseRelicsCommand>(c, std::set<int>{3, 1});
         },
         "BattleChooseRelicsCommand(1,3)"},
        {220, B::Area, [&] { return std::make_unique<CBattleUseItemCommand>(c, a, nullptr); },
         "BattleUseItemCommand(1,0)"},
        {230, B::Area, [&] { return std::make_unique<CBattleTeleportCommand>(c, a); },
         "BattleTeleportCommand(1)"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.type);
        const SBattleCommandKind* kind = FindBattleCommandKind(test.type);
        // The assertion ends the test here on an unknown type, because the checks below read
        // through the pointer.
        ASSERT_NE(kind, nullptr);
        const std::unique_ptr<IBattleCommand> command = test.make();
        EXPECT_EQ(command->GetType(), test.type);
        EXPECT_EQ(kind->base, test.base);
        // The three flags are compared with the kind's row, not with literals; this shows that
        // both sides agree, while the sample table in the kind test pins concrete values.
        EXPECT_EQ(command->NeedsCameraMove(), kind->cameraMove);
        EXPECT_EQ(command->NeedsFullRefresh(), kind->fullRefresh);
        EXPECT_EQ(command->NeedsLightRefresh(), kind->lightRefresh);
        EXPECT_EQ(command->ToString(), test.text);
        // The casts test the real class hierarchy, which the base named in the row cannot prove by
        // itself.
        const bool general = dynamic_cast<IBattleGeneralCommand*>(command.get()) != nullptr;
        const bool dest = dynamic_cast<IBattleDestCommand*>(command.get()) != nullptr;
        const bool area = dynamic_cast<IBattleAreaCommand*>(command.get()) != nullptr;
        EXPECT_EQ(general, test.base == B::General);
        EXPECT_EQ(dest, test.base == B::Dest);
        // General and destination commands are area commands too, so only the plain base fails
        // this cast. Type 60 gives general, not dest, and area; type 200 gives none of the three.
        EXPECT_EQ(area, test.base != B::Command);
    }
}

}  // namespace
}  // namespace battletest
