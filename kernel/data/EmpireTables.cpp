// Readers and lookups of the empire, famous family and buff display tables.

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"
#include "data/TableQuery.h"

namespace {

// "Favorites" and "Rewards" have rules of their own.
constexpr TMember<SPrincessSetting> kPrincessMembers[] = {
    {"CityIds", &SPrincessSetting::CityIds},
    {"CostFavors", &SPrincessSetting::CostFavors},
    {"GeneralId", &SPrincessSetting::GeneralId},
    {"BaseItemFavor", &SPrincessSetting::BaseItemFavor},
    {"Id", &SPrincessSetting::Id},
    {"Tasks", &SPrincessSetting::Tasks},
};

// Pairs a JSON member name with the field it fills. A field added to the record needs a line here
// or a rule in its reader, or it keeps its default.
constexpr TMember<SBlueprintSetting> kBlueprintMembers[] = {
    {"CityIds", &SBlueprintSetting::CityIds}, {"GeneralId", &SBlueprintSetting::GeneralId},
    {"Tasks", &SBlueprintSetting::Tasks},     {"ItemId", &SBlueprintSetting::ItemId},
    {"Id", &SBlueprintSetting::Id},
};

constexpr TMember<SCityTaskSetting> kCityTaskMembers[] = {
    {"Type", &SCityTaskSetting::Type},       {"Id", &SCityTaskSetting::Id},
    {"Option1", &SCityTaskSetting::Option1}, {"Option2", &SCityTaskSetting::Option2},
    {"Option3", &SCityTaskSetting::Option3},
};

// DailySweepCount2 is absent because it has no JSON member of its own; the reader's rule derives
// it.
constexpr TMember<SEmpireBuildingSetting> kEmpireBuildingMembers[] = {
    {"CostGold", &SEmpireBuildingSetting::CostGold},
    {"Id", &SEmpireBuildingSetting::Id},
    {"DailyTaskCount", &SEmpireBuildingSetting::DailyTaskCount},
    {"DailySweepCount", &SEmpireBuildingSetting::DailySweepCount},
    {"ReqBuildingId", &SEmpireBuildingSetting::ReqBuildingId},
    {"Type", &SEmpireBuildingSetting::Type},
    {"ReqCityNum", &SEmpireBuildingSetting::ReqCityNum},
    {"Level", &SEmpireBuildingSetting::Level},
    {"ShardTaskCount", &SEmpireBuildingSetting::ShardTaskCount},
    {"InvasionCount", &SEmpireBuildingSetting::InvasionCount},
};

// "Pos" has a rule of its own.
constexpr TMember<SEmpireWonderSetting> kEmpireWonderMembers[] = {
    {"EffectIds", &SEmpireWonderSetting::EffectIds},
    {"ProvinceId", &SEmpireWonderSetting::ProvinceId},
    {"BuffIds", &SEmpireWonderSetting::BuffIds},
    {"Id", &SEmpireWonderSetting::Id},
};

constexpr TMember<SFamousFamilyChapterSetting> kFamousFamilyChapterMembers[] = {
    {"PreviewStage", &SFamousFamilyChapterSetting::PreviewStage},
    {"Id", &SFamousFamilyChapterSetting::Id},
    {"CountryId", &SFamousFamilyChapterSetting::CountryId},
    {"RewardNums", &SFamousFamilyChapterSetting::RewardNums},
    {"NextId", &SFamousFamilyChapterSetting::NextId},
};

constexpr TMember<SFamousFamilyNodeSetting> kFamousFamilyNodeMembers[] = {
    {"FamousFamilyChapterId", &SFamousFamilyNodeSetting::FamousFamilyChapterId},
    {"AreaId", &SFamousFamilyNodeSetting::AreaId},
    {"Stage", &SFamousFamilyNodeSetting::Stage},
    {"NextNodeId", &SFamousFamilyNodeSetting::NextNodeId},
    {"Text", &SFamousFamilyNodeSetting::Text},
    {"Id", &SFamousFamilyNodeSetting::Id},
    {"Type", &SFamousFamilyNodeSetting::Type},
    {"Pic", &SFamousFamilyNodeSetting::Pic},
};

// "Skel" has a rule of its own.
constexpr TMember<SBuffDisplaySetting> kBuffDisplayMembers[] = {
    {"Type", &SBuffDisplaySetting::Type},   {"Id", &SBuffDisplaySetting::Id},
    {"Icon", &SBuffDisplaySetting::Icon},   {"Index", &SBuffDisplaySetting::Index},
    {"Scale", &SBuffDisplaySetting::Scale}, {"Desc", &SBuffDisplaySetting::Desc},
    {"Name", &SBuffDisplaySetting::Name},
};

constexpr TMember<SBuffPoolSetting> kBuffPoolMembers[] = {
    {"BuffIds", &SBuffPoolSetting::BuffIds},
    {"Id", &SBuffPoolSetting::Id},
};

}  // namespace

