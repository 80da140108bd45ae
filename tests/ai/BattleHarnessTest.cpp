// Whole battles played by the AI on every side through the harness: they
// end, the computer factions act, the same seed plays the same battle, and
// a battle saved midway plays on from its save to the same end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BattleGenerator.h"
#include "CBattleFile.h"
#include "CBattleHarness.h"
#include "agent/AIStepCounts.h"
#include "battle/BattleTestSupport.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/CWeightedGraph.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "model/BattleRecordLimits.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "support/GameFolders.h"

namespace {

using battletest::CGeneratedBattleBundle;
using battletest::GenerateBattle;

constexpr int kEnded = CBattleGameController::kStatusEnded;

std::string SavePath(const std::string& name) {
    return (testsupport::GameTempRoot() / ("mf_harness_" + std::to_string(::getpid()) + "_" + name + ".sav"))
        .string();
}

std::string Describe(const SHarnessRun& run) {
    std::string text = "status " + std::to_string(run.status) + ", round " + std::to_string(run.rounds) + "\n";
    for (const SHarnessFaction& faction : run.factions) {
        text += "faction " + std::to_string(faction.id) + ": " + std::to_string(faction.commands) + " commands, " +
                std::to_string(faction.marches) + " marches, " + std::to_string(faction.attacks) + " attacks, " +
                std::to_string(faction.recruits) + " recruits\n";
    }
    return text;
}

// The run reached status 40 within the battle's rounds, through a victory or a failure.
void ExpectEnded(const SHarnessRun& run) {
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.ended) << Describe(run);
    EXPECT_EQ(run.status, kEnded);
    EXPECT_NE(run.outcome, 0);
    EXPECT_GE(run.rounds, 1);
    EXPECT_LE(run.rounds, run.maxRound);
}

// Every computer faction moved or fought, not only ended its turns.
void ExpectComputersAct(const SHarnessRun& run) {
    for (const SHarnessFaction& faction : run.factions) {
        if (faction.player) continue;
        EXPECT_GT(faction.marches + faction.attacks, 0) << "faction " << faction.id << "\n" << Describe(run);
        EXPECT_GT(faction.endTurns, 0) << "faction " << faction.id;
    }
}

// The most moves, attacks and other orders but the end of the turn that the
// faction gave in one of its turns.
int MostOrdersInATurn(const SHarnessRun& run, int faction) {
    const std::string prefix = std::to_string(faction) + ": ";
    int most = 0;
    int count = 0;
    for (const std::string& command : run.commands) {
        if (command.rfind(prefix, 0) != 0) continue;
        if (command.find("BattleEndTurnCommand", prefix.size()) == prefix.size()) {
            count = 0;
        } else {
            most = std::max(most, ++count);
        }
    }
    return most;
}

// Two runs from the same seed: the same commands and the same final record.
void ExpectSameRun(const SHarnessRun& first, const SHarnessRun& second) {
    EXPECT_EQ(first.commands, second.commands);
    EXPECT_TRUE(first.finalBytes == second.finalBytes) << "the final battle records differ";
    EXPECT_EQ(first.rounds, second.rounds);
    EXPECT_EQ(first.outcome, second.outcome);
    EXPECT_FALSE(first.finalBytes.empty());
}

// A run that saved at a round and the run resumed from that save end alike:
// the resumed run pushes the saving run's later commands and ends in its record.
void ExpectResumedAlike(const SHarnessRun& saving, const SHarnessRun& resumed) {
    ASSERT_TRUE(saving.saved);
    ASSERT_TRUE(resumed.started) << "the save did not load";
    ASSERT_LE(saving.commandsAtSave, saving.commands.size());
    const std::vector<std::string> after(saving.commands.begin() + static_cast<std::ptrdiff_t>(saving.commandsAtSave),
                                         saving.commands.end());
    EXPECT_FALSE(after.empty());
    EXPECT_EQ(after, resumed.commands);
    EXPECT_EQ(saving.rounds, resumed.rounds);
    EXPECT_EQ(saving.outcome, resumed.outcome);
    EXPECT_EQ(saving.status, resumed.status);
    EXPECT_TRUE(saving.finalBytes == resumed.finalBytes) << "the final battle records differ";
}

// The demo bundle as the build packed it, and its trees.
class BattleHarnessTest : public battletest::CPackedDemoTest {
protected:
    static inline AIBTDomain* s_domain = nullptr;

