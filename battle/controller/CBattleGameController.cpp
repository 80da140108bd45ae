/*
 * Runs a battle turn by turn, from loading a document to deciding the winner. StartBattle loads
 * and prepares the model, BeginPlay opens the gate for updates, and UpdateState then acts on the
 * battle's status. While the battle is being played, OnStatusPlaying takes one kind of step per
 * call: a command, a refresh, the rule checks, a change of faction or round, or a decision of the
 * AI. Player tools, AI and auto play feed the same queue, with one current command and a list of
 * waiting ones. A null current faction marks the end of a round, and m_checksDone lets later
 * updates skip the rule checks.
 */
#include "controller/CBattleGameController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Game.pb.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleTurnCommands.h"
#include "command/IBattleCommand.h"
#include "controller/EBattleEvent.h"
#include "controller/IBattleStrategyPlans.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "movie/CControllerMovieBattle.h"
#include "movie/CMovieActionsMap.h"

namespace {

// An area with this terrain type makes ResetMobility read a legion's troop 1 instead of troop 0.
constexpr int kWaterTerrain = 10100;

// Compared with the Type of a chapter row in IsExpeditionStage, not with the chapter's Id.
constexpr int kExpeditionChapter = 7;

// a/b.btlx with n = 2 becomes a/b_s2.btlx; a path whose first full stop is
// its first or last character stays.
std::string AlternativePath(const std::string& path, int n) {
    // The first full stop of the whole path counts, not the last: a.b.btlx with n = 2 becomes
    // a_s2.b.btlx.
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) return path;
    return path.substr(0, dot) + "_s" + std::to_string(n) + "." + path.substr(dot + 1);
}

}  // namespace

CBattleGameController::CBattleGameController(CDataSystem* data, IBattleDisplayFactory* displays,
                                             IBattleGameKernel* kernel, IBattleAIDriver* ai)
    : CBattleController(data, displays),
      m_kernel(kernel),
      m_ai(ai),
      m_moviePort(std::make_unique<CControllerMovieBattle>(*this)) {
    // MovieWorld() gets a plain pointer, while this controller keeps ownership of the port. The
    // destructor therefore has to take the pointer back.
    MovieWorld().battle = m_moviePort.get();
}

CBattleGameController::~CBattleGameController() {
    // Another controller may have put its own port here since, and that one must stay.
    if (MovieWorld().battle == m_moviePort.get()) MovieWorld().battle = nullptr;
    // Commands are built with a reference to this controller, so they are freed while it still
    // exists, and silently, so that no observer is called during destruction.
    ClearCommands(true);
    m_graph.SetBattle(nullptr);
    if (m_boundPlans != nullptr) m_boundPlans->DropPlans(*this);
    // The AI listens to this controller: it goes while the controller is whole.
    m_ai = nullptr;
    // With m_ai already null, a hook such as OnLegionRemoved that runs while the AI is being
    // destroyed skips it instead of calling into it.
    m_ownedAi.reset();
}

// ---- Starting ----

bool CBattleGameController::LoadBattle(const std::string& path) {
    // After a failed load the method returns before any per-battle state of this class is reset.
    if (!CBattleController::LoadBattle(path)) return false;
    OnBattleReplaced();
    if (IBattleStrategyPlans* strategy = GetStrategyPlans()) {
        Game::ProtoBuf::BattleArgs plans;
        // A failed parse can leave some fields filled in, so the message is emptied. LoadPlans is
        // called even without plans, which ties the strategy object to the new battle.
        if (!m_pendingPlans.empty() && !plans.ParseFromString(m_pendingPlans)) plans.Clear();
        strategy->LoadPlans(*this, *GetBattle(), plans);
        // Remembered for the destructor, because GetStrategyPlans may return a different object by
        // then.
        m_boundPlans = strategy;
    }
    m_pendingPlans.clear();
    return true;
}

void CBattleGameController::LoadStrategy(const Game::ProtoBuf::BattleArgs& args) {
    // The battle is still being built: its plans are read once it is ours.
    Game::ProtoBuf::BattleArgs plans;
    *plans.mutable_gamestrategygroup() = args.gamestrategygroup();
    *plans.mutable_gamestrategysingle() = args.gamestrategysingle();
    // Only the two strategy groups are kept, as bytes that LoadBattle parses back, so args need
    // not outlive this call.
    m_pendingPlans = plans.SerializeAsString();
}

void CBattleGameController::SaveStrategy(Game::ProtoBuf::BattleArgs* args) const {
    if (IBattleStrategyPlans* plans = GetStrategyPlans(); plans != nullptr && args != nullptr)
        plans->SavePlans(args);
}

IBattleStrategyPlans* CBattleGameController::GetStrategyPlans() const {
    // Plans set on the controller itself take precedence over those of the kernel.
    if (m_plans != nullptr) return m_plans;
    return m_kernel != nullptr ? m_kernel->GetStrategyPlans() : nullptr;
}

void CBattleGameController::OnBattleReplaced() {
    // Nothing of the old battle may outlive it.
    ClearCommands(true);
    m_graph.SetBattle(GetBattle());
    // These members hold plain pointers into the replaced model. StartBattle fills the primary
    // areas and the turn order again, and FocusCameraOnFaction picks a new focus area when it
    // needs one.
    m_focusArea = nullptr;
    m_lastPlayerActionArea = nullptr;
    m_primaryAreas.clear();
    m_turnOrder.clear();
    m_areaMarks.clear();
    m_undoMarch = SMarchUndo();
    m_checksDone = false;
    m_idleTime = 0.0f;
    m_busyTime = 0.0f;
    m_victoryDelay = 0.0f;
    m_endFilesWritten = false;
    m_processMovie.reset();
    // Told last, so that the AI finds the queue, the graph and the timers already reset.
    if (m_ai != nullptr) m_ai->OnBattleLoaded();
}

