/*
 * Plays a battle file without screens through the real game controller and gathers what happened
 * into a run record. The constructor starts the battle, sets the timed AI as the controller's
 * driver and adds a recorder as observer before play begins; Step then advances one frame, and
 * Finish closes the last round, fills the totals and tears the game down. The recorder writes into
 * the same run record that Step updates, while the AI's running total of seconds serves both for
 * their time figures. Random numbers are seeded through std::srand, which is shared by the whole
 * process, so games stepped in turn disturb each other's sequence.
 */
#include "CBattleHarness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>

#include "AIFrameBudget.h"
#include "CEntityAI.h"
#include "Game.pb.h"
#include "command/BattleChallengeCommand.h"
#include "command/BattleDiplomacyCommands.h"
#include "command/BattleTurnCommands.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleProfile.h"
#include "controller/IController.h"
#include "data/CDataSystem.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "domain/AIBTDomain.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"

namespace {

using Clock = std::chrono::steady_clock;

// Compared with the battle's game mode in Step: only in this mode does the harness pick a side for
// a battle that has no player yet.
constexpr int kHarnessConquestMode = 1;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The AI entity, its own work timed: the faction and legion steps and what it
// does on the controller's events.
class CTimedEntityAI : public CEntityAI {
    CBattleGameController& m_driven;

public:
    // Grows over the whole game and is not reset: the recorder and Step each remember an earlier
    // value and take the difference.
    double seconds = 0.0;
    bool passiveComputers = false;
    // Above 0, it replaces every time allowance handed to the AI, in microseconds; 0 lets the
    // caller's value through.
    int64_t stepTime = 0;
    int midSteps = 0;
    CTimedEntityAI(CBattleGameController& controller, const AIBTDomain* domain,
                   const CStrategyDefinitions* strategies)
        : CEntityAI(controller, domain, strategies), m_driven(controller) {}

    // A passive computer faction does nothing but end its turn. The end-turn command is pushed
    // only when none is pending or running, since this is called again while the last one is still
    // being carried out and would otherwise queue another.
    void StepFaction(CBattleFactionInfo& faction) override {
        if (passiveComputers && !faction.IsPlayer()) {
            if (faction.IsOnTurn() && m_driven.GetPendingCount() == 0 &&
                m_driven.GetCurrentCommand() == nullptr)
                m_driven.TryPushCommand(std::make_unique<CBattleEndTurnCommand>(m_driven));
            return;
        }
        const Clock::time_point from = Clock::now();
        CEntityAI::StepFaction(faction);
        seconds += Seconds(from);
        // Counts the steps after which the faction is still in the middle of its work, so a run
        // can show that the AI's time slicing was really exercised.
        if (IsMidStep(faction)) ++midSteps;
    }
    // With stepTime at 500, the AI is told 500 whether Step passes the full budget or
    // StepWithinBudget passes what is left of it, so its allowance does not depend on how fast the
    // machine runs.
    void SetStepTimeLeft(int64_t micros) override {
        CEntityAI::SetStepTimeLeft(stepTime > 0 ? stepTime : micros);
    }
    void StepLegion(CBattleLegionInfo& legion) override {
        const Clock::time_point from = Clock::now();
        CEntityAI::StepLegion(legion);
        seconds += Seconds(from);
    }
    void OnNotify(int eventId, void* data) override {
        const Clock::time_point from = Clock::now();
        CEntityAI::OnNotify(eventId, data);
        seconds += Seconds(from);
    }
    // Also called by the recorder when a save asks for a fresh AI, so that work is counted in the
    // time as well.
    void OnBattleLoaded() override {
        const Clock::time_point from = Clock::now();
        CEntityAI::OnBattleLoaded();
        seconds += Seconds(from);
    }
};

// The owner of every area, by area id (0 for none).
std::map<int, int> Owners(const CBattleInfo& battle) {
    std::map<int, int> owners;
    for (const CBattleAreaInfo* area : battle.GetAreaList()) owners[area->GetId()] = area->GetFactionId();
    return owners;
}

// Compares two snapshots, so an area lost and retaken between them counts as no change. From {1:
// 2, 2: 0} to {1: 3, 2: 0, 3: 1} the result is 1: area 1 changed, area 2 did not and area 3 has no
// earlier owner to compare. Taking an unowned area counts, as 0 differs from any other id.
int CountChanges(const std::map<int, int>& before, const std::map<int, int>& after) {
    int changes = 0;
    for (const auto& [id, owner] : after) {
        const auto found = before.find(id);
        if (found != before.end() && found->second != owner) ++changes;
    }
    return changes;
}

// With a start position of 0, rfind tries the match at the beginning only, so it does not scan the
// rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// No entry is the beginning of another, so a command adds at most one to the diplomacy count.
const char* const kDiplomacyCommands[] = {
    "BattleRequestAssist", "BattleRespondAssist", "BattleSendGift",      "BattleSignAgreement",
    "BattleTearAgreement", "BattleDeclareWar",    "BattleUniteAlliance", "BattleExhortSurrender",
};

// Records the commands pushed, by the faction on turn, and writes the save
// as the chosen round begins.
class CRunRecorder : public IObserver {
    CBattleGameController& m_controller;
    const SHarnessOptions& m_options;
    // Refers to the run inside the game's state, so the counts are there for Finish without being
    // handed over.
    SHarnessRun& m_run;
    CTimedEntityAI& m_ai;
    // The AI's total seconds up to which time has already been given to a round.
    double m_roundStart = 0.0;
    // The owners when the current round began; empty until the first new-round event, which
    // therefore has nothing to compare with.
    std::map<int, int> m_owners;

public:
    // Keyed by the faction on turn; commands pushed while there is none gather under id 0.
    std::map<int, SHarnessFaction> factions;
    // Set when the run is to end at its save; IsOver reads it before the next frame.
    bool stop = false;
    // The faction whose request the controller has just put to the player (0: none).
    int askedBy = 0;

