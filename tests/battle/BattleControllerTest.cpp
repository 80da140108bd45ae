// The game controller over small fields of one-cell areas: its command queue,
// its turn state machine, the march and the area graphs, battle files and
// the preload on a worker thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CBattleFile.h"
#include "MovieTestSupport.h"
#include "battle/BattleTestSupport.h"
#include "command/BattleTurnCommands.h"
#include "command/CBattleAttackCommand.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/CWeightedGraph.h"
#include "controller/EBattleEvent.h"
#include "defs/CMovieInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/events/CBattleEventInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionsMap.h"
#include "movie/MoviePorts.h"
#include "resource/ResourceSystemMT.h"
#include "support/GameFolders.h"

namespace battletest {
namespace {

// Land troops move 9 (three plain steps of 3); the ship cannot move.
constexpr const char* kTroops = R"([
    {"Id": 11101, "Category": 1, "TypeA": 1, "TypeB": 2, "RateA": 1.0, "RateB": 2.0, "Mobility": 9, "Strength": 1000},
    {"Id": 11201, "Category": 1, "TypeA": 3, "TypeB": 4, "RateA": 1.0, "RateB": 1.0, "Mobility": 9, "Strength": 1000},
    {"Id": 31101, "Category": 3, "TypeA": 1, "TypeB": 1},
    {"Id": 41101, "Category": 2, "TypeA": 2, "TypeB": 1, "Strength": 500}])";

// The terrain cell that the graph test puts under area 4, where it has to stop a legion whose ship
// cannot move.
constexpr int kWaterCell = 1010200;

// Records the events of the controller, and may push a command on one of them.
class CEventLog : public IObserver {
public:
    std::vector<int> events;
    // May stay empty; OnNotify tests it before the call, since calling an empty std::function
    // throws.
    std::function<void(int)> onEvent;
    void OnNotify(int eventId, void*) override {
        // The event is recorded before the handler runs, so a command pushed by the handler logs
        // its own events after this one.
        events.push_back(eventId);
        if (onEvent) onEvent(eventId);
    }
    int Count(int id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }
};

// A command that does nothing but count its steps and its destruction.
class CProbeCommand final : public IBattleCommand {
    // Points to the test's own counter, which several probes share, so one number tells how many
    // have been destroyed.
    int* m_deleted;
    bool m_valid;
    // A slow probe never asks to finish and so stays the running command until the queue is
    // cleared.
    bool m_slow;

protected:
    // A quick probe turns to finishing as soon as it starts. It then takes two drives to be done:
    // one to begin it and one to finish it.
    void OnStart() override {
        if (!m_slow) SetState(kStateFinishing);
    }

public:
    CProbeCommand(CBattleGameController& controller, int* deleted, bool valid = true, bool slow = false)
        : IBattleCommand(controller), m_deleted(deleted), m_valid(valid), m_slow(slow) {}
    ~CProbeCommand() override { ++*m_deleted; }
    int GetType() const override { return 999; }
    std::string ToString() const override { return "Probe()"; }
    // The answer is fixed when the probe is built, so a test can have the controller refuse it at
    // the push.
    bool CanExecute() override { return m_valid; }
};

// An AI that moves nothing. It counts how often it is asked to act, and with busy set it keeps
// claiming work, which lets a test tell an idle turn from one that has to time out.
class CCountingAI : public IBattleAIDriver {
public:
    bool busy = false;
    int factionSteps = 0;
    bool IsBusy() const override { return busy; }
    void StepFaction(CBattleFactionInfo&) override { ++factionSteps; }
};

// A row of one-cell areas 1..n on map 7; faction 1 is the player (group 1),
// faction 2 the computer (group 2).
class BattleControllerTest : public ::testing::Test {
protected:
    CTableBundle m_bundle;
    CHeadlessBattleDisplays m_displays;
    CCountingAI m_ai;
    CEventLog m_log;
    // Declared after the tables, displays, AI and log it points to, so it would be destroyed
    // before them even without TearDown.
    std::unique_ptr<CBattleGameController> m_controller;
    std::filesystem::path m_dir;

    // Some tests call this again in their body to get a fresh controller with no battle; it must
    // therefore work more than once on the same fixture.
    void SetUp() override {
        LoadStandardTables(m_bundle);
        m_bundle.Load("Troop", kTroops);
        m_dir = m_bundle.GetRoot() / "battle";
        std::filesystem::create_directories(m_dir);
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, &m_ai);
        // The log hears this controller only. A test that builds another one has to add the log
        // again before it can count events.
        m_controller->AddObserver(&m_log);
    }
    void TearDown() override { m_controller.reset(); }

    // Area ids count from 1 along the row, while the grid arguments count from 0: grid 3 belongs
    // to area 4. Areas belong to nobody unless a test sets their faction.
    static pb::BattleArgs Row(int areas) {
        SField field;
        field.w = areas;
        field.h = 1;
        field.bw = 1;
        field.bh = 1;
        pb::BattleArgs args = FieldBattle(7, field);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        return args;
    }
    std::string Write(const pb::BattleArgs& args, const std::string& name = "battle1.btlx") {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(CBattleFile::SaveBattle(path, args));
        return path;
    }
    // The arguments go through a real file, so each test using this also passes through the
    // loading code. BeginPlay must follow StartBattle, as it works on the battle just loaded.
    CBattleGameController& Start(const pb::BattleArgs& args) {
        EXPECT_TRUE(m_controller->StartBattle(Write(args), 0, 0));
        m_controller->BeginPlay();
        return *m_controller;
    }
    CBattleInfo& Battle() { return *m_controller->GetBattle(); }
    CBattleAreaInfo* Area(int id) { return Battle().GetArea(id); }
    CBattleLegionInfo* Legion(int id) { return Battle().GetLegion(id); }
    // Frames of dt until the predicate holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.1f, int frames = 2000) {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // defaults allow 2000 frames of 0.1, or 200 seconds of battle time.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            m_controller->UpdateState(dt);
        }
        // The last frame may have fulfilled the condition, and the loop has not looked since.
        return done();
    }
    // Pushes a command and runs frames until the queue is quiet. The result tells only whether the
    // push was accepted, so the effects have to be checked separately.
    bool Play(std::unique_ptr<IBattleCommand> command) {
        const bool pushed = m_controller->TryPushCommand(std::move(command));
        RunUntil([this] {
            // A finished command can remain the current one until the next is fetched, so done
            // counts as quiet just as having no command does.
            const IBattleCommand* current = m_controller->GetCurrentCommand();
            return m_controller->GetPendingCount() == 0 &&
                   (current == nullptr || current->GetState() == IBattleCommand::kStateDone);
        });
        return pushed;
    }
    // A legion with strength, which a refresh does not defeat.
    static pb::BattleLegionArgs* Soldiers(pb::BattleArgs& args, int id, int area, int faction) {
        pb::BattleLegionArgs* legion = AddLegion(args, id, area, faction);
        legion->set_strength(500);
        return legion;
    }
    // The areas and the legion are looked up when the march is built. It therefore names the start
    // by hand, and that must be where the legion stands by then.
    std::unique_ptr<CBattleMarchCommand> March(int from, int to, int legion) {
        return std::make_unique<CBattleMarchCommand>(*m_controller, Area(from), Area(to), Legion(legion));
    }
};

// ---- Starting ----

TEST_F(BattleControllerTest, AStartWithAFactionAlreadyOnTurnFails) {
    // The two cases differ only in the faction on turn. A start expects none, since it chooses the
    // first faction itself; a file that names one already leads to the failure status.
    struct SCase {
        const char* name;
        int currentFaction;
        int status;
    };
    const SCase cases[] = {{"no faction on turn: playing", 0, CBattleGameController::kStatusPlaying},
                           {"a faction on turn: failure", 1, CBattleGameController::kStatusFailure}};
    for (const SCase& c : cases) {
        pb::BattleArgs args = Row(4);
        Soldiers(args, 1, 1, 1);
        Soldiers(args, 2, 4, 2);
        args.set_status(0);
        if (c.currentFaction != 0) args.set_currentfactionid(c.currentFaction);
        // Each case gets its own controller, so the status of the first battle cannot leak into
        // the second.
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, &m_ai);
        Start(args);
        EXPECT_EQ(Battle().GetStatus(), c.status) << c.name;
    }
}

// Tells the controller which variant of a chapter's battle file to use; with 0 the plain file is
// loaded.
class CAlternativeKernel : public IBattleGameKernel {
public:
    int alternative = 0;
    int GetChapterAlternative(int) const override { return alternative; }
};