// Finds the stage row, picks the document, loads it and prepares the model in that order. A
// stageId of 0, or one without a row, leaves the path as requested. Nothing is stepped here:
// updates are refused until BeginPlay.
bool CBattleGameController::StartBattle(const std::string& requested, int stageId, int difficulty) {
    std::string path = requested;
    const SStageSetting* stage = nullptr;
    if (GetData() != nullptr && stageId != 0) {
        std::vector<const SStageSetting*> stages;
        GetStageSettings(*GetData(), stages,
                         [stageId](const SStageSetting* row) { return row->Id == stageId; });
        if (!stages.empty()) stage = stages.front();
    }
    if (stage != nullptr && m_kernel != nullptr) {
        // The alternative number belongs to the chapter of the stage; 0 means the plain document
        // is used.
        if (const int n = m_kernel->GetChapterAlternative(stage->ChapterId); n != 0)
            path = AlternativePath(path, n);
    }
    if (!LoadBattle(path)) return false;
    CBattleInfo& battle = *GetBattle();
    // A resumed save (a file that is no battle document, or one that names
    // the battle it was saved from), started without a stage, keeps the
    // stage it was played for.
    const bool resumed = !battle.GetTemplatePath().empty() || DocumentPathOf(path).empty();
    // A fresh document started with stageId 0 is set to 0, whereas a resumed save started with 0
    // keeps its stored id. A stageId other than 0 wins in both cases.
    if (stageId != 0 || !resumed) battle.SetRefStageId(stageId);
    int level = battle.GetDifficulty();
    if (stage != nullptr) {
        level = stage->Difficulty;
    } else if (difficulty != 0) {
        level = difficulty;
    }
    // The stage row comes first, then the argument, then the value stored in the battle. Without a
    // stage, an argument of 5 gives 3, and an argument of 0 with a stored 0 gives 1.
    battle.SetDifficulty(std::clamp(level, 1, 3));
    battle.PrepareForPlay();
    // A save resumed in round 2 or later gets no deploy phase, whatever its mode. While the phase
    // lasts, SetAutoMode refuses to switch on.
    m_deployPhase = battle.GetCurrentRound() <= 1 && HasEmbattlePhase(battle.GetMode());
    // Factions take their turns in the order of the faction map; NextFaction walks this list from
    // front to back once a round.
    for (const auto& [id, faction] : battle.GetFactionMap()) m_turnOrder.push_back(faction.get());
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        // The result is dropped: the call is made so that the neighbour list exists before the
        // second loop runs.
        area->GetNeighborAreas();
        if (area->IsPrimary()) m_primaryAreas.push_back(area);
    }
    // The rings of 1..3 steps, which every range query reads, need every neighbour list first.
    for (CBattleAreaInfo* area : battle.GetAreaList()) area->ComputeRings();
    TryHandleProvinces();
    // Without a player side the battle waits for one to be chosen: its own
    // refresh is all (the full one would count every legion as beaten).
    if (battle.GetPlayerFaction() != nullptr) {
        RefreshAll();
    } else {
        battle.Refresh();
    }
    // Replays and the other modes leave the recording flag as it was.
    if (!m_replay && battle.GetMode() == EGameMode::kCampaign) m_recordProcess = true;
    return true;
}

void CBattleGameController::BeginPlay() {
    // A second call does nothing, so plans are reapplied and the camera is moved only once.
    if (m_started) return;
    m_started = true;
    if (IBattleStrategyPlans* plans = GetStrategyPlans()) plans->ReapplyPlans();
    const CBattleInfo* battle = GetBattle();
    if (m_kernel != nullptr && battle != nullptr && battle->GetCurrentFaction() != nullptr &&
        battle->GetCurrentFaction() == battle->GetPlayerFaction()) {
        float low = 0.0f;
        float high = 0.0f;
        m_kernel->GetZoomLimits(&low, &high);
        // The opening view uses the middle of the zoom range: limits of 0.5 and 1.5 give 1.0.
        FocusCameraOnFaction((low + high) / 2.0f);
    }
    // Takes the first step at once instead of waiting for the next update. If the kernel already
    // reports the camera movie as playing, this call returns without touching the battle.
    UpdateState(0.0f);
}

// Returns true only if a camera movie was started. It works for the player's own turn outside auto
// mode, and a zoom of 0 or less leaves the scale of the move unset.
bool CBattleGameController::FocusCameraOnFaction(float zoom) {
    const CBattleInfo* battle = GetBattle();
    if (m_kernel == nullptr || battle == nullptr || m_autoMode || m_kernel->IsCameraMoving()) return false;
    const CBattleFactionInfo* current = battle->GetCurrentFaction();
    if (current == nullptr || current != battle->GetPlayerFaction()) return false;
    // An area that is already set is used again; a new one is chosen only while there is none.
    if (m_focusArea == nullptr) ChooseFocusArea(*current);
    if (m_focusArea == nullptr) return false;
    const SBattlePoint centre = m_focusArea->GetCenterPos();
    auto move = std::make_unique<CMovieActionCameraMoveto>(
        SBattlePointF{static_cast<float>(centre.X), static_cast<float>(centre.Y)});
    if (zoom > 0.0f) move->SetScale(zoom);
    auto movie = std::make_unique<CMovieInfo>(0);
    movie->NewClip(false, 0.0f)->AddAction(std::move(move), 0.0f);
    // The camera move runs as a movie, so UpdateState and StepFast hold the battle still for as
    // long as the kernel reports it playing.
    m_kernel->PlayMovie(std::move(movie));
    return true;
}