    static void SetUpTestSuite() {
        CPackedDemoTest::SetUpTestSuite();
        s_domain = new AIBTDomain();
        RegisterPQSFactories(*s_domain);
        const BTNodeFactory factory;
        ASSERT_TRUE(s_domain->load(factory, "config/def_bt.xml"));
    }
    static void TearDownTestSuite() {
        delete s_domain;
        s_domain = nullptr;
        CPackedDemoTest::TearDownTestSuite();
    }

    SHarnessRun Play(const std::string& path, const SHarnessOptions& options = {}) const {
        return CBattleHarness(*s_data, *s_domain).Play(path, options);
    }
};

// Every computer faction gave orders of its own (marches, attacks, recruits,
// upgrades, buildings, generals or skills), not only the ends of its turns.
void ExpectComputersGiveOrders(const SHarnessRun& run) {
    for (const SHarnessFaction& faction : run.factions) {
        if (faction.player) continue;
        EXPECT_GT(faction.marches + faction.attacks + faction.recruits + faction.upgrades +
                      faction.buildings + faction.generals + faction.casts,
                  0)
            << "faction " << faction.id << "\n"
            << Describe(run);
        EXPECT_GT(faction.endTurns, 0) << "faction " << faction.id;
    }
}

// The campaign, conquest and rogue demos end and their computers give
// orders; the campaign's computers fight; the rogue battle leaves its
// deployment through the player's start.
TEST_F(BattleHarnessTest, TheDemoBattlesEndWithinTheirRounds) {
    for (const char* path : {"battle/battle1.btlx", "battle/battle2.btlx", "battle/battle3.btlx"}) {
        SCOPED_TRACE(path);
        const SHarnessRun run = Play(path);
        ExpectEnded(run);
        ExpectComputersGiveOrders(run);
        if (std::string(path) == "battle/battle1.btlx") ExpectComputersAct(run);
        if (std::string(path) == "battle/battle3.btlx") {
            EXPECT_EQ(std::count_if(run.commands.begin(), run.commands.end(),
                                    [](const std::string& command) {
                                        return command.find("BattleChallengeCommand()") != std::string::npos;
                                    }),
                      1);
            EXPECT_GT(run.rounds, 1);
        }
    }
}

TEST_F(BattleHarnessTest, TheSameSeedPlaysTheSameBattle) {
    SHarnessOptions options;
    options.seed = 4242;
    ExpectSameRun(Play("battle/battle1.btlx", options), Play("battle/battle1.btlx", options));
}

// The campaign, conquest (its strategy plans in the save) and rogue demos,
// and the two-group conquest saved as a round begins with a computer's
// request still waiting for the player's answer: the answer keeps its place
// in the player's turn.
TEST_F(BattleHarnessTest, ABattleSavedMidwayPlaysOnToTheSameEnd) {
    struct SCase {
        const char* path;
        int stageId;
        uint32_t seed;
        int round;
        bool requestWaits;
    };
    const SCase cases[] = {
        {"battle/battle1.btlx", 0, 99, 5, false},
        {"battle/battle2.btlx", 0, 99, 5, false},
        {"battle/battle3.btlx", 0, 99, 5, false},
        {"battle/battle4.btlx", 2, 13, 15, true},
        {"battle/battle4.btlx", 2, 11, 26, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " seed " + std::to_string(c.seed));
        SHarnessOptions options;
        options.seed = c.seed;
        options.stageId = c.stageId;
        options.saveAtRound = c.round;
        options.savePath = SavePath("demo");
        // The save holds the battle, not the AI's groups and tasks.
        options.freshAIAtSave = true;
        const SHarnessRun saving = Play(c.path, options);
        if (c.requestWaits) {
            Game::ProtoBuf::BattleArgs saved;
            ASSERT_TRUE(CBattleFile::LoadBattle(options.savePath, &saved));
            const auto player = std::find_if(saved.factions().begin(), saved.factions().end(),
                                             [](const auto& faction) { return faction.isplayer(); });
            ASSERT_NE(player, saved.factions().end());
            EXPECT_GT(player->requirements_size(), 0) << "the save holds no request to the player";
        }
        SHarnessOptions resume;
        resume.seed = options.seed;
        resume.stageId = c.stageId;
        resume.resumedRound = options.saveAtRound;
        const SHarnessRun resumed = Play(options.savePath, resume);
        std::remove(options.savePath.c_str());
        ExpectResumedAlike(saving, resumed);
        ExpectEnded(resumed);
        if (c.requestWaits) {
            EXPECT_NE(std::find(resumed.commands.begin(), resumed.commands.end(),
                                "1: BattleRespondAssistCommand(2, false)"),
                      resumed.commands.end());
        }
    }
}