    CRunRecorder(CBattleGameController& controller, const SHarnessOptions& options, SHarnessRun& run,
                 CTimedEntityAI& ai)
        : m_controller(controller), m_options(options), m_run(run), m_ai(ai) {}

    // The AI time of a round goes to its slot; rounds past the battle's last
    // share the last slot, so the list never outgrows MaxRound.
    void AddRoundTime(const CBattleInfo& battle, int round) {
        // A round below 1 would wrap round in the unsigned index below. Its time is not lost: the
        // mark stays where it was, so the next round recorded takes it over.
        if (round < 1) return;
        const std::size_t slots = static_cast<std::size_t>(std::max(battle.GetMaxRound(), 1));
        // With a MaxRound of 20, round 23 gives min(22, 19), the last slot, and its time is added
        // to what round 20 left there. A MaxRound of 0 still gives one slot.
        const std::size_t index = std::min(static_cast<std::size_t>(round - 1), slots - 1);
        if (m_run.roundAiMs.size() <= index) m_run.roundAiMs.resize(index + 1);
        m_run.roundAiMs[index] += (m_ai.seconds - m_roundStart) * 1000.0;
        m_roundStart = m_ai.seconds;
    }

    // The round in which play stops gets no new-round event after it, so Finish calls this to
    // count its area changes and time. The time goes to the current round itself, not to the one
    // before.
    void CloseRound() {
        const CBattleInfo* battle = m_controller.GetBattle();
        if (battle != nullptr && !m_owners.empty()) {
            m_run.areaChanges += CountChanges(m_owners, Owners(*battle));
            m_owners = Owners(*battle);
        }
        if (battle != nullptr) AddRoundTime(*battle, battle->GetCurrentRound());
    }