// Covers what a start derives from the file, the stage and the caller: the difficulty, the file
// really loaded and whether the battle opens with a deploy phase.
TEST_F(BattleControllerTest, StartCases) {
    struct SCase {
        const char* name;
        int mode;
        int round;
        int stage;
        int difficulty;
        int fileDifficulty;
        int alternative;
        int expectDifficulty;
        bool expectDeploy;
        const char* loaded;
    };
    // The difficulty of stage 5 (2) wins over an asked 3, an asked value wins over the file's, and
    // 7 is cut to 3 from either source. With alternative 3 the name battle1.btlx turns into
    // battle1_s3.btlx. In mode 2, round 1 deploys and round 4 does not.
    const SCase cases[] = {
        {"file difficulty clamped", 0, 0, 0, 0, 7, 0, 3, false, "battle1.btlx"},
        {"asked difficulty", 0, 0, 0, 7, 1, 0, 3, false, "battle1.btlx"},
        {"stage difficulty", 0, 0, 5, 3, 1, 0, 2, false, "battle1.btlx"},
        {"alternative file", 0, 0, 5, 0, 1, 3, 2, false, "battle1_s3.btlx"},
        {"challenge round 1 deploys", 2, 1, 0, 0, 1, 0, 1, true, "battle1.btlx"},
        {"challenge round 4 plays", 2, 4, 0, 0, 1, 0, 1, false, "battle1.btlx"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m_bundle.Load("Stage", R"([{"Id": 5, "ChapterId": 9, "Difficulty": 2}])");
        CAlternativeKernel kernel;
        kernel.alternative = c.alternative;
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel, &m_ai);
        pb::BattleArgs args = Row(3);
        args.set_gamemode(c.mode);
        args.set_currentround(c.round);
        args.set_difficulty(c.fileDifficulty);
        Write(args, "battle1.btlx");
        // Only the second file carries 33, so the loaded battle itself tells which of the two was
        // read.
        args.set_customdata(33);
        Write(args, "battle1_s3.btlx");
        // The plain path is passed in each case; the switch to the other file has to come from the
        // kernel's answer.
        ASSERT_TRUE(m_controller->StartBattle((m_dir / "battle1.btlx").string(), c.stage, c.difficulty));
        EXPECT_EQ(Battle().GetDifficulty(), c.expectDifficulty);
        EXPECT_EQ(m_controller->IsDeployPhase(), c.expectDeploy);
        EXPECT_EQ(Battle().GetCustomData() == 33, std::string(c.loaded) == "battle1_s3.btlx");
        // Auto mode cannot be switched on while deploying.
        m_controller->AddObserver(&m_log);
        // The start may have logged events of its own, and only those of the auto mode switch are
        // to be counted.
        m_log.events.clear();
        m_controller->SetAutoMode(true);
        EXPECT_EQ(m_controller->IsAutoMode(), !c.expectDeploy);
        EXPECT_EQ(m_log.Count(BattleEvent::kAutoModeChanged), c.expectDeploy ? 0 : 1);
        // The controller holds a pointer to the kernel of this loop pass, so it has to go before
        // the kernel does.
        m_controller.reset();
    }
}

// The leaver is registered ahead of the second log and removes itself while event 77 is being
// delivered. The log must still hear 77, which a plain walk over a shrinking list could skip.
TEST_F(BattleControllerTest, ObserverLeavingDuringNoticeLetsTheOthersHearIt) {
    CEventLog second;
    struct CLeaver : IObserver {
        IController* controller = nullptr;
        int heard = 0;
        void OnNotify(int, void*) override {
            ++heard;
            controller->RemoveObserver(this);
        }
    } leaver;
    leaver.controller = m_controller.get();
    m_controller->AddObserver(&leaver);
    m_controller->AddObserver(&second);
    m_controller->NotifyObservers(77, nullptr);
    m_controller->NotifyObservers(78, nullptr);
    // One call proves that the removal took effect: event 78 no longer reaches the leaver.
    EXPECT_EQ(leaver.heard, 1);
    EXPECT_EQ(second.events, (std::vector<int>{77, 78}));
}

// A fresh seed is r1 x 100000 + r2 modulo 2^32; a kept root seed is used once.
TEST(BattleSeedTest, FreshSeedsWrapInUnsignedArithmetic) {
    struct SCase {
        int lastRootSeed;
        std::deque<int> draws;
        uint32_t seed;
    };
    // 3 and 7 give 3 x 100000 + 7 = 300007. 30000 and 1 give 3000000001, beyond the largest signed
    // 32-bit value, so it must be computed unsigned. The third case supplies no draws, because the
    // kept 1234 is the seed.
    const SCase cases[] = {{0, {3, 7}, 300007u}, {0, {30000, 1}, 3000000001u}, {1234, {}, 1234u}};
    for (const SCase& c : cases) {
        CTableBundle bundle;
        LoadStandardTables(bundle);
        CTestHost host;
        host.data = &bundle.data;
        host.draws = c.draws;
        host.variables["LastRootSeed"] = c.lastRootSeed;
        pb::BattleArgs args = FieldBattle(7, SField{});
        // Without this a seed in the file could be used and neither the draws nor the kept seed
        // would be tested.
        args.clear_gameseed();
        CBattleInfo battle(host);
        battle.BuildFromArgs(args);
        // The seed is stored as int, so 3000000001 is compared in its wrapped form, -1294967295.
        EXPECT_EQ(battle.GetRootSeed(), static_cast<int>(c.seed));
        // The variable is back at 0 after the battle is built, which is what makes a kept seed
        // count only once.
        EXPECT_EQ(host.variables["LastRootSeed"], 0);
    }
}

// Records where the camera is sent, both by direct moves and by movies, and can pretend that the
// camera is still travelling.
class CCameraKernel : public IBattleGameKernel {
public:
    std::vector<std::pair<SBattlePointF, float>> focus;
    std::vector<SBattlePointF> moves;
    bool moving = false;
    bool IsCameraMoving() const override { return moving; }
    void MoveCamera(SBattlePointF point) override { moves.push_back(point); }
    // The camera moves of the movies played.
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override {
        for (const auto& clip : movie->GetClips()) {
            for (const auto& action : clip->GetActions()) {
                // Other actions fail the cast and are passed over, so focus holds only the point
                // and scale of camera moves.
                if (const auto* move = dynamic_cast<const CMovieActionCameraMoveto*>(action.get())) {
                    focus.emplace_back(move->GetPoint(), move->GetScale());
                }
            }
        }
    }
    void GetZoomLimits(float* low, float* high) const override {
        *low = 0.5f;
        *high = 1.5f;
    }
};

// The player has two legions, and the camera has to choose the key one on area 3 though legion 1
// comes first.
TEST_F(BattleControllerTest, CameraGoesToTheKeyLegionAtThePlayersTurn) {
    CCameraKernel kernel;
    m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel, &m_ai);
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 3, 1)->set_iskey(true);
    Soldiers(args, 2, 4, 2);
    ASSERT_TRUE(m_controller->StartBattle(Write(args), 0, 0));
    m_controller->BeginPlay();
    // The first round begins in the play's first frame: no zoom change then.
    ASSERT_EQ(kernel.focus.size(), 1u);
    EXPECT_EQ(kernel.focus.back().first.X, static_cast<float>(Area(3)->GetCenterPos().X));
    // A scale of 0 stands for keeping the zoom as it is.
    EXPECT_FLOAT_EQ(kernel.focus.back().second, 0.0f);
    EXPECT_EQ(m_controller->GetFocusArea(), Area(3));
    // A camera already travelling is left alone; so is auto mode.
    kernel.moving = true;
    // False tells the caller that no camera move was begun.
    EXPECT_FALSE(m_controller->FocusCameraOnFaction(0.0f));
    kernel.moving = false;
    m_controller->SetAutoMode(true);
    EXPECT_FALSE(m_controller->FocusCameraOnFaction(0.0f));
    // The kernel is a local of this test, so the controller that points to it must be gone before
    // the test returns.
    m_controller.reset();
}

// Keeps every movie the controller plays.
class CMovieKernel : public IBattleGameKernel {
public:
    std::vector<std::unique_ptr<CMovieInfo>> movies;
    bool paused = false;
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override { movies.push_back(std::move(movie)); }
    void SetMoviePaused(bool on) override { paused = on; }
    float GetGameSpeedFactor() const override { return 2.0f; }
};