void CBattleGameController::ChooseFocusArea(const CBattleFactionInfo& faction) {
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    if (!legions.empty()) {
        // The sort is stable: key legions come first in their listed order, and without a key
        // legion the first listed one is taken.
        std::stable_sort(
            legions.begin(), legions.end(),
            [](const CBattleLegionInfo* a, const CBattleLegionInfo* b) { return a->IsKey() && !b->IsKey(); });
        // The link may be null, which is why the caller tests m_focusArea once more.
        m_focusArea = legions.front()->GetAreaLink();
        return;
    }
    std::vector<CBattleAreaInfo*> areas;
    faction.GetAreas(areas);
    if (areas.empty()) return;
    // A primary area that is also key and has a privilege of 2 scores 4. Among equal scores the
    // first listed area wins. Areas are looked at only when the faction has no legion.
    const auto score = [](const CBattleAreaInfo* area) {
        return (area->IsPrimary() ? 1 : 0) + (area->IsKey() ? 1 : 0) + area->GetEmbattlePrivilege();
    };
    std::stable_sort(areas.begin(), areas.end(),
                     [&](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return score(a) > score(b); });
    m_focusArea = areas.front();
}

void CBattleGameController::SetAutoMode(bool on) {
    // Auto mode can be switched off at any time but not on during the deploy phase. A call that
    // changes nothing sends no event.
    if ((on && m_deployPhase) || on == m_autoMode) return;
    m_autoMode = on;
    // The new state travels inside the pointer value itself, 1 or 0, so an observer must cast it
    // back and not dereference it.
    NotifyObservers(BattleEvent::kAutoModeChanged,
                    reinterpret_cast<void*>(static_cast<intptr_t>(on ? 1 : 0)));
}

void CBattleGameController::SetAutoFinish(bool on) {
    if (on == m_autoFinish) return;
    m_autoFinish = on;
    NotifyObservers(BattleEvent::kAutoFinishChanged, nullptr);
}

bool CBattleGameController::IsComputerFaction(const CBattleFactionInfo* faction) const {
    // Auto mode turns the player's faction into a computer faction too; a null faction is neither.
    return faction != nullptr && (m_autoMode || !faction->IsPlayer());
}

bool CBattleGameController::IsComputerTurn() const {
    const CBattleInfo* battle = GetBattle();
    return battle != nullptr && IsComputerFaction(battle->GetCurrentFaction());
}

// ---- Command queue ----

void CBattleGameController::PushCommand(std::unique_ptr<IBattleCommand> command) {
    if (command == nullptr) return;
    // Taken before the move, because the unique_ptr is empty by the time the observers are told.
    IBattleCommand* pushed = command.get();
    // A finished command still fills the slot until PopNextCommand removes it, so a push at that
    // moment goes to the waiting list.
    if (m_currentCommand == nullptr) {
        m_currentCommand = std::move(command);
    } else {
        m_pendingCommands.push_back(std::move(command));
    }
    NotifyObservers(BattleEvent::kCommandPushed, pushed);
}

// The checked way into the queue: the faction must be on turn and the command executable at the
// time of the push. PushCommand itself tests neither.
bool CBattleGameController::TryPushCommand(std::unique_ptr<IBattleCommand> command) {
    if (command == nullptr) return false;
    const CBattleFactionInfo* faction = command->GetActingFaction();
    const bool valid = faction != nullptr && faction->IsOnTurn() && command->CanExecute();
    command->SetValidated(valid);
    if (!valid) return false;  // the command is freed here
    PushCommand(std::move(command));
    return true;
}

bool CBattleGameController::RunCommandNow(std::unique_ptr<IBattleCommand>& command) {
    if (command == nullptr) return false;
    // While another command is unfinished the caller keeps its command, since it has not been
    // moved yet. Past this point the command is consumed, whether it runs or is refused.
    if (m_currentCommand != nullptr && m_currentCommand->GetState() != IBattleCommand::kStateDone)
        return false;
    std::unique_ptr<IBattleCommand> owned = std::move(command);
    const CBattleFactionInfo* faction = owned->GetActingFaction();
    if (faction == nullptr || !faction->IsOnTurn() || !owned->CanExecute()) {
        owned->SetValidated(false);
        return false;
    }
    owned->SetValidated(true);
    // The whole command runs within this call, from Begin straight to Finish without an Update. It
    // does not enter the queue and no queue event is sent.
    owned->Begin(0.0f);
    owned->SetState(IBattleCommand::kStateFinishing);
    owned->Finish(0.0f);
    return true;
}

// Gives the current command one step and returns true if it did. False lets OnStatusPlaying go on
// to the refresh, the checks and the next command.
bool CBattleGameController::DriveCurrentCommand(float dt) {
    const CBattleInfo* battle = GetBattle();
    if (m_currentCommand == nullptr || battle == nullptr) return false;
    const CBattleFactionInfo* acting = m_currentCommand->GetActingFaction();
    if (acting != battle->GetCurrentFaction()) {
        // A command that never began, of a faction whose turn is over, is
        // dropped, so that it cannot hold the queue for ever.
        if (m_currentCommand->GetState() == IBattleCommand::kStateNew &&
            (acting == nullptr || !acting->IsOnTurn())) {
            // Done is the state PopNextCommand waits for, so the slot is freed there and not here.
            // A command that has already begun is left as it is.
            m_currentCommand->SetState(IBattleCommand::kStateDone);
        }
        return false;
    }
    switch (m_currentCommand->GetState()) {
        case IBattleCommand::kStateNew:
            m_currentCommand->Begin(dt);
            return true;
        case IBattleCommand::kStateRunning:
            m_currentCommand->Update(dt);
            return true;
        case IBattleCommand::kStateFinishing:
            m_currentCommand->Finish(dt);
            return true;
        default:
            return false;
    }
}