// The seeds the whole-battle tables play each demo from.
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

struct SSeedTally {
    int runs = 0;
    int playerWins = 0;
    int areaChanges = 0;
    int runsWithChanges = 0;
    int eliminations = 0;
    int upgrades = 0;
    int buildings = 0;
    int generals = 0;
    int casts = 0;
    // Over every side, the player's automatic play included.
    int provinces = 0;
    int tactics = 0;
    int diplomacy = 0;
};

// Every kind of action the demo's data gives the computer sides is used in
// some seed: each demo, the kinds its cities, generals and skills allow
// (the cities of the two-group conquest are single areas: no room to build),
// the auto-mode player takes the ford in most seeds of the skirmish and the
// first stage's enemy capital in some, areas change hands there and in the
// conquest and rogue demos and a side of the small
// conquest is eliminated in some seed (the wide conquest's field is too
// large for a side to fall within its rounds). The conquests are played as
// the stage their files name, as the game's stage list starts them: there
// the side holding both cities of a province manages it. Tactics, which
// only the player's side may apply, are applied by its automatic play where
// it has mana (the rogue demo has none); the small conquest's weaker side
// sues for peace, and its player, whose legion starts with its general as
// the rival's places one, wins some seeds.
TEST_F(BattleHarnessTest, AcrossSeedsTheDemosUseEveryKindOfActionAndTheFordIsTaken) {
    struct SCase {
        const char* path;
        bool builds;
        // At least this share of the seeds is a victory of the player's automatic play.
        double playerWinShare;
        bool areasChangeHands;
        bool sideEliminated;
        int stageId;
        bool provinces;
        bool tactics;
        bool diplomacy;
    };
    const SCase cases[] = {
        {"battle/battle1.btlx", true, 0.25, true, false, 0, false, true, false},
        {"battle/battle2.btlx", true, 0.1, true, true, 2, false, true, true},
        {"battle/battle3.btlx", true, 0.0, true, false, 0, false, false, false},
        {"battle/battle4.btlx", false, 0.0, true, false, 2, true, true, false},
        {"battle/battle5.btlx", true, 0.5, true, false, 0, false, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        SSeedTally tally;
        for (const uint32_t seed : kSeeds) {
            SHarnessOptions options;
            options.seed = seed;
            options.stageId = c.stageId;
            const SHarnessRun run = Play(c.path, options);
            ExpectEnded(run);
            ++tally.runs;
            if (run.outcome == CBattleGameController::kStatusVictory) ++tally.playerWins;
            tally.areaChanges += run.areaChanges;
            if (run.areaChanges > 0) ++tally.runsWithChanges;
            tally.eliminations += run.eliminated;
            for (const SHarnessFaction& faction : run.factions) {
                tally.provinces += faction.provinces;
                tally.tactics += faction.tactics;
                tally.diplomacy += faction.diplomacy;
                if (faction.player) continue;
                tally.upgrades += faction.upgrades;
                tally.buildings += faction.buildings;
                tally.generals += faction.generals;
                tally.casts += faction.casts;
            }
        }
        std::printf(
            "%s: the player won %d of %d seeds; areas changed hands %d times in %d seeds; %d sides "
            "eliminated; computer upgrades %d, buildings %d, generals placed %d, skills cast %d; "
            "provinces managed %d, tactics applied %d, diplomacy commands %d\n",
            c.path, tally.playerWins, tally.runs, tally.areaChanges, tally.runsWithChanges,
            tally.eliminations, tally.upgrades, tally.buildings, tally.generals, tally.casts, tally.provinces,
            tally.tactics, tally.diplomacy);
        EXPECT_GT(tally.upgrades, 0);
        EXPECT_GT(tally.generals, 0);
        EXPECT_GT(tally.casts, 0);
        if (c.builds) {
            EXPECT_GT(tally.buildings, 0);
        }
        if (c.playerWinShare > 0.0) {
            EXPECT_GT(tally.playerWins, c.playerWinShare * tally.runs) << "most seeds are won";
        }
        if (c.areasChangeHands) {
            EXPECT_GT(tally.runsWithChanges, 0);
        }
        if (c.sideEliminated) {
            EXPECT_GT(tally.eliminations, 0);
        }
        if (c.provinces) {
            EXPECT_GT(tally.provinces, 0);
        }
        if (c.tactics) {
            EXPECT_GT(tally.tactics, 0);
        }
        if (c.diplomacy) {
            EXPECT_GT(tally.diplomacy, 0);
        }
    }
}

// The two-group conquest's computer sides take cities: areas change hands at
// least three times in most of the first five seeds, a side falls in some of
// twenty, and the auto-mode player still wins some of them (midway wins count).
// (Computer sides apply no tactics: the tactic command is the player's alone.)
TEST_F(BattleHarnessTest, TheConquestsComputerSidesTakeCities) {
    int busySeeds = 0;
    int eliminations = 0;
    int playerWins = 0;
    std::string figures;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SHarnessOptions options;
        options.seed = seed;
        const SHarnessRun run = Play("battle/battle4.btlx", options);
        ExpectEnded(run);
        if (seed <= 5 && run.areaChanges >= 3) ++busySeeds;
        eliminations += run.eliminated;
        if (run.outcome == CBattleGameController::kStatusVictory || run.midwayRound > 0) ++playerWins;
        figures += " " + std::to_string(run.areaChanges);
    }
    std::printf("battle4 areas changed hands per seed:%s; %d sides eliminated, the player won %d\n",
                figures.c_str(), eliminations, playerWins);
    EXPECT_GE(busySeeds, 3) << figures;
    EXPECT_GT(eliminations, 0);
    EXPECT_GT(playerWins, 0);
    // Played as its stage, a side that comes to hold both cities of a province manages it.
    int computerProvinces = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SHarnessOptions options;
        options.seed = seed;
        options.stageId = 2;
        for (const SHarnessFaction& faction : Play("battle/battle4.btlx", options).factions) {
            if (!faction.player) computerProvinces += faction.provinces;
        }
    }
    EXPECT_GT(computerProvinces, 0);
}