// Follows one march through both of its records: the movie handed to the kernel at once, and the
// process movie in which the controller collects the battle for a later replay.
TEST_F(BattleControllerTest, MarchPlaysItsMovieAndRecordsItForTheProcessFile) {
    CMovieKernel kernel;
    m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, &kernel, &m_ai);
    pb::BattleArgs args = Row(6);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 6, 2);
    Start(args);
    // Starting the battle plays movies too; clearing them leaves just the one of the march.
    kernel.movies.clear();
    ASSERT_TRUE(Play(March(1, 3, 1)));
    ASSERT_EQ(kernel.movies.size(), 1u);
    const CMovieInfo& movie = *kernel.movies[0];
    // From area 1 to area 3 there are two steps, a clip each, and a third clip returns the legion
    // to its waiting animation.
    ASSERT_EQ(movie.GetClips().size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        const CMovieClip& step = *movie.GetClips()[i];
        EXPECT_TRUE(step.IsContinuous());
        ASSERT_EQ(step.GetActions().size(), 2u);  // the move and a land trail mark
        const std::string move = step.GetActions()[0]->GetAttributes();
        EXPECT_NE(move.find(R"(legion-moveto legion="1" speed="400")"), std::string::npos) << move;
        // Only the last step carries animated-begin, so find must succeed for i = 1 and fail for i
        // = 0.
        EXPECT_EQ(move.find("animated-begin") != std::string::npos, i == 1) << move;
        EXPECT_EQ(step.GetActions()[1]->GetAttributes(), R"(legion-mark legion="1" mark="1")");
    }
    EXPECT_EQ(movie.GetClips()[2]->GetActions()[0]->GetAttributes(),
              R"(legion-animate legion="1" animation="Wait")");

    // The process movie: camera, the three clips, then the recorded state.
    ASSERT_NE(m_controller->GetProcessMovie(), nullptr);
    const CMovieInfo& process = *m_controller->GetProcessMovie();
    ASSERT_EQ(process.GetClips().size(), 5u);
    for (const auto& clip : process.GetClips()) EXPECT_TRUE(clip->IsRecorded());
    // The last clip stores the result rather than the movement. A replay therefore ends in the
    // right state even though its moves are only shown.
    EXPECT_EQ(process.GetClips().back()->GetActions()[0]->GetAttributes(),
              R"(legion-update legion="1" area="3" strength=")" + std::to_string(Legion(1)->GetStrength()) +
                  R"(" morale=")" + std::to_string(Legion(1)->GetMorale()) + R"(")");
    // A replay of the recorded clips brings the model back to the recorded state.
    EXPECT_EQ(MovieWorld().GetBattle(), &Battle());
    // A clone is played, so the recorded movie stays unplayed for the undo checked further down.
    std::unique_ptr<CMovieInfo> replay = process.Clone();
    // Puts the legion on area 2, so that finding it on area 3 afterwards can only be the work of
    // the replay.
    Legion(1)->SetAreaId(2);
    CFakeMovieStage stage;
    // The limit of 100 frames, 10 seconds, keeps a movie that never ends from hanging the test.
    for (int frame = 0; frame < 100 && !replay->IsFinished(); ++frame) replay->Tick(0.1f, stage);
    EXPECT_TRUE(replay->IsFinished());
    EXPECT_EQ(Legion(1)->GetAreaLink(), Area(3));

    m_controller->UndoMarch();
    // Taking the march back also removes its clips, or the replay would show a move that no longer
    // counts.
    EXPECT_TRUE(m_controller->GetProcessMovie()->GetClips().empty());

    m_controller->SetPaused(true);
    EXPECT_TRUE(kernel.paused);
    // Destroying the controller must also clear the battle the movies refer to, since that battle
    // goes with it.
    m_controller.reset();
    EXPECT_EQ(MovieWorld().battle, nullptr);
}

// ---- Queue ----

TEST_F(BattleControllerTest, QueueRunsOneCommandAtATimeAndFreesEachOnce) {
    // Traces the queue by hand instead of through UpdateState: two pushes, two drives for the
    // first command, then a pop that frees it and brings up the second.
    Start(Row(3));
    int deleted = 0;
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted));
    // An empty queue makes the first push current at once, which is why only the second command
    // counts as pending.
    IBattleCommand* first = m_controller->GetCurrentCommand();
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted));
    EXPECT_EQ(m_controller->GetPendingCount(), 1u);
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandPushed), 2);

    // Begin, then finish; the second waits meanwhile.
    EXPECT_TRUE(m_controller->DriveCurrentCommand(0.1f));
    EXPECT_TRUE(m_controller->DriveCurrentCommand(0.1f));
    // Read before the pop, because the pop destroys this command and leaves the pointer dangling.
    EXPECT_EQ(first->GetState(), IBattleCommand::kStateDone);
    // False means there is nothing left to drive; the done command stays current until the queue
    // is told to move on.
    EXPECT_FALSE(m_controller->DriveCurrentCommand(0.1f));
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandFinished), 1);
    // Frees the finished command first, then makes the waiting one current, so the pending count
    // falls from 1 to 0.
    m_controller->PopNextCommand();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandDeleted), 1);
    EXPECT_EQ(m_controller->GetPendingCount(), 0u);
    ASSERT_NE(m_controller->GetCurrentCommand(), nullptr);
    // Clearing destroys the current command too, although it never began, and reports the clearing
    // with one event.
    m_controller->ClearCommands(false);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandsCleared), 1);
}

// Follows the ownership of a command on each way it can be turned away: a refused push destroys it
// at once, while RunCommandNow leaves it with the caller if it cannot run it.
TEST_F(BattleControllerTest, RefusedCommandsAreFreedAndRunningOnesBlockRunNow) {
    Start(Row(3));
    int deleted = 0;
    // Refused by its own check, and for a faction off turn.
    EXPECT_FALSE(
        m_controller->TryPushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted, false)));
    // The push took the command over by move, so after the refusal the controller has to free it.
    EXPECT_EQ(deleted, 1);
    // This probe would pass its own check; only the faction being off turn makes the push fail.
    Battle().GetFaction(1)->SetOnTurn(false);
    EXPECT_FALSE(m_controller->TryPushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted)));
    EXPECT_EQ(deleted, 2);
    Battle().GetFaction(1)->SetOnTurn(true);

    // A slow command runs: RunCommandNow leaves the next one with the caller.
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted, true, true));
    // One drive begins the slow probe, and it then stays running because it never asks to finish.
    m_controller->DriveCurrentCommand(0.1f);
    std::unique_ptr<IBattleCommand> waiting = std::make_unique<CProbeCommand>(*m_controller, &deleted);
    // The pointer is passed by reference, so a false result leaves the command in waiting and the
    // caller can try again later.
    EXPECT_FALSE(m_controller->RunCommandNow(waiting));
    EXPECT_NE(waiting, nullptr);
    EXPECT_EQ(deleted, 2);
    // Clears a command in the middle of its run, which frees the way for the waiting one.
    m_controller->ClearCommands(true);
    EXPECT_EQ(deleted, 3);
    // Runs the command from start to end within the call: afterwards the caller's pointer is empty
    // and the probe is already destroyed.
    EXPECT_TRUE(m_controller->RunCommandNow(waiting));
    EXPECT_EQ(waiting, nullptr);
    EXPECT_EQ(deleted, 4);
}

// Two cases where the queue changes in an unusual way: a push from inside the deletion notice, and
// a command left behind by a change of turn.
TEST_F(BattleControllerTest, ObserverPushOnDeletionBecomesCurrentAndStaleCommandsAreDropped) {
    Start(Row(3));
    int deleted = 0;
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted));
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted));
    IBattleCommand* pushed = nullptr;
    m_log.onEvent = [&](int id) {
        // The handler acts only once. pushed is set before the push, so events raised by that push
        // or by later deletions return here.
        if (id != 12 || pushed != nullptr) return;
        auto command = std::make_unique<CProbeCommand>(*m_controller, &deleted);
        // The address is taken before the move, after which command is empty.
        pushed = command.get();
        m_controller->PushCommand(std::move(command));
    };
    m_controller->DriveCurrentCommand(0.1f);
    m_controller->DriveCurrentCommand(0.1f);
    m_controller->PopNextCommand();
    // At the notice the old command is gone and the next not yet fetched, so the pushed one takes
    // the free place. The second probe goes on waiting and remains the one pending.
    EXPECT_EQ(m_controller->GetCurrentCommand(), pushed);
    EXPECT_EQ(m_controller->GetPendingCount(), 1u);
    // The handler refers to locals of this test, while the log belongs to the fixture and lives
    // longer.
    m_log.onEvent = nullptr;

    // A command that never began, of a faction whose turn ended, cannot hold the queue.
    m_controller->ClearCommands(true);
    m_controller->PushCommand(std::make_unique<CProbeCommand>(*m_controller, &deleted));
    const int before = deleted;
    CBattleFactionInfo* player = Battle().GetFaction(1);
    player->SetOnTurn(false);
    // The flag and the current faction change together, as they would after an end of turn; the
    // probe was pushed for faction 1 and never driven.
    Battle().SetCurrentFaction(Battle().GetFaction(2));
    // The drive refuses to begin the stale command, and the pop then removes it instead of leaving
    // it in front of the queue.
    EXPECT_FALSE(m_controller->DriveCurrentCommand(0.1f));
    m_controller->PopNextCommand();
    EXPECT_EQ(m_controller->GetCurrentCommand(), nullptr);
    EXPECT_EQ(deleted, before + 1);
}

// ---- Turn state machine ----

TEST_F(BattleControllerTest, IdleComputerTurnEndsWithOneEndTurnAndRoundsRunOut) {
    // Plays two full rounds with an AI that has nothing to do. The computer's turn has to end by
    // itself, and the limit of rounds has to end the battle.
    pb::BattleArgs args = Row(4);
    args.set_maxround(2);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 4, 2);
    Start(args);
    ASSERT_EQ(Battle().GetStatus(), CBattleGameController::kStatusPlaying);
    EXPECT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
    EXPECT_EQ(Battle().GetCurrentRound(), 1);

    // The player ends the turn; the computer's idle turn ends by itself.
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentFaction()->GetId() == 2; }));
    // Cleared once the computer is on turn, so that the player's own end-turn is not counted
    // below.
    m_log.events.clear();
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentRound() == 2; }));
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandPushed), 1);  // one end-turn
    // The AI was really asked to act, so the turn ended because it was idle and not because it was
    // passed over.
    EXPECT_GT(m_ai.factionSteps, 0);

    // Round 2 is the last: after it the battle is lost.
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    // With a limit of 2, the end of round 2 leads to no third round but to the ended status.
    ASSERT_TRUE(RunUntil([this] { return Battle().GetStatus() == CBattleGameController::kStatusEnded; }));
    EXPECT_TRUE(Battle().IsOverRound());
}