void CBattleGameController::PopNextCommand() {
    if (m_currentCommand != nullptr) {
        // An unfinished command keeps its slot. With A done and B and C waiting, one call frees A
        // and makes B current, leaving C in the list.
        if (m_currentCommand->GetState() != IBattleCommand::kStateDone) return;
        m_currentCommand.reset();
        // The slot is empty during this event, so a command pushed by an observer becomes current
        // at once, ahead of those waiting.
        NotifyObservers(BattleEvent::kCommandDeleted, nullptr);
        if (m_currentCommand != nullptr) return;  // an observer pushed one
    }
    if (!m_pendingCommands.empty()) {
        m_currentCommand = std::move(m_pendingCommands.front());
        m_pendingCommands.pop_front();
    }
}

void CBattleGameController::ClearCommands(bool silent) {
    // Taken out first, so that an observer pushing meanwhile finds an empty queue.
    std::deque<std::unique_ptr<IBattleCommand>> pending = std::move(m_pendingCommands);
    m_pendingCommands.clear();
    pending.clear();
    // The waiting commands are freed before the current one. The event, if wanted, comes last,
    // when the queue is already empty.
    m_currentCommand.reset();
    if (!silent) NotifyObservers(BattleEvent::kCommandsCleared, nullptr);
}

bool CBattleGameController::IsBusy() const {
    if (m_victoryDelay > 0.0f) return true;
    if (m_kernel != nullptr && (m_kernel->IsCameraMoving() || m_kernel->IsMoviePlaying())) return true;
    if (m_currentCommand != nullptr && m_currentCommand->GetState() != IBattleCommand::kStateDone)
        return true;
    // In auto mode the player's own turn counts as a computer turn, so input stays blocked then as
    // well.
    return IsComputerTurn() || m_autoFinish;
}

bool CBattleGameController::IsInputBlocked() const {
    return (m_kernel != nullptr && m_kernel->IsInputHeld()) || IsBusy();
}

bool CBattleGameController::IsAutoButtonAllowed() const {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || IsEmbattlePhase() || !battle->IsAutoVisible()) return false;
    const int stage = battle->GetRefStageId();
    // Stage 0 and stage 11 show the button, while stages 1 to 10 and 6000001 do not.
    return stage == 0 || (stage > 10 && stage != 6000001);
}

bool CBattleGameController::IsAIMidStep() const {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* current = battle != nullptr ? battle->GetCurrentFaction() : nullptr;
    // True while the AI has stopped part of the way through its step for the current faction.
    // Commands that step has already pushed must then wait.
    return m_ai != nullptr && current != nullptr && m_ai->IsMidStep(*current);
}

// Lets the AI decide if it is a computer turn, then moves the queue on. On a player's turn the
// first part is skipped, but PopNextCommand still runs, so this is also what brings up the
// player's waiting commands. True means there is more to do.
bool CBattleGameController::StepAIFaction() {
    CBattleInfo* battle = GetBattle();
    // A step that stopped at its time goes on before its commands run, so
    // that it decides as one step would.
    if ((m_pendingCommands.empty() || IsAIMidStep()) && battle != nullptr && IsComputerTurn() &&
        m_ai != nullptr && !m_ai->IsBusy()) {
        RunAIFactionStep();
    }
    // Returning before PopNextCommand keeps the commands of an unfinished step in the queue.
    if (IsAIMidStep()) return true;
    PopNextCommand();
    return m_currentCommand != nullptr;
}

// Finishes the player's turn one legion per call: the first legion with mobility left gets a
// decision. Once none has any, the turn is ended and auto finish switches itself off.
bool CBattleGameController::StepAutoPlay() {
    if (!m_autoFinish) return false;
    CBattleInfo* battle = GetBattle();
    CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    CBattleLegionInfo* idle = nullptr;
    if (player != nullptr && player->IsOnTurn()) {
        std::vector<CBattleLegionInfo*> legions;
        player->GetLegions(&legions);
        for (CBattleLegionInfo* legion : legions) {
            if (legion->GetMobility() > 0) {
                idle = legion;
                break;
            }
        }
    }
    if (idle != nullptr) {
        // The slot and the list are counted together, because a push lands in either. An empty
        // queue that becomes one current command goes from 0 to 1, which shows that the AI acted.
        const std::size_t before = m_pendingCommands.size() + (m_currentCommand != nullptr ? 1 : 0);
        if (m_ai != nullptr) m_ai->StepLegion(*idle);
        const std::size_t after = m_pendingCommands.size() + (m_currentCommand != nullptr ? 1 : 0);
        // A legion its agent leaves alone rests, so that the loop moves on.
        if (after == before)
            PushCommand(std::make_unique<CBattleStandbyCommand>(*this, idle->GetAreaLink(), idle));
        return true;
    }
    PushCommand(std::make_unique<CBattleEndTurnCommand>(*this));
    SetAutoFinish(false);
    return true;
}

// Skips the tests of TryPushCommand and waits behind the commands already queued.
void CBattleGameController::PushEndTurn() { PushCommand(std::make_unique<CBattleEndTurnCommand>(*this)); }

// ---- March undo ----

void CBattleGameController::SetMarchUndo(const SMarchUndo& undo) {
    // On the first undo point the clips recorded so far lose their mark, which sets them apart
    // from those of the march to come. If an undo point is already held, the marks stay and only
    // the record is replaced.
    if (m_undoMarch.IsEmpty()) {
        if (CMovieInfo* process = GetProcessMovie()) {
            for (const std::unique_ptr<CMovieClip>& clip : process->GetClips()) clip->SetRecorded(false);
        }
    }
    m_undoMarch = undo;
}

