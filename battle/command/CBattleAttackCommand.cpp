/*
 * Resolves one attack in a single start step and then shows it. CanExecute admits the strike, and
 * OnStart changes the model: the legions fight first, the building is struck second, and buffs
 * fire before and after each exchange. Along the way the results gather in m_outcome, and
 * BuildMovie reads that record, with the fighters' final strengths, instead of computing anything
 * again. The fight must therefore be over before PlayMovie runs. PlayMovie also merges movies left
 * on the two areas, records the process and hands everything to the host.
 */
#include "command/CBattleAttackCommand.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "command/BattleClipWriter.h"
#include "command/BattleMovieRecords.h"
#include "command/BattleStrikes.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SBattleRelation.h"
#include "model/legion/BattleCombat.h"
#include "model/legion/BattleSpeech.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// The two moments are passed to TriggerBuffs on areas, legions and the building alike, so one
// attack raises each of them at several levels.
constexpr int kMomentBeforeStrike = 32;
constexpr int kMomentAfterStrike = 64;
// Bits in a legion's tag, combined with OR and cleared with a mask, so each must stay a distinct
// power of two. Buffs triggered during the attack run while these bits are set; SettleTags
// converts them at the end.
constexpr int kTagAttacked = 4;
constexpr int kTagAttackDone = 8;
constexpr int kTagStruck = 16;
constexpr int kTowerFunc = 3;
constexpr int kAttackPenalty = 5;
// Used for both targets when a legion and a standing building share the blow: each strike is then
// made at 0.5, where a lone target takes it at 1.0.
constexpr float kSharedFactor = 0.5f;

constexpr int kAnimAttack = 30;
constexpr int kAnimAttackCritical = 31;
constexpr int kAnimHurt = 40;
constexpr int kAnimDie = 50;
constexpr float kPauseDelay = 1.5f;
constexpr float kSpeechVisibility = 1.0f;
constexpr float kSpeechTime = 30.0f;

// The legion, its active troop and the troop's setting may each be missing; any gap gives null,
// which the callers must test.
const STroopSetting* ActiveSetting(const CBattleLegionInfo* legion) {
    const CBattleTroopInfo* troop = legion != nullptr ? legion->GetActiveTroop() : nullptr;
    return troop != nullptr ? troop->GetSetting() : nullptr;
}

// Callers pass the legion that strikes, not the one that is hurt: the sound belongs to the blow.
// HurtEffect is used the same way.
std::string HurtSound(const CBattleLegionInfo* legion) {
    const STroopSetting* setting = ActiveSetting(legion);
    return setting != nullptr ? setting->HurtSound : std::string();
}

std::string HurtEffect(const CBattleLegionInfo* legion) {
    const STroopSetting* setting = ActiveSetting(legion);
    return setting != nullptr ? setting->HurtEffect : std::string();
}

// A missing building or setting counts as no tower, so BuildMovie can pass m_building without
// testing it.
bool IsTower(const CBattleBuildingInfo* building) {
    const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
    return type != nullptr && type->Func == kTowerFunc;
}

// A struck troop shows its hurt, unless it is striking itself.
int HurtState(int state) { return state == kAnimAttack ? kAnimAttack : kAnimHurt; }


}  // namespace

std::string CBattleAttackCommand::ToString() const {
    char text[64];
    // The longest text, with two 11-character numbers, takes 45 characters and the terminator, so
    // 64 bytes are enough. A missing area prints as 0.
    std::snprintf(text, sizeof(text), "BattleAttackCommand(%d, %d)", m_area != nullptr ? m_area->GetId() : 0,
                  m_dest != nullptr ? m_dest->GetId() : 0);
    return text;
}

// Replaces the base class's midpoint between source and destination. The point serves both the
// live camera move in DecideFast and the recorded one in RecordProcess.
SBattlePointF CBattleAttackCommand::GetFocusPoint() const {
    if (m_dest == nullptr) return {};
    const SBattlePoint centre = m_dest->GetCenterPos();
    return {static_cast<float>(centre.X), static_cast<float>(centre.Y)};
}

