// The data system's part of the save code: the save and home summaries, and
// the table queries of the purchase, gift and expedition code.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/ExpeditionTables.h"
#include "data/RewardTables.h"
#include "data/SaveSummary.h"
#include "json/JsonUtils.h"

// Replaces the text with one flat JSON object. The member names must match those in
// ReadSaveSummary, which reads this object back.
void CDataSystem::WriteSaveSummary(const SSaveSummary& summary, std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("Time");
    writer.Int64(summary.Time);
    writer.Key("PlayerName");
    // The length is passed explicitly, so the writer does not have to look for a terminator.
    writer.String(summary.PlayerName.c_str(), static_cast<rapidjson::SizeType>(summary.PlayerName.size()));
    const std::pair<const char*, int> members[] = {
        {"StageId", summary.StageId}, {"GeneralCount", summary.GeneralCount},
        {"Medal", summary.Medal},     {"Money", summary.Money},
        {"Star", summary.Star},       {"Version", summary.Version},
    };
    for (const auto& [name, value] : members) {
        writer.Key(name);
        writer.Int(value);
    }
    writer.EndObject();
    text.assign(buffer.GetString(), buffer.GetSize());
}

// Returns false and leaves the summary untouched when the text does not parse or its root is not
// an object. Otherwise all eight fields are overwritten, with 0 or an empty name as the fallback,
// so old values don't survive a successful read.
bool CDataSystem::ReadSaveSummary(SSaveSummary& summary, const std::string& text) {
    rapidjson::Document document;
    if (!JsonParseText(document, text.c_str(), false) || !document.IsObject()) return false;
    summary.Time = JsonGetInt64(document, "Time", 0);
    summary.PlayerName = JsonGetString(document, "PlayerName", "");
    summary.StageId = JsonGetInt(document, "StageId", 0);
    summary.GeneralCount = JsonGetInt(document, "GeneralCount", 0);
    summary.Medal = JsonGetInt(document, "Medal", 0);
    summary.Money = JsonGetInt(document, "Money", 0);
    summary.Star = JsonGetInt(document, "Star", 0);
    summary.Version = JsonGetInt(document, "Version", 0);
    return true;
}

bool CDataSystem::ReadHomeSummary(SHomeSummary& home, const std::string& text) {
    rapidjson::Document document;
    if (!JsonParseText(document, text.c_str(), false) || !document.IsObject()) return false;
    // Each name is paired with the address of the field it fills, so a new field needs only a new
    // pair. As in ReadSaveSummary, nothing is written before the text has proved to be an object.
    const std::pair<const char*, int*> members[] = {
        {"StageId", &home.StageId}, {"CityId", &home.CityId},     {"NameId", &home.NameId},
        {"FrameId", &home.FrameId}, {"LeaderId", &home.LeaderId}, {"CountryId", &home.CountryId},
        {"Power", &home.Power},     {"PowerA", &home.PowerA},
    };
    for (const auto& [name, field] : members) *field = JsonGetInt(document, name, 0);
    return true;
}

// Appends without clearing, so a caller that reuses a vector must empty it first.
void CDataSystem::GetPrivilegePaySettings(std::vector<const SPaySetting*>& out) const {
    for (const SPaySetting* row : m_store->payTable.List) {
        if (row->Type == 2 && !row->PrivilegeIds.empty()) out.push_back(row);
    }
}

void CDataSystem::GetLimitTimeGiftsOfType(std::vector<const SLimitTimeGetGiftSetting*>& out, int type) const {
    out.clear();
    for (const auto& [id, row] : m_store->limitTimeGetGiftTable.Map) {
        if (row->Type == type) out.push_back(row);
    }
}

void CDataSystem::GroupLimitTimeGiftsByType(
    std::map<int, std::vector<const SLimitTimeGetGiftSetting*>>& out) const {
    out.clear();
    // Indexing creates the list on the first gift of a type; within a type the gifts keep the
    // order of the table's map.
    for (const auto& [id, row] : m_store->limitTimeGetGiftTable.Map) out[row->Type].push_back(row);
}