    void OnNotify(int eventId, void* data) override {
        CBattleInfo* battle = m_controller.GetBattle();
        if (battle == nullptr) return;
        if (eventId == BattleEvent::kNewRound) {
            // The round just begun is the current one: the time so far belongs to the one before.
            const int round = battle->GetCurrentRound();
            // When round 5 begins, the time since the last mark goes to round 4. At round 1
            // nothing is booked, so the AI's work during the opening ends up in round 1's slot.
            if (round > 1) AddRoundTime(*battle, round - 1);
            const std::map<int, int> owners = Owners(*battle);
            if (!m_owners.empty()) m_run.areaChanges += CountChanges(m_owners, owners);
            m_owners = owners;
            if (m_options.saveAtRound > 0 && round == m_options.saveAtRound && !m_run.saved) {
                m_run.saved = m_controller.SaveBattle(m_options.savePath);
                // The index of the first command pushed after the save, from where this list can
                // be held against that of a resumed run.
                m_run.commandsAtSave = m_run.commands.size();
                // A resumed game's AI starts with nothing of the rounds before.
                if (m_options.freshAIAtSave) m_ai.OnBattleLoaded();
                // The constructor seeds a resumed game with the same sum, so both draw the same
                // numbers from here on: seed 7 saved at round 5 gives 12 in each. That needs
                // resumedRound to equal the round of the save. It comes after the AI's reset, so
                // nothing drawn there shifts the sequence.
                std::srand(m_options.seed + static_cast<uint32_t>(round));
                stop = m_options.stopAtSave;
            }
            return;
        }
        if (eventId == BattleEvent::kDiplomacyRequest && data != nullptr) {
            // Only the id is kept, as Step answers on a later frame and looks the faction up again
            // then.
            askedBy = static_cast<const SBattleRequirement*>(data)->SrcFactionId;
            return;
        }
        if (eventId != BattleEvent::kCommandPushed || data == nullptr) return;
        // The command is credited to the faction on turn, whatever faction its text may name.
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        const int id = current != nullptr ? current->GetId() : 0;
        const std::string text = static_cast<IBattleCommand*>(data)->ToString();
        m_run.commands.push_back(std::to_string(id) + ": " + text);
        SHarnessFaction& faction = factions[id];
        faction.id = id;
        ++faction.commands;
        // The kinds are told apart by how the command's text begins, so a command whose ToString
        // starts differently is still listed and totalled but falls out of its column. Recruiting
        // and creating a legion share one count, as do assigning and joining generals.
        if (StartsWith(text, "BattleMarchCommand")) ++faction.marches;
        if (StartsWith(text, "BattleAttackCommand")) ++faction.attacks;
        if (StartsWith(text, "BattleRecruit") || StartsWith(text, "BattleCreateLegion")) ++faction.recruits;
        if (StartsWith(text, "BattleEndTurn")) ++faction.endTurns;
        if (StartsWith(text, "BattleUpgradeFacility")) ++faction.upgrades;
        if (StartsWith(text, "BattleCreateBuilding")) ++faction.buildings;
        if (StartsWith(text, "BattleAssignGeneral") || StartsWith(text, "BattleJoinGeneral"))
            ++faction.generals;
        if (StartsWith(text, "BattleCastSkill")) ++faction.casts;
        if (StartsWith(text, "BattleManageProvince")) ++faction.provinces;
        if (StartsWith(text, "BattleApplyTactic")) ++faction.tactics;
        for (const char* kind : kDiplomacyCommands) {
            if (StartsWith(text, kind)) ++faction.diplomacy;
        }
    }
};

// Factions without an area have no entry here; FillFactions gets 0 for them through the map's
// operator[].
std::map<int, int> AreasHeld(const CBattleInfo& battle) {
    std::map<int, int> held;
    for (const CBattleAreaInfo* area : battle.GetAreaList()) {
        if (const CBattleFactionInfo* owner = area->GetFaction()) ++held[owner->GetId()];
    }
    return held;
}

// Makes a row for each faction of the battle, also for those that pushed no command. The start
// areas are taken by value because operator[] inserts a 0 for a missing id, which must not alter
// the game's own map.
void FillFactions(const CBattleInfo& battle, const std::map<int, SHarnessFaction>& counted,
                  std::map<int, int> startAreas, SHarnessRun& run) {
    std::map<int, int> held = AreasHeld(battle);
    int most = 0;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        SHarnessFaction row;
        if (const auto found = counted.find(id); found != counted.end()) row = found->second;
        row.id = id;
        row.player = faction->IsPlayer();
        row.failed = faction->IsFailed();
        row.areas = held[id];
        row.startAreas = startAreas[id];
        if (row.failed && !row.player) ++run.eliminated;
        run.factions.push_back(row);
        // The winner is the surviving computer faction with the most areas, and the strict
        // comparison leaves a tie to the first one met: 4, 6 and 6 areas give the second faction.
        // A player holding more areas is not considered, since only an outright victory makes the
        // player the winner.
        if (!row.failed && !row.player && row.areas > most) {
            most = row.areas;
            if (run.outcome != CBattleGameController::kStatusVictory) run.winner = id;
        }
    }
    if (run.outcome == CBattleGameController::kStatusVictory && battle.GetPlayerFaction() != nullptr) {
        run.winner = battle.GetPlayerFaction()->GetId();
    }
}

