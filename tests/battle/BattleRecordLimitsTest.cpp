// Battle files the game must refuse whole at load, through the controller's
// own start: a region outside the map's grid, lists longer than a real
// battle, rounds out of reach and a second player faction. A refused file
// leaves the battle that was playing.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "CBattleFile.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "model/BattleRecordLimits.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace battletest {
namespace {

// Map 7 has 30 x 20 cells.
constexpr int kMapColumns = 30;
// The boundary cases build their regions from these two numbers, so they have to agree with map 7
// of the standard tables: a larger value here would make "region of the whole grid" ask for cells
// the map lacks, and the load would be refused.
constexpr int kMapRows = 20;

// Every case goes the way a real battle goes: a record is built in memory, saved to a file under
// the bundle's root and handed by path to StartBattle(). The checks thus cover what survives
// saving and parsing, not just the message in memory.
class BattleRecordLimitsTest : public ::testing::Test {
protected:
    // The controller is given pointers to the tables and the displays, so both are declared before
    // it and outlive it.
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_dir;

    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(m_dir);
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays);
    }
    void TearDown() override { m_controller.reset(); }

    // Four two-cell areas in a row; faction 1 is the player, 2 the computer.
    static pb::BattleArgs Row() {
        SField field;
        // A field of 8 x 1 cells cut into blocks of 2 x 1 gives 8 / 2 = 4 areas, with ids 1 to 4
        // from one end to the other.
        field.w = 8;
        field.h = 1;
        field.bw = 2;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        // The numbers are legion id, area and faction: legion 1 stands on area 1 and legion 2 on
        // area 4, the two ends of the row.
        AddLegion(args, 1, 1, 1)->set_strength(500);
        AddLegion(args, 2, 4, 2)->set_strength(500);
        return args;
    }
    // A failed save is reported here but the path is still returned, so a case that expects a
    // refusal cannot pass merely because its file was never written.
    std::string Write(const pb::BattleArgs& args, const std::string& name) {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        return path;
    }
    static void SetRect(pb::BattleArgs& args, int x, int y, int width, int height) {
        args.mutable_rect()->set_x(x);
        args.mutable_rect()->set_y(y);
        args.mutable_rect()->set_width(width);
        args.mutable_rect()->set_height(height);
    }
};

// One change to a fresh Row() and the name shown when its case fails. The std::function type lets
// a case capture the local repeat helper as well as stand alone.
struct SRecordCase {
    const char* name;
    std::function<void(pb::BattleArgs&)> change;
};