void CBattleGameController::UndoMarch() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || m_undoMarch.IsEmpty()) return;
    CBattleLegionInfo* legion = battle->GetLegion(m_undoMarch.legionId);
    CBattleAreaInfo* area = battle->GetArea(m_undoMarch.areaId);
    // Read before SetArea changes the link, because the area being left needs a refresh too.
    CBattleAreaInfo* left = legion != nullptr ? legion->GetAreaLink() : nullptr;
    // The legion goes back only if its old area is free or still its own. Otherwise it stays where
    // it is, but the undo record is used up all the same.
    if (legion != nullptr && area != nullptr &&
        (area->GetLegion() == nullptr || area->GetLegion() == legion)) {
        legion->SetArea(area);
        legion->SetMobility(m_undoMarch.mobility);
        legion->SetMarchDistance(0);
        legion->SetTag(0);
    }
    m_undoMarch = SMarchUndo();
    // Positions have changed, so the events, captures and victory rules are checked again on the
    // next free update.
    m_checksDone = false;
    if (area != nullptr) area->Refresh();
    if (left != nullptr) left->Refresh();
    if (CMovieInfo* process = GetProcessMovie()) process->RemoveClips(true);
}

// ---- Paths ----

bool CBattleGameController::FindMarchPath(std::vector<CBattleAreaInfo*>& path, CBattleAreaInfo* from,
                                          CBattleAreaInfo* to) {
    // Cleared first, so that each early return leaves the caller with an empty path.
    path.clear();
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || from == nullptr || to == nullptr || from->GetLegion() == nullptr) return false;
    const int mobility = from->GetLegion()->GetMobility();
    if (mobility <= 0) return false;
    // The search runs for the legion standing in from and is limited by its remaining mobility. A
    // destination without a traced path gives an empty result and false.
    CPassOption option(from);
    AreaSearchContext context;
    context.option = &option;
    SearchAreas(battle, from->GetId(), mobility, m_graph, context);
    for (int id : TracePath(context, from->GetId(), to->GetId())) path.push_back(battle->GetArea(id));
    return !path.empty();
}

int CBattleGameController::GetReachableFreeAreas(CBattleAreaInfo* area, std::vector<CBattleAreaInfo*>& out) {
    out.clear();
    CBattleInfo* battle = GetBattle();
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (battle == nullptr || legion == nullptr || legion->GetMobility() < 1 ||
        legion->GetProps().MarchDisabled) {
        return 0;
    }
    CPassOption option(area);
    AreaSearchContext context;
    context.option = &option;
    SearchAreas(battle, area->GetId(), legion->GetMobility(), m_graph, context);
    for (const auto& [id, cost] : context.costs) {
        CBattleAreaInfo* reached = battle->GetArea(id);
        // Entries with a negative cost or without an area are not offered as stops.
        if (reached == nullptr || cost < 0) continue;
        const CBattleBuildingInfo* building = reached->GetBuilding();
        // A standing building bars only a foreign area; any legion bars the stop.
        const bool open = building == nullptr || building->GetStrength() <= 0 ||
                          reached->GetFactionId() == legion->GetFactionId();
        // The starting area drops out here as well, since the legion itself stands in it. A
        // foreign building with strength 30 closes an area; the same building at 0 does not.
        if (reached->GetLegion() == nullptr && open) out.push_back(reached);
    }
    // Sorting by id makes the result independent of the order of the cost map.
    std::sort(out.begin(), out.end(),
              [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
    return static_cast<int>(out.size());
}

// ---- Model steps ----

void CBattleGameController::RefreshAll() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    // Building orders are applied first, then buffs, then the model's own refresh. Casualties are
    // resolved last, on the refreshed state.
    for (const auto& [id, faction] : battle->GetFactionMap()) faction->ApplyBuildingOrders();
    battle->RefreshBuffs(false);
    battle->Refresh();
    // A copy of the list, so the loop stays valid even if resolving a casualty changes the
    // battle's own one.
    const std::vector<CBattleAreaInfo*> areas = battle->GetAreaList();
    for (CBattleAreaInfo* area : areas) area->ResolveCasualties();
    // The beaten have left: an id that comes back later may be beaten again.
    battle->ClearDefeatedLegions();
    ClearNeedsRefresh();
}

bool CBattleGameController::NextRound() {
    CBattleInfo* battle = GetBattle();
    // Round 19 of 20 moves on to 20; at round 20 of 20 nothing changes and the call fails.
    if (battle == nullptr || battle->GetCurrentRound() >= battle->GetMaxRound()) return false;
    battle->SetCurrentRound(battle->GetCurrentRound() + 1);
    battle->SetCanntChangeLeader(false);
    battle->SetPreviousFaction(battle->GetCurrentFaction());
    // The flag is up only while OnBeginRound runs, so code called from there can tell the start of
    // a round from ordinary play.
    m_roundStarting = true;
    battle->OnBeginRound();
    m_roundStarting = false;
    // TryBeginNextRound calls this with no current faction, so the walk starts at the front of the
    // turn order.
    return NextFaction();
}

void CBattleGameController::OnLegionAdded(CBattleLegionInfo& legion) {
    if (m_ai != nullptr) m_ai->OnLegionAdded(legion);
}

void CBattleGameController::OnLegionRemoved(CBattleLegionInfo& legion) {
    if (m_ai != nullptr) m_ai->OnLegionRemoved(legion);
    RecordLegionHidden(legion);
}

// Passes the turn to the next faction that has not failed. With the order A, B, C, D, A current
// and B failed, C is reached, and areas and legions count down for both B and C. Effects tied to a
// beaten faction therefore still run out.
bool CBattleGameController::NextFaction() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return false;
    CBattleFactionInfo* current = battle->GetCurrentFaction();
    battle->SetPreviousFaction(current);
    battle->SetCurrentFaction(nullptr);
    if (m_turnOrder.empty()) {
        for (const auto& [id, faction] : battle->GetFactionMap()) m_turnOrder.push_back(faction.get());
    }
    auto at = m_turnOrder.begin();
    if (current != nullptr) {
        // A current faction missing from the list gives the end iterator, which counts as the end
        // of the round.
        at = std::find(m_turnOrder.begin(), m_turnOrder.end(), current);
        if (at != m_turnOrder.end()) ++at;
    }
    // The factions passed on the way, failed ones included, and the one reached.
    std::vector<int> passed;
    CBattleFactionInfo* reached = nullptr;
    for (; at != m_turnOrder.end(); ++at) {
        passed.push_back((*at)->GetId());
        if ((*at)->IsFailed()) continue;
        reached = *at;
        break;
    }
    // The current faction stays null here. TryBeginNextRound, called next by OnStatusPlaying,
    // takes that as its sign to start a round.
    if (reached == nullptr) return false;
    battle->SetCurrentFaction(reached);
    reached->BeginTurn();
    // The faction counts down only its own id, while the areas and legions below count down each
    // id passed.
    reached->CountDownRounds(reached->GetId());
    for (CBattleAreaInfo* area : battle->GetAreaList()) {
        CBattleLegionInfo* legion = area->GetLegion();
        for (int id : passed) {
            area->CountDownRounds(id);
            if (legion != nullptr) legion->CountDownRounds(id);
        }
    }
    battle->OnTurnAdvanced();
    battle->ClearDirtyObjects();
    RefreshAll();
    return true;
}

