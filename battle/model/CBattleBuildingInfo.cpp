/*
 * Models a building as a loaded record plus a resolved terrain setting, tied to one cell. Id,
 * faction and general are not stored but read through the cell and its area, so they follow
 * changes there. Loading and SetTerrain both pass the terrain id through the type id patches
 * before the lookup, and saving writes back the terrain in use. Buff-driven percentages live
 * beside the record and can be reset, backed up and restored together.
 */
#include "model/CBattleBuildingInfo.h"

#include <algorithm>
#include <cstdint>

#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "model/BattleDebugText.h"
#include "model/CBattleAreaInfo.h"
#include "model/CBattleGridInfo.h"
#include "model/CBattleInfo.h"
#include "model/CBattlePatchList.h"

namespace pb = Game::ProtoBuf;

CBattleBuildingInfo::CBattleBuildingInfo(CBattleInfo& battle, CBattleGridInfo& cell)
    : m_battle(battle), m_cell(cell) {}

CBattleBuildingInfo::~CBattleBuildingInfo() {
    // Each link is cleared only if it still points here; a building that has already taken this
    // one's place keeps its links.
    if (m_cell.GetBuilding() == this) m_cell.SetBuilding(nullptr);
    if (CBattleAreaInfo* area = m_cell.GetArea(); area != nullptr && area->GetBuilding() == this) {
        area->SetBuildingLink(nullptr);
    }
    // Otherwise the battle's list of dirty objects could keep a pointer to a destroyed building.
    m_battle.RemoveDirtyObject(this);
}

CBattleBuildingInfo* CBattleBuildingInfo::Create(CBattleInfo& battle, CBattleGridInfo& cell) {
    return battle.AddBuilding(std::make_unique<CBattleBuildingInfo>(battle, cell));
}

int CBattleBuildingInfo::GetId() const { return m_cell.GetId(); }

int CBattleBuildingInfo::GetFactionId() const {
    const CBattleAreaInfo* area = m_cell.GetArea();
    // A cell outside any area gives faction 0.
    return area != nullptr ? area->GetFactionId() : 0;
}

CBattleAreaInfo* CBattleBuildingInfo::GetArea() { return m_cell.GetArea(); }

void CBattleBuildingInfo::LoadFromArgs(const pb::BattleBuildingArgs& args) {
    m_args = args;
    const int terrainId = ApplyTypeIdPatches(m_battle, args.terrainid());
    const auto& terrains = m_battle.GetData().GetTerrainTable().Map;
    const auto found = terrains.find(terrainId);
    // An id absent from the table leaves the terrain null, which the other methods here have to
    // allow for.
    m_terrain = found != terrains.end() ? found->second : nullptr;
    // Runs last, so the patches see a building whose record and terrain are already set.
    CBattlePatchList::ApplyBuilding(m_battle, *this);
}

void CBattleBuildingInfo::SaveToArgs(pb::BattleBuildingArgs* args) const {
    *args = m_args;
    if (m_cell.GetId() != 0) {
        args->set_gridid(m_cell.GetId());
    } else {
        args->clear_gridid();
    }
    // The id of the setting in use, after patches and any SetTerrain, replaces the loaded one;
    // without a setting the field is cleared.
    if (m_terrain != nullptr) {
        args->set_terrainid(m_terrain->Id);
    } else {
        args->clear_terrainid();
    }
}

const STerrainTypeSetting* CBattleBuildingInfo::GetSetting() const {
    if (m_terrain == nullptr) {
        return nullptr;
    }
    const auto& types = m_battle.GetData().GetTerrainTypeTable().Map;
    // Two steps: the building's terrain names a type, and the type's setting is the result. Either
    // may be missing, so callers must expect null.
    const auto found = types.find(m_terrain->TypeId);
    return found != types.end() ? found->second : nullptr;
}

void CBattleBuildingInfo::SetTerrain(int terrainId) {
    const int id = ApplyTypeIdPatches(m_battle, terrainId);
    const auto& terrains = m_battle.GetData().GetTerrainTable().Map;
    const auto found = terrains.find(id);
    m_terrain = found != terrains.end() ? found->second : nullptr;
    // The cell and its area are refreshed after the switch so that they see the new terrain.
    // Loading does not do this.
    m_cell.Refresh();
    if (CBattleAreaInfo* area = m_cell.GetArea(); area != nullptr) area->Refresh(false);
}

void CBattleBuildingInfo::GetFacilities(std::vector<const SFacilitySetting*>& out) const {
    out.clear();
    const auto& facilities = m_battle.GetData().GetFacilityTable().Map;
    for (int id : m_args.facilityids()) {
        const auto found = facilities.find(id);
        // Ids without a setting are skipped, so the result can be shorter than the record's list
        // but keeps its order.
        if (found != facilities.end()) out.push_back(found->second);
    }
}

const SFacilitySetting* CBattleBuildingInfo::FindFacilityOfType(int type) const {
    std::vector<const SFacilitySetting*> facilities;
    GetFacilities(facilities);
    for (const SFacilitySetting* facility : facilities) {
        // With several facilities of one type, the first in the record's order wins.
        if (facility->Type == type) return facility;
    }
    return nullptr;
}

void CBattleBuildingInfo::SetDefStrengthPercent(int percent) {
    const int old = m_args.defstrengthpercent();
    m_args.set_defstrengthpercent(percent);
    // Strength is rescaled in proportion: going from 50 to 100 percent turns a strength of 30 into
    // 60. An old value of 0 has no ratio and would divide by zero, so strength then stays as it
    // is.
    if (IsInited() && old != 0) {
        const double strength = static_cast<double>(percent) / old * m_args.strength();
        // Converting a double outside the int range is undefined, hence the clamp before the cast,
        // which drops the fraction.
        SetStrength(static_cast<int>(
            std::clamp(strength, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))));
    }
}

void CBattleBuildingInfo::ResetBuffState() {
    ClearBuffState();
    m_sufferedDamagePercent = 100;
    m_strengthRecoveryPercent = 0;
    m_extraStrengthPercent = 0;
}

const IBuffGeneral* CBattleBuildingInfo::GetGeneral() const {
    const CBattleAreaInfo* area = m_cell.GetArea();
    return area != nullptr ? area->GetGeneral() : nullptr;
}

void CBattleBuildingInfo::SnapshotProps() {
    // The slot order must match RestoreProps. There is one backup, so a second snapshot overwrites
    // the first; a new property needs a slot in both methods and a default in ResetBuffState.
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
    // No instances are passed, so the buff ids appear without rounds or counts.
    text += FormatActiveBuffs(*this, nullptr);
    return text;
}