// Uses an event's delay as a clock to show that the model, and not just the round number, is
// advanced at each new round.
TEST_F(BattleControllerTest, EachNewRoundBeginsInTheModel) {
    pb::BattleArgs args = Row(4);
    pb::BattleEventArgs* event = args.add_events();
    event->set_id(1);
    event->set_delay(5);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 4, 2);
    Start(args);
    ASSERT_EQ(Battle().GetCurrentRound(), 1);
    EXPECT_EQ(Battle().GetEvent(1)->GetDelay(), 5) << "round 1 counts nothing down";
    for (int round = 2; round <= 3; ++round) {
        ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        ASSERT_TRUE(RunUntil([&] { return Battle().GetCurrentRound() == round; }));
        // The delay of 5 loses one per round begun after the first: 4 in round 2 and 3 in round 3,
        // which is 6 - round.
        EXPECT_EQ(Battle().GetEvent(1)->GetDelay(), 6 - round);
    }
}

// An AI that never stops being busy must not hold the game; its turn runs out after a limited
// time.
TEST_F(BattleControllerTest, BusyComputerTurnEndsAfterItsBudget) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 4, 2);
    Start(args);
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentFaction()->GetId() == 2; }));
    // Set only after the computer is on turn, and never reset, so nothing but the time limit can
    // end this turn.
    m_ai.busy = true;
    // Frames of 0.5 give up to 1000 seconds of battle time, enough for the limit without running
    // more frames.
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentRound() == 2; }, 0.5f));
    EXPECT_EQ(Battle().GetCurrentFaction()->GetId(), 1);
}

// With auto finish on, the controller plays the rest of the player's turn itself: a standby for
// each idle legion, then one end-turn.
TEST_F(BattleControllerTest, AutoFinishRestsIdleLegionsThenEndsTheTurnOnce) {
    pb::BattleArgs args = Row(5);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 3, 1);
    Soldiers(args, 2, 5, 2);
    Start(args);
    m_controller->SetAutoFinish(true);
    // Cleared after the switch was turned on, so the single change event counted below is the one
    // that turns it off again.
    m_log.events.clear();
    // The AI moves nothing: each idle legion rests, then the turn ends.
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentFaction()->GetId() == 2; }));
    EXPECT_EQ(Legion(1)->GetMobility(), 9);  // rested, then restored by the end of the turn
    EXPECT_FALSE(m_controller->IsAutoFinish());
    EXPECT_EQ(m_log.Count(BattleEvent::kAutoFinishChanged), 1);
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandPushed), 3);  // two standbys and one end-turn
    EXPECT_EQ(m_log.Count(BattleEvent::kCommandFinished), 3);
}

// Each row prepares a battle that is won, lost or open from its first frame and follows the status
// over time. The deciding status is passed only on the way, so the final value alone would not
// show how the battle was decided.
TEST_F(BattleControllerTest, StatusCases) {
    constexpr int kPlaying = CBattleGameController::kStatusPlaying;
    constexpr int kEnded = CBattleGameController::kStatusEnded;
    struct SCase {
        const char* name;
        int mode;
        bool playerFailed;
        bool rivalFailed;
        int goalCondition;  // a master goal of this condition; 0 for none
        bool goalFinished;
        bool wonMidway;
        int status;
        int decided;  // the status passed through on the way; 0 for none
        bool wonMidwayAfter;
    };
    // A failed player means 30, but in mode 4 it counts as 20. In mode 1 a reached goal passes 21,
    // sets the midway flag and lets play go on; with the flag already set, 21 does not come again.
    // A goal with condition 0 decides nothing.
    const SCase cases[] = {
        {"rival left", 0, false, false, 0, false, false, kPlaying, 0, false},
        {"no rival", 0, false, true, 0, false, false, kEnded, 20, false},
        {"player failed", 0, true, false, 0, false, false, kEnded, 30, false},
        {"rogue player failed", 4, true, false, 0, false, false, kEnded, 20, false},
        {"master goal reached", 0, false, false, 10, true, false, kEnded, 20, false},
        {"master goal open", 0, false, false, 10, false, false, kPlaying, 0, false},
        {"reached goal without condition", 0, false, false, 0, true, false, kPlaying, 0, false},
        {"conquest goal reached", 1, false, false, 10, true, false, kPlaying, 21, true},
        {"conquest already won midway", 1, false, false, 10, true, true, kPlaying, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        pb::BattleArgs args = Row(4);
        args.set_gamemode(c.mode);
        args.set_wonmidway(c.wonMidway);
        args.mutable_factions(0)->set_failed(c.playerFailed);
        args.mutable_factions(1)->set_failed(c.rivalFailed);
        // The second half of the test is for the row with condition 0, which still needs its
        // finished goal in the battle.
        if (c.goalCondition != 0 || c.goalFinished) {
            pb::BattleGoalArgs* goal = args.add_goals();
            goal->set_id(1);
            goal->set_category(0);
            goal->set_condition(c.goalCondition);
            goal->set_inited(true);
            goal->set_finished(c.goalFinished);
        }
        Soldiers(args, 1, 1, 1);
        Soldiers(args, 2, 4, 2);
        // A fresh controller for each row; the battle of the row before may already have ended.
        SetUp();
        Start(args);
        std::vector<int> statuses;
        // The result handling waits a second before it ends the battle.
        for (int i = 0; i < 15; ++i) {
            m_controller->UpdateState(0.1f);
            statuses.push_back(Battle().GetStatus());
        }
        EXPECT_EQ(Battle().GetStatus(), c.status);
        EXPECT_EQ(Battle().IsWonMidway(), c.wonMidwayAfter);
        // All three values are looked for in each row, so passing through a wrong status fails as
        // well. With decided at 0 none of them may appear.
        for (int decided : {20, 21, 30}) {
            EXPECT_EQ(std::find(statuses.begin(), statuses.end(), decided) != statuses.end(),
                      decided == c.decided)
                << "status " << decided;
        }
    }
}

// Faction 3 has failed and still owns a legion, yet it may not get a turn.
TEST_F(BattleControllerTest, FailedFactionsAreSkippedInTurnOrder) {
    pb::BattleArgs args = Row(5);
    AddFaction(args, 3, 3);
    AddFaction(args, 4, 4);
    // The index counts from 0, so entry 2 is the faction with id 3.
    args.mutable_factions(2)->set_failed(true);
    for (int id = 1; id <= 4; ++id) Soldiers(args, id, id, id);
    Start(args);
    std::vector<int> order;
    for (int turn = 0; turn < 3; ++turn) {
        order.push_back(Battle().GetCurrentFaction()->GetId());
        const int current = order.back();
        // The test pushes the end-turn for the computer factions as well, since a command belongs
        // to whichever faction is on turn.
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        ASSERT_TRUE(RunUntil([&] { return Battle().GetCurrentFaction()->GetId() != current; }));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
    // The third end-turn leaves faction 4, the last one, so the order returns to faction 1 and
    // round 2 begins.
    EXPECT_EQ(Battle().GetCurrentRound(), 2);
}

// ---- March ----

TEST_F(BattleControllerTest, MarchMovesWithinMobilityAndCanBeTakenBack) {
    // One step costs 3, so a mobility of 9 reaches three areas far. The march to area 5 would need
    // 12 and is refused; the one to area 3 needs 6.
    pb::BattleArgs args = Row(6);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 6, 2);
    Start(args);
    CBattleLegionInfo* legion = Legion(1);
    ASSERT_EQ(legion->GetMobility(), 9);

    // Four steps are beyond a mobility of 9.
    EXPECT_FALSE(m_controller->TryPushCommand(March(1, 5, 1)));
    ASSERT_TRUE(Play(March(1, 3, 1)));
    EXPECT_EQ(legion->GetAreaLink(), Area(3));
    EXPECT_EQ(Area(1)->GetLegion(), nullptr);
    // A march uses up all the mobility that is left, not just the 6 it cost, so the legion cannot
    // march again this turn.
    EXPECT_EQ(legion->GetMobility(), 0);
    EXPECT_EQ(legion->GetMarchDistance(), 2);
    // The march leaves 2 in the legion's tag, and the undo has to take it out again.
    EXPECT_EQ(legion->GetTag(), 2);
    EXPECT_EQ(m_log.Count(BattleEvent::kMarchFinished), 1);
    EXPECT_EQ(m_controller->GetMarchUndo().legionId, 1);

    // Mobility 0: not even a neighbour.
    EXPECT_FALSE(m_controller->TryPushCommand(March(3, 4, 1)));

    // The undo restores the area, the mobility and the distance together and empties its record,
    // so it cannot be applied twice.
    m_controller->UndoMarch();
    EXPECT_EQ(legion->GetAreaLink(), Area(1));
    EXPECT_EQ(legion->GetMobility(), 9);
    EXPECT_EQ(legion->GetMarchDistance(), 0);
    EXPECT_EQ(legion->GetTag(), 0) << "the march taken back leaves no trace in the turn's actions";
    EXPECT_TRUE(m_controller->GetMarchUndo().IsEmpty());

    // Any other command clears the record.
    ASSERT_TRUE(Play(March(1, 2, 1)));
    EXPECT_FALSE(m_controller->GetMarchUndo().IsEmpty());
    int deleted = 0;
    // Even a command that changes nothing ends the chance to undo, because the record is valid
    // only directly after a march.
    ASSERT_TRUE(Play(std::make_unique<CProbeCommand>(*m_controller, &deleted)));
    EXPECT_TRUE(m_controller->GetMarchUndo().IsEmpty());
}

// Three marches by two legions. The undo must reach back to the first march of the legion that
// moved last, and leave the other legion and its recorded clips alone.
TEST_F(BattleControllerTest, UndoTakesBackTheLastLegionsMarchesOnly) {
    pb::BattleArgs args = Row(8);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 4, 1);
    Soldiers(args, 2, 8, 2);
    Start(args);
    ASSERT_NE(m_controller->GetProcessMovie(), nullptr);
    // A reference to the live list, so size() below gives the current number of clips each time.
    const auto& clips = m_controller->GetProcessMovie()->GetClips();
    ASSERT_TRUE(Play(March(4, 6, 3)));
    // The length of the record after legion 3's march; the undo later has to cut back to just this
    // point.
    const std::size_t firstMarch = clips.size();
    ASSERT_GT(firstMarch, 0u);

    // Two marches of another legion: the record holds the start of the first.
    ASSERT_TRUE(Play(March(1, 2, 1)));
    EXPECT_EQ(m_controller->GetMarchUndo().legionId, 1);
    EXPECT_EQ(m_controller->GetMarchUndo().areaId, 1);
    EXPECT_EQ(m_controller->GetMarchUndo().mobility, 9);
    // The first march left mobility 0. The test gives 6 back, a value other than 9, to show that a
    // second march does not overwrite the mobility in the record.
    Legion(1)->SetMobility(6);
    ASSERT_TRUE(Play(March(2, 3, 1)));
    EXPECT_EQ(m_controller->GetMarchUndo().legionId, 1);
    EXPECT_EQ(m_controller->GetMarchUndo().areaId, 1);
    EXPECT_EQ(m_controller->GetMarchUndo().mobility, 9);
    EXPECT_GT(clips.size(), firstMarch);

    m_controller->UndoMarch();
    EXPECT_EQ(Legion(1)->GetAreaLink(), Area(1));
    // 9 is the mobility from before both marches, neither the 6 set in between nor the 0 after the
    // last.
    EXPECT_EQ(Legion(1)->GetMobility(), 9);
    EXPECT_EQ(Legion(3)->GetAreaLink(), Area(6));
    // The first legion's march stays in the record of the battle.
    EXPECT_EQ(clips.size(), firstMarch);
    // A second undo has nothing to take back.
    m_controller->UndoMarch();
    EXPECT_EQ(Legion(3)->GetAreaLink(), Area(6));
    EXPECT_EQ(clips.size(), firstMarch);
}

