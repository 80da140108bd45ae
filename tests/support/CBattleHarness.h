#pragma once

// Plays a battle file to its end with the AI on every side (the player's in
// auto mode), headless, from a fixed seed, and tells what happened: rounds,
// outcome, commands per faction, areas held at the end, the time spent in
// the AI's own work and the final battle record.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class AIBTDomain;
class CBattleGameController;
class CDataSystem;
class CEntityAI;
class IBattleProfile;

struct SHarnessOptions {
    // Seeds the C random numbers before the battle starts.
    uint32_t seed = 1;
    // The stage the battle is started as (0: none, as the battle editor plays it).
    int stageId = 0;
    // The player's profile behind the controller from the start (null: none).
    IBattleProfile* profile = nullptr;
    // When above 0: as this round begins the battle is written to savePath;
    // the run reseeds from seed + round and plays on (stopAtSave: ends there).
    int saveAtRound = 0;
    std::string savePath;
    bool stopAtSave = false;
    // The AI forgets its groups and tasks as the save is written, as the AI of
    // a game resumed from that save starts: the two then play alike.
    bool freshAIAtSave = false;
    // A save being resumed: the reseed that the saving run made at that point.
    int resumedRound = 0;
    float frameTime = 0.1f;
    int maxFrames = 400000;
    // Each frame goes on stepping the battle within the AI's frame budget, as
    // the map runs unattended turns; otherwise one step a frame.
    bool fastFrames = false;
    // The computer factions only end their turns: the player's automatic
    // play meets a side that neither moves nor builds.
    bool passiveComputers = false;
    // Above 0: the time (microseconds) every computer step is given in place
    // of what is left of the frame's budget.
    int64_t stepTime = 0;
};

struct SHarnessFaction {
    int id = 0;
    bool player = false;
    bool failed = false;
    int commands = 0;
    int marches = 0;
    int attacks = 0;
    int recruits = 0;
    int endTurns = 0;
    int upgrades = 0;
    int buildings = 0;
    // Generals placed on legions or joined at cities.
    int generals = 0;
    int casts = 0;
    int provinces = 0;
    int tactics = 0;
    // Requests, answers, gifts, agreements, declarations and exhortations.
    int diplomacy = 0;
    // Areas held at the end and as the battle started.
    int areas = 0;
    int startAreas = 0;
};

struct SHarnessRun {
    bool started = false;
    // Status 40 reached within the frames.
    bool ended = false;
    bool saved = false;
    // The commands pushed before the save was written.
    std::size_t commandsAtSave = 0;
    int status = 0;
    // The last of victory (20, 21) or failure (30) seen; 0 for none.
    int outcome = 0;
    // The round the conquest's goal was met midway (status 21): the stage is
    // then cleared and rewarded, whatever the battle's end; 0 for never.
    int midwayRound = 0;
    int rounds = 0;
    int maxRound = 0;
    // The player's faction on a victory; otherwise the computer faction holding most areas (0: none).
    int winner = 0;
    int frames = 0;
    std::vector<SHarnessFaction> factions;
    // Every command pushed, as "<faction>: <command text>".
    std::vector<std::string> commands;
    // The battle record at the end, serialised.
    std::string finalBytes;
    double aiSeconds = 0.0;
    double playSeconds = 0.0;
    // The AI's milliseconds in each round, index 0 for round 1.
    std::vector<double> roundAiMs;
    // The most AI milliseconds spent in one frame, and the round it fell in;
    // the longest frame (AI and battle) in milliseconds.
    double worstFrameAiMs = 0.0;
    // Computer steps that stopped at their time and went on at the next.
    int midSteps = 0;
    int worstFrameRound = 0;
    double worstFrameMs = 0.0;
    // Areas whose owner changed from one round's start to the next (or to the end).
    int areaChanges = 0;
    // Computer factions failed by the end.
    int eliminated = 0;

    const SHarnessFaction* FindFaction(int id) const;
};

// One battle in play under the harness, a frame or a round at a time.
class CBattleHarnessGame {
    struct SState;
    std::unique_ptr<SState> m_state;
    void Close();
    // The fast steps of a frame begun at frameStart, within the AI's frame budget.
    void StepWithinBudget(std::chrono::steady_clock::time_point frameStart);

public:
    // Loads the battle and starts it with the AI on every side; IsStarted is
    // false when it did not load.
    CBattleHarnessGame(CDataSystem& data, const AIBTDomain& domain, const std::string& path,
                       const SHarnessOptions& options);
    ~CBattleHarnessGame();
    CBattleHarnessGame(const CBattleHarnessGame&) = delete;
    CBattleHarnessGame& operator=(const CBattleHarnessGame&) = delete;

    bool IsStarted() const;
    // Ended, out of frames, stopped at its save, or never started.
    bool IsOver() const;
    void Step();
    // Plays until the next round begins; false once the game is over.
    bool PlayRound();
    int GetRound() const;
    double GetAISeconds() const;
    // Null when the battle did not load or the game finished.
    CBattleGameController* GetController() const;
    CEntityAI* GetAI() const;
    // What happened; the battle and the AI go.
    SHarnessRun Finish();
};

class CBattleHarness {
    CDataSystem& m_data;
    const AIBTDomain& m_domain;

public:
    // The data system holds the tables and definitions; the domain its trees
    // (loaded with the game's query factories).
    CBattleHarness(CDataSystem& data, const AIBTDomain& domain) : m_data(data), m_domain(domain) {}

    SHarnessRun Play(const std::string& path, const SHarnessOptions& options) const;
    static void Print(const SHarnessRun& run, std::ostream& out);
    // One line: the outcome, a midway win, the rounds, areas changed and sides eliminated.
    static void PrintBrief(const SHarnessRun& run, std::ostream& out);
};