// A new player's profile: it unlocks nothing and pays only what costs nothing.
class CNewPlayerProfile : public IBattleProfile {
public:
    bool CanAfford(const SBag& cost) const override { return cost.IsEmpty(); }
    bool Pay(const SBag& cost) override { return cost.IsEmpty(); }
};

// The side a player picks in a battle that opens with the choice: one of
// those the stage gives a role and the profile can take, by the seed.
void ChooseSide(CBattleGameController& controller, uint32_t seed) {
    CBattleInfo& battle = *controller.GetBattle();
    std::vector<CBattleFactionInfo*> sides;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        // Both the stage's role and the profile must allow a side; a faction without a role
        // setting, or with a negative role, is passed over.
        const SConquestCountrySetting* role = faction->GetRoleSetting();
        if (role != nullptr && role->Role >= 0 && controller.GetFactionChoiceCost(faction.get(), nullptr))
            sides.push_back(faction.get());
    }
    // Seed 7 with three sides picks index 1. With no side to take nothing is selected, and as the
    // battle then still has no player, Step tries again on the next frame.
    if (!sides.empty()) controller.SelectPlayerFaction(sides[seed % sides.size()]);
}

// The result is binary and may hold zero bytes, so compare it by its full length and not as a C
// string.
std::string Serialise(const CBattleInfo& battle) {
    Game::ProtoBuf::BattleArgs args;
    battle.SaveToArgs(&args);
    return args.SerializeAsString();
}

}  // namespace

// The pointer leads into this run's own list and lasts only as long as that list is unchanged. The
// rows are made in Finish, so until then every id gives null.
const SHarnessFaction* SHarnessRun::FindFaction(int id) const {
    for (const SHarnessFaction& faction : factions) {
        if (faction.id == id) return &faction;
    }
    return nullptr;
}

// The recorder holds references to options and run in here, and the controller the address of the
// displays, which are declared before it and so outlive it.
struct CBattleHarnessGame::SState {
    SHarnessOptions options;
    SHarnessRun run;
    Clock::time_point from = Clock::now();
    CHeadlessBattleDisplays displays;
    std::unique_ptr<CBattleGameController> controller;
    std::unique_ptr<CTimedEntityAI> ai;
    std::unique_ptr<CRunRecorder> recorder;
    // The battle's bytes as they were when the latest outcome was reached; Finish puts the final
    // state after them.
    std::string outcomeBytes;
    std::map<int, int> startAreas;
    AIFrameBudget budget;
    CNewPlayerProfile newPlayer;
};

CBattleHarnessGame::CBattleHarnessGame(CDataSystem& data, const AIBTDomain& domain, const std::string& path,
                                       const SHarnessOptions& options)
    : m_state(std::make_unique<SState>()) {
    SState& state = *m_state;
    // A copy, so the caller's options may go out of scope while the recorder still refers to them.
    state.options = options;
    // Seeded before the battle starts, so that whatever the start draws also follows from the
    // seed.
    std::srand(options.seed);
    state.controller = std::make_unique<CBattleGameController>(&data, &state.displays);
    state.controller->SetProfile(options.profile);
    if (!state.controller->StartBattle(path, options.stageId, 0)) {
        // Without a controller the game counts as over at once: Step does nothing, and Finish
        // returns a run whose started flag was not set here.
        state.controller.reset();
        return;
    }
    // A battle that opens with the choice of a side is only reached from the
    // stage list: without a stage named, it starts as the stage that plays it.
    if (options.stageId == 0 && state.controller->GetBattle()->GetPlayerFaction() == nullptr) {
        std::vector<const SStageSetting*> stages;
        data.GetStageSettings(stages, [&path](const SStageSetting* row) { return row->BattleFile == path; });
        if (!stages.empty()) {
            // The first start may have drawn random numbers, so the seed is set again and a new
            // controller takes over; the battle then opens just as if the stage had been named. If
            // several stages play this file, the first one found is used, and if none does, the
            // game goes on with the battle already started.
            std::srand(options.seed);
            state.controller = std::make_unique<CBattleGameController>(&data, &state.displays);
            state.controller->SetProfile(options.profile);
            if (!state.controller->StartBattle(path, stages.front()->Id, 0)) {
                state.controller.reset();
                return;
            }
        }
    }
    // Set after loading, so that numbers drawn while the battle starts do not shift the resumed
    // sequence away from the saving run's.
    if (options.resumedRound > 0) std::srand(options.seed + static_cast<uint32_t>(options.resumedRound));
    state.ai = std::make_unique<CTimedEntityAI>(*state.controller, &domain, &data.GetStrategyDefinitions());
    state.ai->passiveComputers = options.passiveComputers;
    state.ai->stepTime = options.stepTime;
    state.controller->SetAIDriver(state.ai.get());
    state.ai->Init(nullptr);
    state.recorder = std::make_unique<CRunRecorder>(*state.controller, state.options, state.run, *state.ai);
    // The recorder has to be in place before BeginPlay, or the events raised there would be
    // missing from the run.
    state.controller->AddObserver(state.recorder.get());
    // A resumed run goes on as the saving run played, in auto mode from its
    // first step; a new battle opens for the player, who then turns it on.
    if (options.resumedRound > 0) state.controller->SetAutoMode(true);
    state.controller->BeginPlay();
    state.controller->SetAutoMode(true);
    state.run.started = true;
    state.run.maxRound = state.controller->GetBattle()->GetMaxRound();
    // Taken after BeginPlay, so the start figures include any change of owner made by the opening.
    state.startAreas = AreasHeld(*state.controller->GetBattle());
}

