// The links drawn between the tables once all of them are read.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"

namespace {

// Fills gaps in the loaded tables and writes cross references between their rows, so that later
// lookups can follow a pointer or an id set instead of searching. LinkTables drives the work on
// the rows in m_store and calls MakeItemSetting and MakeMissingTroopLevels for rows that are
// absent. The order of its steps matters: skills made from buffs have to exist before generals are
// grouped by skill, and those groups have to be complete before equipment reads them.
constexpr int kTopTroopLevel = 30;

// Matches anywhere in the text. The first form needs its equals sign, so "CastSkill=5" and
// "CastSkillTo=5" both count, while "CastSkills" does not.
bool CastsSkill(const std::string& func) {
    return func.find("CastSkill=") != std::string::npos || func.find("CastSkillTo") != std::string::npos;
}

}  // namespace

// Finds or creates. An unknown positive id gets a row with just Id and Index set, owned by the
// item table and entered in Map, so the next call returns the same pointer. Null means the id was
// zero or negative. Because it can grow Map, do not call it while iterating over that Map.
SItemSetting* CDataSystem::MakeItemSetting(int id) {
    if (id <= 0) return nullptr;
    if (SItemSetting* item = FindRow(m_store->itemTable.Map, id)) return item;
    auto row = std::make_unique<SItemSetting>();
    row->Id = id;
    row->Index = id;
    SItemSetting* item = OwnRow(m_store->itemTable, std::move(row));
    m_store->itemTable.Map[id] = item;
    return item;
}

void CDataSystem::MakeMissingTroopLevels() {
    // The walk runs over a copy of the pointers because InsertRow adds to the table on the way.
    std::vector<const STroopLevelSetting*> rows(m_store->troopLevelTable.List.begin(),
                                                m_store->troopLevelTable.List.end());
    // Sorting puts each troop's rows side by side with the highest level last. Being stable, it
    // lets the later List entry become the top row when two share that level.
    std::stable_sort(rows.begin(), rows.end(), [](const STroopLevelSetting* a, const STroopLevelSetting* b) {
        return a->TroopId != b->TroopId ? a->TroopId < b->TroopId : a->Level < b->Level;
    });
    for (size_t first = 0; first < rows.size();) {
        size_t end = first;
        bool hasLevel[kTopTroopLevel + 1] = {};
        while (end < rows.size() && rows[end]->TroopId == rows[first]->TroopId) {
            const int level = rows[end]->Level;
            if (level >= 0 && level <= kTopTroopLevel) hasLevel[level] = true;
            ++end;
        }
        const STroopLevelSetting* top = rows[end - 1];
        int skipped = 0;
        [[maybe_unused]] int firstTaken = 0;
        for (int level = 0; level <= kTopTroopLevel; ++level) {
            if (hasLevel[level]) continue;
            // The new Id is counted from the top row: with a top Id of 500, missing level 12
            // becomes 512, and missing level 0 gives 500 itself.
            const int id = WrapAdd(top->Id, level);
            // A made row never takes the Id of a row that is already there.
            if (m_store->troopLevelTable.Map.contains(id)) {
                if (skipped++ == 0) firstTaken = id;
                continue;
            }
            auto made = std::make_unique<STroopLevelSetting>(*top);
            made->Id = id;
            made->Level = level;
            InsertRow(m_store->troopLevelTable, std::move(made));
        }
#ifndef NDEBUG
        if (skipped > 0) {
            KN_LOG_WARNING("TroopLevel: troop %d: %d missing levels not made, their Ids are taken (first %d)",
                           top->TroopId, skipped, firstTaken);
        }
#endif
        first = end;
    }
    // The index behind GetTroopSetting has to be rebuilt to see the rows made here.
    InvalidateTroopLevelIndex();
}