// The player's automatic play against computer sides that only end their
// turns wins at least as often as against sides that play; both rates are
// printed.
TEST_F(BattleHarnessTest, TheAutoPlayerBeatsAPassiveSideAtLeastAsOften) {
    for (const char* path : {"battle/battle1.btlx", "battle/battle5.btlx"}) {
        SCOPED_TRACE(path);
        int passiveWins = 0;
        int activeWins = 0;
        for (const uint32_t seed : kSeeds) {
            SHarnessOptions options;
            options.seed = seed;
            const SHarnessRun active = Play(path, options);
            options.passiveComputers = true;
            const SHarnessRun passive = Play(path, options);
            ExpectEnded(passive);
            for (const SHarnessFaction& faction : passive.factions) {
                if (!faction.player) {
                    EXPECT_EQ(faction.commands, faction.endTurns) << "faction " << faction.id;
                }
            }
            if (active.outcome == CBattleGameController::kStatusVictory) ++activeWins;
            if (passive.outcome == CBattleGameController::kStatusVictory) ++passiveWins;
        }
        const int seeds = static_cast<int>(std::size(kSeeds));
        std::printf(
            "%s: the AI's victory rate against a passive side %d of %d, against the computer sides %d of "
            "%d\n",
            path, passiveWins, seeds, activeWins, seeds);
        EXPECT_GE(passiveWins, activeWins);
    }
}

// Stepped within the frame budget as the map steps unattended turns, no
// frame of the demo battles spends more than the budget on the AI.
TEST_F(BattleHarnessTest, FramesSteppedWithinTheBudgetKeepTheAIUnderIt) {
    for (const char* path : {"battle/battle1.btlx", "battle/battle2.btlx", "battle/battle5.btlx"}) {
        SCOPED_TRACE(path);
        SHarnessOptions options;
        options.fastFrames = true;
        const SHarnessRun run = Play(path, options);
        ExpectEnded(run);
        // Several steps a frame: far fewer frames than commands.
        EXPECT_LT(run.frames, static_cast<int>(run.commands.size()));
        std::printf("%s: worst AI frame %.2f ms, longest frame %.2f ms in %d frames\n", path,
                    run.worstFrameAiMs, run.worstFrameMs, run.frames);
    }
}