TEST_F(BattleControllerTest, QueuedMarchIntoATakenAreaIsDropped) {
    // A march is checked twice, at the push and again when it begins, because commands ahead of it
    // in the queue can change the map.
    pb::BattleArgs args = Row(5);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 3, 1);
    Soldiers(args, 2, 5, 2);
    Start(args);
    // Both are valid when pushed; the second finds area 2 taken when it starts.
    ASSERT_TRUE(m_controller->TryPushCommand(March(1, 2, 1)));
    ASSERT_TRUE(m_controller->TryPushCommand(March(3, 2, 3)));
    // Waits for the queue to be wholly empty, current command included, so the dropped march has
    // certainly been dealt with.
    RunUntil([this] {
        return m_controller->GetCurrentCommand() == nullptr && m_controller->GetPendingCount() == 0;
    });
    EXPECT_EQ(Area(2)->GetLegion(), Legion(1));
    EXPECT_EQ(Legion(3)->GetAreaLink(), Area(3));
    EXPECT_EQ(Area(3)->GetLegion(), Legion(3));
    // Only the march that really took place reports its end.
    EXPECT_EQ(m_log.Count(BattleEvent::kMarchFinished), 1);
}

// Legion 1 takes the city's seat, area 3, while the owner's legion stands in the same city on area
// 4. The victor gains 20 and the owner loses 20.
TEST_F(BattleControllerTest, CaptureChangesMoraleInTheCity) {
    pb::BattleArgs args = Row(4);
    // Areas 3 and 4 are one city of faction 2, 3 its seat.
    for (int id : {3, 4}) {
        pb::BattleAreaArgs* area = FindAreaArgs(args, id);
        area->set_cityid(1);
        area->set_factionid(2);
    }
    // Marks area 3 as the seat; it is the area the march enters.
    FindAreaArgs(args, 3)->set_primary(true);
    Soldiers(args, 1, 2, 1)->set_morale(50);
    Soldiers(args, 2, 4, 2)->set_morale(50);
    Start(args);
    ASSERT_TRUE(Play(March(2, 3, 1)));
    EXPECT_EQ(Legion(1)->GetMorale(), 70);
    EXPECT_EQ(Legion(2)->GetMorale(), 30);
    // A capture takes nothing back.
    EXPECT_TRUE(m_controller->GetMarchUndo().IsEmpty());
}

// The owner's legion stands on area 6, outside the city, and must lose morale all the same because
// the area taken is its faction's capital.
TEST_F(BattleControllerTest, TakingTheCapitalAreaShakesTheOwnersLegionsEverywhere) {
    pb::BattleArgs args = Row(6);
    // Areas 3 and 4 are city 1 of faction 2, area 3 its capital (an area id, not the city's).
    for (int id : {3, 4}) {
        pb::BattleAreaArgs* area = FindAreaArgs(args, id);
        area->set_cityid(1);
        area->set_factionid(2);
    }
    FindAreaArgs(args, 3)->set_primary(true);
    // Entry 1 is faction 2, since the index counts from 0.
    args.mutable_factions(1)->set_capitalid(3);
    Soldiers(args, 1, 2, 1)->set_morale(50);
    Soldiers(args, 2, 6, 2)->set_morale(50);
    // A second legion of the victor, far from the city, shows that the gain does not spread over
    // its faction.
    Soldiers(args, 3, 1, 1)->set_morale(50);
    Start(args);
    // Legion 1 on the seat goes from 50 to 70, legion 2 from 50 to 30, and legion 3 on area 1
    // stays at 50.
    ASSERT_TRUE(Play(March(2, 3, 1)));
    EXPECT_EQ(Legion(2)->GetMorale(), 30) << "a legion outside the city loses morale too";
    EXPECT_EQ(Legion(1)->GetMorale(), 70) << "the victor in the city gains";
    EXPECT_EQ(Legion(3)->GetMorale(), 50) << "the victor's legion outside the city gains nothing";
}

// One legion has marched and the other has been given used-up state by hand; the end of the turn
// has to bring both back to the same rested values.
TEST_F(BattleControllerTest, EndTurnRestsEveryLegionOfTheFaction) {
    pb::BattleArgs args = Row(6);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 4, 1);
    Soldiers(args, 2, 6, 2);
    Start(args);
    ASSERT_TRUE(Play(March(1, 3, 1)));
    Legion(3)->SetCanAttack(false);
    // Several bits are set at once, so a reset that cleared only the march's 2 would leave a
    // remainder and fail.
    Legion(3)->SetTag(2 | 8 | 512);
    ASSERT_EQ(Legion(1)->GetTag(), 2);
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    for (const int id : {1, 3}) {
        EXPECT_EQ(Legion(id)->GetTag(), 0) << id;
        EXPECT_EQ(Legion(id)->GetMobility(), 9) << id;
        EXPECT_EQ(Legion(id)->GetMarchDistance(), 0) << id;
        EXPECT_TRUE(Legion(id)->CanAttack()) << id;
    }
}

// ---- Placement ----

TEST_F(BattleControllerTest, PlacementMovesLegionsBetweenReserveAndMap) {
    // Follows legions between an area's reserve, the map and the battle's table. A legion may be
    // in the reserve or in the table, never in both.
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 4, 2);
    // Area 2 keeps two in reserve: one for the player only, one for anyone.
    for (const auto& [id, filter] : {std::pair{20, 1}, std::pair{21, 0}}) {
        // These legions wait inside area 2 and so are not found by Legion(id) until they are
        // placed.
        pb::BattleLegionArgs* waiting = FindAreaArgs(args, 2)->add_sublegions();
        waiting->set_id(id);
        waiting->set_factionid(2);
        waiting->set_joinfilter(filter);
        waiting->set_strength(500);
        waiting->add_troops()->set_id(11101);
    }
    Start(args);
    std::vector<CBattleLegionInfo*> reserve;
    ASSERT_EQ(Area(2)->GetSubLegions(reserve), 2);
    // The reserve keeps the order of the file, so the first entry is 20 and the second 21. The
    // pointers are copied because later calls refill the vector.
    CBattleLegionInfo* playerOnly = reserve[0];
    CBattleLegionInfo* anyone = reserve[1];

    // A computer faction cannot take the player's reinforcement; an occupied area takes none.
    EXPECT_FALSE(m_controller->PlaceLegion(Area(3), playerOnly, false, Area(2)));
    EXPECT_FALSE(m_controller->PlaceLegion(Area(1), anyone, false, Area(2)));
    EXPECT_EQ(Area(1)->GetLegion(), Legion(1));
    EXPECT_TRUE(m_controller->PlaceLegion(Area(3), anyone, false, Area(2)));
    // Placing enters the legion in the table under its own id, and the reserve shrinks by one with
    // it.
    EXPECT_EQ(Legion(21), anyone);
    EXPECT_EQ(Area(3)->GetLegion(), anyone);
    EXPECT_EQ(Area(2)->GetSubLegions(reserve), 1);

    // Stored and placed again: once in the table, not in the reserve.
    CBattleLegionInfo* own = Legion(1);
    // Storing does the reverse: the legion leaves the table and the map but is not destroyed, so
    // own can be placed again below.
    EXPECT_TRUE(m_controller->StoreLegionInArea(own, false));
    EXPECT_EQ(Legion(1), nullptr);
    EXPECT_EQ(Area(1)->GetLegion(), nullptr);
    EXPECT_EQ(Area(1)->GetSubLegions(reserve), 1);
    EXPECT_FALSE(m_controller->PlaceLegion(Area(1), own, true));  // area 1 is nobody's
    // Only the third argument differs from the refused call before: with true an area that belongs
    // to nobody is not accepted, with false it is.
    EXPECT_TRUE(m_controller->PlaceLegion(Area(1), own, false));
    EXPECT_EQ(Legion(1), own);
    EXPECT_EQ(own->GetAreaLink(), Area(1));
    EXPECT_EQ(Area(1)->GetSubLegions(reserve), 0);
    // The placements leave a refresh outstanding instead of carrying it out themselves.
    EXPECT_TRUE(m_controller->NeedsRefresh());
}