// Begin calls this right before OnStart, which dereferences the attacker and the acting faction
// without testing them again; the null checks here are what allow that.
bool CBattleAttackCommand::CanExecute() {
    if (m_area == nullptr || m_dest == nullptr || m_area->GetStatus() != 0 || m_dest->GetStatus() != 0)
        return false;
    CBattleLegionInfo* attacker = m_area->GetLegion();
    const CBattleFactionInfo* acting = GetActingFaction();
    if (attacker == nullptr || acting == nullptr || attacker->GetFactionId() != acting->GetId()) return false;
    if (!attacker->CanAttack() || attacker->GetProps().AttackDisabled) return false;
    const CBattleFactionInfo* opponent = nullptr;
    // A legion on the destination decides who the opponent is, even when a building stands there
    // too. Without a legion there must be a building with strength left, and the area's owner is
    // the opponent.
    if (const CBattleLegionInfo* defender = m_dest->GetLegion()) {
        opponent = defender->GetFaction();
    } else {
        const CBattleBuildingInfo* building = m_dest->GetBuilding();
        if (building == nullptr || building->GetStrength() < 1) return false;
        opponent = m_dest->GetFaction();
    }
    const CBattleFactionInfo* side = attacker->GetFaction();
    if (opponent == nullptr || side == nullptr || side->GetGroupId() == opponent->GetGroupId()) return false;
    // Treaties are looked up between the leaders of the two sides. With no leader on either side,
    // or no relation between them, nothing forbids the attack; an Agreement of 1 or more does.
    const CBattleFactionInfo* theirLeader = opponent->GetMasterFaction();
    const CBattleFactionInfo* ourLeader = side->GetMasterFaction();
    if (theirLeader == nullptr || ourLeader == nullptr) return true;
    const SBattleRelation* relation = GetBattle()->GetRelation(ourLeader->GetId(), theirLeader->GetId());
    return relation == nullptr || relation->Agreement < 1;
}