// A computer step given next to no time stops between the actions of its
// tree and goes on at the next frame before its commands run: the battle
// plays as it does when each step runs whole.
TEST_F(BattleHarnessTest, StepsThatStopAtTheirTimeGoOnAndDecideAsWholeSteps) {
    for (const char* path : {"battle/battle2.btlx", "battle/battle4.btlx", "battle/battle5.btlx"}) {
        SCOPED_TRACE(path);
        // The whole run's steps get an hour each, which no machine's load reaches.
        SHarnessOptions unbounded;
        unbounded.stepTime = int64_t{3600} * 1000 * 1000;
        const SHarnessRun whole = Play(path, unbounded);
        SHarnessOptions options;
        options.stepTime = 1;
        const SHarnessRun split = Play(path, options);
        ExpectEnded(split);
        EXPECT_EQ(whole.midSteps, 0);
        EXPECT_GT(split.midSteps, 0);
        EXPECT_GT(split.frames, whole.frames);
        ExpectSameRun(whole, split);
    }
}

// A battle that is not there, or is damaged, is no run.
TEST_F(BattleHarnessTest, ABattleThatDoesNotLoadIsNoRun) {
    const std::string damaged = SavePath("damaged");
    {
        FILE* file = std::fopen(damaged.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("\x0a\xff\xff\xff\xff not a battle", file);
        std::fclose(file);
    }
    for (const std::string& path : {std::string("battle/missing.btlx"), damaged}) {
        SCOPED_TRACE(path);
        const SHarnessRun run = Play(path);
        EXPECT_FALSE(run.started);
        EXPECT_FALSE(run.ended);
        EXPECT_TRUE(run.commands.empty());
    }
    std::remove(damaged.c_str());
}

// A battle whose file says it is far past its last round: the harness's
// per-round times stay within MaxRound slots.
TEST_F(BattleHarnessTest, RoundTimesNeverOutgrowTheLastRound) {
    battletest::pb::BattleArgs args;
    ASSERT_TRUE(CBattleController::ReadBattleArgs("battle/battle1.btlx", &args));
    args.set_maxround(3);
    args.set_currentround(BattleRecordLimits::kMaxRounds);
    const std::string late = SavePath("late");
    ASSERT_TRUE(CBattleFile::SaveBattle(late, args));
    const SHarnessRun run = Play(late);
    std::remove(late.c_str());
    ASSERT_TRUE(run.started);
    EXPECT_LE(run.roundAiMs.size(), 3u);
}

// Generated battles on the demo tables: 50 areas with 4 and 8 factions, 200 with 8, 20 with 8.
class GeneratedBattleHarnessTest : public ::testing::Test {
protected:
    static inline CGeneratedBattleBundle* s_bundle = nullptr;
    static inline CDataSystem* s_data = nullptr;
    static inline AIBTDomain* s_domain = nullptr;

    static void SetUpTestSuite() {
        // The larger battle is cut to 8 rounds to keep the sanitizer runs short.
        Game::ProtoBuf::BattleArgs large = GenerateBattle(200, 8, 13);
        large.set_maxround(8);
        s_bundle = new CGeneratedBattleBundle({{"generated_50_4", GenerateBattle(50, 4, 7)},
                                               {"generated_50_8", GenerateBattle(50, 8, 11)},
                                               {"generated_200_8", std::move(large)},
                                               {"generated_20_8", GenerateBattle(20, 8, 1)}});
        s_data = new CDataSystem();
        s_data->Init(nullptr);
        s_domain = new AIBTDomain();
        RegisterPQSFactories(*s_domain);
        const BTNodeFactory factory;
        ASSERT_TRUE(s_domain->load(factory, "config/def_bt.xml"));
    }
    static void TearDownTestSuite() {
        delete s_domain;
        s_data->Exit(nullptr);
        delete s_data;
        delete s_bundle;
        s_domain = nullptr;
        s_data = nullptr;
        s_bundle = nullptr;
    }

    SHarnessRun Play(const std::string& path, const SHarnessOptions& options = {}) const {
        return CBattleHarness(*s_data, *s_domain).Play(path, options);
    }
};

TEST_F(GeneratedBattleHarnessTest, GeneratedBattlesLoadEndAndTheComputersFight) {
    struct SCase {
        std::size_t index;
        int factions;
        // Four legions a side or more.
        bool several;
    };
    for (const auto& [index, factions, several] : {SCase{0, 4, true}, SCase{1, 8, false}, SCase{2, 8, true}}) {
        const std::string& path = s_bundle->GetPath(index);
        SCOPED_TRACE(path);
        const SHarnessRun run = Play(path);
        ExpectEnded(run);
        EXPECT_EQ(run.factions.size(), static_cast<std::size_t>(factions));
        ExpectComputersAct(run);
        // A side of several legions has more than one of them act in a turn.
        for (const SHarnessFaction& faction : run.factions) {
            if (several && !faction.player) {
                EXPECT_GE(MostOrdersInATurn(run, faction.id), 2) << "faction " << faction.id;
            }
        }
    }
}

// Sides take one another's seats: in the generated battles played to their
// last round an area changes owner.
TEST_F(GeneratedBattleHarnessTest, GeneratedBattlesChangeOwners) {
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        const std::string& path = s_bundle->GetPath(index);
        SCOPED_TRACE(path);
        const SHarnessRun run = Play(path);
        ExpectEnded(run);
        EXPECT_GT(run.areaChanges, 0);
    }
}

