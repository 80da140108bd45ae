/*
 * Keeps the state of a building on a battle cell, from record to set-up to the changes of play.
 * Loading resolves terrain and facility ids to table rows; OnInit then adds what the type owns,
 * derives the starting strength and may place a garrison. Facility rows feed the base maximum,
 * which bounds later strength changes, and SetStrength spreads a value over all buildings under
 * the same protector. Id, faction and legion are reached through the cell's area, which may be
 * absent, so the methods check for it.
 */
#include "model/building/CBattleBuildingInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <set>

#include "Game.pb.h"
#include "base/knLog.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "model/BattleDebugText.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"
#include "model/IBattleDisplay.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// Narrows 64-bit results by saturation: 3000000000 becomes 2147483647 instead of wrapping to a
// negative strength.
int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const STerrainSetting* FindTerrain(const CBattleInfo& battle, int terrainId) {
    // The id goes through the patches before the lookup, so the row found can carry another id
    // than the one asked for. An id without a row gives null, which callers store as "no terrain".
    const auto& terrains = GetDataTable<STerrainTable>(battle.GetData()).Map;
    const auto found = terrains.find(ApplyTypeIdPatches(battle, terrainId));
    return found != terrains.end() ? found->second : nullptr;
}

// The legion's AI strategy as its orders stand: its group's while it follows one.
int EffectiveStrategy(const CBattleLegionInfo& legion) {
    return legion.IsGroupMode() ? legion.GetGroupAIStrategy() : legion.GetAIStrategy();
}

constexpr int kGuardStrategy = 3;

}  // namespace

CBattleBuildingInfo::CBattleBuildingInfo(CBattleInfo& battle, CBattleGridInfo& cell)
    : m_battle(battle), m_cell(cell) {
    // Without a display factory the building simply has no display, which is why Refresh tests for
    // null. The display receives the building before its terrain or record values are set.
    if (IBattleDisplayFactory* displays = battle.GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateBuildingDisplay(*this);
    }
}

CBattleBuildingInfo::~CBattleBuildingInfo() {
    // Links are cleared only while they still point here. If a replacement has already taken the
    // cell or the area, its link must survive the end of the old building.
    if (m_cell.GetBuilding() == this) m_cell.SetBuilding(nullptr);
    if (CBattleAreaInfo* area = m_cell.GetArea(); area != nullptr && area->GetBuilding() == this) {
        area->SetBuildingLink(nullptr);
    }
    m_battle.RemoveDirtyObject(this);
}

CBattleBuildingInfo* CBattleBuildingInfo::Create(CBattleInfo& battle, CBattleGridInfo& cell) {
    return battle.AddBuilding(std::make_unique<CBattleBuildingInfo>(battle, cell));
}

std::size_t CBattleBuildingInfo::GetMemorySize() const {
    return sizeof(*this) + m_troopIds.capacity() * sizeof(int) +
           m_hostFacilityTypes.capacity() * sizeof(int) + m_facilities.capacity() * sizeof(SFacilitySlot);
}

void CBattleBuildingInfo::Refresh() {
    if (m_display != nullptr) m_display->RequestRefresh();
}

int CBattleBuildingInfo::GetId() const {
    const CBattleAreaInfo* area = m_cell.GetArea();
    return area != nullptr ? area->GetId() : 0;
}

int CBattleBuildingInfo::GetFactionId() const {
    const CBattleAreaInfo* area = m_cell.GetArea();
    return area != nullptr ? area->GetFactionId() : 0;
}

CBattleAreaInfo* CBattleBuildingInfo::GetArea() { return m_cell.GetArea(); }

// ---- Records ----