void CBattleGameController::ResetMobility() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr) return;
    for (const auto& [id, legion] : battle->GetLegionMap()) {
        const CBattleAreaInfo* area = legion->GetAreaLink();
        const bool water = area != nullptr && area->HasTerrainType(kWaterTerrain);
        const CBattleTroopInfo* troop = legion->GetTroop(water ? 1 : 0);
        // A legion on water without a troop 1 falls back to troop 0. With no troop or no setting
        // its mobility becomes 0, but it may still attack.
        if (troop == nullptr) troop = legion->GetTroop(0);
        const STroopSetting* setting = troop != nullptr ? troop->GetSetting() : nullptr;
        legion->SetMobility(setting != nullptr ? setting->Mobility : 0);
        legion->SetCanAttack(true);
    }
}

// ---- Turn state machine ----

bool CBattleGameController::UpdateState(float dt) {
    if (!m_started) return false;
    // A playing movie stops the whole state machine, so the model does not move ahead of what is
    // on screen.
    if (m_kernel != nullptr && m_kernel->IsMoviePlaying()) return true;
    CBattleInfo* battle = GetBattle();
    if (IsPaused() || battle == nullptr) return false;
    switch (battle->GetStatus()) {
        case kStatusStart:
            OnStatusStart();
            break;
        case kStatusPlaying:
            OnStatusPlaying(dt);
            return true;
        case kStatusVictory:
            OnVictory(dt);
            break;
        case kStatusConquestVictory:
            OnConquestVictory(dt);
            break;
        case kStatusFailure:
            OnFailure();
            break;
        default:
            return false;
    }
    // The playing case has returned above, so this is reached after the start and end states.
    // OnStatusStart can set the flag and have the generals sent out within the same call.
    if (m_expeditionDispatch) DeployExpedition();
    return false;
}

// One step of play for callers that do not go through UpdateState. It refuses any status but
// playing, and false means that no step was made.
bool CBattleGameController::StepFast(float dt) {
    CBattleInfo* battle = GetBattle();
    if (!m_started || (m_kernel != nullptr && m_kernel->IsMoviePlaying()) || IsPaused() ||
        battle == nullptr || battle->GetStatus() != kStatusPlaying) {
        return false;
    }
    OnStatusPlaying(dt);
    if (m_expeditionDispatch) DeployExpedition();
    return true;
}

bool CBattleGameController::IsExpeditionStage() const {
    const CBattleInfo* battle = GetBattle();
    if (battle == nullptr || battle->GetMode() != EGameMode::kExpedition || GetData() == nullptr)
        return false;
    // A stage or chapter without a row in the tables counts as no expedition.
    const auto& stages = GetDataTable<SStageTable>(*GetData()).Map;
    const auto stage = stages.find(battle->GetRefStageId());
    if (stage == stages.end()) return false;
    const auto& chapters = GetDataTable<SChapterTable>(*GetData()).Map;
    const auto chapter = chapters.find(stage->second->ChapterId);
    return chapter != chapters.end() && chapter->second->Type == kExpeditionChapter;
}