// Plain members come from kPrincessMembers, and the rule turns two flat number lists into pairs,
// which the member table alone does not do.
template <>
void CDataSystem::ReadTable<SPrincessTable>() {
    // Both lists are read in pairs; an odd last number is ignored.
    auto rules = [](const rapidjson::Document& doc, int index, SPrincessSetting& row) {
        const auto favorites = ReadMemberAs<std::vector<int>>(doc, index, "Favorites");
        // Testing j + 1 keeps the second number of a pair in range, and an empty list adds
        // nothing. With [3, 10, 4, 20, 5] the pairs are (3, 10) and (4, 20), and the 5 is dropped.
        for (size_t j = 0; j + 1 < favorites.size(); j += 2)
            row.Favorites.emplace_back(favorites[j], favorites[j + 1]);
        const auto rewards = ReadMemberAs<std::vector<int>>(doc, index, "Rewards");
        // The same stepping as for Favorites, with a different entry type: [101, 5, 102] gives one
        // entry, for item 101 with count 5.
        for (size_t j = 0; j + 1 < rewards.size(); j += 2)
            row.Rewards.emplace_back(rewards[j], rewards[j + 1]);
    };
    ReadPlainTable<SPrincessSetting>(ReadDataFile("json/PrincessSettings.json"), kPrincessMembers,
                                     m_store->princessTable, rules);
}

template <>
void CDataSystem::ReadTable<SBlueprintTable>() {
    ReadPlainTable<SBlueprintSetting>(ReadDataFile("json/BlueprintSettings.json"), kBlueprintMembers,
                                      m_store->blueprintTable);
}

template <>
void CDataSystem::ReadTable<SCityTaskTable>() {
    ReadPlainTable<SCityTaskSetting>(ReadDataFile("json/CityTaskSettings.json"), kCityTaskMembers,
                                     m_store->cityTaskTable);
}

template <>
void CDataSystem::ReadTable<SEmpireBuildingTable>() {
    // Runs per row and relies on the member table having filled DailySweepCount already; copying
    // earlier would give DailySweepCount2 the default 0. The copy is made once, so later changes
    // to one field do not reach the other.
    auto rules = [](const rapidjson::Document&, int, SEmpireBuildingSetting& row) {
        row.DailySweepCount2 = row.DailySweepCount;
    };
    ReadPlainTable<SEmpireBuildingSetting>(ReadDataFile("json/EmpireBuildingSettings.json"),
                                           kEmpireBuildingMembers, m_store->empireBuildingTable, rules);
}

template <>
void CDataSystem::ReadTable<SEmpireWonderTable>() {
    auto rules = [](const rapidjson::Document& doc, int index, SEmpireWonderSetting& row) {
        const auto pos = ReadMemberAs<std::vector<int>>(doc, index, "Pos");
        // A list with fewer than two numbers leaves both coordinates at 0, so a lone number is not
        // taken as half a position. Numbers after the second are ignored: [4, 7, 9] gives PosA 4
        // and PosB 7.
        if (pos.size() >= 2) {
            row.PosA = pos[0];
            row.PosB = pos[1];
        }
    };
    ReadPlainTable<SEmpireWonderSetting>(ReadDataFile("json/EmpireWonderSettings.json"), kEmpireWonderMembers,
                                         m_store->empireWonderTable, rules);
}

template <>
void CDataSystem::ReadTable<SFamousFamilyChapterTable>() {
    ReadPlainTable<SFamousFamilyChapterSetting>(ReadDataFile("json/FamousFamilyChapterSettings.json"),
                                                kFamousFamilyChapterMembers,
                                                m_store->famousFamilyChapterTable);
}

template <>
void CDataSystem::ReadTable<SFamousFamilyNodeTable>() {
    ReadPlainTable<SFamousFamilyNodeSetting>(ReadDataFile("json/FamousFamilyNodeSettings.json"),
                                             kFamousFamilyNodeMembers, m_store->famousFamilyNodeTable);
}

template <>
void CDataSystem::ReadTable<SBuffDisplayTable>() {
    // Resolves the skeleton name to a pointer while the row is read, so the skeleton definitions
    // have to be loaded before this table. Only the pointer is kept, which means the skeletons
    // must also outlive these rows or be reloaded together with them.
    auto rules = [this](const rapidjson::Document& doc, int index, SBuffDisplaySetting& row) {
        row.Skel = FindSkeletonSetting(JsonGetItemString(doc, index, "Skel", ""));
    };
    ReadPlainTable<SBuffDisplaySetting>(ReadDataFile("json/BuffDisplaySettings.json"), kBuffDisplayMembers,
                                        m_store->buffDisplayTable, rules);
}

// Uses ReadTableText with its own sink because this table has no row pool: the map owns the rows
// directly.
template <>
void CDataSystem::ReadTable<SBuffPoolTable>() {
    // A repeated Id replaces the earlier row, which is freed at once.
    ReadTableText<SBuffPoolSetting>(ReadDataFile("json/BuffPoolSettings.json"), kBuffPoolMembers, SNoRules{},
                                    [this](std::unique_ptr<SBuffPoolSetting> row) {
                                        // The key is taken while row still holds its record, since
                                        // the assignment below moves the record into the map. If
                                        // the Id is already there, that assignment destroys the
                                        // old record, and pointers to it held elsewhere become
                                        // invalid.
                                        const int id = row->Id;
                                        m_store->buffPoolTable.Map[id] = std::move(row);
                                    });
}