void CBattleBuildingInfo::LoadFromArgs(const pb::BattleBuildingArgs& args) {
    // Terrain comes from the patched id, and an unknown one leaves the building without terrain or
    // type.
    m_terrain = FindTerrain(m_battle, args.terrainid());
    SetOffset(args.offsetx(), args.offsety());
    m_titleId = args.titleid();
    SetTroopIds(args.troopids());
    m_maxLevel = args.maxlevel();
    m_aiOrder = args.aiorder();
    m_aiInterest = args.aiinterest();
    m_aiAttitude = args.aiattitude();
    m_aiStrategy = args.aistrategy();
    m_warningRange = args.warningrange();
    // The percentages are assigned directly. SetDefStrengthPercent could rescale the strength,
    // which must not happen to a value being read from a record.
    m_defStrengthPercent = args.defstrengthpercent();
    m_curStrengthPercent = args.curstrengthpercent();
    // The id is resolved once and the pointer kept, so the target area has to be known to the
    // battle before this building loads.
    m_targetArea = m_battle.GetArea(args.targetareaid());
    m_targetLegionId = args.targetlegionid();
    m_emergentLevel = args.emergentlevel();
    SetInited(args.inited());
    m_strength = args.strength();
    for (int id : args.facilityids()) {
        // AddFacility keeps the first row of a type, so a later id of the same type is dropped, as
        // is an id without a row.
        if (const SFacilitySetting* row = FindFacilityRow(id); row != nullptr) AddFacility(*row);
    }
    // Patches run last because they work on the building with its whole record in place.
    CBattlePatchList::ApplyBuilding(m_battle, *this);
}

void CBattleBuildingInfo::SaveToArgs(pb::BattleBuildingArgs* args) const {
    if (m_cell.GetId() != 0) args->set_gridid(m_cell.GetId());
    // The id of the row in use is written, so a patched or upgraded terrain is saved as it now
    // stands.
    if (m_terrain != nullptr && m_terrain->Id != 0) args->set_terrainid(m_terrain->Id);
    const auto setIf = [](int value, auto setter) {
        if (value != 0) setter(value);
    };
    setIf(m_titleId, [&](int v) { args->set_titleid(v); });
    setIf(m_offsetX, [&](int v) { args->set_offsetx(v); });
    setIf(m_offsetY, [&](int v) { args->set_offsety(v); });
    if (!m_troopIds.empty()) {
        std::string text;
        for (std::size_t i = 0; i < m_troopIds.size(); ++i) {
            if (i != 0) text += '+';
            text += std::to_string(m_troopIds[i]);
        }
        args->set_troopids(text);
    }
    setIf(m_maxLevel, [&](int v) { args->set_maxlevel(v); });
    // For the two percentages the value left out is 100, the one a new building starts with. A
    // percentage of 0 is therefore written, unlike the other numbers.
    if (m_defStrengthPercent != 100) args->set_defstrengthpercent(m_defStrengthPercent);
    if (m_curStrengthPercent != 100) args->set_curstrengthpercent(m_curStrengthPercent);
    setIf(m_emergentLevel, [&](int v) { args->set_emergentlevel(v); });
    setIf(m_aiOrder, [&](int v) { args->set_aiorder(v); });
    setIf(m_aiInterest, [&](int v) { args->set_aiinterest(v); });
    setIf(m_aiAttitude, [&](int v) { args->set_aiattitude(v); });
    setIf(m_aiStrategy, [&](int v) { args->set_aistrategy(v); });
    setIf(m_warningRange, [&](int v) { args->set_warningrange(v); });
    if (m_targetArea != nullptr) args->set_targetareaid(m_targetArea->GetId());
    setIf(m_targetLegionId, [&](int v) { args->set_targetlegionid(v); });
    if (m_inited) args->set_inited(true);
    setIf(m_strength, [&](int v) { args->set_strength(v); });
    for (const SFacilitySlot& slot : m_facilities) {
        // Emptied slots leave no trace in the record; the others are written in slot order, which
        // loading repeats.
        if (slot.Row != nullptr) args->add_facilityids(slot.Row->Id);
    }
}

// ---- Terrain and type ----

const STerrainTypeSetting* CBattleBuildingInfo::GetSetting() const {
    // The type is found in two steps, from the terrain row to its TypeId and from there to the
    // type table. Either step can fail, so callers must expect null.
    if (m_terrain == nullptr) {
        return nullptr;
    }
    const auto& types = GetDataTable<STerrainTypeTable>(m_battle.GetData()).Map;
    const auto found = types.find(m_terrain->TypeId);
    return found != types.end() ? found->second : nullptr;
}