// ---- Graphs ----

TEST_F(BattleControllerTest, GraphStepRules) {
    // Compares two graphs on one row with water at area 4: the one for a legion's own march, which
    // has to stop there, and the AI's, which may plan across.
    pb::BattleArgs args = Row(6);
    // Area 4 is water.
    FindGridArgs(args, 3)->set_terrainids(0, kWaterCell);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 6, 2);
    Start(args);
    CWeightedGraph& graph = m_controller->GetGraph();
    CPassOption option(Area(1));
    // One context serves all three searches, so each search must drop the costs of the one before.
    // Stale entries would break the exact comparison.
    AreaSearchContext context;
    context.option = &option;

    // The maps give area to cost. A range of 3 reaches area 2 and a range of 30 still ends at area
    // 3 with cost 6, since the water stops the search and not the range.
    struct SCase {
        const char* name;
        int range;
        std::map<int, int> costs;
    };
    // Plain steps cost 3; the water area stops a legion whose ship cannot move.
    const SCase cases[] = {
        {"range 0", 0, {{1, 0}}},
        {"one step", 3, {{1, 0}, {2, 3}}},
        {"up to the water", 30, {{1, 0}, {2, 3}, {3, 6}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchAreas(&Battle(), 1, c.range, graph, context);
        // Copied into an ordered map so that the comparison does not depend on the container the
        // context uses.
        const std::map<int, int> costs(context.costs.begin(), context.costs.end());
        EXPECT_EQ(costs, c.costs);
    }

    // The AI graph lets the planner over the water, and into the enemy at the destination.
    std::vector<CBattleAreaInfo*> path;
    // The result is the number of steps, 5 from area 1 to area 6; 0 means start and goal are the
    // same area and -1 that there is no path.
    EXPECT_EQ(FindAreaPath(Battle(), *Area(1), *Area(6), path), 5);
    EXPECT_EQ(path.back(), Area(6));
    EXPECT_EQ(FindAreaPath(Battle(), *Area(2), *Area(2), path), 0);
    AIPassOption strict(Battle(), 1, 6);
    // With this off, the planner obeys the water for legion 1, whose ship cannot move, and the
    // same path becomes impossible.
    strict.ignoreWater = false;
    strict.legion = Legion(1);
    strict.costMode = 0;
    EXPECT_EQ(FindAreaPath(Battle(), *Area(1), *Area(6), path, &strict), -1);
    EXPECT_TRUE(IsAreaWithinSteps(Battle(), *Area(1), *Area(3), 2));
    // Area 4 is three steps away, one more than allowed.
    EXPECT_FALSE(IsAreaWithinSteps(Battle(), *Area(1), *Area(4), 2));
}

// A hostile legion on area 3 closes the row. For the player the reach ends before it, and the AI
// may enter that area only as its goal.
TEST_F(BattleControllerTest, HostileLegionsCloseTheirAreas) {
    pb::BattleArgs args = Row(5);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 3, 2);
    Start(args);
    std::vector<CBattleAreaInfo*> reach;
    m_controller->GetReachableFreeAreas(Area(1), reach);
    // The start itself is not listed, area 3 is held by the enemy, and areas 4 and 5 lie behind
    // it.
    EXPECT_EQ(reach, (std::vector<CBattleAreaInfo*>{Area(2)}));
    // For the AI the enemy's area is open only as the destination.
    AIPassOption option(Battle(), 1, 3);
    option.legion = Legion(1);
    option.ignoreEnemies = false;
    option.costMode = 0;
    std::vector<CBattleAreaInfo*> path;
    // Two steps: the enemy's area is the destination here and therefore open.
    EXPECT_EQ(FindAreaPath(Battle(), *Area(1), *Area(3), path, &option), 2);
    AIPassOption beyond(Battle(), 1, 4);
    beyond.legion = Legion(1);
    beyond.costMode = 0;
    // With area 4 as the goal, area 3 would only be passed through, so no path is left.
    EXPECT_EQ(FindAreaPath(Battle(), *Area(1), *Area(4), path, &beyond), -1);
}

// ---- Files ----

TEST_F(BattleControllerTest, FailedLoadKeepsTheBattleAndSavePathsAreChecked) {
    // Tries starts that fail at different stages: a damaged, oversized or absent file, and
    // readable files from which no playable battle can be built. None may replace the running
    // battle.
    pb::BattleArgs args = Row(3);
    Soldiers(args, 1, 1, 1);
    Start(args);
    // The pointer is kept for its identity; the same address afterwards means the battle was never
    // exchanged, not even by an equal one.
    CBattleInfo* before = m_controller->GetBattle();

    struct SCase {
        const char* name;
        std::string bytes;
    };
    // One byte over the limit, so the size alone decides, at the smallest value that is refused.
    const std::string oversized(CBattleController::kMaxBattleFileSize + 1, '\0');
    const SCase cases[] = {{"damaged", "\xff\xff\xff\xff garbage"}, {"too large", oversized}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (m_dir / "bad.btlx").string();
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the start reads them.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_FALSE(m_controller->StartBattle(path, 0, 0));
        EXPECT_EQ(m_controller->GetBattle(), before);
    }
    EXPECT_FALSE(m_controller->StartBattle((m_dir / "missing.btlx").string(), 0, 0));
    EXPECT_EQ(m_controller->GetBattle(), before);
    // A well-formed file the model cannot build from: a map no table knows.
    pb::BattleArgs unknownMap = Row(3);
    unknownMap.set_mapid(987654);
    EXPECT_FALSE(m_controller->StartBattle(Write(unknownMap, "unknown_map.btlx"), 0, 0));
    EXPECT_EQ(m_controller->GetBattle(), before);
    // A battle whose areas are all without cells: nothing to play on.
    pb::BattleArgs noCells = Row(3);
    noCells.clear_grids();
    EXPECT_FALSE(m_controller->StartBattle(Write(noCells, "no_cells.btlx"), 0, 0));
    EXPECT_EQ(m_controller->GetBattle(), before);

    // Paths a save names are bundle paths under battle/ only.
    pb::BattleArgs hostile = Row(3);
    // One path climbs out of the bundle with its dots, the other is absolute. The battle still
    // starts, but the template is left empty and the document path keeps nothing of /etc.
    hostile.set_templatepath("../../etc/passwd");
    hostile.set_documentpath("/etc/battle.btlx");
    ASSERT_TRUE(m_controller->StartBattle(Write(hostile, "hostile.btlx"), 0, 0));
    EXPECT_EQ(Battle().GetTemplatePath(), "");
    EXPECT_EQ(Battle().GetDocumentPath().find("/etc"), std::string::npos);

    // A write that cannot happen is reported, and the old file stays.
    EXPECT_FALSE(m_controller->SaveBattle((m_dir / "no" / "such" / "folder.btlx").string()));
    const std::string kept = Write(args, "kept.btlx");
    std::filesystem::permissions(m_dir,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Without write permission on the folder the save should fail, but an account that may ignore
    // permissions, such as root, can still write. The comparison below therefore runs only when
    // the save was refused.
    const bool refused = !m_controller->SaveBattle(kept);
    // The rights are given back before any assertion can end the test, so the folder can be
    // written and removed again.
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    if (refused) {
        pb::BattleArgs read;
        ASSERT_TRUE(CBattleFile::LoadBattle(kept, &read));
        // The old content must still be complete, so a failed save may not have begun to overwrite
        // the file.
        EXPECT_EQ(read.SerializeAsString(), args.SerializeAsString());
    }
}

// A save can name a template instead of repeating its cells. That would not work for this battle,
// whose path lies outside battle/, so the save has to carry all the cells itself.
TEST_F(BattleControllerTest, SaveOfABattleFromOutsideTheBundleKeepsItsCells) {
    pb::BattleArgs args = Row(4);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 4, 2);
    // Read from a folder outside the bundle's battle/ tree: its path would be refused as a template.
    const std::filesystem::path outside = m_bundle.GetRoot() / "elsewhere";
    std::filesystem::create_directories(outside);
    const std::string file = (outside / "skirmish.btlx").string();
    ASSERT_TRUE(CBattleFile::SaveBattle(file, args));
    ASSERT_TRUE(m_controller->StartBattle(file, 0, 0));
    m_controller->BeginPlay();
    // The end-of-turn save names the battle it came from as its template.
    Battle().SetTemplatePath(Battle().GetDocumentPath());
    const std::string save = (m_dir / "resume.sav.btlx").string();
    ASSERT_TRUE(m_controller->SaveBattle(save));
    pb::BattleArgs saved;
    ASSERT_TRUE(CBattleFile::LoadBattle(save, &saved));
    // One grid per area of the row: the cells were written out and not left to the template.
    EXPECT_EQ(saved.grids_size(), 4);

    // A new controller knows nothing of the first battle, so the four areas and legion 2 can only
    // come from the save.
    m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_displays, nullptr, &m_ai);
    ASSERT_TRUE(m_controller->StartBattle(save, 0, 0));
    EXPECT_EQ(Battle().GetAreaList().size(), 4u);
    EXPECT_EQ(Legion(2)->GetAreaLink(), Area(4));
}