// The order matters: turn rights are spent, area buffs fire, legions fight, the building is
// struck, tags settle, and only then is the movie built from the result.
void CBattleAttackCommand::OnStart() {
    CBattleInfo& battle = *GetBattle();
    CBattleFactionInfo* acting = GetActingFaction();
    m_attacker = m_area->GetLegion();
    m_defender = m_dest->GetLegion();
    m_building = m_dest->GetBuilding();
    m_outcome = SOutcome();
    CBattleLegionInfo& a = *m_attacker;

    if (a.GetMobility() != 0) a.SetMobility(0);
    if (a.CanAttack()) a.SetCanAttack(false);
    // A defender without troops does not name the opponent; the area's owner does. This opponent
    // may be null, hence the tests here and at the favour penalty.
    CBattleFactionInfo* opponent = m_defender != nullptr && m_defender->GetTroopCount() > 0
                                       ? m_defender->GetFaction()
                                       : m_dest->GetFaction();
    if (opponent != nullptr) {
        opponent->SetContrast(acting);
        acting->SetContrast(opponent);
    }
    if (m_defender != nullptr) {
        a.SetLastOpponent(m_defender->GetId());
        m_defender->SetLastOpponent(a.GetId());
    }
    const SBattlePoint from = m_area->GetCenterPos();
    const SBattlePoint to = m_dest->GetCenterPos();
    // Bit 0 is set when the target has the smaller X, bit 1 when it has the larger Y. From (100,
    // 100) to (40, 160) gives 1 + 2 = 3; BuildMovie turns the defender with dir ^ 3, here 0, so
    // the two face each other.
    const int dir = (to.X < from.X ? 1 : 0) + (from.Y < to.Y ? 2 : 0);

    // The snapshot is taken before the area buffs fire and restored after FightLegions, so
    // property changes it covers act on the legions' fight but not on the strike at the building.
    m_area->SnapshotProps();
    m_dest->SnapshotProps();
    m_area->TriggerBuffs(kMomentBeforeStrike, m_dest);
    m_dest->TriggerBuffs(kMomentBeforeStrike, m_area);
    // A land garrison is not struck as a legion, so it takes no share and the building gets the
    // full factor. The choice is made before the fight and holds for the building strike even if
    // the defender falls first.
    if (m_defender != nullptr && !m_defender->IsLandGarrison() && m_building != nullptr &&
        m_building->GetStrength() > 0) {
        m_outcome.factor = kSharedFactor;
    }
    if (m_dest != m_area) a.SetContrast(m_dest);
    FightLegions();
    m_area->RestoreProps();
    m_dest->RestoreProps();
    StrikeTheBuilding();

    // Set before the areas' after-strike buffs so that they run with it, then settled below once
    // those buffs are through.
    a.SetTag(a.GetTag() | kTagAttackDone);
    m_area->TriggerBuffs(kMomentAfterStrike, m_dest);
    m_dest->TriggerBuffs(kMomentAfterStrike, m_area);
    a.SetTag(SettleTags(a.GetTag()));
    if (m_defender != nullptr) m_defender->SetTag(SettleTags(m_defender->GetTag()));

    // Only conquest keeps this price: the favour between the two factions drops by 5 for each
    // attack, whatever damage was done.
    if (battle.GetMode() == EGameMode::kConquest && opponent != nullptr) {
        if (SBattleRelation* relation = battle.GetRelation(acting->GetId(), opponent->GetId()))
            relation->AddFavor(-kAttackPenalty);
    }
    PlayMovie(dir);
    m_area->MarkNearbyBuffsDirty();
    m_dest->MarkNearbyBuffsDirty();
    // The whole effect is applied by now, so the command moves straight to finishing. Begin sets
    // the running state before calling OnStart, which is why this value survives.
    SetState(kStateFinishing);
}

// Runs the strike, the possible counter-strike, defeats and morale in that order. Without a
// defender, or with one that has no strength, only the attacker's tag changes and the damage
// fields stay 0.
void CBattleAttackCommand::FightLegions() {
    CBattleLegionInfo& a = *m_attacker;
    a.SetTag(a.GetTag() | kTagAttacked);
    if (m_defender == nullptr) return;
    CBattleLegionInfo& d = *m_defender;
    CBattleInfo& battle = *GetBattle();
    if (m_area != d.GetAreaLink()) d.SetContrast(m_area);
    if (d.GetStrength() < 1) return;

    d.SetTag(d.GetTag() | kTagStruck);
    a.TriggerBuffs(kMomentBeforeStrike, &d);
    d.TriggerBuffs(kMomentBeforeStrike, &a);
    int loss = 0;
    // A land garrison takes no legion damage and loses no morale here; StrikeTheBuilding deals the
    // blow instead.
    if (!d.IsLandGarrison()) {
        m_outcome.damage1 = StrikeLegion(&m_outcome.critical1, a, d, m_outcome.factor);
        m_outcome.attackerAnimation = kAnimAttack;
        m_outcome.defenderAnimation = HurtState(m_outcome.defenderAnimation);
        // Worked out before the counter-strike, from the state right after the first blow, but
        // applied only after the defeats are handled.
        loss = ComputeMoraleLoss(a, d, m_outcome.critical1);
    }
    // Tested after the strike, so a defender that was just wiped out cannot hit back.
    if (!a.IsLandGarrison() && !d.IsLandGarrison() && d.GetStrength() > 0) {
        const CBattleTroopInfo* troop = d.GetActiveTroop();
        // The chance is drawn before reach is tested. Swapping the two would skip the draw for
        // defenders out of reach and could change the random results that follow. No active troop
        // means a chance of 0.
        const bool drawn = battle.GetRandom().Chance(troop != nullptr ? troop->GetCounterPercent() : 0);
        if (drawn && CanAttackArea(d, *m_area)) {
            // The counter uses its own factor, not the shared one, so a building beside the
            // defender does not weaken it.
            m_outcome.damage2 = StrikeLegion(&m_outcome.critical2, d, a, kCounterFactor);
            m_outcome.countered = true;
            m_outcome.defenderAnimation = kAnimAttack;
            // The attacker is already shown striking, and HurtState keeps that: its 30 stays 30
            // instead of becoming 40.
            m_outcome.attackerAnimation = HurtState(m_outcome.attackerAnimation);
        }
    }
    // The struck mark outlives the exchange only on a defender that countered. It has to go before
    // the after-strike buffs and SettleTags see the tag.
    if (!m_outcome.countered && (d.GetTag() & kTagStruck) != 0) d.SetTag(d.GetTag() & ~kTagStruck);
    // NoteDefeatedLegion gates the handling: a fallen legion is processed only when the battle
    // accepts the note. The first argument is the victor, the second the fallen.
    if (d.GetStrength() < 1 && !d.IsLandGarrison() && battle.NoteDefeatedLegion(d.GetId()))
        HandleLegionDefeat(a, d);
    if (a.GetStrength() < 1 && !a.IsLandGarrison() && battle.NoteDefeatedLegion(a.GetId()))
        HandleLegionDefeat(d, a);
    if (loss != 0) d.SetMorale(static_cast<int>(static_cast<int64_t>(d.GetMorale()) - loss), false);
    a.TriggerBuffs(kMomentAfterStrike, &d);
    d.TriggerBuffs(kMomentAfterStrike, &a);
}