// An id without a row clears the terrain, and with it the type.
void CBattleBuildingInfo::SetTerrain(int terrainId) {
    m_terrain = FindTerrain(m_battle, terrainId);
    m_cell.Refresh();
    if (CBattleAreaInfo* area = m_cell.GetArea(); area != nullptr) area->Refresh(false);
}

bool CBattleBuildingInfo::UpgradeBuildingType() {
    const int next = m_terrain != nullptr ? m_terrain->NextId : 0;
    if (next < 1) {
        return false;
    }
    // The terrain changes first, so that GetSetting below already answers with the new type.
    SetTerrain(next);
    if (const STerrainTypeSetting* type = GetSetting(); type != nullptr) {
        for (int id : type->OwnedFacilityIds) {
            const SFacilitySetting* row = FindFacilityRow(id);
            if (row == nullptr) continue;
            SFacilitySlot* slot = FindSlot(row->Type);
            // Only a filled slot with a lower level is raised: with a level 2 row, level 1 is
            // replaced while level 3 stays. A type the building lacks, or whose slot was emptied,
            // is not added here.
            if (slot != nullptr && slot->Row != nullptr && slot->Row->Level < row->Level) slot->Row = row;
        }
    }
    if (CBattleAreaInfo* area = m_cell.GetArea(); area != nullptr) area->RefreshTerrainTypes();
    return true;
}

// ---- Facilities ----

const SFacilitySetting* CBattleBuildingInfo::FindFacilityRow(int id) const {
    const auto& facilities = GetDataTable<SFacilityTable>(m_battle.GetData()).Map;
    const auto found = facilities.find(id);
    return found != facilities.end() ? found->second : nullptr;
}

// Emptied slots are found too, so callers must test Row as well. The pointer goes into the vector
// and is no longer valid once a slot is added or erased.
CBattleBuildingInfo::SFacilitySlot* CBattleBuildingInfo::FindSlot(int type) {
    for (SFacilitySlot& slot : m_facilities) {
        if (slot.Type == type) return &slot;
    }
    return nullptr;
}

void CBattleBuildingInfo::GetFacilities(std::vector<const SFacilitySetting*>& out) const {
    out.clear();
    for (const SFacilitySlot& slot : m_facilities) {
        if (slot.Row != nullptr) out.push_back(slot.Row);
    }
}

const SFacilitySetting* CBattleBuildingInfo::FindFacilityOfType(int type) const {
    for (const SFacilitySlot& slot : m_facilities) {
        if (slot.Type == type) return slot.Row;
    }
    return nullptr;
}

bool CBattleBuildingInfo::AddFacility(const SFacilitySetting& row) {
    if (SFacilitySlot* slot = FindSlot(row.Type); slot != nullptr) {
        // An emptied slot is filled again in place. Pushing a second slot of the same type would
        // break the rule of one per type and stay hidden behind the first.
        if (slot->Row != nullptr) return false;
        slot->Row = &row;
        return true;
    }
    m_facilities.push_back({row.Type, &row});
    return true;
}

void CBattleBuildingInfo::InstallFacility(const SFacilitySetting& row) {
    if (SFacilitySlot* slot = FindSlot(row.Type); slot != nullptr) {
        slot->Row = &row;
        return;
    }
    m_facilities.push_back({row.Type, &row});
}

const SFacilitySetting* CBattleBuildingInfo::GetLevelFacility() const {
    if (GetSetting() == nullptr) {
        return nullptr;
    }
    // With several level facilities the first in slot order wins.
    for (const SFacilitySlot& slot : m_facilities) {
        if (slot.Row != nullptr && IsLevelFacilityType(slot.Type)) return slot.Row;
    }
    return nullptr;
}

