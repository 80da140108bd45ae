// The rogue-mode commands: equipment between the storage and a general,
// taking pieces apart, relics, items and the teleport.

#include <gtest/gtest.h>

#include "battle/CommandTestSupport.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleRogueCommands.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "profile/CEquipmentInfo.h"

namespace battletest {
namespace {

// Pieces 7001 and 7002 fit slot 0 (grades 1 and 5), 7003 slot 2; 7006 is the
// quality-5 piece of 7001's set, 7007 a piece of the fifth slot; item 7101
// casts skill 802 for 30 mana, item 7102 names no skill.
constexpr const char* kItems = R"([
    {"Id": 1001, "Category": 0},
    {"Id": 7001, "Category": 1, "Level": 1}, {"Id": 7002, "Category": 1, "Level": 5},
    {"Id": 7003, "Category": 1, "Level": 2},
    {"Id": 7101, "Category": 6, "SkillId": 802, "CostMana": 30},
    {"Id": 7102, "Category": 6, "SkillId": 999, "CostMana": 10},
    {"Id": 7006, "Category": 1, "Level": 3, "Quality": 5}, {"Id": 7007, "Category": 1, "Level": 1}])";
// The ids repeat those of kItems: the grade and quality stand there as Level and Quality, while
// Pos, the slot, and TeamId, the set, stand here.
constexpr const char* kEquipments = R"([
    {"Id": 7001, "Pos": 0, "TeamId": 1}, {"Id": 7002, "Pos": 0}, {"Id": 7003, "Pos": 2},
    {"Id": 7006, "Pos": 0, "TeamId": 1}, {"Id": 7007, "Pos": 4, "TeamId": 1}])";

// Stands in for the game around the battle and answers the rogue questions from plain fields. The
// controller keeps a pointer to it, so a test can change a field between two commands and the next
// command sees the new value.
class CRogueKernel : public IBattleGameKernel {
public:
    // Must be set before FindRogueRelic() is called, which dereferences it; the fixture does so
    // once the tables are loaded.
    const CDataSystem* data = nullptr;
    int limit = 2;
    int designated = 0;
    // Relic id to its experience.
    std::map<int, int> relics = {{5550102, 40}};
    int GetRogueRelicLimit() const override { return limit; }
    int GetRogueDesignatedGeneral(int) const override { return designated; }
    // A relic is found only if it is both held here and described in the table. Otherwise the
    // result is false and the record is left untouched, so id 42 in the relic test finds nothing.
    bool FindRogueRelic(int id, SRogueRelicRecord* out) const override {
        const auto held = relics.find(id);
        const auto& rows = data->GetRogueRelicTable().Map;
        const auto row = rows.find(id);
        if (held == relics.end() || row == rows.end()) return false;
        out->setting = row->second;
        out->exp = held->second;
        return true;
    }
};

class BattleRogueCommandTest : public CommandTest {
protected:
    CRogueKernel m_kernel;

    // Linking comes after both loads so that it sees the rows put in here, and the kernel gets the
    // tables last.
    void LoadTables() override {
        CommandTest::LoadTables();
        m_bundle.Load("Item", kItems);
        m_bundle.Load("Equipment", kEquipments);
        m_bundle.data.LinkTables();
        m_kernel.data = &m_bundle.data;
    }
    // Starts the battle with 100 mana for the player.
    void StartWithMana(const pb::BattleArgs& args) {
        Start(args);
        // Rogue factions hold no mana until their buffs give them room.
        Player().GetProps().MaxMana = 1000;
        Player().SetMana(100);
    }
    void NewController() override {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
    }
    // A rogue battle past its deployment: the player's general legion 5 on area 1.
    pb::BattleArgs Playing() {
        pb::BattleArgs args = Row(6, 4);
        // A battle resumed in round 2 is past its deployment. The relic test leaves the round
        // alone and starts inside it.
        args.set_currentround(2);
        pb::BattleLegionArgs* legion = Soldiers(args, 5, 1, 1);
        legion->mutable_general()->set_id(501);
        // The order matters: the tests follow how pieces change places in the storage.
        for (int id : {7001, 7002, 7003}) args.add_packequips()->set_id(id);
        return args;
    }
    // Keeps the storage order instead of sorting, so the tests can tell which place a piece went
    // to.
    std::vector<int> StoredIds() {
        std::vector<int> ids;
        for (const auto& piece : Battle().GetPack().GetEquipments()) ids.push_back(piece->GetEquipmentId());
        return ids;
    }
    // Gives 0 for an empty slot. Legion 5 must exist and have a general.
    int Worn(int slot) {
        const CEquipmentInfo* piece = Legion(5)->GetGeneralInfo()->GetEquipment(slot);
        return piece != nullptr ? piece->GetEquipmentId() : 0;
    }
};