// A refusal is checked in two ways: StartBattle() returns false, and GetBattle() still gives the
// very pointer it gave before the first bad file.
TEST_F(BattleRecordLimitsTest, RefusedRecordsLeaveThePlayingBattle) {
    ASSERT_TRUE(m_controller->StartBattle(Write(Row(), "playing.btlx"), 0, 0));
    const CBattleInfo* playing = m_controller->GetBattle();
    ASSERT_NE(playing, nullptr);

    // Counts from 1, so the ids of 100 + i begin at 101 and stay clear of the ids Row() uses.
    const auto repeat = [](int count, const std::function<void(int)>& add) {
        for (int i = 1; i <= count; ++i) add(i);
    };
    // Each case spoils one thing in a record that loads otherwise. The cases just past the grid do
    // it by an offset: column 1 plus width 30 ends at 31 of 30, and row 1 plus height 20 ends at
    // 21 of 20. In the overflow case start plus size does not fit an int, so a plain sum could not
    // be trusted to show that the region ends outside.
    const SRecordCase cases[] = {
        {"region of the largest size", [](pb::BattleArgs& a) { SetRect(a, 0, 0, INT_MAX, INT_MAX); }},
        {"region of 100000 x 100000", [](pb::BattleArgs& a) { SetRect(a, 0, 0, 100000, 100000); }},
        {"region whose end overflows",
         [](pb::BattleArgs& a) { SetRect(a, INT_MAX, INT_MAX, INT_MAX, INT_MAX); }},
        {"negative column", [](pb::BattleArgs& a) { SetRect(a, -1, 0, 8, 1); }},
        {"negative row", [](pb::BattleArgs& a) { SetRect(a, 0, -1, 8, 1); }},
        {"no width", [](pb::BattleArgs& a) { SetRect(a, 0, 0, 0, 1); }},
        {"negative height", [](pb::BattleArgs& a) { SetRect(a, 0, 0, 8, -3); }},
        {"no region at all", [](pb::BattleArgs& a) { a.clear_rect(); }},
        {"one column past the grid", [](pb::BattleArgs& a) { SetRect(a, 1, 0, kMapColumns, 1); }},
        {"one row past the grid", [](pb::BattleArgs& a) { SetRect(a, 0, 1, 8, kMapRows); }},
        {"two player factions", [](pb::BattleArgs& a) { a.mutable_factions(1)->set_isplayer(true); }},
        {"a third faction marked as the player's", [](pb::BattleArgs& a) { AddFaction(a, 3, 3, true); }},
        {"more factions than a battle has",
         [&](pb::BattleArgs& a) {
             // These come on top of the two factions Row() already holds, so the list is two
             // longer than kMaxFactions.
             repeat(BattleRecordLimits::kMaxFactions, [&](int i) { AddFaction(a, 100 + i, 2); });
         }},
        {"more legions than a battle has",
         [&](pb::BattleArgs& a) { repeat(1 << 14, [&](int i) { AddLegion(a, 100 + i, 2, 2); }); }},
        {"more aid legions than a battle has",
         [&](pb::BattleArgs& a) {
             // This makes 4097 entries. The extra one is written out because Row() adds no aid
             // legions of its own, unlike factions and legions, where its two entries already push
             // the list past the count.
             repeat((1 << 12) + 1, [&](int i) { a.add_aidlegions()->set_id(100 + i); });
         }},
        {"more areas than a battle has",
         [&](pb::BattleArgs& a) { repeat(1 << 14, [&](int i) { a.add_areas()->set_id(100 + i); }); }},
        {"more cells than a map has",
         [&](pb::BattleArgs& a) {
             repeat(BattleRecordLimits::kMaxCells, [&](int i) { a.add_grids()->set_id(i); });
         }},
        {"last round out of reach", [](pb::BattleArgs& a) { a.set_maxround(INT_MAX); }},
        {"current round out of reach", [](pb::BattleArgs& a) { a.set_currentround(INT_MAX); }},
        {"negative current round", [](pb::BattleArgs& a) { a.set_currentround(-1); }},
    };
    for (const SRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh record; otherwise the first bad region would stay in and
        // refuse every later case by itself.
        pb::BattleArgs args = Row();
        c.change(args);
        EXPECT_FALSE(m_controller->StartBattle(Write(args, "refused.btlx"), 0, 0));
        EXPECT_EQ(m_controller->GetBattle(), playing);
    }
}

TEST_F(BattleRecordLimitsTest, RecordsAtTheEdgesLoad) {
    const SRecordCase cases[] = {
        {"region of the whole grid", [](pb::BattleArgs& a) { SetRect(a, 0, 0, kMapColumns, kMapRows); }},
        {"region in the last corner",
         [](pb::BattleArgs& a) { SetRect(a, kMapColumns - 1, kMapRows - 1, 1, 1); }},
        {"player faction listed twice", [](pb::BattleArgs& a) { *a.add_factions() = a.factions(0); }},
        // The last entry of a faction is the one that holds.
        {"a faction listed again without the flag",
         [](pb::BattleArgs& a) {
             // The entry is added first and then filled from faction 2, before that faction's flag
             // is touched, so the copy does not carry the flag.
             pb::BattleFactionArgs* again = a.add_factions();
             *again = a.factions(1);
             // Only the earlier entry of faction 2 is marked now. If it still counted, the battle
             // would have two players, which the count at the end would show.
             a.mutable_factions(1)->set_isplayer(true);
         }},
        {"rounds at the edge",
         [](pb::BattleArgs& a) {
             a.set_maxround(BattleRecordLimits::kMaxRounds);
             a.set_currentround(BattleRecordLimits::kMaxRounds);
         }},
    };
    for (const SRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        pb::BattleArgs args = Row();
        c.change(args);
        // This has to be an ASSERT, because the battle is dereferenced right below.
        ASSERT_TRUE(m_controller->StartBattle(Write(args, "edge.btlx"), 0, 0));
        const CBattleInfo& battle = *m_controller->GetBattle();
        ASSERT_NE(battle.GetPlayerFaction(), nullptr);
        EXPECT_EQ(battle.GetPlayerFaction()->GetId(), 1);
        int players = 0;
        // Counts the flag over all factions, since GetPlayerFaction() gives only one and would not
        // reveal a second.
        for (const auto& [id, faction] : battle.GetFactionMap()) players += faction->IsPlayer() ? 1 : 0;
        EXPECT_EQ(players, 1);
    }
}

}  // namespace
}  // namespace battletest