void CBattleBuildingInfo::ResetUpgradedFacilities() {
    const auto& rows = GetDataTable<SFacilityTable>(m_battle.GetData()).Owned;
    for (SFacilitySlot& slot : m_facilities) {
        // Emptied slots are passed over, so a facility that was removed does not come back as
        // level 0.
        if (slot.Row == nullptr || IsLevelFacilityType(slot.Type)) continue;
        const auto base = std::find_if(rows.begin(), rows.end(), [&slot](const auto& row) {
            return row->Type == slot.Type && row->Level == 0;
        });
        // A type without a level 0 row empties its slot but keeps it, so the order of the others
        // does not change.
        slot.Row = base != rows.end() ? base->get() : nullptr;
    }
}

// ---- Troops ----

void CBattleBuildingInfo::SetTroopIds(const std::string& text) {
    m_troopIds.clear();
    std::size_t start = 0;
    // "12+x+7" yields 12 and 7 with a warning for x. An empty piece, as in "1++2", is also
    // reported, while a single trailing "+" ends the loop unnoticed.
    while (start < text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string::npos) end = text.size();
        int id = 0;
        const auto [last, error] = std::from_chars(text.data() + start, text.data() + end, id);
        // The number must fill the whole piece: "12a" parses as 12 but stops early and is refused,
        // as is a value too large for int.
        if (error == std::errc() && last == text.data() + end) {
            m_troopIds.push_back(id);
        } else {
            KN_LOG_WARNING("Building %d: troop id '%s' is no number", m_cell.GetId(),
                           text.substr(start, end - start).c_str());
        }
        start = end + 1;
    }
    // The set merges the host types of all troops, which makes the list ascending and free of
    // repeats. Ids without a troop row stay in the troop list but add nothing here.
    std::set<int> hosts;
    const auto& troops = GetDataTable<STroopTable>(m_battle.GetData()).Map;
    for (int id : m_troopIds) {
        const auto found = troops.find(id);
        if (found != troops.end())
            hosts.insert(found->second->HostFacilityTypes.begin(), found->second->HostFacilityTypes.end());
    }
    m_hostFacilityTypes.assign(hosts.begin(), hosts.end());
}

// ---- Set-up ----

void CBattleBuildingInfo::OnInit() {
    const STerrainTypeSetting* type = GetSetting();
    if (type == nullptr) {
        return;
    }
    for (int id : type->OwnedFacilityIds) {
        const SFacilitySetting* row = FindFacilityRow(id);
        if (row == nullptr) continue;
        SFacilitySlot* slot = FindSlot(row->Type);
        // Slots are looked up afresh for each id, because installing or erasing can move the
        // others. A facility from the record with level 0 or more is kept, even if the owned row
        // has a higher level.
        if (slot == nullptr || slot->Row == nullptr) {
            InstallFacility(*row);
        } else if (slot->Row->Level < 0) {
            // A negative level in the battle file suppresses the owned facility.
            m_facilities.erase(m_facilities.begin() + (slot - m_facilities.data()));
        }
    }
    // Must follow the loop, since the owned facilities count toward the base: 300 at 50 percent
    // starts with 150. The result replaces any strength loaded before and goes to this building
    // alone, not through the protector.
    m_strength = ClampToInt(static_cast<int64_t>(GetBaseMaxStrength()) * m_curStrengthPercent / 100);
    if (type->TroopId != 0) CreateGarrison();
}

void CBattleBuildingInfo::CreateGarrison() {
    CBattleAreaInfo* area = m_cell.GetArea();
    if (area == nullptr) {
        return;
    }
    bool key = false;
    if (CBattleLegionInfo* standing = area->GetLegion(); standing != nullptr) {
        // The key flag is read before the removal, after which the old legion must not be touched.
        // It is handed to the garrison below, so the area's key legion stays key.
        key = standing->IsKey();
        m_battle.RemoveLegion(standing->GetId(), true);
    }
    // OnInit has already made sure that there is a type. If no legion can be created, the area is
    // left empty, as the former one is gone by now.
    CBattleLegionInfo* garrison = area->CreateLegion(GetSetting()->TroopId);
    if (garrison == nullptr) {
        return;
    }
    garrison->SetSize(1);
    garrison->EnsureInited();
    garrison->SetDir(area->GetLegionDir());
    garrison->SetKey(key);
    garrison->Refresh();
}

// ---- Strength ----