// Plays four rounds in one go, then two rounds, a save, a load and two more, and compares the end
// states. Anything the save leaves out and that affects play shows up as a difference.
TEST_F(BattleControllerTest, SavedMidwayBattleContinuesLikeTheUninterruptedOne) {
    pb::BattleArgs args = Row(8);
    args.set_maxround(6);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 8, 2);
    const auto playRounds = [this](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            const int at = Legion(1)->GetAreaLink()->GetId();
            // One step to the right per round up to area 6, short of the enemy on area 8. Four
            // rounds take the legion from area 1 to area 5.
            if (at < 6) Play(March(at, at + 1, 1));
            Play(std::make_unique<CBattleEndTurnCommand>(*m_controller));
            // Read while the round has not yet changed, since the computer still has its turn to
            // play.
            const int next = Battle().GetCurrentRound() + 1;
            RunUntil([&] {
                // A battle that is decided never reaches the next round, so leaving the playing
                // status ends the wait too.
                return Battle().GetStatus() != CBattleGameController::kStatusPlaying ||
                       (Battle().GetCurrentRound() == next && Battle().GetCurrentFaction()->GetId() == 1);
            });
        }
    };
    const auto endState = [this] {
        pb::BattleArgs saved;
        Battle().SaveToArgs(&saved);
        // The two runs load different files, so this path would differ even when the battles are
        // equal.
        saved.clear_documentpath();
        return saved.SerializeAsString();
    };

    Start(args);
    playRounds(4);
    const std::string uninterrupted = endState();

    SetUp();
    Start(args);
    playRounds(2);
    const std::string save = (m_dir / "campaign.sav.btlx").string();
    ASSERT_TRUE(m_controller->SaveBattle(save));
    // Another fresh controller, so nothing but the file connects the two halves of the interrupted
    // run.
    SetUp();
    ASSERT_TRUE(m_controller->StartBattle(save, 0, 0));
    m_controller->BeginPlay();
    playRounds(2);
    EXPECT_EQ(FirstDifference(endState(), uninterrupted), "");
}

// The worker pumps UpdateMT while this thread pumps Update, until the preloaded path appears. The
// record must then start one battle, and no more than one.
TEST_F(BattleControllerTest, PreloadReadsOnTheWorkerThreadMT) {
    pb::BattleArgs args = Row(3);
    Soldiers(args, 1, 1, 1);
    const std::string path = Write(args, "battle7.btlx");
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    ASSERT_NE(loader, nullptr);
    // Read by the worker and written by this thread, hence atomic.
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            loader->UpdateMT(0.001f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ASSERT_TRUE(CBattleController::PreLoadBattleMT(path));
    // The deadline only bounds a hang: a loaded machine runs the worker late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (CBattleController::GetPreloadedPath().empty() && std::chrono::steady_clock::now() < deadline) {
        loader->Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker is stopped and joined before the record is used, so nothing pumps the loader
    // during the starts below.
    stop = true;
    worker.join();
    ASSERT_EQ(CBattleController::GetPreloadedPath(), path);

    // The file is gone, yet the preloaded record starts the battle once.
    std::filesystem::remove(path);
    // With the file removed, only the preloaded record can make this start succeed.
    ASSERT_TRUE(m_controller->StartBattle(path, 0, 0));
    EXPECT_NE(Battle().GetLegion(1), nullptr);
    EXPECT_EQ(CBattleController::GetPreloadedPath(), "");
    // The first start used the record up and the file no longer exists, so nothing is left to
    // load.
    EXPECT_FALSE(m_controller->StartBattle(path, 0, 0));
}

// The first form replaces a record of another path; the second leaves any
// record held alone. Each request carries its caller's parameters.
TEST_F(BattleControllerTest, ThePreloadFormsKeepOrReplaceTheHeldRecordMT) {
    pb::BattleArgs args = Row(3);
    Soldiers(args, 1, 1, 1);
    const std::string first = Write(args, "battle7.btlx");
    const std::string second = Write(args, "battle8.btlx");
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    ASSERT_NE(loader, nullptr);
    // Pumps both halves of the loader on this one thread, for at most 2000 rounds of a
    // millisecond, and reports whether the wanted path arrived.
    const auto waitFor = [loader](const std::string& path) {
        for (int i = 0; i < 2000 && CBattleController::GetPreloadedPath() != path; ++i) {
            loader->UpdateMT(0.001f);
            loader->Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CBattleController::GetPreloadedPath() == path;
    };
    ASSERT_TRUE(CBattleController::PreLoadBattleMT(first, 12, 1));
    ASSERT_TRUE(waitFor(first));
    // The call with two numbers fills first and second and leaves withText false, which is how a
    // reader tells the two forms apart.
    EXPECT_FALSE(CBattleController::GetPreloadParameters().withText);
    EXPECT_EQ(CBattleController::GetPreloadParameters().first, 12);
    EXPECT_EQ(CBattleController::GetPreloadParameters().second, 1);

    // The second form does nothing while a record is held, whatever its path.
    ASSERT_TRUE(CBattleController::PreLoadBattleMT(second, "tag", 4));
    // The call returned true although it read nothing; the held path and its parameters are those
    // of the first request.
    EXPECT_EQ(CBattleController::GetPreloadedPath(), first);
    EXPECT_EQ(CBattleController::GetPreloadParameters().first, 12);

    // The first form drops the record of another path.
    ASSERT_TRUE(CBattleController::PreLoadBattleMT(second, 5, 0));
    // The old record is gone as soon as the request is made, before the new file has been read, so
    // for a while nothing is held.
    EXPECT_EQ(CBattleController::GetPreloadedPath(), "");
    ASSERT_TRUE(waitFor(second));

    // With nothing held the second form reads, carrying its text and number.
    CBattleController::ClearPreload();
    ASSERT_TRUE(CBattleController::PreLoadBattleMT(first, "tag", 4));
    ASSERT_TRUE(waitFor(first));
    const CBattleController::SPreloadParameters parameters = CBattleController::GetPreloadParameters();
    EXPECT_TRUE(parameters.withText);
    EXPECT_EQ(parameters.text, "tag");
    EXPECT_EQ(parameters.number, 4);
    CBattleController::ClearPreload();
}

// ---- Turn records and timed buffs at the turn change ----

TEST_F(BattleControllerTest, AComputersMovesInAConquestLeaveOneMarkEach) {
    // In a conquest, mode 1, each march and attack of a computer faction leaves a record and the
    // legion a trail. The player's moves leave none, as the next test shows.
    pb::BattleArgs args = Row(6);
    args.set_gamemode(1);
    // Faction 1 plays first and is the computer here.
    args.mutable_factions(0)->set_isplayer(false);
    args.mutable_factions(1)->set_isplayer(true);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 5, 2);
    Start(args);
    CBattleFactionInfo* computer = Battle().GetFaction(1);
    ASSERT_EQ(Battle().GetCurrentFaction(), computer);
    // Taken before the first march, to compare with the start of the trail after two of them.
    const SBattlePoint start = Area(1)->GetCenterPos();
    const auto run = [this](std::unique_ptr<IBattleCommand> command) {
        // Runs the command to its end within the call, without frames, so the controller gets no
        // chance to end the computer's turn in between.
        return m_controller->RunCommandNow(command);
    };

    ASSERT_TRUE(run(March(1, 2, 1)));
    // A march leaves no mobility, so the second one needs it given back.
    Legion(1)->SetMobility(9);
    ASSERT_TRUE(run(March(2, 4, 1)));
    ASSERT_TRUE(run(std::make_unique<CBattleAttackCommand>(*m_controller, Area(4), Area(5))));
    // A march record holds both areas and the legion's id, an attack record 0 in place of the
    // legion.
    const std::vector<STurnMoveRecord> expected = {
        {STurnMoveRecord::kMarch, 1, 2, 1, 20},
        {STurnMoveRecord::kMarch, 2, 4, 1, 20},
        {STurnMoveRecord::kAttack, 4, 5, 0, 20},
    };
    EXPECT_EQ(computer->GetTurnMoveRecords(), expected);
    // The trail starts where the legion stood before its first march.
    EXPECT_TRUE(Legion(1)->HasMarchTrail());
    // The second march began at area 2, yet the trail still starts at area 1: a later march does
    // not move its start.
    EXPECT_EQ(Legion(1)->GetMarchTrailStart(), start);
    // The same move again leaves no second mark.
    Legion(1)->SetCanAttack(true);
    Legion(1)->SetMobility(9);
    ASSERT_TRUE(run(std::make_unique<CBattleAttackCommand>(*m_controller, Area(4), Area(5))));
    // The repeated attack equals a record already held, so the count stays at 3 instead of rising
    // to 4.
    EXPECT_EQ(computer->GetTurnMoveRecords().size(), 3u);
}

// The marks of a computer's turn stay visible during the player's turn and have to be gone when
// the computer is next on turn.
TEST_F(BattleControllerTest, TheComputersMarksClearWhenThePlayersTurnEnds) {
    pb::BattleArgs args = Row(6);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 2, 6, 2);
    Start(args);
    CBattleFactionInfo* player = Battle().GetFaction(1);
    CBattleFactionInfo* computer = Battle().GetFaction(2);
    // The player's own moves leave no mark; only a computer's in a conquest do.
    ASSERT_TRUE(Play(March(1, 2, 1)));
    EXPECT_TRUE(player->GetTurnMoveRecords().empty());
    EXPECT_FALSE(Legion(1)->HasMarchTrail());

    // The computer's last turn left a trail and marks (one of a legion gone).
    computer->AddTurnMoveRecord({STurnMoveRecord::kMarch, 5, 6, 2, 20});
    // No legion 99 exists in this battle, so clearing the records may not depend on finding the
    // legion they name.
    computer->AddTurnMoveRecord({STurnMoveRecord::kMarch, 4, 5, 99, 20});
    Legion(2)->MarkMarchTrail(Area(5)->GetCenterPos());
    ASSERT_EQ(computer->GetTurnMoveRecords().size(), 2u);

    // Ending the player's turn is what triggers the clearing. The wait stops once faction 2 is on
    // turn, before any new move could add marks.
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentFaction()->GetId() == 2; }));
    EXPECT_TRUE(computer->GetTurnMoveRecords().empty());
    EXPECT_FALSE(Legion(2)->HasMarchTrail());
}