CBattleHarnessGame::~CBattleHarnessGame() { Close(); }

// The AI refers to the controller, so it exits while the controller still exists, and the
// controller drops its driver and observer before these are destroyed. A second call finds no
// controller and returns, which lets the destructor follow Finish.
void CBattleHarnessGame::Close() {
    SState& state = *m_state;
    if (state.controller == nullptr) return;
    if (state.recorder) state.controller->RemoveObserver(state.recorder.get());
    if (state.ai) state.ai->Exit(nullptr);
    state.controller->SetAIDriver(nullptr);
    state.controller.reset();
    state.ai.reset();
    state.recorder.reset();
}

bool CBattleHarnessGame::IsStarted() const { return m_state->run.started; }

// The controller is tested first, because after a failed start there is no recorder to ask. A
// victory or failure does not end the game here: frames go on until the status is ended, the
// recorder stops the run or maxFrames is reached.
bool CBattleHarnessGame::IsOver() const {
    const SState& state = *m_state;
    return state.controller == nullptr || state.recorder->stop ||
           state.run.frames >= state.options.maxFrames ||
           state.controller->GetBattle()->GetStatus() == CBattleGameController::kStatusEnded;
}

void CBattleHarnessGame::Step() {
    SState& state = *m_state;
    if (IsOver()) return;
    CBattleInfo& battle = *state.controller->GetBattle();
    CBattleGameController& controller = *state.controller;
    if (battle.GetStatus() == CBattleGameController::kStatusStart && battle.GetPlayerFaction() == nullptr &&
        battle.GetGameMode() == kHarnessConquestMode) {
        if (state.options.profile == nullptr) controller.SetProfile(&state.newPlayer);
        ChooseSide(controller, state.options.seed);
    }
    // The player's side of a battle that opens with its deployment: the
    // legions stand as the file placed them, and the player starts the battle
    // proper as the battle screen's start button does; auto mode, refused
    // while the deployment lasts, takes over from then on.
    if (controller.IsDeployPhase()) {
        const CBattleFactionInfo* current = battle.GetCurrentFaction();
        // The command is pushed only while the controller is idle, so that waiting frames of the
        // deployment do not queue it again.
        if (current != nullptr && current->IsPlayer() && current->IsOnTurn() && !controller.IsBusy() &&
            battle.GetStatus() == CBattleGameController::kStatusPlaying) {
            controller.PushCommand(std::make_unique<CBattleChallengeCommand>(controller));
        }
    } else if (!controller.IsAutoMode()) {
        controller.SetAutoMode(true);
    }
    // A request to the player holds its turn's end until its dialog answers.
    // The controller puts it to the player once the automatic play has nothing
    // left to push, at the same point of the turn in a straight and a resumed
    // run; with no screens here, the player turns it down, as the dialog's
    // plan 2 does under auto-play.
    if (const int asked = state.recorder->askedBy; asked != 0) {
        // There are three cases: if the player's turn has passed, the request is forgotten; if a
        // command is still running, it is kept for a later frame; otherwise it is answered now.
        CBattleFactionInfo* current = battle.GetCurrentFaction();
        if (current == nullptr || !current->IsPlayer() || !current->IsOnTurn()) {
            state.recorder->askedBy = 0;
        } else if (controller.GetCurrentCommand() == nullptr) {
            // Cleared before the answer is pushed, so a new request raised during that push is not
            // wiped out.
            state.recorder->askedBy = 0;
            if (CBattleFactionInfo* requester = battle.GetFaction(asked)) {
                controller.PushCommand(
                    std::make_unique<CBattleRespondAssistCommand>(controller, requester, false));
            } else {
                // The faction that asked can no longer be found, so there is nobody to answer; the
                // request itself is removed, or it would go on holding the turn's end.
                current->RemoveRequirement(asked);
            }
        }
    }
    const double aiBefore = state.ai->seconds;
    const Clock::time_point frameStart = Clock::now();
    state.ai->SetStepTimeLeft(AIFrameBudget::kDefaultBudget);
    const bool stepped = state.controller->UpdateState(state.options.frameTime);
    if (stepped && state.options.fastFrames) StepWithinBudget(frameStart);
    ++state.run.frames;
    state.run.midSteps = state.ai->midSteps;
    // Covers the whole frame with the fast steps, game and AI together, while the figure below
    // holds the AI's share alone.
    state.run.worstFrameMs = std::max(
        state.run.worstFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    const double frameMs = (state.ai->seconds - aiBefore) * 1000.0;
    if (frameMs > state.run.worstFrameAiMs) {
        state.run.worstFrameAiMs = frameMs;
        // Read after the step, so a frame that crosses into a new round is listed under the new
        // one.
        state.run.worstFrameRound = battle.GetCurrentRound();
    }
    const int status = battle.GetStatus();
    if (status == CBattleGameController::kStatusVictory ||
        status == CBattleGameController::kStatusConquestVictory ||
        status == CBattleGameController::kStatusFailure) {
        // The record of an ended battle keeps only its heading: the body is taken at the outcome.
        if (state.run.outcome != status) state.outcomeBytes = Serialise(battle);
        state.run.outcome = status;
        if (status == CBattleGameController::kStatusConquestVictory && state.run.midwayRound == 0)
            state.run.midwayRound = std::max(battle.GetCurrentRound(), 1);
    }
}

// Fills the rest of a frame with further steps. Times count from the frame's start, so the
// ordinary update is charged to the budget too: if it took 3000 microseconds, the first pass
// reports 0 to 3000 and runs a fast step of 0.003 seconds. If that one ends at 4200, the next pass
// reports 3000 to 4200 and passes 0.0012.
void CBattleHarnessGame::StepWithinBudget(std::chrono::steady_clock::time_point frameStart) {
    SState& state = *m_state;
    const auto micros = [frameStart](Clock::time_point at) {
        return std::chrono::duration_cast<std::chrono::microseconds>(at - frameStart).count();
    };
    state.budget.BeginFrame(0);
    int64_t previous = 0;
    const CBattleInfo* battle = nullptr;
    // The battle is fetched anew on each pass, because the step before may have ended it or left
    // the controller without one.
    while ((battle = state.controller->GetBattle()) != nullptr &&
           battle->GetStatus() == CBattleGameController::kStatusPlaying) {
        const int64_t now = micros(Clock::now());
        state.budget.StepDone(previous, now);
        if (!state.budget.CanStep(now)) break;
        state.ai->SetStepTimeLeft(state.budget.GetBudget() - now);
        if (!state.controller->StepFast(static_cast<float>(now - previous) * 1e-6f)) break;
        previous = now;
    }
}

// Steps until the round number changes; true means the game can go on, false that it was over or
// ended on the way.
bool CBattleHarnessGame::PlayRound() {
    if (IsOver()) return false;
    const int round = GetRound();
    while (!IsOver() && GetRound() == round) Step();
    return !IsOver();
}

int CBattleHarnessGame::GetRound() const {
    const SState& state = *m_state;
    return state.controller != nullptr ? state.controller->GetBattle()->GetCurrentRound() : 0;
}

double CBattleHarnessGame::GetAISeconds() const { return m_state->ai ? m_state->ai->seconds : 0.0; }

// The state keeps ownership; the pointer is null after a failed start and once Finish or Close has
// run.
CBattleGameController* CBattleHarnessGame::GetController() const { return m_state->controller.get(); }

CEntityAI* CBattleHarnessGame::GetAI() const { return m_state->ai.get(); }

// To be called once, at the end: the rows, totals and final bytes go into the returned copy only,
// and the game is closed behind it.
SHarnessRun CBattleHarnessGame::Finish() {
    SState& state = *m_state;
    SHarnessRun run = state.run;
    if (state.controller != nullptr) {
        state.recorder->CloseRound();
        // Copied again because CloseRound has just written the last round's changes and time into
        // the state's run.
        run = state.run;
        const CBattleInfo& battle = *state.controller->GetBattle();
        run.status = battle.GetStatus();
        run.ended = run.status == CBattleGameController::kStatusEnded;
        run.rounds = battle.GetCurrentRound();
        run.finalBytes = state.outcomeBytes + Serialise(battle);
        FillFactions(battle, state.recorder->factions, state.startAreas, run);
        run.aiSeconds = state.ai->seconds;
        Close();
    }
    // Counted from the making of the state, so loading the battle and closing it are part of the
    // time played.
    run.playSeconds = Seconds(state.from);
    return run;
}

// A battle that fails to start skips the loop and still returns a run, so callers check its
// started flag.
SHarnessRun CBattleHarness::Play(const std::string& path, const SHarnessOptions& options) const {
    CBattleHarnessGame game(m_data, m_domain, path, options);
    while (!game.IsOver()) game.Step();
    return game.Finish();
}

namespace {

const char* OutcomeText(int outcome) {
    return outcome == CBattleGameController::kStatusVictory           ? "victory"
           : outcome == CBattleGameController::kStatusConquestVictory ? "conquest victory"
           : outcome == CBattleGameController::kStatusFailure         ? "failure"
                                                                      : "none";
}

}  // namespace

void CBattleHarness::PrintBrief(const SHarnessRun& run, std::ostream& out) {
    out << OutcomeText(run.outcome);
    if (run.midwayRound > 0) out << ", won midway at round " << run.midwayRound;
    out << ", rounds " << run.rounds << " of " << run.maxRound << ", areas changed hands " << run.areaChanges
        << ", eliminated " << run.eliminated << ", frames " << run.frames << (run.ended ? "" : " (not ended)")
        << "\n";
}

void CBattleHarness::Print(const SHarnessRun& run, std::ostream& out) {
    out << "status " << run.status << (run.ended ? " (ended)" : " (not ended)") << ", outcome "
        << OutcomeText(run.outcome);
    if (run.midwayRound > 0) out << " (the stage won midway at round " << run.midwayRound << ")";
    out << ", rounds " << run.rounds << " of " << run.maxRound << ", winner faction " << run.winner
        << ", frames " << run.frames << "\n";
    out << "faction  commands  marches  attacks  recruits  upgrades  buildings  generals  casts  provinces  "
           "tactics  diplomacy  end-turns"
           "  areas (at the start)\n";
    for (const SHarnessFaction& faction : run.factions) {
        // The player's star takes precedence, so a player who has failed shows no x. A width
        // applies to the next value only and is therefore set before each one, to match the
        // heading.
        out << std::setw(7) << faction.id << (faction.player ? "*" : (faction.failed ? "x" : " "))
            << std::setw(9) << faction.commands << std::setw(9) << faction.marches << std::setw(9)
            << faction.attacks << std::setw(10) << faction.recruits << std::setw(10) << faction.upgrades
            << std::setw(11) << faction.buildings << std::setw(10) << faction.generals << std::setw(7)
            << faction.casts << std::setw(11) << faction.provinces << std::setw(9) << faction.tactics
            << std::setw(11) << faction.diplomacy << std::setw(11) << faction.endTurns << std::setw(7)
            << faction.areas << " (" << faction.startAreas << ")\n";
    }
    out << "areas changed hands " << run.areaChanges << " times; computer factions eliminated "
        << run.eliminated << "\n";
    // The stream keeps the fixed notation, and later the precision of 2, after this returns.
    out << std::fixed << std::setprecision(1) << "AI work " << run.aiSeconds * 1000.0 << " ms of "
        << run.playSeconds * 1000.0 << " ms played";
    if (!run.roundAiMs.empty()) {
        out << "; per round:";
        for (double ms : run.roundAiMs) out << " " << ms;
    }
    out << "\n";
    out << std::setprecision(2) << "worst AI frame " << run.worstFrameAiMs << " ms (round "
        << run.worstFrameRound << "), longest frame " << run.worstFrameMs << " ms\n";
}
