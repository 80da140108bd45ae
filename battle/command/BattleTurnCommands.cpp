/*
 * Carries out the turn-level commands: ending a faction's turn, resting one legion, and marching
 * one legion to another area. CanExecute finds the legion by its id, and for a march also the
 * path; OnStart uses them unchecked, so a successful CanExecute has to come first. A march moves
 * the legion and settles any capture before its movie is built, because the movie needs the morale
 * changes. The controller's undo record follows the march and is dropped when a capture or an
 * end-of-march buff goes beyond what it holds.
 */
#include "command/BattleTurnCommands.h"

#include <cstdio>

#include "controller/CBattleGameController.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/BattleSpeech.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

constexpr int kMomentMarchBegins = 8;
constexpr int kMomentMarchEnded = 16;
// Lower bit of a tag pair; SettleTags turns it into 2 once the march is over.
constexpr int kTagMarching = 1;
constexpr int kCampCategory = 2;
// Below this numerator a morale change is too small to apply.
constexpr int kMinMoraleNumerator = 99;

std::string Format(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

int AreaId(const CBattleAreaInfo* area) { return area != nullptr ? area->GetId() : 0; }

// The morale step of a capture: (speed x 20 + 2000) / 100; 0 when too small.
int MoraleStep(int speed) {
    // Speed 0 gives 20 and speed 50 gives 30. Speed -95 still gives 100 / 100 = 1, while -96 gives
    // 80, which is under the limit and yields 0.
    const int64_t numerator = static_cast<int64_t>(speed) * 20 + 2000;
    return numerator <= kMinMoraleNumerator ? 0 : static_cast<int>(numerator / 100);
}

}  // namespace

// Tags come in pairs of bits, 1 and 2, 4 and 8, up to 1024 and 2048. A set lower bit moves to its
// upper partner, so 5 becomes 10 and 3 becomes 2; upper bits stay, and a second call changes
// nothing.
int SettleTags(int tag) {
    for (int low = 1; low <= 1024; low <<= 2) {
        if ((tag & low) != 0) tag = (tag & ~low) | (low << 1);
    }
    return tag;
}

void EndFactionTurn(CBattleGameController& controller, CBattleFactionInfo& faction) {
    faction.SetOnTurn(false);
    std::vector<CBattleLegionInfo*> legions;
    faction.GetLegions(&legions);
    for (CBattleLegionInfo* legion : legions) {
        const CBattleTroopInfo* troop = legion->GetActiveTroop();
        // Mobility is refilled from the active troop; a legion without one gets 0 and so can't
        // stand by.
        legion->SetMobility(troop != nullptr ? troop->GetMobility() : 0);
        legion->SetCanAttack(true);
        legion->SetTag(0);
        legion->SetMarchDistance(0);
        legion->Refresh();
    }
    // The player's turn ends with a save of the battle and of the profile, its legions rested.
    if (faction.IsPlayer()) controller.AutoSave(true);
}

// ---- End turn ----

bool CBattleEndTurnCommand::CanExecute() {
    const CBattleInfo* battle = GetBattle();
    const CBattleFactionInfo* faction = GetActingFaction();
    if (battle == nullptr || faction == nullptr) return false;
    // In conquest mode the turn can't end while the faction has requirements left; other modes
    // don't look at them.
    return battle->GetMode() != EGameMode::kConquest || faction->GetRequirements().empty();
}

void CBattleEndTurnCommand::OnStart() {
    EndFactionTurn(GetController(), *GetActingFaction());
    SetState(kStateFinishing);
}

// ---- Standby ----

CBattleStandbyCommand::CBattleStandbyCommand(CBattleGameController& controller, CBattleAreaInfo* area,
                                             CBattleLegionInfo* legion)
    : IBattleAreaCommand(controller, area), m_legionId(legion != nullptr ? legion->GetId() : 0) {}

std::string CBattleStandbyCommand::ToString() const {
    return Format("BattleStandbyCommand(%d)", AreaId(m_area));
}

bool CBattleStandbyCommand::CanExecute() {
    // Looked up from the id on each check, and OnStart relies on the pointer stored here.
    m_legion = FindLegion(m_legionId);
    return m_area != nullptr && m_area->GetStatus() == 0 && m_legion != nullptr &&
           GetActingFaction() != nullptr && m_legion->GetFactionId() == GetActingFaction()->GetId() &&
           m_legion->GetMobility() > 0;
}

void CBattleStandbyCommand::OnStart() {
    // With mobility at 0 CanExecute refuses a second standby; EndFactionTurn gives back both
    // mobility and the right to attack.
    m_legion->SetMobility(0);
    m_legion->SetCanAttack(false);
    m_legion->Refresh();
    SetState(kStateFinishing);
}