TEST_F(BattleRogueCommandTest, TakingOnSwapsTheSlotAndTakingOffReturnsThePiece) {
    Start(Playing());
    ASSERT_FALSE(m_controller->IsDeployPhase());
    ASSERT_NE(Legion(5)->GetGeneralInfo(), nullptr);
    ASSERT_TRUE(IsEquippableLegion(*Legion(5)));

    // The storage starts as 7001, 7002, 7003. Taking 7001 out moves the last piece, 7003, into its
    // place, which leaves 7003, 7002.
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeOnEquipmentCommand>(*m_controller, Legion(5), 7001)));
    EXPECT_EQ(Worn(0), 7001);
    EXPECT_EQ(StoredIds(), (std::vector<int>{7003, 7002}));  // the last piece took the place
    // 7002 leaves the end of the storage and the displaced 7001 is added there, giving 7003, 7001.
    // A swap thus keeps the number of stored pieces.
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeOnEquipmentCommand>(*m_controller, Legion(5), 7002)));
    EXPECT_EQ(Worn(0), 7002);
    EXPECT_EQ(StoredIds(), (std::vector<int>{7003, 7001}));
    EXPECT_FALSE(
        Run(std::make_unique<CBattleTakeOnEquipmentCommand>(*m_controller, Legion(5), 7002)));  // worn

    EXPECT_FALSE(
        Run(std::make_unique<CBattleTakeOffEquipmentCommand>(*m_controller, Legion(5), 7003)));  // stored
    // Slot 2 is empty, so nothing comes back: 7001 moves into the place of 7003 and is the only
    // piece left. Taking off 7002 then adds it at the end.
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeOnEquipmentCommand>(*m_controller, Legion(5), 7003)));
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeOffEquipmentCommand>(*m_controller, Legion(5), 7002)));
    EXPECT_EQ(Worn(0), 0);
    EXPECT_EQ(Worn(2), 7003);
    EXPECT_EQ(StoredIds(), (std::vector<int>{7001, 7002}));

    Reload();
    EXPECT_EQ(Worn(2), 7003);
    EXPECT_EQ(StoredIds(), (std::vector<int>{7001, 7002}));

    // A legion that may not attack any more cannot change its equipment.
    Battle().SetCurrentFaction(Faction(1));
    // Faction 1 is put back on turn and 7001 is in the storage with its slot empty, so the refusal
    // below comes from the attack flag and not from one of these.
    Faction(1)->SetOnTurn(true);
    Legion(5)->SetCanAttack(false);
    EXPECT_FALSE(Run(std::make_unique<CBattleTakeOnEquipmentCommand>(*m_controller, Legion(5), 7001)));
}

