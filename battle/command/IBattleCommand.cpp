/*
 * Carries a battle command from creation to its end and holds what the kinds of command share.
 * Begin checks the command, records a computer's move, decides whether to hurry and then lets the
 * subclass act through OnStart. Update keeps time until the state turns to finishing, and Finish
 * refreshes the battle and tells the listeners. Subclasses steer this through CanExecute, Prepare,
 * the On... hooks and the refresh and camera queries.
 */
#include "command/IBattleCommand.h"

#include "SceneEvent.h"
#include "command/BattleTurnCommands.h"
#include "command/CBattleAttackCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {


// A missing area yields a default point, so focus points can be asked for without a check.
SBattlePointF CentreOf(const CBattleAreaInfo* area) {
    if (area == nullptr) return {};
    const SBattlePoint centre = area->GetCenterPos();
    return {static_cast<float>(centre.X), static_cast<float>(centre.Y)};
}

}  // namespace

IBattleCommand::IBattleCommand(CBattleGameController& controller)
    : m_controller(controller), m_battle(controller.GetBattle()) {
    // The faction is fixed when the command is created; Begin later tests whether that one is
    // still on turn, not whichever is current by then.
    m_faction = m_battle != nullptr ? m_battle->GetCurrentFaction() : nullptr;
    // Auto finish makes a player's commands count as the computer's too.
    m_computer =
        (m_faction != nullptr && controller.IsComputerFaction(m_faction)) || controller.IsAutoFinish();
}

// Id 0 stands for no legion and is not looked up.
CBattleLegionInfo* IBattleCommand::FindLegion(int id) const {
    return m_battle != nullptr && id != 0 ? m_battle->GetLegion(id) : nullptr;
}

void IBattleCommand::Begin(float) {
    // Asked again even when the push validated it: a command that waited
    // behind others may find the battle changed (a march whose destination
    // was taken meanwhile would stand two legions on one area).
    if (m_faction == nullptr || !m_faction->IsOnTurn()) {
        m_validated = false;
        m_state = kStateDone;
        return;
    }
    m_validated = CanExecute();
    if (!m_validated) {
        m_state = kStateDone;
        return;
    }
    // Must come before OnStart: the trail starts at the legion's present area, which a march is
    // about to change.
    if (m_computer && m_battle != nullptr && m_battle->GetMode() == EGameMode::kConquest)
        RecordComputerMove();
    DecideFast();
    Prepare();
    // Set before OnStart, so that a command which completes at once can overwrite it with the
    // finishing state.
    m_state = kStateRunning;
    OnStart();
    m_controller.ClearChecksDone();
}

// Only marches and attacks leave a record; other commands return without one. Missing areas are
// stored as -1, and an attack sets no legion id.
void IBattleCommand::RecordComputerMove() {
    if (m_faction == nullptr) return;
    STurnMoveRecord mark;
    CBattleAreaInfo* source = nullptr;
    CBattleAreaInfo* dest = nullptr;
    CBattleLegionInfo* legion = nullptr;
    if (const auto* march = dynamic_cast<const CBattleMarchCommand*>(this)) {
        mark.kind = STurnMoveRecord::kMarch;
        source = march->GetArea();
        dest = march->GetDest();
        legion = FindLegion(march->GetLegionId());
        mark.legionId = legion != nullptr ? legion->GetId() : 0;
    } else if (const auto* attack = dynamic_cast<const CBattleAttackCommand*>(this)) {
        mark.kind = STurnMoveRecord::kAttack;
        source = attack->GetArea();
        dest = attack->GetDest();
    } else {
        return;
    }
    mark.fromAreaId = source != nullptr ? source->GetId() : -1;
    mark.toAreaId = dest != nullptr ? dest->GetId() : -1;
    mark.value = STurnMoveRecord::kMarkValue;
    // The first mark of a legion starts its trail where it stands.
    if (legion != nullptr && !legion->HasMarchTrail() && legion->GetAreaLink() != nullptr)
        legion->MarkMarchTrail(legion->GetAreaLink()->GetCenterPos());
    m_faction->AddTurnMoveRecord(mark);
}

void IBattleCommand::Update(float dt) {
    m_lastStep = dt;
    m_elapsed += dt;
    OnUpdate();
    // A fast command gets one update at most; this overrides whatever state OnUpdate chose.
    if (m_fast) m_state = kStateFinishing;
}

// The refresh comes first so that observers, the kernel hook and dialogs meet an up-to-date
// battle. A full refresh takes the place of the light one, and the subclass's OnFinish runs last.
void IBattleCommand::Finish(float) {
    m_state = kStateDone;
    if (NeedsFullRefresh()) {
        m_controller.RefreshAll();
        m_controller.NotifyObservers(BattleEvent::kFullRefresh, nullptr);
    } else if (NeedsLightRefresh() && m_battle != nullptr) {
        m_battle->Refresh();
    }
    m_controller.NotifyObservers(BattleEvent::kCommandFinished, this);
    if (IBattleGameKernel* kernel = m_controller.GetKernel()) kernel->FireCommandHook(GetType());
    // The open dialogs hear of it and refresh what the command changed.
    RaiseSceneEvent("FinishCommand", this);
    OnFinish();
}

// In conquest the computer's commands are fast, so the camera move below can happen only in other
// modes, for a computer command that is not being fast-forwarded.
void IBattleCommand::DecideFast() {
    const bool conquest = m_battle != nullptr && m_battle->GetMode() == EGameMode::kConquest;
    if (conquest) {
        m_fast = m_computer;
    } else {
        m_fast = m_controller.IsFastForward() && m_faction != nullptr && !m_faction->IsPlayer();
    }
    if (!m_fast && m_computer && NeedsCameraMove()) {
        if (IBattleGameKernel* kernel = m_controller.GetKernel()) kernel->MoveCamera(GetFocusPoint());
    }
}

// The default drops the march undo. An attack keeps this default, while a march overrides it.
void IBattleCommand::Prepare() { m_controller.ClearMarchUndo(); }

SBattlePointF IBattleAreaCommand::GetFocusPoint() const { return CentreOf(m_area); }

SBattlePointF IBattleDestCommand::GetFocusPoint() const {
    const SBattlePointF a = CentreOf(m_area);
    const SBattlePointF b = CentreOf(m_dest);
    // Centres at (100, 40) and (300, 80) give a focus of (200, 60).
    return {(a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f};
}

IBattleGeneralCommand::IBattleGeneralCommand(CBattleGameController& controller, CBattleAreaInfo* area,
                                             int generalId)
    : IBattleAreaCommand(controller, area), m_generalId(generalId) {
    const CBattleFactionInfo* faction = GetActingFaction();
    // Looked up once, at creation; a general who joins or leaves the faction afterwards does not
    // change the flag here.
    m_hasGeneral = faction != nullptr && faction->FindGeneral(generalId) != nullptr;
}