int64_t CBattleBuildingInfo::GetScaledFacilityStrength() const {
    int64_t sum = 0;
    for (const SFacilitySlot& slot : m_facilities) {
        if (slot.Row != nullptr) sum += slot.Row->Strength;
    }
    // Kept undivided and in 64 bits so that the percentage is cut only once: strengths 30 and 25
    // at 50 percent give 2750, hence a base of 27.
    return sum * m_defStrengthPercent;
}

int CBattleBuildingInfo::GetBaseMaxStrength() const { return ClampToInt(GetScaledFacilityStrength() / 100); }

int CBattleBuildingInfo::GetMaxStrength() const {
    // Works on the base after its own cut: 27 with 10 percent extra gives 2970 / 100, so 29.
    return ClampToInt(static_cast<int64_t>(GetBaseMaxStrength()) *
                      (100 + static_cast<int64_t>(m_extraStrengthPercent)) / 100);
}

float CBattleBuildingInfo::GetStrengthRatio() const {
    const int64_t scaled = GetScaledFacilityStrength();
    // A scaled sum between -99 and 99 makes the base 0, so this test also keeps the division below
    // from dividing by zero.
    if ((scaled > -100 && scaled < 100) || m_strength == 0) {
        return 0.0f;
    }
    const float ratio = static_cast<float>(m_strength) / static_cast<float>(GetBaseMaxStrength());
    // Any strength other than 0 reports at least 0.01, so a nearly destroyed building can be told
    // from one with nothing left.
    return std::clamp(ratio, 0.01f, 1.0f);
}

void CBattleBuildingInfo::SetOwnStrength(int value) {
    // The lower bound is applied last, so a negative base maximum still ends in 0. The limit is
    // the base maximum; extra strength does not raise it.
    m_strength = std::max(0, std::min(value, GetBaseMaxStrength()));
}

void CBattleBuildingInfo::SetStrength(int value) {
    CBattleAreaInfo* area = m_cell.GetArea();
    CBattleAreaInfo* protector = area != nullptr ? area->GetProtector() : nullptr;
    if (protector == nullptr) {
        SetOwnStrength(value);
        return;
    }
    // Each covered building cuts the value to its own base maximum: 200 becomes 150 where the base
    // is 150. Going through SetOwnStrength avoids coming back here.
    for (CBattleAreaInfo* covered : protector->GetCoveredAreas()) {
        if (CBattleBuildingInfo* building = covered->GetBuilding(); building != nullptr) {
            building->SetOwnStrength(value);
        }
    }
}

void CBattleBuildingInfo::SetDefStrengthPercent(int percent) {
    const int old = m_defStrengthPercent;
    m_defStrengthPercent = percent;
    // The new percentage is already stored, so the rescaled strength is limited by the new base:
    // 80 at 100 percent becomes 40 at 50 percent. An old value of 0 offers no proportion and
    // leaves the strength alone.
    if (m_inited && old != 0) {
        const double strength = static_cast<double>(percent) / old * m_strength;
        SetStrength(
            static_cast<int>(std::clamp(strength, static_cast<double>(std::numeric_limits<int>::min()),
                                        static_cast<double>(std::numeric_limits<int>::max()))));
    }
}

bool CBattleBuildingInfo::HasNoAdjacentEnemy() {
    CBattleAreaInfo* area = m_cell.GetArea();
    const CBattleFactionInfo* owner = area != nullptr ? area->GetFaction() : nullptr;
    // A building without an owner has no enemies, so this counts as undisturbed.
    if (owner == nullptr) {
        return true;
    }
    for (CBattleAreaInfo* neighbor : area->GetNeighborAreas()) {
        const CBattleLegionInfo* legion = neighbor->GetLegion();
        const CBattleFactionInfo* faction = legion != nullptr ? legion->GetFaction() : nullptr;
        // Only legions standing on neighbouring areas matter; an area held by an enemy but without
        // a legion does not block repair.
        if (faction != nullptr && owner->IsEnemyOf(*faction)) return false;
    }
    return true;
}