// ---- Lookups ----

void CDataSystem::GetFamousFamilyChapterIds(int countryId, std::set<int>& out) const {
    // Walks all chapters because the map is not keyed by country. Matches are added to out without
    // clearing it, so a caller that reuses a set gets the union of its calls.
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) {
        if (chapter->CountryId == countryId) out.insert(chapter->Id);
    }
}

void CDataSystem::GetFamousFamilyCountryIds(std::set<int>& out) const {
    // Several chapters may belong to one country; the set keeps each country once. As above, what
    // out already holds stays.
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) out.insert(chapter->CountryId);
}

// Returns the first match in map order. When a country has several chapters the others are not
// reported, so use GetFamousFamilyChapterIds to get them all. A country without a chapter gives
// null.
const SFamousFamilyChapterSetting* CDataSystem::FindFamousFamilyChapterOfCountry(int countryId) const {
    for (const auto& [id, chapter] : m_store->famousFamilyChapterTable.Map) {
        if (chapter->CountryId == countryId) return chapter;
    }
    return nullptr;
}

// Filters on the chapter number stored in the node itself, so it does not check that such a
// chapter exists in the chapter table.
void CDataSystem::GetFamousFamilyNodes(int chapterId,
                                       std::vector<const SFamousFamilyNodeSetting*>& out) const {
    Collect(m_store->famousFamilyNodeTable.Map, out, [chapterId](const SFamousFamilyNodeSetting* node) {
        return node->FamousFamilyChapterId == chapterId;
    });
}

void CDataSystem::GetFamousFamilyNodesOfCountry(int countryId,
                                                std::vector<const SFamousFamilyNodeSetting*>& out) const {
    // A node stores no country, so each one is joined to its chapter first. For example, a node
    // with FamousFamilyChapterId 3 is kept for country 8 only if chapter 3 has CountryId 8.
    Collect(m_store->famousFamilyNodeTable.Map, out, [this, countryId](const SFamousFamilyNodeSetting* node) {
        const SFamousFamilyChapterSetting* chapter =
            FindRow(m_store->famousFamilyChapterTable.Map, node->FamousFamilyChapterId);
        // The null test covers a node whose chapter number matches no chapter; such a node belongs
        // to no country and is skipped.
        return chapter != nullptr && chapter->CountryId == countryId;
    });
}

// Nodes store only the link forward, so the node before is found by searching for one whose
// NextNodeId is nodeId. If several nodes lead to the same one, the first in map order is returned.
// Passing 0 matches a node whose NextNodeId is 0, which is also that field's default, so callers
// should pass the Id of a real node.
const SFamousFamilyNodeSetting* CDataSystem::FindFamousFamilyNodeBefore(int nodeId) const {
    for (const auto& [id, node] : m_store->famousFamilyNodeTable.Map) {
        if (node->NextNodeId == nodeId) return node;
    }
    return nullptr;
}

// Both numbers must match, because an AreaId may be used again in another chapter. If two nodes
// share the pair, the first in map order wins; no match gives null.
const SFamousFamilyNodeSetting* CDataSystem::FindFamousFamilyNodeAt(int chapterId, int areaId) const {
    for (const auto& [id, node] : m_store->famousFamilyNodeTable.Map) {
        if (node->FamousFamilyChapterId == chapterId && node->AreaId == areaId) return node;
    }
    return nullptr;
}

// ---- Lookups over the data system ----

void GetFamousFamilyChapterIds(const CDataSystem& data, int countryId, std::set<int>& out) {
    // This and the free functions below only forward to the members of the same name. They let
    // users of EmpireTables.h run these lookups without the full definition of CDataSystem, so a
    // change in a member's signature has to be repeated here and in that header.
    data.GetFamousFamilyChapterIds(countryId, out);
}

void GetFamousFamilyCountryIds(const CDataSystem& data, std::set<int>& out) {
    data.GetFamousFamilyCountryIds(out);
}

const SFamousFamilyChapterSetting* FindFamousFamilyChapterOfCountry(const CDataSystem& data, int countryId) {
    return data.FindFamousFamilyChapterOfCountry(countryId);
}

void GetFamousFamilyNodes(const CDataSystem& data, int chapterId,
                          std::vector<const SFamousFamilyNodeSetting*>& out) {
    data.GetFamousFamilyNodes(chapterId, out);
}

void GetFamousFamilyNodesOfCountry(const CDataSystem& data, int countryId,
                                   std::vector<const SFamousFamilyNodeSetting*>& out) {
    data.GetFamousFamilyNodesOfCountry(countryId, out);
}

const SFamousFamilyNodeSetting* FindFamousFamilyNodeBefore(const CDataSystem& data, int nodeId) {
    return data.FindFamousFamilyNodeBefore(nodeId);
}

const SFamousFamilyNodeSetting* FindFamousFamilyNodeAt(const CDataSystem& data, int chapterId, int areaId) {
    return data.FindFamousFamilyNodeAt(chapterId, areaId);
}