void CBattleGameController::DeployExpedition() {
    CBattleInfo* battle = GetBattle();
    std::vector<int> generals;
    // Returning here leaves the request flag set, so it is tried again on a later update.
    if (battle == nullptr || m_kernel == nullptr || !m_kernel->GetExpeditionGenerals(&generals)) return;
    if (battle->GetCurrentFaction() != nullptr && battle->GetCurrentFaction() == battle->GetPlayerFaction()) {
        std::vector<CBattleAreaInfo*> areas;
        battle->GetEmbattledAreas(&areas);
        // Null entries must go before the sort, whose comparison reads each area. Higher team ids
        // come first, and equal ones keep their order.
        std::erase(areas, nullptr);
        std::stable_sort(areas.begin(), areas.end(), [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) {
            return a->GetTeamId() > b->GetTeamId();
        });
        // The generals already leading a legion stay where they are.
        std::erase_if(generals, [battle](int id) {
            const auto& legions = battle->GetLegionMap();
            return std::any_of(legions.begin(), legions.end(),
                               [id](const auto& entry) { return entry.second->GetGeneralId() == id; });
        });
        // Areas and generals are paired until either list ends. With generals 5, 7 and 9, of whom
        // 7 already leads a legion, and three areas, the first gets 5, the second 9 and the third
        // none.
        for (std::size_t i = 0; i < areas.size() && i < generals.size(); ++i)
            PushCommand(std::make_unique<CBattleEmbattleLegionCommand>(*this, areas[i], generals[i]));
    }
    // The request is used up even when it is not the player's turn and nothing was sent.
    m_expeditionDispatch = false;
}

void CBattleGameController::StoreExpeditionFormation() {
    CBattleInfo* battle = GetBattle();
    if (battle == nullptr || m_kernel == nullptr || !IsExpeditionStage()) return;
    std::vector<CBattleAreaInfo*> areas;
    battle->GetEmbattledAreas(&areas);
    std::erase(areas, nullptr);
    // Ordered by area id, so the stored list does not depend on the order in which the battle
    // names its areas. Legions without a general are left out.
    std::sort(areas.begin(), areas.end(),
              [](const CBattleAreaInfo* a, const CBattleAreaInfo* b) { return a->GetId() < b->GetId(); });
    std::vector<int> generals;
    for (const CBattleAreaInfo* area : areas) {
        const CBattleLegionInfo* legion = area->GetLegion();
        if (legion != nullptr && legion->GetGeneralId() != 0) generals.push_back(legion->GetGeneralId());
    }
    m_kernel->StoreExpeditionFormation(generals);
}

void CBattleGameController::OnStatusStart() {
    CBattleInfo& battle = *GetBattle();
    // A handled event takes up the whole update, except in conquest, where the start goes on at
    // once.
    if (TryHandleEvents() && battle.GetMode() != EGameMode::kConquest) return;
    // The events just handled may have moved the battle to another status, which must not be
    // overwritten below.
    if (battle.GetStatus() != kStatusStart) return;
    // Without a player faction the status stays at start, so each update comes back here until one
    // is chosen.
    if (!EnsureFactionChosen()) return;
    if (TryBeginNextRound()) {
        battle.SetStatus(kStatusPlaying);
        if (IsExpeditionStage()) m_expeditionDispatch = true;
        if (!m_deployPhase) ResetMobility();
    } else {
        battle.SetStatus(kStatusFailure);
    }
}

bool CBattleGameController::EnsureFactionChosen() {
    // The map's tools: play, and the choice of a faction.
    constexpr int kGameTool = 1000;
    constexpr int kChooseFactionTool = 1020;
    const bool chosen = GetBattle()->GetPlayerFaction() != nullptr;
    if (m_kernel != nullptr) {
        const int tool = m_kernel->GetMapTool();
        // The tool is set only when it differs, since this runs on every update while the choice
        // is open.
        if (!chosen && tool != kChooseFactionTool) m_kernel->SetMapTool(kChooseFactionTool);
        if (chosen && tool == kChooseFactionTool) m_kernel->SetMapTool(kGameTool);
    }
    return chosen;
}

void CBattleGameController::OnStatusPlaying(float dt) {
    CBattleInfo* battle = GetBattle();
    // The commands of a step that goes on wait for its end.
    if (IsAIMidStep()) {
        StepAIFaction();
        return;
    }
    // While the current command is taking steps, no refresh, rule check or change of turn comes in
    // between.
    if (DriveCurrentCommand(dt)) return;
    if (battle->IsRefreshPending()) {
        RefreshAll();
        return;
    }
    bool goToAI = false;
    if (m_checksDone) {
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        // Idle time counts only on computer turns, so a player may think for as long as they like.
        if (current == nullptr || (current->IsPlayer() && !m_autoMode)) {
            m_idleTime = 0.0f;
        } else {
            m_idleTime += dt;
        }
        goToAI = true;
    } else {
        m_idleTime = 0.0f;
        // The first of these that acts ends the update, and the next update starts again from the
        // top. Victory comes last, after captures and eliminations have had their effect.
        if (TryHandleEvents() || TryHandleCaptures() || TryHandleRogueAreas() || TryEliminateFactions() ||
            CheckVictory()) {
            return;
        }
    }
    if (!goToAI) {
        const CBattleFactionInfo* current = battle->GetCurrentFaction();
        if (IsComputerTurn() && current->IsOnTurn() && m_ai != nullptr && m_ai->IsBusy()) {
            // A computer turn still busy after its budget is ended.
            PopNextCommand();
            m_busyTime += dt;
            // The time adds up over updates, and the turn is ended only once no command is left to
            // run.
            if (m_busyTime > kBusyBudget && m_currentCommand == nullptr && m_pendingCommands.empty()) {
                m_busyTime = 0.0f;
                PushEndTurn();
            }
            return;
        }
        m_busyTime = 0.0f;
        // If no faction is left in this round, TryNextFaction leaves the current faction null, and
        // TryBeginNextRound starts the next round in the same update.
        if (TryNextFaction() || TryBeginNextRound()) return;
    }
    if (StepAIFaction() || StepAutoPlay() || TryAskPlayerDiplomacy()) return;
    // A computer turn that has brought forth no command for longer than the limit is ended, so the
    // battle cannot stand still.
    if (m_idleTime > kIdleTimeout) {
        m_idleTime = 0.0f;
        PushEndTurn();
    }
    // Reached when nothing was left to do. Later updates skip the checks until the flag is reset,
    // as UndoMarch does.
    m_checksDone = true;
}