void CBattleBuildingInfo::RecoverStrength() {
    const int64_t recovered = static_cast<int64_t>(GetBaseMaxStrength()) * m_strengthRecoveryPercent;
    // Less than one whole point, or a negative percentage, changes nothing. A base of 250 at 5
    // percent gives 1250 and so 12 points.
    if (recovered < 100) {
        return;
    }
    SetStrength(ClampToInt(m_strength + recovered / 100));
}

void CBattleBuildingInfo::RepairStrength() {
    CBattleAreaInfo* area = m_cell.GetArea();
    // A building under a protector is not repaired on its own turn; the protector's building does
    // it for the whole group below.
    if (area == nullptr || area->GetProtector() != nullptr) {
        return;
    }
    if (HasNoAdjacentEnemy()) RecoverStrength();
    const auto& covered = area->GetCoveredAreas();
    for (CBattleAreaInfo* protectedArea : covered) {
        CBattleBuildingInfo* building = protectedArea->GetBuilding();
        // One covered area without a building, or with an enemy legion next to it, cancels the
        // repair of the whole group. The check also makes the GetBuilding call below valid.
        if (building == nullptr || !building->HasNoAdjacentEnemy()) return;
    }
    // One call is enough, because SetStrength passes the result to every building under the
    // protector. Recovering each in turn would add the points several times.
    if (!covered.empty()) (*covered.begin())->GetBuilding()->RecoverStrength();
}

// ---- Guard mode ----

void CBattleBuildingInfo::SetGarrisonMode(int mode) {
    // The order is stored even when no legion stands here.
    m_aiOrder = mode;
    CBattleAreaInfo* area = m_cell.GetArea();
    CBattleLegionInfo* legion = area != nullptr ? area->GetLegion() : nullptr;
    if (legion != nullptr) ApplyAIOrder(*legion);
}

void CBattleBuildingInfo::ApplyAIOrder(CBattleLegionInfo& legion) {
    const int strategy = EffectiveStrategy(legion);
    // Only a legion with no strategy of its own is bound, so other orders are not overwritten.
    if (m_aiOrder == 1 && strategy == 0) {
        legion.SetAIStrategy(kGuardStrategy, true);
        legion.SetTargetArea(m_cell.GetArea());
    } else if (m_aiOrder != 1 && strategy == kGuardStrategy && legion.IsAIFromBuilding()) {
        // Reached only for a guarding legion whose strategy came from a building; one that guards
        // for another reason keeps its strategy and target.
        legion.SetAIStrategy(0, false);
        legion.SetTargetArea(nullptr);
    }
}

// ---- Buff-produced values ----

void CBattleBuildingInfo::ResetBuffState() {
    m_namedValues.clear();
    ClearBuffState();
    // These are the values of a building without buffs, the same as the initial ones in the class.
    m_sufferedDamagePercent = 100;
    m_strengthRecoveryPercent = 0;
    m_extraStrengthPercent = 0;
}

void CBattleBuildingInfo::SnapshotProps() {
    // There is a single backup, so a second snapshot overwrites the first. The index order must
    // match RestoreProps, which without an earlier snapshot sets 100, 0 and 0.
    m_propsBackup[0] = m_sufferedDamagePercent;
    m_propsBackup[1] = m_strengthRecoveryPercent;
    m_propsBackup[2] = m_extraStrengthPercent;
}

void CBattleBuildingInfo::RestoreProps() {
    m_sufferedDamagePercent = m_propsBackup[0];
    m_strengthRecoveryPercent = m_propsBackup[1];
    m_extraStrengthPercent = m_propsBackup[2];
}

std::string CBattleBuildingInfo::GetDebugText() {
    std::string text = "[Building] " + std::to_string(m_terrain != nullptr ? m_terrain->Id : 0);
    text += "\n  Strength=" + std::to_string(GetStrength()) + "%";
    text += FormatBuffState(*this);
    text += "\n  Props=[" + std::to_string(m_sufferedDamagePercent) + ", " +
            std::to_string(m_strengthRecoveryPercent) + ", " + std::to_string(m_extraStrengthPercent) + "]";
    text += FormatActiveBuffs(*this, nullptr);
    return text;
}