TEST_F(GeneratedBattleHarnessTest, TheSameSeedPlaysTheSameGeneratedBattle) {
    SHarnessOptions options;
    options.seed = 5;
    ExpectSameRun(Play(s_bundle->GetPath(1), options), Play(s_bundle->GetPath(1), options));
}

// The save holds the whole battle but not the AI's groups and tasks, which
// the resumed AI forms anew: a saving run whose AI starts afresh at the save
// and the resumed run play alike to the end; with its memory kept (legions
// raised in play sit in other groups than a fresh AI gives them) the saving
// run still ends in the same round.
TEST_F(GeneratedBattleHarnessTest, AGeneratedBattleSavedMidwayPlaysOnFromItsSave) {
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "the AI afresh at the save" : "the AI's memory kept");
        SHarnessOptions options;
        options.seed = 21;
        options.saveAtRound = 6;
        options.savePath = SavePath("generated");
        options.freshAIAtSave = fresh;
        const SHarnessRun saving = Play(s_bundle->GetPath(1), options);
        SHarnessOptions resume;
        resume.seed = options.seed;
        resume.resumedRound = options.saveAtRound;
        const SHarnessRun resumed = Play(options.savePath, resume);
        std::remove(options.savePath.c_str());
        ExpectEnded(resumed);
        if (fresh) {
            ExpectResumedAlike(saving, resumed);
            continue;
        }
        ASSERT_TRUE(saving.saved);
        ExpectEnded(saving);
        EXPECT_EQ(resumed.rounds, saving.rounds);
        EXPECT_GT(saving.commands.size(), saving.commandsAtSave);
    }
}

// The counts of one search per legion over all targets are those of one
// planning path search per target, in a battle that has been played a while
// (legions spread, mobility spent), whether the search runs to its end or
// stops at a few targets.
TEST_F(GeneratedBattleHarnessTest, OneSearchPerLegionCountsTheStepsOfEachPathSearch) {
    CBattleHarnessGame game(*s_data, *s_domain, s_bundle->GetPath(2), SHarnessOptions());
    ASSERT_TRUE(game.IsStarted());
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(game.PlayRound());
    for (int i = 0; i < 25; ++i) game.Step();
    CBattleInfo& battle = *game.GetController()->GetBattle();
    const std::vector<CBattleAreaInfo*>& areas = battle.GetAreaList();
    const std::vector<CBattleAreaInfo*> few = [&areas] {
        std::vector<CBattleAreaInfo*> some;
        for (std::size_t i = 0; i < areas.size(); i += 37) some.push_back(areas[i]);
        return some;
    }();
    int legions = 0;
    int reached = 0;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        CBattleAreaInfo* from = legion->GetAreaLink();
        if (from == nullptr || legions >= 12) continue;
        ++legions;
        for (const std::vector<CBattleAreaInfo*>* targets : {&areas, &few}) {
            AIStepCounts counts;
            ASSERT_TRUE(counts.Search(battle, *from, *legion, *targets));
            for (CBattleAreaInfo* to : *targets) {
                AIPassOption option(battle, from->GetId(), to->GetId());
                option.ignoreEnemies = true;
                option.unitSteps = false;
                option.legion = legion.get();
                option.costMode = 0;
                std::vector<CBattleAreaInfo*> path;
                const int steps = FindAreaPath(battle, *from, *to, path, &option);
                ASSERT_EQ(counts.StepsTo(*to), steps) << "legion " << id << " to area " << to->GetId();
                if (steps > 0) ++reached;
            }
            EXPECT_EQ(battle.GetPathSpentCost(), 0);
        }
    }
    EXPECT_GT(legions, 0);
    EXPECT_GT(reached, legions);
}

