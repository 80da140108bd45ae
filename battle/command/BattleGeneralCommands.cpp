/*
 * Carries out three battle orders: giving a general to a standing legion, bringing a computer
 * faction's general in with new troops, and casting a skill from one area at another. CanExecute
 * checks each order and OnStart performs it. OnStart dereferences generals, settings and areas
 * without testing them again, so it relies on a successful check with nothing changed in between.
 * The assign and cast orders also keep the legion found by CanExecute in a member for OnStart to
 * use. OnStart ends by setting the command's state, and the cast order tells the observers in
 * OnFinish.
 */
#include "command/BattleGeneralCommands.h"

#include <algorithm>
#include <cstdio>

#include "command/BattleCommandMovies.h"
#include "command/BattleLegionCommands.h"
#include "command/BattleTurnCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "controller/EBattleEvent.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"

namespace {

constexpr int kGarrisonCategory = 3;
constexpr int kShipTroop = 41101;
constexpr int kObjArea = 2;
constexpr int kObjLegion = 3;
constexpr int kObjBuilding = 5;
constexpr int kTagCasting = 256;
constexpr int kReasonSkillCast = 31;
constexpr int kEnemySearchRange = 3;

// Both numbers are passed whatever the pattern holds; printf formatting ignores surplus arguments,
// so a pattern with one %d works too. Text beyond 95 characters would be cut, not overflow the
// buffer.
std::string Format(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

int AreaId(const CBattleAreaInfo* area) { return area != nullptr ? area->GetId() : 0; }

// Missing game data, an unknown id and an empty row all come back as null, so callers need a
// single test.
const SGeneralSetting* FindGeneralSetting(const CBattleGameController& controller, int id) {
    if (controller.GetData() == nullptr) return nullptr;
    const auto& rows = GetDataTable<SGeneralTable>(*controller.GetData()).Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

}  // namespace

// ---- Assign general ----

CBattleAssignGeneralCommand::CBattleAssignGeneralCommand(CBattleGameController& controller,
                                                         CBattleAreaInfo* area, int generalId)
    : IBattleGeneralCommand(controller, area, generalId),
      m_legionId(area != nullptr && area->GetLegion() != nullptr ? area->GetLegion()->GetId() : 0) {}

std::string CBattleAssignGeneralCommand::ToString() const {
    return Format("BattleAssignGeneralCommand(%d, %d)", AreaId(m_area), m_generalId);
}

// The legion is looked up anew by id on each check, because the one seen at construction may have
// gone or moved since. FindCommandGeneral returns null without an acting faction, so a non-null
// general also proves that the faction pointer can be used below.
bool CBattleAssignGeneralCommand::CanExecute() {
    m_legion = FindLegion(m_legionId);
    const CBattleFactionInfo::SGeneral* general = FindCommandGeneral(*this);
    const CBattleFactionInfo* faction = GetActingFaction();
    // The legion must still stand on the area it was chosen on.
    if (m_area == nullptr || m_area->GetStatus() != 0 || m_legion == nullptr || general == nullptr ||
        m_area->GetLegion() != m_legion) {
        return false;
    }
    // A legion whose slot 0 is empty or has no setting does not count as a garrison and stays
    // eligible.
    const CBattleTroopInfo* land = m_legion->GetTroop(0);
    const bool garrison =
        land != nullptr && land->GetSetting() != nullptr && land->GetSetting()->Category == kGarrisonCategory;
    return !garrison && m_legion->GetFactionId() == faction->GetId() &&
           m_legion->GetGeneralInfo() == nullptr && !faction->IsGeneralCountFull() && !general->Locked;
}

void CBattleAssignGeneralCommand::OnStart() {
    CBattleFactionInfo::SGeneral& general = *FindCommandGeneral(*this);
    // When the legion does not take the general, the command ends at once, with no action counted
    // and no movie or speech.
    if (m_legion->SetGeneral(general) == nullptr) {
        SetState(kStateDone);
        return;
    }
    GetActingFaction()->IncreaseActionCount("AssignGeneral");
    PlayAreaEffectMovie(*this, *m_area, "effect_assign_general", "sfx_general.wav");
    SpeakIfTroopMismatched(GetController(), *m_legion, general);
    SetState(kStateFinishing);
}

// ---- Join general ----

std::string CBattleJoinGeneralCommand::ToString() const {
    return Format("BattleJoinGeneralCommand(%d, %d)", AreaId(m_area), m_generalId);
}

// Join is closed to the player and needs an area without a legion, holding a building whose type
// has Func 1 or 2. The general's setting must list at least one join troop, since OnStart builds
// the legion from that list.
bool CBattleJoinGeneralCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    const CBattleFactionInfo::SGeneral* general = FindCommandGeneral(*this);
    const SGeneralSetting* setting = FindGeneralSetting(GetController(), m_generalId);
    const CBattleBuildingInfo* building = m_area != nullptr ? m_area->GetBuilding() : nullptr;
    const STerrainTypeSetting* type = building != nullptr ? building->GetSetting() : nullptr;
    return !faction->IsPlayer() && m_area != nullptr && m_area->GetStatus() == 0 && general != nullptr &&
           setting != nullptr && !faction->IsGeneralCountFull() && !general->Locked &&
           !setting->JoinTroopIds.empty() && m_area->GetLegion() == nullptr && type != nullptr &&
           (type->Func == 1 || type->Func == 2);
}

void CBattleJoinGeneralCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    CBattleFactionInfo& faction = *GetActingFaction();
    const SGeneralSetting& setting = *FindGeneralSetting(controller, m_generalId);
    // The general's id is the legion's unless a legion has it already: then a fresh one.
    const int requested = battle.GetLegion(m_generalId) == nullptr ? m_generalId : 0;
    // Area, faction, troops and size are all set before EnsureInited; levels and strength follow
    // it, because they work on the troops' settings and on the finished legion.
    CBattleLegionInfo* legion = CBattleLegionInfo::Create(battle, requested, false);
    legion->SetArea(m_area);
    legion->SetFactionId(faction.GetId());
    for (int troopId : setting.JoinTroopIds) legion->AddTroop(troopId);
    // A list with a single troop is filled up with the standard ship, while a list that already
    // gave two troops is left alone.
    if (legion->GetTroopCount() < 2) legion->AddTroop(kShipTroop);
    // The configured size is forced into 1 to 3: a setting of 0 gives 1, and 5 gives 3.
    legion->SetSize(std::clamp(setting.JoinTroopSize, 1, 3));
    legion->EnsureInited();
    legion->SetDir(m_area->GetLegionDir());
    // The bonus is added to each troop's own default, so the slots can end at different levels:
    // defaults of 4 and 1 with a JoinTroopLevel of 2 give 6 and 3.
    for (int slot = 0; slot < CBattleLegionInfo::kMaxTroops; ++slot) {
        CBattleTroopInfo* troop = legion->GetTroop(slot);
        if (troop != nullptr && troop->GetSetting() != nullptr)
            troop->SetLevel(troop->GetSetting()->DefaultLevel + setting.JoinTroopLevel);
    }
    // The maximum is read only now, after size and levels are final, so the legion starts full for
    // what it has become.
    legion->SetStrength(legion->GetMaxStrength());
    controller.OnLegionAdded(*legion);
    // The general is bound after the controller has heard of the legion. The order counts as both
    // an assignment and a recruitment.
    legion->SetGeneral(*FindCommandGeneral(*this));
    faction.IncreaseActionCount("AssignGeneral");
    faction.IncreaseActionCount("RecruitLegion");
    SetState(kStateFinishing);
}

