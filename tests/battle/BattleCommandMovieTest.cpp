// The movies the building, general, enlistment and teleport commands play:
// what the map shows and sounds for each, in clip order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/CommandTestSupport.h"
#include "command/BattleBuildingCommands.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleRogueCommands.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "defs/CMovieInfo.h"

namespace battletest {
namespace {

// Stands in for the player of movies: it keeps what the controller hands over, so a test can read
// the clips after the command has run.
class CMovieKernel : public IBattleGameKernel {
public:
    std::vector<std::unique_ptr<CMovieInfo>> movies;
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override { movies.push_back(std::move(movie)); }
};

// Each clip of the movies as "node [A<area>] [L<legion>] [name or sound]" lines, a clip a row.
std::vector<std::vector<std::string>> Describe(const std::vector<std::unique_ptr<CMovieInfo>>& movies) {
    // Clips of all movies go into one list, in play order; the border between two movies is not
    // kept.
    std::vector<std::vector<std::string>> out;
    for (const auto& movie : movies) {
        for (const auto& clip : movie->GetClips()) {
            std::vector<std::string> row;
            for (const auto& action : clip->GetActions()) {
                // The arguments are fresh for each action, so a field left unset cannot show the
                // value of the action before.
                Game::ProtoBuf::MovieActionArgs v;
                action->WriteOwnArgs(&v);
                std::string text = action->GetNode();
                // Zero ids, empty strings and a zero speed count as unset and are left out of the
                // text; a row therefore shows only what the action really carries.
                if (v.areaid() != 0) text += " A" + std::to_string(v.areaid());
                if (v.legionid() != 0) text += " L" + std::to_string(v.legionid());
                if (!v.name().empty()) text += " " + v.name();
                if (!v.src().empty()) text += " " + v.src();
                // The cast cuts the fraction off: 200.0 reads v200, and a speed of 0.5 would read
                // v0.
                if (v.speed() != 0.0f) text += " v" + std::to_string(static_cast<int>(v.speed()));
                row.push_back(text);
            }
            out.push_back(row);
        }
    }
    return out;
}

class BattleCommandMovieTest : public CommandTest {
protected:
    CMovieKernel m_kernel;

    // Replaces the base fixture's controller by one that reports to the recording kernel; without
    // it no movie would reach m_kernel.
    void NewController() override {
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &m_kernel);
    }
    // The id must be in the table, since the found iterator is used unchecked; the same holds for
    // Type below.
    const SFacilitySetting* Facility(int id) { return m_bundle.data.GetFacilityTable().Map.find(id)->second; }
    const STerrainTypeSetting* Type(int id) {
        return m_bundle.data.GetTerrainTypeTable().Map.find(id)->second;
    }
};

// Runs five commands one after another in a single battle and compares the clips each one plays.
// The recruit is compared separately, because its clips name a legion that does not exist before
// the command runs.
TEST_F(BattleCommandMovieTest, EachCommandPlaysItsEffectAndSound) {
    using TMake = std::function<std::unique_ptr<IBattleCommand>()>;
    struct SCase {
        const char* name;
        TMake make;
        std::vector<std::vector<std::string>> clips;
    };
    pb::BattleArgs args = Row(6);
    Build(args, 1, 1050100);
    Soldiers(args, 5, 1, 1);
    // Two generals wait in the bank, one for each command that uses one up: 501 is assigned and
    // 502 recruited.
    Bank(args, 1, 501);
    Bank(args, 1, 502);
    FactionArgs(args, 1)->set_coin(1000);
    FactionArgs(args, 1)->set_tech(1000);
    FactionArgs(args, 1)->set_food(1000);
    Start(args);
    CBattleGameController& c = *m_controller;
    // The order of the rows matters, as each starts from the state the earlier ones left: the
    // removal on area 2 needs the building created there one row before.
    const SCase cases[] = {
        {"upgrade", [&] { return std::make_unique<CBattleUpgradeFacilityCommand>(c, Area(1), Facility(1001)); },
         {{"effect A1 effect_ui20 v1", "sound sfx_build.wav"}}},
        {"build", [&] { return std::make_unique<CBattleCreateBuildingCommand>(c, Area(2), Type(10601)); },
         {{"effect A2 effect_ui20 v1", "sound sfx_build.wav"}}},
        {"remove", [&] { return std::make_unique<CBattleRemoveBuildingCommand>(c, Area(2)); },
         {{"effect A2 effect_ui20 v1", "sound sfx_destroy.wav"}}},
        {"assign", [&] { return std::make_unique<CBattleAssignGeneralCommand>(c, Area(1), 501); },
         {{"effect A1 effect_assign_general v1", "sound sfx_general.wav"}}},
        // The recruit drops from above its area onto it.
        {"recruit", [&] { return std::make_unique<CBattleRecruitLegionCommand>(c, Area(1), 502); }, {}},
    };
    // The recruit needs the town's area free: the first legion leaves after the assignment.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (std::string(test.name) == "recruit") Legion(5)->SetArea(Area(3));
        // Drops the movies of the start and of earlier rows, so that only this command's clips are
        // described.
        m_kernel.movies.clear();
        std::unique_ptr<IBattleCommand> command = test.make();
        ASSERT_TRUE(Run(std::move(command)));
        if (std::string(test.name) == "recruit") {
            const CBattleLegionInfo* recruit = Area(1)->GetLegion();
            ASSERT_NE(recruit, nullptr);
            // The id of the new legion is known only now, so it is read from the area and put into
            // the expected text.
            const std::string id = std::to_string(recruit->GetId());
            // Two clips are expected: the first places the legion with neither an area nor a
            // speed, the second moves it to area 1 at speed 200 with the sound.
            EXPECT_EQ(Describe(m_kernel.movies),
                      (std::vector<std::vector<std::string>>{{"legion-moveto L" + id},
                                                             {"legion-moveto A1 L" + id + " v200",
                                                              "sound sfx_draft.wav"}}));
            // The table holds no clips for the recruit, so the general comparison below would fail
            // for it.
            continue;
        }
        EXPECT_EQ(Describe(m_kernel.movies), test.clips);
    }
}

// Legions 11 and 12 start on areas 1 and 6, and the command names area 3. One clip must show both
// arrivals, with a single smoke sound ahead of them.
TEST_F(BattleCommandMovieTest, TeleportShowsEachArrival) {
    pb::BattleArgs args = Row(7, 4);
    args.set_currentround(2);
    for (int area : {1, 2, 3, 4, 5, 6}) FindAreaArgs(args, area)->set_factionid(1);
    FindAreaArgs(args, 3)->set_primary(true);
    Soldiers(args, 11, 1, 1);
    Soldiers(args, 12, 6, 1);
    Start(args);
    ASSERT_TRUE(Run(std::make_unique<CBattleTeleportCommand>(*m_controller, Area(3))));
    // The arrival areas are read back from the model, so the test checks that the movie agrees
    // with it without fixing where each legion lands.
    const int first = Legion(11)->GetAreaLink()->GetId();
    const int second = Legion(12)->GetAreaLink()->GetId();
    EXPECT_EQ(Describe(m_kernel.movies),
              (std::vector<std::vector<std::string>>{
                  {"camera-moveto"},  // the command's own look at the area
                  {"sound sfx_smoke.wav", "effect A" + std::to_string(first) + " effect_skill19 v1",
                   "legion-animate L11", "effect A" + std::to_string(second) + " effect_skill19 v1",
                   "legion-animate L12"}}));
}

}  // namespace
}  // namespace battletest