// ---- March ----

CBattleMarchCommand::CBattleMarchCommand(CBattleGameController& controller, CBattleAreaInfo* source,
                                         CBattleAreaInfo* dest, CBattleLegionInfo* legion)
    : IBattleDestCommand(controller, source, dest), m_legionId(legion != nullptr ? legion->GetId() : 0) {}

std::string CBattleMarchCommand::ToString() const {
    return Format("BattleMarchCommand(%d, %d)", AreaId(m_area), AreaId(m_dest));
}

bool CBattleMarchCommand::CanExecute() {
    m_legion = FindLegion(m_legionId);
    if (m_area == nullptr || m_dest == nullptr || m_legion == nullptr) return false;
    if (m_area->GetStatus() != 0 || m_dest->GetStatus() != 0) return false;
    const CBattleFactionInfo* faction = GetActingFaction();
    if (faction == nullptr || m_legion->GetFactionId() != faction->GetId()) return false;
    if (m_dest->GetLegion() != nullptr || m_legion->GetProps().MarchDisabled) return false;
    // A building bars the way only while it has strength and the ground isn't the legion's own
    // faction's.
    const CBattleBuildingInfo* building = m_dest->GetBuilding();
    if (building != nullptr && building->GetStrength() > 0 &&
        m_dest->GetFactionId() != m_legion->GetFactionId()) {
        return false;
    }
    // The legion must stand on the source: the search moves the source's legion.
    if (m_area->GetLegion() != m_legion) return false;
    // Fills m_path, from which OnStart takes the march distance and BuildMovie the route.
    return GetController().FindMarchPath(m_path, m_area, m_dest);
}

// The undo record belongs to one legion. Another legion's record is dropped here, before OnStart,
// which writes a new one only when it finds none.
void CBattleMarchCommand::Prepare() {
    CBattleGameController& controller = GetController();
    if (controller.GetMarchUndo().legionId != m_legion->GetId()) controller.ClearMarchUndo();
}

void CBattleMarchCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    const CBattleFactionInfo* faction = GetActingFaction();
    m_legion->TriggerBuffs(kMomentMarchBegins, m_dest);
    m_legion->SetTag(m_legion->GetTag() | kTagMarching);
    const bool playerHand = faction->IsPlayer() && !controller.IsAutoMode();
    // An existing record is left alone, so if the same legion marches again, undo still leads back
    // to where it first set out. The mobility has to be read before it is set to 0 below.
    if (playerHand && controller.GetMarchUndo().IsEmpty()) {
        controller.SetMarchUndo({m_legion->GetId(), m_area->GetId(), m_legion->GetMobility()});
    }
    m_legion->SetArea(m_dest);
    m_legion->SetMobility(0);
    m_legion->SetMarchDistance(static_cast<int>(m_path.size()));
    if (m_dest->IsPrimary() && m_dest->GetFactionId() != m_legion->GetFactionId()) ApplyCapture();
    std::unique_ptr<CMovieInfo> movie = BuildMovie();
    // The plus makes both calls run, whatever the first returns. One fired buff is enough to drop
    // the undo record, which holds only the legion's id, area and mobility.
    const int fired =
        m_legion->TriggerBuffs(kMomentMarchEnded, m_area) + m_dest->TriggerBuffs(kMomentMarchEnded, m_area);
    if (fired > 0) controller.ClearMarchUndo();
    m_legion->SetTag(SettleTags(m_legion->GetTag()));
    PlayMovie(std::move(movie));
    m_area->MarkNearbyBuffsDirty();
    m_dest->MarkNearbyBuffsDirty();
    (void)battle;
    SetState(kStateFinishing);
}

void CBattleMarchCommand::ApplyCapture() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    // The undo record can't restore the morale of other legions or the garrison modes changed
    // below, so it goes first.
    controller.ClearMarchUndo();
    m_captured = true;
    const CBattleFactionInfo* owner = m_dest->GetFaction();
    const int cityId = m_dest->GetCityId();
    SetCapturedGarrison();
    std::vector<CBattleAreaInfo*> areas;
    // The capital is an area: taking it shakes every legion of the battle.
    if (owner != nullptr && owner->GetCapitalId() != 0 && owner->GetCapitalId() == m_dest->GetId()) {
        // The wide list matters only for the former owner's legions: a gain still needs the
        // captured city, so the acting faction's legions elsewhere are passed over.
        areas = battle.GetAreaList();
    } else {
        battle.GetCityAreas(cityId, areas);
    }
    for (CBattleAreaInfo* area : areas) {
        CBattleLegionInfo* standing = area->GetLegion();
        if (standing == nullptr) continue;
        const LegionProps& props = standing->GetProps();
        if (standing->GetFactionId() == m_legion->GetFactionId() && area->GetCityId() == cityId) {
            const int gain = MoraleStep(props.ExtraMoraleUpSpeed);
            if (gain > 0 && !props.MoraleLocked && !props.MoraleUpDisabled) {
                standing->SetMorale(standing->GetMorale() + gain, false);
                standing->MarkBuffsDirty();
                // The sign tells gain from loss: a step of 30 is stored as 30 here and as -30 in
                // the branch below.
                m_moraleChanges.push_back({standing->GetId(), gain});
            }
        } else if (owner != nullptr && standing->GetFactionId() == owner->GetId()) {
            const int loss = MoraleStep(props.ExtraMoraleDownSpeed);
            if (loss > 0 && !props.MoraleLocked && !props.MoraleDownDisabled) {
                standing->SetMorale(standing->GetMorale() - loss, false);
                standing->MarkBuffsDirty();
                m_moraleChanges.push_back({standing->GetId(), -loss});
            }
        }
    }
    if (CBattleFactionInfo* acting = GetActingFaction()) acting->IncreaseActionCount("CaptureCity");
}