// ---- Cast skill ----

CBattleCastSkillCommand::CBattleCastSkillCommand(CBattleGameController& controller, CBattleAreaInfo* source,
                                                 CBattleAreaInfo* target, int skillId)
    : IBattleDestCommand(controller, source, target) {
    // An id without a row leaves m_skill null, which is not an error: CanExecute then picks a
    // skill for the caster.
    if (controller.GetData() != nullptr) {
        const auto& skills = GetDataTable<SSkillTable>(*controller.GetData()).Map;
        if (const auto found = skills.find(skillId); found != skills.end()) m_skill = found->second;
    }
}

std::string CBattleCastSkillCommand::ToString() const {
    return Format("BattleCastSkillCommand(%d, %d)", AreaId(m_area), AreaId(m_dest));
}

// Stores the caster that OnStart works on, so it must be the last check made before the start.
bool CBattleCastSkillCommand::CanExecute() {
    CBattleGameController& controller = GetController();
    m_caster = m_area != nullptr ? m_area->GetLegion() : nullptr;
    if (m_caster == nullptr || m_caster->GetProps().SkillDisabled) return false;
    // The skill picked here stays in m_skill, so later checks and GetSkill see the same one
    // instead of choosing again.
    if (m_skill == nullptr) m_skill = GetCastableSkill(controller, *m_caster, false);
    if (m_skill == nullptr) return false;
    const CBattleFactionInfo* faction = GetActingFaction();
    // In rogue mode a computer faction holds its skill until an enemy legion stands within three
    // areas of the caster. Other modes and factions skip this search and depend on CanCastSkillAt
    // alone.
    if (GetBattle()->GetMode() == EGameMode::kRogue && controller.IsComputerFaction(faction)) {
        std::vector<CBattleAreaInfo*> near;
        m_area->GetAreasInRange(near, 1, kEnemySearchRange);
        const bool enemyNear = std::any_of(near.begin(), near.end(), [faction](const CBattleAreaInfo* area) {
            const CBattleLegionInfo* legion = area->GetLegion();
            const CBattleFactionInfo* other = legion != nullptr ? legion->GetFaction() : nullptr;
            return other != nullptr && faction->IsEnemyOf(*other);
        });
        if (!enemyNear) return false;
    }
    return controller.CanCastSkillAt(m_area, m_dest, m_skill);
}

void CBattleCastSkillCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    m_caster->GetNamedValues()["SkillId"] = m_skill->Id;
    // The two area ids stay published through the cast and the skill event, and are reset to 0
    // only after both, so code run by either can read them.
    battle.SetCastAreaIds(m_area->GetId(), m_dest->GetId());
    // Area and building skills both aim at the destination area object, legion skills at the
    // legion on it. Any other ObjType, or a legion skill on an area without a legion, leaves the
    // target null and skips turning, cooldown and cast.
    IBuffableObject* target = nullptr;
    if (m_skill->ObjType == kObjArea || m_skill->ObjType == kObjBuilding) {
        target = m_dest;
    } else if (m_skill->ObjType == kObjLegion) {
        target = m_dest->GetLegion();
    }
    if (target != nullptr) {
        const SBattlePoint from = m_area->GetCenterPos();
        const SBattlePoint to = m_dest->GetCenterPos();
        // Bit 0 of the direction is set towards smaller X, bit 1 towards larger Y; an equal
        // coordinate keeps the old bit. From direction 0, a target at smaller X and larger Y gives
        // 3, and flipping both bits turns the target legion to 0, facing back.
        int dir = m_caster->GetDir();
        if (to.X < from.X) dir |= 1;
        if (to.X > from.X) dir &= ~1;
        if (to.Y < from.Y) dir &= ~2;
        if (to.Y > from.Y) dir |= 2;
        m_caster->SetDir(dir);
        // The cast back to a legion is valid only because kObjLegion is tested first; otherwise
        // target is an area.
        if (target != m_caster && m_skill->ObjType == kObjLegion)
            static_cast<CBattleLegionInfo*>(target)->SetDir(dir ^ 3);
        m_caster->SetTag(m_caster->GetTag() | kTagCasting);
        // The cooldown is added to what is still running, on the given skill's counter if the
        // caster has one, else on the general's. With CD 3 and an extra of 1, a counter at 0
        // becomes 4; a sum of 0 changes nothing.
        const int cooldown = m_skill->CD + m_caster->GetProps().ExtraSkillCD;
        if (cooldown != 0) {
            if (m_caster->GetProps().GivenSkillId >= 1) {
                m_caster->SetGivenSkillCD(m_caster->GetGivenSkillCD() + cooldown);
            } else {
                m_caster->SetGeneralSkillCD(m_caster->GetGeneralSkillCD() + cooldown);
            }
            m_caster->MarkBuffsDirty();
        }
        // The casting tag is set before this call, so code run by the cast can see it, and is
        // settled straight after. The skill's movie is queued first, then those of the source
        // area, then those of the target area.
        std::unique_ptr<CMovieInfo> movie = controller.CastSkill(*m_caster, target, *m_skill);
        m_caster->SetTag(SettleTags(m_caster->GetTag()));
        if (movie != nullptr) controller.PlayMovie(std::move(movie));
        PlayPendingMovies(m_area);
        PlayPendingMovies(m_dest);
    }
    m_caster->TriggerEvent(kReasonSkillCast, nullptr);
    battle.SetCastAreaIds(0, 0);
    if (CBattleFactionInfo* faction = GetActingFaction()) faction->IncreaseActionCount("CastSkill");
    m_area->MarkNearbyBuffsDirty();
    m_dest->MarkNearbyBuffsDirty();
    SetState(kStateFinishing);
}

// Takes movies off the area until none is left, handing each one's ownership to the controller.
void CBattleCastSkillCommand::PlayPendingMovies(CBattleAreaInfo* area) {
    while (std::unique_ptr<CMovieInfo> movie = area->TakePendingMovie())
        GetController().PlayMovie(std::move(movie));
}

// Only a player's cast moves the last action area, which becomes the target; observers hear of
// every finished cast, with the source area.
void CBattleCastSkillCommand::OnFinish() {
    CBattleGameController& controller = GetController();
    if (GetActingFaction() != nullptr && GetActingFaction()->IsPlayer())
        controller.SetLastPlayerActionArea(m_dest);
    controller.NotifyObservers(BattleEvent::kSkillCastFinished, m_area);
}