bool CBattleGameController::TryNextFaction() {
    CBattleInfo& battle = *GetBattle();
    const CBattleFactionInfo* current = battle.GetCurrentFaction();
    if (current == nullptr || current->IsOnTurn()) return false;
    if (!NextFaction()) return false;
    // Fast forward stops as soon as a player's turn begins. The current faction is set here,
    // because NextFaction returned true.
    if (battle.GetCurrentFaction()->IsPlayer()) m_fastForward = false;
    FocusCameraOnFaction(0.0f);
    NotifyObservers(BattleEvent::kTurnBegan, nullptr);
    return true;
}

bool CBattleGameController::TryBeginNextRound() {
    CBattleInfo& battle = *GetBattle();
    if (battle.GetCurrentFaction() != nullptr) return false;
    if (NextRound()) {
        if (battle.GetCurrentFaction()->IsPlayer()) m_fastForward = false;
        UpdateProvinceManagement();
        FocusCameraOnFaction(0.0f);
        NotifyObservers(BattleEvent::kNewRound, nullptr);
        NotifyObservers(BattleEvent::kTurnBegan, nullptr);
    } else {
        // No further round, or no faction able to play it. The flag makes CheckVictory declare the
        // battle lost unless it finds a win first.
        battle.SetOverRound(true);
    }
    // True even when no round could begin, because setting the flag already counts as this
    // update's step.
    return true;
}

bool CBattleGameController::CheckVictory() {
    CBattleInfo& battle = *GetBattle();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    if (player == nullptr || player->IsFailed()) {
        const EGameMode mode = battle.GetMode();
        // In these two modes the end of the player's faction closes the battle as a victory; in
        // the others it is a failure.
        battle.SetStatus(mode == EGameMode::kRogue || mode == EGameMode::kArena ? kStatusVictory
                                                                                : kStatusFailure);
        return true;
    }
    bool rivals = false;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        // Only a faction that still stands and belongs to another group counts as a rival, so
        // allies in the player's group do not delay the win.
        if (!faction->IsFailed() && faction->GetGroupId() != player->GetGroupId()) rivals = true;
    }
    if (!rivals) {
        battle.SetStatus(kStatusVictory);
        return true;
    }
    if (battle.GetMode() == EGameMode::kConquest && player->IsIndependent()) {
        // In this domain an independent player wins as soon as no standing faction is its enemy,
        // even if rivals remain.
        if (battle.GetDomain() == 1) {
            bool atWar = false;
            for (const auto& [id, faction] : battle.GetFactionMap()) {
                if (faction.get() != player && !faction->IsFailed() && player->IsEnemyOf(*faction))
                    atWar = true;
            }
            if (!atWar) {
                battle.SetStatus(kStatusVictory);
                return true;
            }
        } else if (battle.GetDomain() == 0) {
            // Every other group must be allied with the player and below its dominance grade.
            bool allied = true;
            int highest = 0;
            for (const auto& [id, faction] : battle.GetFactionMap()) {
                if (faction->IsFailed() || faction->GetGroupId() == player->GetGroupId()) continue;
                // The agreement is looked up for the faction's master, not for the faction itself.
                const SBattleRelation* relation =
                    battle.FindRelation(faction->GetMasterFaction()->GetId(), player->GetId());
                if (relation != nullptr && relation->Agreement != 3) {
                    allied = false;
                    break;
                }
                const SDominanceGradeSetting* grade = faction->GetDominanceGrade();
                highest = std::max(highest, grade != nullptr ? grade->Id : 0);
            }
            const SDominanceGradeSetting* own = player->GetDominanceGrade();
            // The grade must be strictly higher: with rivals at 2 and 4, a player at 5 wins and
            // one at 4 does not. A missing grade counts as 0, so a player without one cannot win
            // this way.
            if (allied && highest < (own != nullptr ? own->Id : 0)) {
                battle.SetStatus(kStatusVictory);
                return true;
            }
        }
    }
    if (battle.GetMode() != EGameMode::kConquest) {
        if (battle.CanPlayerWinByGoal()) {
            battle.SetStatus(kStatusVictory);
            return true;
        }
    } else if (!battle.IsWonMidway() && !battle.HasChallengeOptions() && battle.CanPlayerWinByGoal()) {
        // The conquest goes on after a midway win.
        battle.SetWonMidway(true);
        // The midway mark set above keeps the same goal from being taken as a win again in later
        // checks.
        battle.SetStatus(kStatusConquestVictory);
        return true;
    }
    // Tested last, so a win reached in the final round comes before the loss by running out of
    // rounds.
    if (battle.IsOverRound()) {
        battle.SetStatus(kStatusFailure);
        return true;
    }
    return false;
}

bool CBattleGameController::WithdrawToWaiting(CBattleLegionInfo& legion, CBattleAreaInfo& area) {
    CBattleInfo& battle = legion.GetBattle();
    // Only a legion of the area's own faction that stands in this area may wait there, and no aid
    // legion. The lookup by id must give this very object, so one already taken out of the battle
    // is refused.
    if (legion.IsAidLegion() || legion.GetAreaLink() != &area ||
        legion.GetFactionId() != area.GetFactionId() || battle.GetLegion(legion.GetId()) != &legion) {
        return false;
    }
    // The legion passes from the battle to the area in one step. On the refusals above, both stay
    // untouched.
    area.AddSubLegion(battle.TakeLegion(legion.GetId()));
    return true;
}