// With no building, or one already at 0, damage3 stays 0 and buildingFell false, which keeps the
// building out of the movie's prompts.
void CBattleAttackCommand::StrikeTheBuilding() {
    if (m_building == nullptr || m_building->GetStrength() <= 0) return;
    CBattleLegionInfo& a = *m_attacker;
    CBattleBuildingInfo& b = *m_building;
    a.TriggerBuffs(kMomentBeforeStrike, &b);
    b.TriggerBuffs(kMomentBeforeStrike, &a);
    m_outcome.damage3 = StrikeBuilding(&m_outcome.critical3, a, b, m_outcome.factor);
    m_outcome.attackerAnimation = kAnimAttack;
    a.TriggerBuffs(kMomentAfterStrike, &b);
    b.TriggerBuffs(kMomentAfterStrike, &a);
    m_outcome.buildingFell = b.GetStrength() < 1;
    if (m_outcome.buildingFell && IsTower(&b)) GetActingFaction()->IncreaseActionCount("DestroyTower");
}

// Lays the exchange out on one clip by delays in place of separate clips: the blow at 0.0, its
// hurt at 0.7, the counter's hurt at 0.9, deaths from 1.2. Shifting one value means checking those
// that follow it.
std::unique_ptr<CMovieInfo> CBattleAttackCommand::BuildMovie(int dir) const {
    auto movie = std::make_unique<CMovieInfo>();
    const CBattleLegionInfo* a = m_attacker;
    const CBattleLegionInfo* d = m_defender;
    const SOutcome& o = m_outcome;
    const CClipWriter clip(*movie->NewClip(false, 0.0f));
    clip.Turn(a->GetId(), dir, 0.0f);
    if (o.attackerAnimation == kAnimHurt) {
        clip.Animate(a->GetId(), kAnimHurt, 0.5f);
    } else if (o.attackerAnimation == kAnimAttack) {
        // One swing stands for both strikes, so a critical on either the legion or the building
        // shows the critical animation.
        clip.Animate(a->GetId(), o.critical1 || o.critical3 ? kAnimAttackCritical : kAnimAttack, 0.0f);
    }
    if (d != nullptr) {
        clip.Turn(d->GetId(), dir ^ 3, 0.0f);
        if (o.defenderAnimation == kAnimHurt) {
            clip.Animate(d->GetId(), kAnimHurt, 0.7f);
        } else if (o.defenderAnimation == kAnimAttack) {
            clip.Animate(d->GetId(), o.critical2 ? kAnimAttackCritical : kAnimAttack, 0.2f);
        }
        if (o.damage1 != 0) {
            clip.Prompt("legion-prompt", d->GetId(), "btl_prompt_troop.png", o.critical1, o.damage1, 0.7f);
            clip.Sound(HurtSound(a), 0.7f);
        }
    }
    if (m_building != nullptr && o.damage3 != 0) {
        // With a defender present the building's number waits until 1.1, clear of the legion's
        // number at 0.7.
        clip.Prompt("area-prompt", m_dest->GetId(), "btl_prompt_building.png", o.critical3, o.damage3,
                    d != nullptr ? 1.1f : 0.7f);
        clip.Sound(HurtSound(a), 0.7f);
        if (o.buildingFell) clip.Sound("sfx_destroy.wav", 0.9f);
    }
    if (d != nullptr) {
        clip.Effect(HurtEffect(a), -1, 0, d->GetId(), 0.7f);
    } else if (m_building != nullptr) {
        clip.Effect(HurtEffect(a), 1, m_dest->GetId(), a->GetId(), 0.7f);
    }
    if (o.damage2 != 0) {
        clip.Prompt("legion-prompt", a->GetId(), "btl_prompt_troop.png", o.critical2, o.damage2, 0.9f);
        clip.Effect(HurtEffect(d), -1, 0, a->GetId(), 0.9f);
        clip.Sound(HurtSound(d), 0.9f);
    }
    // A defender in a tower goes down with it, even with strength left.
    if (d != nullptr && (d->GetStrength() < 1 || (IsTower(m_building) && o.buildingFell)))
        clip.Animate(d->GetId(), kAnimDie, 1.2f);
    if (a->GetStrength() < 1) clip.Animate(a->GetId(), kAnimDie, 1.4f);
    // An empty clip that only holds the pause after the fight.
    movie->NewClip(false, kPauseDelay);
    return movie;
}

