/*
 * Carries out player actions of the rogue mode: moving equipment between the battle's pack and a
 * general, breaking pieces up for mana, choosing relics, using items and teleporting legions.
 * CanExecute tests the rules and, for equipment put on or taken off, also looks up the legion and
 * slot that OnStart then uses without testing them again, so it has to succeed first. OnStart
 * changes the battle and ends by setting the command's state. The pack, the relic list and the
 * acting faction's mana are the state these commands work on.
 */
#include "command/BattleRogueCommands.h"

#include <algorithm>
#include <cstdio>

#include "Game.pb.h"
#include "command/BattleCommandMovies.h"
#include "controller/CBattleGameController.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CEquipmentInfo.h"

namespace {

constexpr int kSlots = 5;
constexpr int kObjArea = 2;
constexpr int kObjLegion = 3;
constexpr int kObjBuilding = 5;

// Patterns with a single %d ignore the spare argument, which printf allows; text beyond 95
// characters is cut off.
std::string Format(const char* pattern, int a, int b = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// Maps a missing legion to id 0, so the constructors can take null.
int LegionId(const CBattleLegionInfo* legion) { return legion != nullptr ? legion->GetId() : 0; }

bool IsRogue(const CBattleInfo* battle) {
    return battle != nullptr && battle->GetMode() == EGameMode::kRogue;
}

bool IsPlayer(const CBattleFactionInfo* faction) { return faction != nullptr && faction->IsPlayer(); }

const SItemSetting* FindItem(const CBattleInfo& battle, int id) {
    const auto& items = GetDataTable<SItemTable>(battle.GetData()).Map;
    const auto found = items.find(id);
    return found != items.end() ? found->second : nullptr;
}

}  // namespace

// IsPlayer also covers a legion without a faction. The test for a general matters beyond the rule
// itself: the equipment commands dereference GetGeneralInfo() once this has returned true.
bool IsEquippableLegion(const CBattleLegionInfo& legion) {
    const CBattleFactionInfo* faction = legion.GetFaction();
    return legion.GetBattle().GetMode() == EGameMode::kRogue && IsPlayer(faction) &&
           faction == legion.GetBattle().GetPlayerFaction() && legion.GetGeneralInfo() != nullptr &&
           legion.CanAttack() && !legion.GetProps().EquipLocked && !legion.IsAmbush();
}

// ---- Take on ----

CBattleTakeOnEquipmentCommand::CBattleTakeOnEquipmentCommand(CBattleGameController& controller,
                                                             CBattleLegionInfo* legion, int equipmentId)
    : IBattleCommand(controller), m_legionId(LegionId(legion)), m_equipmentId(equipmentId) {}

std::string CBattleTakeOnEquipmentCommand::ToString() const {
    return Format("BattleTakeOnEquipmentCommand(%d, %d)", m_legionId, m_equipmentId);
}

bool CBattleTakeOnEquipmentCommand::CanExecute() {
    // Looked up by id at each call, so the command does not rely on a pointer from the time it was
    // built. OnStart uses the m_legion set here.
    m_legion = FindLegion(m_legionId);
    return !GetController().IsDeployPhase() && m_legion != nullptr &&
           m_legion->GetFactionId() == GetActingFaction()->GetId() && IsEquippableLegion(*m_legion) &&
           GetBattle()->GetPack().FindEquipment(m_equipmentId) != nullptr;
}

void CBattleTakeOnEquipmentCommand::OnStart() {
    CBattleInfo& battle = *GetBattle();
    CItemStorage& pack = battle.GetPack();
    CBattleGeneralInfo& general = *m_legion->GetGeneralInfo();
    // The piece leaves the pack first and is owned here until EquipItem takes it over. When there
    // is none, the command ends before the general is touched.
    std::unique_ptr<CEquipmentInfo> piece = pack.RemoveEquipment(pack.FindEquipment(m_equipmentId));
    if (piece == nullptr) {
        SetState(kStateDone);
        return;
    }
    const int slot = piece->GetSlot();
    if (const CEquipmentInfo* worn = general.GetEquipment(slot);
        slot >= 0 && slot < kSlots && worn != nullptr) {
        // The worn piece goes back to the pack as a record: its values are saved before
        // ClearEquipment takes it off the general. UpdateProperties runs while the slot is empty,
        // before the new piece goes on.
        Game::ProtoBuf::EquipmentArgs back;
        worn->SaveToArgs(&back);
        general.ClearEquipment(slot);
        general.UpdateProperties();
        pack.AddEquipmentRecord(battle.GetData(), back);
    }
    general.EquipItem(std::move(piece));
    m_legion->MarkBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Take off ----

CBattleTakeOffEquipmentCommand::CBattleTakeOffEquipmentCommand(CBattleGameController& controller,
                                                               CBattleLegionInfo* legion, int equipmentId)
    : IBattleCommand(controller), m_legionId(LegionId(legion)), m_equipmentId(equipmentId) {}

std::string CBattleTakeOffEquipmentCommand::ToString() const {
    return Format("BattleTakeOffEquipmentCommand(%d, %d)", m_legionId, m_equipmentId);
}

bool CBattleTakeOffEquipmentCommand::CanExecute() {
    m_legion = FindLegion(m_legionId);
    if (GetController().IsDeployPhase() || m_legion == nullptr ||
        m_legion->GetFactionId() != GetActingFaction()->GetId() || !IsEquippableLegion(*m_legion)) {
        return false;
    }
    const CBattleGeneralInfo& general = *m_legion->GetGeneralInfo();
    // Reset because CanExecute may run more than once and a slot found earlier must not survive.
    // The loop ends at the first slot that holds the id.
    m_slot = -1;
    for (int slot = 0; slot < kSlots && m_slot < 0; ++slot) {
        const CEquipmentInfo* worn = general.GetEquipment(slot);
        if (worn != nullptr && worn->GetEquipmentId() == m_equipmentId) m_slot = slot;
    }
    return m_slot >= 0;
}

void CBattleTakeOffEquipmentCommand::OnStart() {
    CBattleGeneralInfo& general = *m_legion->GetGeneralInfo();
    Game::ProtoBuf::EquipmentArgs back;
    // Needs the slot CanExecute found. The values are saved before the slot is cleared, since this
    // record is what the pack gets back.
    general.GetEquipment(m_slot)->SaveToArgs(&back);
    general.ClearEquipment(m_slot);
    general.UpdateProperties();
    GetBattle()->GetPack().AddEquipmentRecord(GetBattle()->GetData(), back);
    m_legion->MarkBuffsDirty();
    SetState(kStateFinishing);
}

// ---- Take apart ----

std::string CBattleTakeApartEquipmentCommand::ToString() const {
    return Format("BattleTakeApartEquipmentCommand(%d)", m_equipmentId);
}

bool CBattleTakeApartEquipmentCommand::CanExecute() {
    return !GetController().IsDeployPhase() && IsRogue(GetBattle()) && IsPlayer(GetActingFaction()) &&
           GetBattle()->GetPack().FindEquipment(m_equipmentId) != nullptr;
}

void CBattleTakeApartEquipmentCommand::OnStart() {
    CBattleInfo& battle = *GetBattle();
    const SItemSetting* item = FindItem(battle, m_equipmentId);
    // A piece without an item row counts as grade 0.
    const int grade = item != nullptr ? item->Level : 0;
    if (battle.GetPack().RemoveEquipment(battle.GetPack().FindEquipment(m_equipmentId)) == nullptr) {
        SetState(kStateDone);
        return;
    }
    CBattleFactionInfo& faction = *GetActingFaction();
    // Grade 5 brings 2 * 5 - 4 = 6 mana, grade 2 brings 0.
    faction.SetMana(faction.GetMana() + 2 * grade - 4);
    SetState(kStateFinishing);
}

// ---- Relics ----

std::string CBattleChooseRelicsCommand::ToString() const {
    std::string ids;
    // Joins the ids in ascending order, as the set holds them: 7 and 3 print as (3,7).
    for (int id : m_relicIds) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return "BattleChooseRelicsCommand(" + ids + ")";
}

bool CBattleChooseRelicsCommand::CanExecute() {
    const IBattleGameKernel* kernel = GetController().GetKernel();
    // Without a kernel the limit is -1, which the test below refuses; OnStart can therefore
    // dereference the kernel.
    const int limit = kernel != nullptr ? kernel->GetRogueRelicLimit() : -1;
    // The battle must hold no relics yet, so a second choice cannot add to the first. An empty
    // choice passes as long as the limit is not negative.
    return IsRogue(GetBattle()) && GetController().IsDeployPhase() && GetBattle()->GetRelics().empty() &&
           limit >= 0 && static_cast<int>(m_relicIds.size()) <= limit;
}

void CBattleChooseRelicsCommand::OnStart() {
    const IBattleGameKernel& kernel = *GetController().GetKernel();
    for (int id : m_relicIds) {
        SRogueRelicRecord record;
        // An id the kernel does not know is skipped, and the others are still added.
        if (!kernel.FindRogueRelic(id, &record) || record.setting == nullptr) continue;
        CBattleInfo::SRelic relic;
        relic.setting = record.setting;
        relic.type = record.setting->Type;
        relic.level = record.setting->Level;
        relic.exp = record.exp;
        GetBattle()->AddRelic(relic);
    }
    SetState(kStateFinishing);
}

// ---- Use item ----

std::string CBattleUseItemCommand::ToString() const {
    return Format("BattleUseItemCommand(%d,%d)", m_area != nullptr ? m_area->GetId() : 0,
                  m_item != nullptr ? m_item->Id : 0);
}

bool CBattleUseItemCommand::CanExecute() {
    const CBattleFactionInfo* faction = GetActingFaction();
    return !GetController().IsDeployPhase() && IsRogue(GetBattle()) && IsPlayer(faction) &&
           m_item != nullptr && m_area != nullptr && faction->GetMana() >= m_item->CostMana &&
           GetBattle()->GetPack().GetItemCount(m_item->Id) >= 1;
}

void CBattleUseItemCommand::OnStart() {
    CBattleGameController& controller = GetController();
    CBattleInfo& battle = *GetBattle();
    const auto& skills = GetDataTable<SSkillTable>(battle.GetData()).Map;
    const auto found = skills.find(m_item->SkillId);
    if (found != skills.end()) {
        const SSkillSetting& skill = *found->second;
        CBattleLegionInfo* standing = m_area->GetLegion();
        // The legion standing on the area casts the skill, or the area itself when it is empty.
        IBuffableObject& caster = standing != nullptr ? static_cast<IBuffableObject&>(*standing) : *m_area;
        // Stays null when the skill aims at a legion and none stands there, or when it has another
        // object type; CastSkill is called all the same.
        IBuffableObject* target = nullptr;
        if (skill.ObjType == kObjArea || skill.ObjType == kObjBuilding) {
            target = m_area;
        } else if (skill.ObjType == kObjLegion) {
            target = standing;
        }
        if (std::unique_ptr<CMovieInfo> movie = controller.CastSkill(caster, target, skill); movie != nullptr)
            controller.PlayMovie(std::move(movie));
        // Item and mana are paid only when the skill was found; otherwise the command finishes at
        // no cost. GetMana is read after the cast, so a change the skill itself made to the mana
        // is kept.
        battle.GetPack().RemoveItem(m_item->Id, 1);
        CBattleFactionInfo& faction = *GetActingFaction();
        faction.SetMana(faction.GetMana() - m_item->CostMana);
        m_area->MarkNearbyBuffsDirty();
    }
    SetState(kStateFinishing);
}

// ---- Teleport ----

std::string CBattleTeleportCommand::ToString() const {
    return Format("BattleTeleportCommand(%d)", m_area != nullptr ? m_area->GetId() : 0);
}

bool CBattleTeleportCommand::CanExecute() { return m_area != nullptr && m_area->HasFreeNeighbor(); }

void CBattleTeleportCommand::OnStart() {
    CBattleInfo& battle = *GetBattle();
    const CBattleFactionInfo* player = battle.GetPlayerFaction();
    const CBattleAreaInfo::TAreaList neighbors = m_area->GetNeighborAreas();
    const auto onNeighbor = [&neighbors](const CBattleAreaInfo* area) {
        return std::find(neighbors.begin(), neighbors.end(), area) != neighbors.end();
    };
    // Legions already next to the area are left out. As no candidate stands on a neighbour, moving
    // one cannot free a neighbour while the loop below runs.
    std::vector<CBattleLegionInfo*> movable;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        const CBattleAreaInfo* at = legion->GetAreaLink();
        if (player != nullptr && legion->GetFactionId() == player->GetId() && at != nullptr &&
            at->GetFactionId() == player->GetId() && legion->GetMobility() > 0 &&
            !legion->GetProps().MarchDisabled && !onNeighbor(at)) {
            movable.push_back(legion.get());
        }
    }
    // With no legion to move, the command ends without a movie.
    if (movable.empty()) {
        SetState(kStateDone);
        return;
    }
    std::vector<const CBattleLegionInfo*> moved;
    // moved.size() is both the count so far and the index of the next candidate. With three
    // candidates and two free neighbours, the first two in the order of the legion map move and
    // the third stays.
    for (CBattleAreaInfo* neighbor : neighbors) {
        if (moved.size() >= movable.size()) break;
        if (neighbor->GetLegion() != nullptr) continue;
        CBattleLegionInfo* legion = movable[moved.size()];
        legion->SetArea(neighbor);
        moved.push_back(legion);
    }
    PlayTeleportMovie(*this, moved);
    SetState(kStateFinishing);
}

void CBattleTeleportCommand::OnFinish() {
    if (IsPlayer(GetActingFaction())) GetController().SetFocusArea(m_area);
}