void CDataSystem::LinkTables() {
    // Items to equipment and relics.
    for (const auto& [key, item] : m_store->itemTable.Map) {
        if (item->Category == 5) {
            if (SRogueRelicSetting* relic = FindRow(m_store->rogueRelicTable.Map, item->Id))
                relic->Item = item;
        } else if (item->Category == 1) {
            if (SEquipmentSetting* equipment = FindRow(m_store->equipmentTable.Map, item->Id))
                equipment->Item = item;
        }
    }

    // The luck pool; an unknown general id gets an empty item row.
    for (SGeneralLuckSetting* luck : m_store->generalLuckTable.List) {
        if (luck->GeneralId <= 0) continue;
        SItemSetting* item = MakeItemSetting(luck->GeneralId);
        luck->Item = item;
        item->InLuckPool = true;
    }

    // Terrain types: optional facilities accumulate along a chain of levels.
    std::unordered_map<int, std::vector<const STerrainSetting*>> terrainsOfType;
    for (const STerrainSetting* terrain : m_store->terrainTable.List)
        terrainsOfType[terrain->TypeId].push_back(terrain);
    for (STerrainTypeSetting* type : m_store->terrainTypeTable.List) {
        std::vector<int>& own = type->OptionalFacilityIds;
        // Only a type with facilities of its own inherits, from the row with the Id just below. In
        // List order, {1,2}, {3}, {4} at levels 1 to 3 become {1,2}, {3,1,2}, {4,3,1,2}; a row
        // listed before its predecessor gets only what that one holds so far. The INT32_MIN test
        // keeps Id - 1 from overflowing.
        if (!own.empty() && type->Level > 1 && type->Id != INT32_MIN) {
            const STerrainTypeSetting* previous = FindRow(m_store->terrainTypeTable.Map, type->Id - 1);
            if (previous != nullptr) {
                for (int facility : previous->OptionalFacilityIds) {
                    if (std::find(own.begin(), own.end(), facility) == own.end()) own.push_back(facility);
                }
            }
        }
        const auto terrains = terrainsOfType.find(type->Id);
        if (terrains == terrainsOfType.end()) {
            type->Terrains.clear();
        } else {
            type->Terrains = terrains->second;
        }
    }

    // Conquest trade items: a later row naming the same predecessor takes the link.
    for (const SConquestTradeItemSetting* item : m_store->conquestTradeItemTable.List) {
        if (item->PreviousId <= 0) continue;
        if (SConquestTradeItemSetting* previous =
                FindRow(m_store->conquestTradeItemTable.Map, item->PreviousId)) {
            previous->Next = item;
        }
    }

    MakeMissingTroopLevels();

    // Skins.
    for (const SGeneralSetting* general : m_store->generalTable.List) {
        if (general->Type != 2) continue;
        if (SGeneralSetting* base = FindRow(m_store->generalTable.Map, general->BaseId))
            base->SkinIds.insert(general->Id);
    }

    // Skills that buffs cast without a Skill row of their own.
    for (const auto& [id, buff] : m_store->buffs.GetBuffs()) {
        for (const auto& result : buff->Results) {
            if (!CastsSkill(result->Func)) continue;
            const int skillId = result->FirstArg;
            if (m_store->skillTable.Map.contains(skillId)) continue;
            auto skill = std::make_unique<SSkillSetting>();
            skill->Id = skillId;
            skill->BaseId = skillId;
            // Args of {4001, 77} give movie 77; with fewer than two arguments the skill's own id
            // serves.
            skill->MovieId = result->Args.size() >= 2 ? result->Args[1] : result->FirstArg;
            skill->IsActive = true;
            skill->BuffIds = {skillId};
            InsertRow(m_store->skillTable, std::move(skill));
        }
    }

    // Generals by skill group, then the equipment up-skills.
    std::map<int, std::set<int>> generalsOfSkillGroup;
    for (const SGeneralSetting* general : m_store->generalTable.List) {
        for (int skillId : general->SkillIds) {
            if (const SSkillSetting* skill = FindRow(m_store->skillTable.Map, skillId)) {
                // Grouping by BaseId lets equipment match any level of a skill: if general 7 has
                // skill 101 of group 100, equipment raising skill 103 of that group lists general
                // 7 too.
                generalsOfSkillGroup[skill->BaseId].insert(general->Id);
            }
        }
    }
    for (SEquipmentSetting* equipment : m_store->equipmentTable.List) {
        if (equipment->UpSkillId <= 0) continue;
        const SSkillSetting* skill = FindRow(m_store->skillTable.Map, equipment->UpSkillId);
        if (skill == nullptr) continue;
        const auto generals = generalsOfSkillGroup.find(skill->BaseId);
        if (generals != generalsOfSkillGroup.end()) {
            equipment->UpSkillGeneralIds.insert(generals->second.begin(), generals->second.end());
        }
    }
}