// Both generals have the same two pieces in the bank and differ only in being designated, so
// whatever differs between their legions comes from that.
TEST_F(BattleRogueCommandTest, EmbattledDesignatedGeneralWearsTheTopPiecesAndOthersNone) {
    pb::BattleArgs args = Row(6, 4);
    for (int area : {1, 2}) FindAreaArgs(args, area)->set_embattleprivilege(0);
    for (int general : {501, 502}) {
        pb::BankGeneralArgs* bank = Bank(args, 1, general);
        bank->add_equipments()->set_id(7001);
        bank->add_equipments()->set_id(7007);
    }
    // Has to be set before the embattle commands run, as they decide what the new legion's general
    // wears.
    m_kernel.designated = 501;
    Start(args);
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(1), 501)));
    ASSERT_TRUE(Run(std::make_unique<CBattleEmbattleLegionCommand>(*m_controller, Area(2), 502)));
    const CBattleGeneralInfo& designated = *Area(1)->GetLegion()->GetGeneralInfo();
    ASSERT_NE(designated.GetEquipment(0), nullptr);
    // The bank holds 7001, yet the general wears 7006, the quality-5 piece of the same set and
    // slot. The 7007 in the bank leaves the fifth slot empty.
    EXPECT_EQ(designated.GetEquipment(0)->GetEquipmentId(), 7006);
    EXPECT_EQ(designated.GetEquipment(4), nullptr);
    // The bonuses of the designated general's legion; the other legion stays at the plain 100
    // percent for strength.
    EXPECT_EQ(Area(1)->GetLegion()->GetDefStrengthPercent(), 160);
    EXPECT_EQ(Area(1)->GetLegion()->GetDefDamagePercent(), 120);
    const CBattleGeneralInfo& other = *Area(2)->GetLegion()->GetGeneralInfo();
    EXPECT_EQ(other.GetEquipment(0), nullptr);
    EXPECT_EQ(other.GetEquipment(4), nullptr);
    EXPECT_EQ(Area(2)->GetLegion()->GetDefStrengthPercent(), 100);
}

TEST_F(BattleRogueCommandTest, TakingApartPaysTwiceTheGradeLessFour) {
    StartWithMana(Playing());
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeApartEquipmentCommand>(*m_controller, 7002)));
    EXPECT_EQ(Player().GetMana(), 106);  // 100 + 2 x 5 - 4
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeApartEquipmentCommand>(*m_controller, 7003)));
    EXPECT_EQ(Player().GetMana(), 106);  // 2 x 2 - 4
    EXPECT_EQ(StoredIds(), (std::vector<int>{7001}));
    // The piece was used up by the command before, so there is nothing left to take apart.
    EXPECT_FALSE(Run(std::make_unique<CBattleTakeApartEquipmentCommand>(*m_controller, 7003)));
    // Grade 1 costs 2 mana, and the setter clamps at 0.
    Player().SetMana(1);
    // 2 x 1 - 4 = -2, and 1 - 2 would be -1. The command is not refused for lack of mana: it runs,
    // the piece is gone and the mana ends at 0.
    ASSERT_TRUE(Run(std::make_unique<CBattleTakeApartEquipmentCommand>(*m_controller, 7001)));
    EXPECT_EQ(Player().GetMana(), 0);
    EXPECT_TRUE(StoredIds().empty());
}

TEST_F(BattleRogueCommandTest, RelicsAreChosenOnlyDuringTheDeploymentAndWithinTheGrade) {
    pb::BattleArgs args = Row(6, 4);
    Start(args);
    ASSERT_TRUE(m_controller->IsDeployPhase());
    // With a limit of 0 even a single held relic is refused.
    m_kernel.limit = 0;
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{5550102})));
    // Outside the deployment nothing is chosen.
    m_kernel.limit = 2;
    m_controller->SetDeployPhase(false);
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{5550102})));
    m_controller->SetDeployPhase(true);
    m_kernel.limit = 2;
    // Three ids exceed the limit of 2, although only one of them is a relic the kernel knows: the
    // ids asked for are counted, not the relics found.
    EXPECT_FALSE(
        Run(std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{1, 2, 5550102})));
    // Two ids are within the limit. The unknown 42 is passed over without failing the command, so
    // one relic is stored.
    ASSERT_TRUE(Run(std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{42, 5550102})));
    ASSERT_EQ(Battle().GetRelics().size(), 1u);
    EXPECT_EQ(Battle().GetRelics()[0].exp, 40);
    // The kernel fills in only the table row and the experience, so the level is worked out on the
    // battle's side.
    EXPECT_EQ(Battle().GetRelics()[0].level, 2);
    // The ids come from a std::set, so the text lists them in ascending order however they were
    // given.
    EXPECT_EQ(CBattleChooseRelicsCommand(*m_controller, {42, 5550102}).ToString(),
              "BattleChooseRelicsCommand(42,5550102)");
    // Once the list holds relics nothing more is chosen.
    EXPECT_FALSE(Run(std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{5550102})));

    Reload();
    EXPECT_EQ(Battle().GetRelics().size(), 1u);
    EXPECT_EQ(Battle().GetRelics()[0].exp, 40);
}