// A timed buff counts down when the turn reaches the faction it was inserted for, also if that
// faction has failed and is only passed. Otherwise its buffs would never run out.
TEST_F(BattleControllerTest, TimedBuffsCountDownForEveryFactionTheTurnPasses) {
    m_bundle.LoadBuffs(R"(<buffs><buff id="10001" round="5"/></buffs>)");
    pb::BattleArgs args = Row(5);
    AddFaction(args, 3, 3);
    // Entry 1 is faction 2, so the turn goes from faction 1 straight to faction 3.
    args.mutable_factions(1)->set_failed(true);
    Soldiers(args, 1, 1, 1);
    Soldiers(args, 3, 3, 3);
    Start(args);
    Battle().SetCurrentRound(2);
    CBattleBuffableInfo& area = *Area(4);
    CBattleBuffableInfo& legion = *Legion(3);
    CBattleBuffableInfo& faction = *Battle().GetFaction(3);
    // The second argument is the faction whose turn counts the buff down. The same buff is
    // inserted on area 4 for three factions, and the three entries have to keep separate counts.
    SBattleBuff* byFailed = area.InsertBuff(10001, 2);
    SBattleBuff* byNext = area.InsertBuff(10001, 3);
    SBattleBuff* byPlayer = area.InsertBuff(10001, 1);
    SBattleBuff* onLegion = legion.InsertBuff(10001, 2);
    SBattleBuff* onFaction = faction.InsertBuff(10001, 3);
    // The pointers are read below, so a failed insert must end the test here.
    ASSERT_TRUE(byFailed && byNext && byPlayer && onLegion && onFaction);
    ASSERT_EQ(byFailed->Round, 5);

    // From faction 1 the turn passes the failed faction 2 and reaches faction 3.
    ASSERT_TRUE(Play(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
    ASSERT_TRUE(RunUntil([this] { return Battle().GetCurrentFaction()->GetId() == 3; }));
    EXPECT_EQ(byFailed->Round, 4);
    EXPECT_EQ(byNext->Round, 4);
    // The turn has not come back to faction 1 yet, so its buff still has all 5 rounds.
    EXPECT_EQ(byPlayer->Round, 5);
    EXPECT_EQ(onLegion->Round, 4);
    // The bearer does not matter: buffs on an area, a legion and a faction all lose one round by
    // the same rule.
    EXPECT_EQ(onFaction->Round, 4);
}
}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The packed demo battle, played headless by a script: every round the
// player's legions march to the first free area they reach and the player
// ends the turn; the computer sides have no AI and their turns time out.
class BattleControllerDemoTest : public CPackedDemoTest {
protected:
    CHeadlessBattleDisplays m_displays;
    std::unique_ptr<CBattleGameController> m_controller;

    // Frees the controller while the displays it points to still exist.
    void TearDown() override { m_controller.reset(); }

    CBattleInfo& Start(const std::string& path) {
        // The demo file has no seed of its own: both runs draw the same fresh one.
        std::srand(77);
        // Neither a kernel nor an AI is given, so no movies are kept and the computer sides do
        // nothing until their time is up.
        m_controller = std::make_unique<CBattleGameController>(s_data, &m_displays);
        EXPECT_TRUE(m_controller->StartBattle(path, 0, 0));
        m_controller->BeginPlay();
        return *m_controller->GetBattle();
    }
    // Runs at most 5000 frames of 0.1, or 500 seconds of battle time, and does not tell whether
    // the condition was met; the callers check the state themselves.
    void Frames(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) m_controller->UpdateState(0.1f);
    }
    // Plays one round by a fixed rule without chance, so two runs from the same state give the
    // same commands.
    void PlayerRound() {
        CBattleInfo& battle = *m_controller->GetBattle();
        CBattleFactionInfo* player = battle.GetPlayerFaction();
        ASSERT_EQ(battle.GetCurrentFaction(), player);
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) {
            std::vector<CBattleAreaInfo*> reach;
            CBattleAreaInfo* from = legion->GetAreaLink();
            // Asked anew for each legion, because the march before it may have freed or taken
            // areas.
            m_controller->GetReachableFreeAreas(from, reach);
            const auto free = std::find_if(reach.begin(), reach.end(), [](const CBattleAreaInfo* area) {
                return area->GetLegion() == nullptr;
            });
            // A legion with no free area in reach stays where it is and the round goes on.
            if (free == reach.end()) continue;
            m_controller->TryPushCommand(
                std::make_unique<CBattleMarchCommand>(*m_controller, from, *free, legion));
            // Each march has to finish before the next legion looks for its area, or two of them
            // could choose the same one.
            Frames([this] {
                const IBattleCommand* current = m_controller->GetCurrentCommand();
                return m_controller->GetPendingCount() == 0 &&
                       (current == nullptr || current->GetState() == IBattleCommand::kStateDone);
            });
        }
        // Read before the end-turn, so that the wait can recognise the following round.
        const int round = battle.GetCurrentRound();
        ASSERT_TRUE(m_controller->TryPushCommand(std::make_unique<CBattleEndTurnCommand>(*m_controller)));
        // The round alone is not enough: the player must be on turn again and the controller's
        // checks done, so that a state read or saved afterwards is a settled one. A decided battle
        // also ends the wait.
        Frames([&] {
            return battle.GetStatus() != CBattleGameController::kStatusPlaying ||
                   (battle.GetCurrentRound() == round + 1 && battle.GetCurrentFaction() == player &&
                    m_controller->AreChecksDone());
        });
    }
    std::string State() const {
        pb::BattleArgs saved;
        m_controller->GetBattle()->SaveToArgs(&saved);
        // The path differs between the demo and its save and says nothing about the play.
        saved.clear_documentpath();
        // The readable form lets a failing comparison show the field that differs.
        return saved.DebugString();
    }
};

// Compares four rounds in one go with two rounds, a save, a load and two more, on the full demo
// battle instead of a small row.
TEST_F(BattleControllerDemoTest, ScriptedPlaySavedMidwayEndsAsTheUninterruptedOne) {
    const std::string demo = "battle/battle1.btlx";
    CBattleInfo& battle = Start(demo);
    ASSERT_EQ(battle.GetStatus(), CBattleGameController::kStatusPlaying);
    const CBattleLegionInfo* first = nullptr;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        // There is no break, so first ends as the last of the player's legions in map order.
        if (legion->GetFactionId() == battle.GetPlayerFaction()->GetId()) first = legion.get();
    }
    ASSERT_NE(first, nullptr);
    const int startArea = first->GetAreaLink()->GetId();
    for (int round = 0; round < 4; ++round) PlayerRound();
    // The battle begins in round 1, so four rounds lead to round 5; a battle decided earlier would
    // fail here.
    EXPECT_EQ(battle.GetCurrentRound(), 5);
    // Shows that the script really moved something, since two idle runs would match without
    // proving much.
    EXPECT_NE(first->GetAreaLink()->GetId(), startArea);
    const std::string uninterrupted = State();

    // Replaces the controller, so battle and first no longer refer to anything alive and are not
    // used from here on.
    Start(demo);
    PlayerRound();
    PlayerRound();
    const std::filesystem::path folder = testsupport::GameTempRoot() / "mf_controller_demo" / "battle";
    std::filesystem::create_directories(folder);
    const std::string save = (folder / "demo.btlx").string();
    ASSERT_TRUE(m_controller->SaveBattle(save));
    const std::string atSave = State();
    Start(save);
    // Compared straight after loading, so an error in saving or loading is told apart from play
    // that drifts later on.
    EXPECT_EQ(FirstDifference(State(), atSave), "");
    PlayerRound();
    PlayerRound();
    EXPECT_EQ(FirstDifference(State(), uninterrupted), "");
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace battletest