// Only a player's capture takes the battle's default order; other factions get 0. The
// destination's building takes the order as it is, while the city's camps get just 0 or 2: order 1
// gives the building 1 and each camp 2. Camps are set last, so a destination that is itself a camp
// ends with the camp's value.
void CBattleMarchCommand::SetCapturedGarrison() {
    const CBattleInfo& battle = *GetBattle();
    const CBattleFactionInfo* acting = GetActingFaction();
    const int mode = acting != nullptr && acting->IsPlayer() ? battle.GetDefaultBuildingAiOrder() : 0;
    if (CBattleBuildingInfo* building = m_dest->GetBuilding()) building->SetGarrisonMode(mode);
    std::vector<CBattleAreaInfo*> city;
    battle.GetCityAreas(m_dest->GetCityId(), city);
    for (CBattleAreaInfo* area : city) {
        CBattleBuildingInfo* building = area->GetBuilding();
        const STerrainTypeSetting* setting = building != nullptr ? building->GetSetting() : nullptr;
        if (setting != nullptr && setting->Func == kCampCategory)
            building->SetGarrisonMode(mode != 0 ? 2 : 0);
    }
}

std::unique_ptr<CMovieInfo> CBattleMarchCommand::BuildMovie() {
    CBattleGameController& controller = GetController();
    IBattleGameKernel* kernel = controller.GetKernel();
    const float factor = kernel != nullptr ? kernel->GetGameSpeedFactor() : 1.0f;
    std::unique_ptr<CMovieInfo> movie = BuildMarchMovie(*m_legion, *m_area, m_path, factor, m_moraleChanges);
    if (m_captured && m_legion->GetGeneralInfo() != nullptr) {
        // The general speaks of the taken city once the legion stands in it.
        const int pick = GetBattle()->GetHost().RandRange(1, 2) == 2 ? 1 : 0;
        // The callback can run after this function has returned, so it holds copies: the id
        // instead of the legion, and its own text.
        const int legionId = m_legion->GetId();
        const std::string text = BattleSpeech::kOccupyArea[pick];
        movie->NewClip(false, 0.0f)
            ->AddAction(std::make_unique<CMovieActionCallback>([kernel, legionId, text] {
                            if (kernel != nullptr)
                                kernel->ShowGeneralSpeech(legionId, text,
                                                          CBattleGameController::kSpeechVisibility,
                                                          CBattleGameController::kSpeechTime);
                        }),
                        0.0f);
    }
    controller.RecordProcessClips(*movie, GetFocusPoint(), *m_legion, true);
    return movie;
}

void CBattleMarchCommand::PlayMovie(std::unique_ptr<CMovieInfo> movie) {
    CBattleGameController& controller = GetController();
    controller.PlayCommandMovie(std::move(movie), IsFast());
    for (CBattleAreaInfo* area : {m_area, m_dest}) {
        // Several movies may be waiting on an area, so it is asked until it returns null. They are
        // handed over after the march movie, the source's before the destination's.
        while (std::unique_ptr<CMovieInfo> pending = area->TakePendingMovie()) {
            controller.PlayCommandMovie(std::move(pending), IsFast());
        }
    }
}

void CBattleMarchCommand::OnFinish() {
    CBattleGameController& controller = GetController();
    if (GetActingFaction() != nullptr && GetActingFaction()->IsPlayer())
        controller.SetLastPlayerActionArea(m_dest);
    // Focus moves for any faction's march, while the last-action area is kept for the player's
    // alone. Both are set before the observers are told, so they find them up to date.
    controller.SetFocusArea(m_dest);
    controller.NotifyObservers(BattleEvent::kMarchFinished, m_dest);
}