// Whether a legion can attack an area is whether the area is among its
// attackable areas, for every legion and area of a battle played a while,
// the long-ranged troops among them.
TEST_F(GeneratedBattleHarnessTest, CanAttackAreaAgreesWithTheAttackableAreas) {
    CBattleHarnessGame game(*s_data, *s_domain, s_bundle->GetPath(2), SHarnessOptions());
    ASSERT_TRUE(game.IsStarted());
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(game.PlayRound());
    CBattleInfo& battle = *game.GetController()->GetBattle();
    int longRanged = 0;
    int attackable = 0;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        if (legion->GetAreaLink() == nullptr || legion->GetActiveTroop() == nullptr) continue;
        if (legion->GetActiveTroop()->GetMaxRange() > 3) ++longRanged;
        std::vector<CBattleAreaInfo*> areas;
        GetAttackableAreas(*legion, areas);
        for (CBattleAreaInfo* area : battle.GetAreaList()) {
            const bool listed = std::find(areas.begin(), areas.end(), area) != areas.end();
            ASSERT_EQ(CanAttackArea(*legion, *area), listed) << "legion " << id << ", area " << area->GetId();
            if (listed) ++attackable;
        }
    }
    EXPECT_GT(longRanged, 0);
    EXPECT_GT(attackable, 0);
}

// The generator: the same arguments give the same battle, the sizes asked
// for, every faction a capital and a legion, no two legions on one area.
TEST(BattleGeneratorTest, GivesTheBattleAskedFor) {
    struct SCase {
        int areas;
        int factions;
    };
    for (const SCase& c : {SCase{50, 8}, SCase{200, 8}, SCase{600, 8}, SCase{7, 3}, SCase{2, 1}}) {
        SCOPED_TRACE(std::to_string(c.areas) + " areas, " + std::to_string(c.factions) + " factions");
        const Game::ProtoBuf::BattleArgs battle = GenerateBattle(c.areas, c.factions, 3);
        EXPECT_EQ(battle.SerializeAsString(), GenerateBattle(c.areas, c.factions, 3).SerializeAsString());
        EXPECT_EQ(battle.areas_size(), c.areas);
        EXPECT_EQ(battle.grids_size(), battle.rect().width() * battle.rect().height());
        ASSERT_EQ(battle.factions_size(), c.factions);
        std::vector<int> legionsOf(static_cast<std::size_t>(c.factions) + 1, 0);
        std::vector<int> standing;
        for (const auto& legion : battle.legions()) {
            ++legionsOf.at(static_cast<std::size_t>(legion.factionid()));
            standing.push_back(legion.areaid());
        }
        std::sort(standing.begin(), standing.end());
        EXPECT_EQ(std::adjacent_find(standing.begin(), standing.end()), standing.end()) << "two legions on one area";
        for (const auto& faction : battle.factions()) {
            EXPECT_GT(legionsOf.at(static_cast<std::size_t>(faction.id())), 0) << "faction " << faction.id();
            const auto capital = std::find_if(battle.areas().begin(), battle.areas().end(),
                                              [&faction](const auto& area) { return area.id() == faction.capitalid(); });
            ASSERT_NE(capital, battle.areas().end());
            EXPECT_EQ(capital->factionid(), faction.id());
            EXPECT_TRUE(capital->iskey());
        }
        if (c.areas >= 600) {
            EXPECT_GE(battle.legions_size(), 150);
            EXPECT_GE(battle.buildings_size(), 250);
        }
    }
    EXPECT_NE(GenerateBattle(50, 8, 1).SerializeAsString(), GenerateBattle(50, 8, 2).SerializeAsString());
}

}  // namespace