// The survivor speaks, and only when exactly one side has fallen and both legions have a general.
// Land garrisons bring no speech.
void CBattleAttackCommand::AddSpeech(CMovieInfo& movie) const {
    const CBattleLegionInfo* a = m_attacker;
    const CBattleLegionInfo* d = m_defender;
    if (d == nullptr || d->IsLandGarrison()) return;
    const CBattleLegionInfo* speaker = nullptr;
    if (a->GetStrength() < 1 && d->GetStrength() >= 1 && a->GetGeneralInfo() != nullptr) {
        speaker = d;
    } else if (d->GetStrength() < 1 && a->GetStrength() >= 1 && d->GetGeneralInfo() != nullptr) {
        speaker = a;
    }
    if (speaker == nullptr || speaker->GetGeneralInfo() == nullptr) return;
    const int pick = GetBattle()->GetHost().RandRange(1, 2) == 2 ? 1 : 0;
    IBattleGameKernel* kernel = GetController().GetKernel();
    const int legionId = speaker->GetId();
    const std::string text = BattleSpeech::kDefeatLegion[pick];
    CMovieClip* clip = movie.NewClip(false, 0.0f);
    // The callback runs when the clip plays, so it holds copies of the id and text rather than the
    // legion or this command. The kernel is held by pointer and must still exist then.
    clip->AddAction(std::make_unique<CMovieActionCallback>([kernel, legionId, text] {
                        if (kernel != nullptr)
                            kernel->ShowGeneralSpeech(legionId, text, kSpeechVisibility, kSpeechTime);
                    }),
                    0.0f);
}