TEST_F(BattleRogueCommandTest, UsingAnItemCastsItsSkillForManaAndOneItem) {
    pb::BattleArgs args = Playing();
    pb::ItemArgs* items = args.add_packitems();
    items->set_id(7101);
    items->set_count(2);
    pb::ItemArgs* blanks = args.add_packitems();
    blanks->set_id(7102);
    blanks->set_count(1);
    StartWithMana(args);
    const auto& rows = m_bundle.data.GetItemTable().Map;
    // Both ids are in kItems, so the results of find() are used without a check.
    const SItemSetting* scroll = rows.find(7101)->second;
    const SItemSetting* blank = rows.find(7102)->second;

    ASSERT_TRUE(Run(std::make_unique<CBattleUseItemCommand>(*m_controller, Area(2), scroll)));
    EXPECT_EQ(Area(2)->GetEmbattlePrivilege(), 5);  // skill 802 cast on the empty area
    // Item 7101 costs 30 mana: 100 - 30 = 70, and one of its two pieces is used up.
    EXPECT_EQ(Player().GetMana(), 70);
    EXPECT_EQ(Battle().GetPack().GetItemCount(7101), 1);
    // An item whose skill is unknown changes nothing and still runs.
    ASSERT_TRUE(Run(std::make_unique<CBattleUseItemCommand>(*m_controller, Area(2), blank)));
    // Neither mana nor the item is spent when no skill can be cast, even though the command
    // reports success.
    EXPECT_EQ(Player().GetMana(), 70);
    EXPECT_EQ(Battle().GetPack().GetItemCount(7102), 1);
    // 20 is below the cost of 30, while one scroll is still in the pack, so the mana alone bars
    // the cast.
    Player().SetMana(20);
    EXPECT_FALSE(
        Run(std::make_unique<CBattleUseItemCommand>(*m_controller, Area(2), scroll)));  // too little mana
    // A null item is refused by the command and need not be filtered out by its caller.
    EXPECT_FALSE(Run(std::make_unique<CBattleUseItemCommand>(*m_controller, Area(2), nullptr)));

    Reload();
    EXPECT_EQ(Battle().GetPack().GetItemCount(7101), 1);
}

// The target, area 3, lies between areas 2 and 4, both free. Legions 11, 12 and 13 wait on areas
// 1, 5 and 6, so there is one legion more than there are places.
TEST_F(BattleRogueCommandTest, TeleportFillsTheFreeNeighboursInOrder) {
    pb::BattleArgs args = Row(7, 4);
    args.set_currentround(2);
    for (int area : {1, 2, 3, 4, 5, 6}) FindAreaArgs(args, area)->set_factionid(1);
    FindAreaArgs(args, 3)->set_primary(true);
    Soldiers(args, 11, 1, 1);
    Soldiers(args, 12, 5, 1);
    Soldiers(args, 13, 6, 1);
    Start(args);
    // Taken before the teleport, because the legions are expected to fill the places in exactly
    // this order.
    const CBattleAreaInfo::TAreaList neighbors = Area(3)->GetNeighborAreas();
    ASSERT_EQ(neighbors.size(), 2u);
    EXPECT_FALSE(Run(std::make_unique<CBattleTeleportCommand>(*m_controller, Area(1))));  // not primary

    ASSERT_TRUE(Run(std::make_unique<CBattleTeleportCommand>(*m_controller, Area(3))));
    EXPECT_EQ(Legion(11)->GetAreaLink(), neighbors[0]);
    EXPECT_EQ(Legion(12)->GetAreaLink(), neighbors[1]);
    // Both places are taken by the time legion 13 comes up, so it stays where it was.
    EXPECT_EQ(Legion(13)->GetAreaLink(), Area(6));
    EXPECT_EQ(m_controller->GetFocusArea(), Area(3));
    // No free neighbour is left.
    EXPECT_FALSE(Run(std::make_unique<CBattleTeleportCommand>(*m_controller, Area(3))));
}

}  // namespace
}  // namespace battletest
