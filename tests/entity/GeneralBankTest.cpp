/*
 * Exercises generals and the equipment they wear, from buying titles and changing skins to
 * counting team pieces and rolling infusions, on small tables written inline as JSON. The fixture
 * loads and links the tables, then gives the bank two callbacks that read and spend the counts in
 * m_souls, so a test sets its budget by writing to that map. State reaches a general through calls
 * on it or the bank, or from protobuf messages passed to LoadBankGeneral, and the getters are then
 * compared with the rows. The infusion tests work on single pieces without the bank and watch the
 * generator seeds to see which one drew.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "SealedBundle.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"

namespace pb = Game::ProtoBuf;

namespace {

// General 1001 with a skin 9001 of another rank type; 1002 a plain general.
constexpr const char* kGenerals = R"([
  {"Id": 1001, "Type": 1, "Level": 1, "TitleId": 1, "RankId": 2},
  {"Id": 1002, "Type": 1, "Level": 1, "TitleId": 1, "RankId": 1},
  {"Id": 9001, "Type": 2, "BaseId": 1001, "Level": 1, "RankId": 11},
  {"Id": 9002, "Type": 2, "BaseId": 1002, "Level": 1, "RankId": 11}
])";
// UpCostSoul is the price of reaching a row, not of leaving it: going from title 1 to 2 costs the
// 10 on row 2, and from 2 to 3 the 20 on row 3.
constexpr const char* kTitles = R"([
  {"Id": 1, "Level": 1, "UpCostSoul": 0},
  {"Id": 2, "Level": 2, "UpCostSoul": 10},
  {"Id": 3, "Level": 3, "UpCostSoul": 20}
])";
// Both types have levels 1 and 2, so a skin change can switch the type and keep the level: id 1
// pairs with 11, and id 2 with 12.
constexpr const char* kRanks = R"([
  {"Id": 1, "Type": 1, "Level": 1}, {"Id": 2, "Type": 1, "Level": 2},
  {"Id": 11, "Type": 2, "Level": 1}, {"Id": 12, "Type": 2, "Level": 2}
])";
// UpNeedTitle is the title needed to stand on that row's level, so experience alone does not lift
// a general past it.
constexpr const char* kLevels = R"([
  {"Id": 1, "Level": 1, "UpCostExp": 100, "UpNeedTitle": 1},
  {"Id": 2, "Level": 2, "UpCostExp": 100, "UpNeedTitle": 2},
  {"Id": 3, "Level": 3, "UpCostExp": 100, "UpNeedTitle": 3}
])";
// Pieces of teams 5 and 7; 6104 of infusion type 1 with a rune type, 6105 without.
constexpr const char* kItems = R"([
  {"Id": 6101, "Category": 1, "Quality": 2, "StackSize": 1, "BaseId": 6100},
  {"Id": 6102, "Category": 1, "Quality": 2, "StackSize": 1, "BaseId": 6100},
  {"Id": 6103, "Category": 1, "Quality": 2, "StackSize": 1},
  {"Id": 6104, "Category": 1, "Quality": 3, "StackSize": 1},
  {"Id": 6105, "Category": 1, "Quality": 3, "StackSize": 1}
])";
constexpr const char* kEquipment = R"([
  {"Id": 6101, "Pos": 0, "TeamId": 5},
  {"Id": 6102, "Pos": 1, "TeamId": 5},
  {"Id": 6103, "Pos": 2, "TeamId": 7},
  {"Id": 6104, "Pos": 3, "TeamId": 0, "InfusionType": 1, "RuneType": 2},
  {"Id": 6105, "Pos": 4, "TeamId": 0, "InfusionType": 1}
])";
// Listed team 7 first: the bonuses still come by ascending team.
constexpr const char* kEquipmentTeams = R"([
  {"Id": 31, "TeamId": 7, "NeedCount": 1},
  {"Id": 32, "TeamId": 7, "NeedCount": 2},
  {"Id": 21, "TeamId": 5, "NeedCount": 2},
  {"Id": 22, "TeamId": 5, "NeedCount": 3},
  {"Id": 23, "TeamId": 5, "NeedCount": 1},
  {"Id": 41, "TeamId": 9, "NeedCount": 0},
  {"Id": 1, "TeamId": 0, "NeedCount": 0}
])";
// Three rows share type 1, so a candidate different from the current infusion can always be found;
// 74 is of type 2 and must not come up for the pieces here. The buff of each row is its id plus
// 430, which a test below relies on.
constexpr const char* kInfusions = R"([
  {"Id": 71, "Type": 1, "RandRngs": [1, 99], "BuffIds": [501]},
  {"Id": 72, "Type": 1, "RandRngs": [1, 99], "BuffIds": [502]},
  {"Id": 73, "Type": 1, "RandRngs": [1, 99], "BuffIds": [503]},
  {"Id": 74, "Type": 2, "RandRngs": [1, 99], "BuffIds": [504]}
])";

class GeneralBankTest : public ::testing::Test {
protected:
    CSealedBundle m_bundle{"mf_general_bank"};
    CDataSystem m_data;
    CGeneralBank m_bank;
    std::map<int, int> m_souls;

    void SetUp() override {
        LoadTablesInOrder(m_bundle, m_data,
                          {{"General", kGenerals},
                           {"GeneralTitle", kTitles},
                           {"GeneralRank", kRanks},
                           {"GeneralLevel", kLevels},
                           {"Item", kItems},
                           {"Equipment", kEquipment},
                           {"EquipmentTeam", kEquipmentTeams},
                           {"EquipmentInfusion", kInfusions}});
        m_data.LinkTables();
        // Indexing the map with an id that was never set inserts a count of 0, so a general starts
        // without souls until a test grants some.
        m_bank.SetSoulCounter([this](int id) { return m_souls[id]; });
        m_bank.SetSoulConsumer([this](int id, int count) {
            // The check comes before the subtraction, so a refused purchase leaves the count as it
            // was and no count goes below zero.
            if (m_souls[id] < count) return false;
            m_souls[id] -= count;
            return true;
        });
    }
    void TearDown() override {
        // The bank is emptied first, while the tables its generals were created from are still
        // loaded.
        m_bank.Clear();
        m_data.Exit(nullptr);
    }
    // Builds a record without an infusion id, so loading it for a row that has an InfusionType
    // triggers the first roll.
    pb::EquipmentArgs Piece(int id, int seed = 0) const {
        pb::EquipmentArgs piece;
        piece.set_id(id);
        piece.set_infusionseed(seed);
        return piece;
    }
};

}  // namespace

TEST_F(GeneralBankTest, TitlesAreBoughtWithSoulsUntilTheLast) {
    CBankGeneralInfo* general = m_bank.GetOrCreateGeneral(m_data, 1001);
    ASSERT_NE(general, nullptr);
    // Starts at a value that is neither reason code, so the 2 below must have been written by the
    // call.
    int reason = -1;
    EXPECT_FALSE(general->UpgradeTitle(&reason));
    EXPECT_EQ(reason, 2) << "too few souls";
    m_souls[1001] = 9;
    EXPECT_FALSE(general->UpgradeTitle(&reason));
    EXPECT_EQ(reason, 2);
    EXPECT_EQ(m_souls[1001], 9) << "the souls are not touched";
    m_souls[1001] = 35;
    ASSERT_TRUE(general->UpgradeTitle(&reason));
    EXPECT_EQ(general->GetTitleId(), 2);
    EXPECT_EQ(m_souls[1001], 25);
    // Buys with what is left after the first purchase: 25 souls pay the 20 for title 3 and leave
    // 5.
    m_bank.UpgradeAllTitles(m_data);
    EXPECT_EQ(general->GetTitleId(), 3);
    EXPECT_EQ(m_souls[1001], 5);
    EXPECT_FALSE(general->UpgradeTitle(&reason));
    EXPECT_EQ(reason, 1) << "the last title";
}

TEST_F(GeneralBankTest, SkinsChangeTheRankTypeAndRefuseTheWornOne) {
    CBankGeneralInfo* general = m_bank.GetOrCreateGeneral(m_data, 1001);
    ASSERT_NE(general, nullptr);
    // Each refusal breaks a different condition: skin 9002 has BaseId 1002, row 1002 is of Type 1,
    // and general 1003 is not in the bank.
    EXPECT_FALSE(m_bank.CanUseSkin(m_data, 1001, 9002)) << "another general's skin";
    EXPECT_FALSE(m_bank.CanUseSkin(m_data, 1001, 1002)) << "not a skin";
    EXPECT_FALSE(m_bank.CanUseSkin(m_data, 1003, 9001)) << "not owned";
    EXPECT_FALSE(m_bank.SetSkin(m_data, 1001, 0)) << "already its own look";
    ASSERT_TRUE(m_bank.SetSkin(m_data, 1001, 9001));
    EXPECT_EQ(general->GetRank()->Id, 12) << "rank type 2 at the present level 2";
    EXPECT_FALSE(m_bank.SetSkin(m_data, 1001, 9001)) << "the skin it wears";
    // Skin 0 stands for the general's own look. Taking the skin off goes back to rank type 1 at
    // the same level 2, from row 12 to row 2.
    ASSERT_TRUE(m_bank.SetSkin(m_data, 1001, 0));
    EXPECT_EQ(general->GetRank()->Id, 2);

    // A loaded skin rebinds the loaded rank the same way.
    pb::BankGeneralArgs args;
    args.set_id(1001);
    args.set_skin(9001);
    // Rank 1 is type 1 at level 1, but skin 9001 ranks by type 2, so loading ends on the type 2
    // row of level 1, which is 11. The level comes from the saved rank and not from the general's
    // row, whose RankId 2 would lead to 12.
    args.set_rankid(1);
    CBankGeneralInfo loaded(m_data, 1001);
    loaded.LoadBankGeneral(args);
    EXPECT_EQ(loaded.GetRank()->Id, 11);
    // An unknown rank id leaves the rank; an unknown title id leaves none.
    args.set_skin(0);
    args.set_rankid(404);
    args.set_titleid(404);
    CBankGeneralInfo unknown(m_data, 1001);
    unknown.LoadBankGeneral(args);
    // This is the RankId from the row of general 1001. The title has no such fallback, although
    // the row has TitleId 1, so users of GetTitle must be ready for null.
    EXPECT_EQ(unknown.GetRank()->Id, 2);
    EXPECT_EQ(unknown.GetTitle(), nullptr);
}

TEST_F(GeneralBankTest, TheLevelIsHeldBelowWhatTheTitleAllows) {
    struct SCase {
        int titleId, totalExp, level;
    };
    // The cap is the highest Level whose row's UpNeedTitle the title reaches.
    const SCase cases[] = {{1, 0, 1}, {1, 500, 1}, {2, 500, 2}, {3, 150, 2}, {3, 500, 3}};
    for (const SCase& c : cases) {
        pb::BankGeneralArgs args;
        args.set_id(1002);
        args.set_titleid(c.titleId);
        args.set_totalexp(c.totalExp);
        CBankGeneralInfo general(m_data, 1002);
        general.LoadBankGeneral(args);
        EXPECT_EQ(general.GetLevel(), c.level) << "title " << c.titleId << ", " << c.totalExp;
    }
}

TEST_F(GeneralBankTest, EquipmentIsCountedByTeamBaseAndWearer) {
    pb::BankGeneralArgs args;
    args.set_id(1001);
    for (int id : {6101, 6102, 6103}) *args.add_equipments() = Piece(id);
    args.add_troopids(11101);
    auto general = std::make_unique<CBankGeneralInfo>(m_data, 1001);
    general->LoadBankGeneral(args);
    // Ownership passes to the bank here and the local pointer becomes null, so the general is read
    // through GetGeneral from now on.
    m_bank.AddGeneral(std::move(general));
    CBankGeneralInfo* other = m_bank.GetOrCreateGeneral(m_data, 1002);
    // General 1002 wears another 6101, so the counts over the whole bank exceed those of 1001:
    // team 5 and base item 6100 each come to 2 + 1 = 3.
    other->AddDefaultEquipment(6101);
    other->AddTroop(11101);

    std::map<int, int> teams;
    m_bank.GetGeneral(1001)->CountTeamPieces(teams);
    EXPECT_EQ(teams, (std::map<int, int>{{5, 2}, {7, 1}}));
    std::vector<int> ids;
    m_bank.GetGeneral(1001)->GetEquippedOfTeam(5, ids);
    EXPECT_EQ(ids, (std::vector<int>{6101, 6102}));
    // The list still holds the two ids from the call before; its unchanged size shows that this
    // call neither adds to it nor clears it.
    m_bank.GetGeneral(1001)->GetEquippedOfTeam(0, ids);
    EXPECT_EQ(ids.size(), 2u) << "nothing for team 0";
    EXPECT_EQ(m_bank.CountEquippedOfTeam(5), 3);
    EXPECT_EQ(m_bank.CountEquippedOfTeam(0), 0);
    EXPECT_EQ(m_bank.CountEquippedOfBaseItem(6100), 3);
    EXPECT_EQ(m_bank.FindGeneralByTroop(11101), m_bank.GetGeneral(1001)) << "the first in bank order";
    EXPECT_EQ(m_bank.FindGeneralByTroop(11201), nullptr);
    other->SetLocked(true);
    std::vector<const CEquipmentInfo*> worn;
    // Four pieces are worn in all. Locking 1002 leaves its one piece out, so the three of 1001
    // remain.
    m_bank.CollectEquipments(worn);
    EXPECT_EQ(worn.size(), 3u) << "a removed general's pieces are skipped";
}

TEST_F(GeneralBankTest, TeamBonusesAreThoseTheWornPiecesReachByAscendingTeam) {
    pb::BankGeneralArgs args;
    args.set_id(1001);
    // The team 7 piece is worn first, as team 7 is also listed first in the table, so neither
    // order could produce the expected result by chance.
    for (int id : {6103, 6102, 6101, 6104}) *args.add_equipments() = Piece(id);
    CBankGeneralInfo general(m_data, 1001);
    general.LoadBankGeneral(args);
    ASSERT_EQ(general.GetEquippedOfTeam(5), 2);

    // Appended after what the list holds; teams the general does not wear
    // (9, and team 0 of the unteamed piece) give nothing even at NeedCount 0.
    std::vector<const SEquipmentTeamSetting*> bonuses{nullptr};
    // Two pieces of team 5 reach rows 21 (needs 2) and 23 (needs 1) but not 22 (needs 3); one
    // piece of team 7 reaches 31 but not 32. Every row reached is given, not just the one with the
    // highest NeedCount.
    general.GetEquipmentTeamBonuses(bonuses);
    std::vector<int> ids;
    for (const SEquipmentTeamSetting* row : bonuses) ids.push_back(row != nullptr ? row->Id : -1);
    EXPECT_EQ(ids, (std::vector<int>{-1, 21, 23, 31})) << "team 5 (two pieces) then team 7 (one)";

    CBankGeneralInfo bare(m_data, 1002);
    bonuses.clear();
    bare.GetEquipmentTeamBonuses(bonuses);
    EXPECT_TRUE(bonuses.empty());
}

TEST_F(GeneralBankTest, ElementIdsComeInListOrder) {
    pb::BattleArgs battle;
    for (int id : {7, 3, 7, 12}) battle.add_legions()->set_id(id);
    // This id sits in another list of the same message and must not show up among the legions,
    // whose repeated 7 is kept.
    battle.add_factions()->set_id(99);
    EXPECT_EQ(CollectElementIds(battle.legions()), (std::vector<int>{7, 3, 7, 12}));
    // The temporary message lives until the end of the full expression, so its list stays valid
    // during the call.
    EXPECT_TRUE(CollectElementIds(pb::BattleArgs().legions()).empty());
    pb::BankGeneralArgs general;
    for (int id : {6103, 6101}) *general.add_equipments() = Piece(id);
    EXPECT_EQ(CollectElementIds(general.equipments()), (std::vector<int>{6103, 6101}));
}

TEST_F(GeneralBankTest, InfusionsRollOnceAndAPendingChoiceWaits) {
    // A piece loaded without an infusion takes its first one from its own generator.
    CEquipmentInfo piece(m_data, 0);
    ASSERT_TRUE(piece.LoadFromArgs(m_data, Piece(6105, 12345)));
    const int first = piece.GetInfusionId();
    EXPECT_TRUE(first == 71 || first == 72 || first == 73) << first;
    EXPECT_NE(piece.GetInfusionSeed(), 12345u) << "the roll drew from the piece's generator";
    // Infusion 71 carries buff 501, 72 carries 502 and 73 carries 503, so the check holds
    // whichever one was rolled.
    EXPECT_EQ(piece.GetEffects(), std::vector<int>{first + 430});

    // Opening the infusion screen: the current infusion first, a different rolled one after it.
    piece.RollInfusionCandidates();
    ASSERT_EQ(piece.GetPreInfusionIds().size(), 2u);
    EXPECT_EQ(piece.GetPreInfusionIds()[0], first);
    EXPECT_NE(piece.GetPreInfusionIds()[1], first);
    // The pair and the generator state are copied here, so that the five further calls can be
    // shown to change neither.
    const std::vector<int> choice = piece.GetPreInfusionIds();
    const uint32_t seed = piece.GetInfusionSeed();
    for (int i = 0; i < 5; ++i) piece.RollInfusionCandidates();
    EXPECT_EQ(piece.GetPreInfusionIds(), choice) << "a pending choice of two stays";
    EXPECT_EQ(piece.GetInfusionSeed(), seed);
    // Saved and loaded, the choice still waits.
    pb::EquipmentArgs saved;
    piece.SaveToArgs(&saved);
    CEquipmentInfo reloaded(m_data, 0);
    ASSERT_TRUE(reloaded.LoadFromArgs(m_data, saved));
    reloaded.RollInfusionCandidates();
    EXPECT_EQ(reloaded.GetPreInfusionIds(), choice);
    EXPECT_EQ(reloaded.GetInfusionId(), first);
    // Indices count from 0, so with two candidates 2 is out of range. The refusal keeps the choice
    // pending, and the next call can still take index 1, the rolled candidate; index 0 is the
    // infusion the piece already has.
    EXPECT_FALSE(reloaded.ConfirmInfusion(2));
    ASSERT_TRUE(reloaded.ConfirmInfusion(1));
    EXPECT_EQ(reloaded.GetInfusionId(), choice[1]);
    EXPECT_TRUE(reloaded.GetPreInfusionIds().empty());
}

TEST_F(GeneralBankTest, ARuneTypedPiecesFirstInfusionDrawsFromTheBoxGenerator) {
    CRandom box;
    box.seed = 777;
    CEquipmentInfo runed(m_data, 0);
    // Row 6104 has a RuneType and a box generator is passed in, so the first roll advances the
    // box's seed and leaves the piece's own at 4242.
    ASSERT_TRUE(runed.LoadFromArgs(m_data, Piece(6104, 4242), &box));
    EXPECT_NE(runed.GetInfusionId(), 0);
    EXPECT_NE(box.seed, 777u);
    EXPECT_EQ(runed.GetInfusionSeed(), 4242u) << "its own generator did not draw";

    // InfusionSeed 0 keeps the freshly seeded generator, which is then written once it drew.
    CEquipmentInfo fresh(m_data, 0);
    ASSERT_TRUE(fresh.LoadFromArgs(m_data, Piece(6105, 0)));
    EXPECT_NE(fresh.GetInfusionSeed(), 0u);
    pb::EquipmentArgs saved;
    fresh.SaveToArgs(&saved);
    // Compared as unsigned 32-bit values, so a seed above 2147483647 still matches if the message
    // holds it as a negative number.
    EXPECT_EQ(static_cast<uint32_t>(saved.infusionseed()), fresh.GetInfusionSeed());
    // Unknown pending ids are dropped; an unknown infusion id is none (and rolls).
    pb::EquipmentArgs odd = Piece(6105, 99);
    odd.set_infusionid(404);
    odd.add_preinfusionids(404);
    // Infusion 72 exists and has the right type, so it is the first roll, not the lookup, that
    // takes it out of the pending list.
    odd.add_preinfusionids(72);
    CEquipmentInfo cleaned(m_data, 0);
    ASSERT_TRUE(cleaned.LoadFromArgs(m_data, odd));
    EXPECT_NE(cleaned.GetInfusionId(), 404);
    EXPECT_TRUE(cleaned.GetPreInfusionIds().empty()) << "the first infusion drops a pending choice";
}