// Returns a reference into the table's index, or to a shared static empty list for a city without
// expeditions, so callers can loop over the result without a null test.
const std::vector<SExpeditionSetting*>& CDataSystem::GetExpeditionsOfCity(int cityId) const {
    static const std::vector<SExpeditionSetting*> kNone;
    const auto& index = m_store->expeditionTable.ByCityId;
    const auto found = index.find(cityId);
    return found != index.end() ? found->second : kNone;
}

// The position is zero-based: in a city with expeditions 11, 12 and 13, id 12 gives 1. An unknown
// id also gives 0, the same as the first expedition, so a caller that must tell them apart has to
// check the id itself.
int CDataSystem::GetExpeditionIndexInCity(int expeditionId) const {
    const auto& map = m_store->expeditionTable.Map;
    const auto found = map.find(expeditionId);
    if (found == map.end()) return 0;
    const std::vector<SExpeditionSetting*>& city = GetExpeditionsOfCity(found->second->CityId);
    for (size_t i = 0; i < city.size(); ++i) {
        if (city[i]->Id == expeditionId) return static_cast<int>(i);
    }
    return 0;
}

// Returns the number of rows found, 0 for a level without any. With levels 1, 1, 2, 2, 3 a request
// for 2 passes the first two rows, takes the next two and stops at the 3. The early stop depends
// on the sorting: rows of the same level further down would be missed.
int CDataSystem::GetExpeditionBuffsOfLevel(int level, std::vector<const SExpeditionBuffSetting*>& out) const {
    out.clear();
    // The rows are sorted by level: the scan ends after the level's run.
    for (const SExpeditionBuffSetting* row : m_store->expeditionBuffTable.List) {
        if (row->Level == level) {
            out.push_back(row);
        } else if (!out.empty()) {
            break;
        }
    }
    return static_cast<int>(out.size());
}

// Picks evenly by list position among the level's rows whose Only is not set, and returns the
// row's id. Returns 0 when no row qualifies.
int CDataSystem::PickExpeditionBuff(int level) const {
    std::vector<const SExpeditionBuffSetting*> rows;
    GetExpeditionBuffsOfLevel(level, rows);
    std::vector<int> ids;
    for (const SExpeditionBuffSetting* row : rows) {
        if (!row->Only) ids.push_back(row->Id);
    }
    // The empty test must come first, as the remainder by a size of zero is undefined. The draw
    // uses the shared std::rand sequence, so it depends on the program's seed and on other draws.
    return ids.empty() ? 0 : ids[static_cast<size_t>(std::rand()) % ids.size()];
}

// ---- Lookups over the data system ----

void GetPrivilegePaySettings(const CDataSystem& data, std::vector<const SPaySetting*>& out) {
    data.GetPrivilegePaySettings(out);
}

void GetLimitTimeGiftsOfType(const CDataSystem& data, std::vector<const SLimitTimeGetGiftSetting*>& out,
                             int type) {
    data.GetLimitTimeGiftsOfType(out, type);
}

void GroupLimitTimeGiftsByType(const CDataSystem& data,
                               std::map<int, std::vector<const SLimitTimeGetGiftSetting*>>& out) {
    data.GroupLimitTimeGiftsByType(out);
}

const std::vector<SExpeditionSetting*>& GetExpeditionsOfCity(const CDataSystem& data, int cityId) {
    return data.GetExpeditionsOfCity(cityId);
}

int GetExpeditionIndexInCity(const CDataSystem& data, int expeditionId) {
    return data.GetExpeditionIndexInCity(expeditionId);
}

// The output comes last here, whereas GetLimitTimeGiftsOfType takes it before the type.
int GetExpeditionBuffsOfLevel(const CDataSystem& data, int level,
                              std::vector<const SExpeditionBuffSetting*>& out) {
    return data.GetExpeditionBuffsOfLevel(level, out);
}

int PickExpeditionBuff(const CDataSystem& data, int level) { return data.PickExpeditionBuff(level); }