void CBattleAttackCommand::PlayMovie(int dir) {
    std::unique_ptr<CMovieInfo> movie = BuildMovie(dir);
    movie->SetFast(IsFast());
    // Relies on BuildMovie having added the strike's clip first.
    CMovieClip& first = *movie->GetClips().front();
    // The movies buff results left on the two areas: the marked ones join
    // the strike's first clip, the others play after the attack.
    std::vector<std::unique_ptr<CMovieInfo>> after;
    for (CBattleAreaInfo* area : {m_area, m_dest}) {
        // Taking a movie removes it from the area, and the loop runs until none is left. Those
        // with tag bit 0 set and at least one clip are merged; the rest keep their order in the
        // later list.
        while (std::unique_ptr<CMovieInfo> pending = area->TakePendingMovie()) {
            if ((pending->GetTag() & 1) == 0 || pending->GetClips().empty()) {
                after.push_back(std::move(pending));
                continue;
            }
            const CMovieClip& source = *pending->GetClips().front();
            for (const auto& action : source.GetActions()) {
                std::unique_ptr<CMovieAction> copy = CMovieAction::Duplicate(*action);
                if (copy == nullptr) continue;
                // The source clip's own delay is folded into the action, since the action now
                // lives in a clip that starts at 0. A clip delay of 0.5 and an action delay of 0.2
                // give 0.7.
                const float delay = copy->GetDelay() + source.GetDelay();
                copy->SetDelay(delay);
                first.AddAction(std::move(copy), delay);
            }
        }
    }
    AddSpeech(*movie);
    // Recording comes after the merge and the speech so that it includes them, and before the move
    // below, which leaves the pointer empty.
    RecordProcess(*movie);
    IBattleHost& host = GetBattle()->GetHost();
    host.PlayMovie(std::move(movie));
    for (std::unique_ptr<CMovieInfo>& pending : after) host.PlayMovie(std::move(pending));
}

void CBattleAttackCommand::RecordProcess(const CMovieInfo& movie) const {
    CMovieInfo* process = GetController().GetProcessMovie();
    if (process == nullptr) return;
    const SBattlePointF focus = GetFocusPoint();
    CClipWriter camera(*process->NewClip(false, 0.0f));
    pb::MovieActionArgs move = camera.Make("camera-moveto", 0.0f);
    move.set_x(focus.X);
    move.set_y(focus.Y);
    camera.Add(move);
    // Clones go into the process movie because the host takes ownership of the original.
    for (const auto& clip : movie.GetClips()) process->AddClip(clip->Clone());
    const CClipWriter state(*process->NewClip(false, 0.0f));
    // The final values are written out, also for a fallen legion, so a replay ends on the model's
    // state and not on what its animations suggest. Area id 0 marks a legion that stands nowhere.
    for (const CBattleLegionInfo* legion : {m_attacker, m_defender}) {
        if (legion == nullptr) continue;
        pb::MovieActionArgs update = state.Make("legion-update", 0.0f);
        update.set_legionid(legion->GetId());
        update.set_areaid(legion->GetAreaLink() != nullptr ? legion->GetAreaLink()->GetId() : 0);
        update.set_strength(legion->GetStrength());
        update.set_morale(legion->GetMorale());
        state.Add(update);
    }
    if (m_building != nullptr) {
        pb::MovieActionArgs update = state.Make("area-update", 0.0f);
        update.set_areaid(m_dest->GetId());
        update.set_factionid(m_dest->GetFactionId());
        update.set_strength(m_building->GetStrength());
        state.Add(update);
    }
    pb::MovieActionArgs refresh = state.Make("refresh", 0.0f);
    refresh.set_level(1);
    state.Add(refresh);
}

// The last step of Finish, after the refresh and the general notices. The player's last action
// area is the target, while observers are given the source.
void CBattleAttackCommand::OnFinish() {
    CBattleGameController& controller = GetController();
    const CBattleFactionInfo* acting = GetActingFaction();
    if (acting != nullptr && acting->IsPlayer()) controller.SetLastPlayerActionArea(m_dest);
    controller.NotifyObservers(BattleEvent::kAttackFinished, m_area);
}
