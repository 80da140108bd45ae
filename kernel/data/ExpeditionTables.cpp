// Readers of the rogue-like and expedition tables.

#include <algorithm>

#include "data/CDataSystem.h"
#include "data/DataStore.h"
#include "data/TableLoad.h"

namespace {

constexpr TMember<SRogueGradeSetting> kRogueGradeMembers[] = {
    {"Id", &SRogueGradeSetting::Id},
    {"Score", &SRogueGradeSetting::Score},
    {"RewardNums", &SRogueGradeSetting::RewardNums},
    {"Level", &SRogueGradeSetting::Level},
};

constexpr TMember<SRogueRelicSetting> kRogueRelicMembers[] = {
    {"BaseId", &SRogueRelicSetting::BaseId},   {"NextId", &SRogueRelicSetting::NextId},
    {"BuffIds", &SRogueRelicSetting::BuffIds}, {"Type", &SRogueRelicSetting::Type},
    {"Level", &SRogueRelicSetting::Level},     {"NeedExp", &SRogueRelicSetting::NeedExp},
    {"Id", &SRogueRelicSetting::Id},
};

constexpr TMember<SRogueShrineSetting> kRogueShrineMembers[] = {
    {"BattleRelicCount", &SRogueShrineSetting::BattleRelicCount},
    {"Id", &SRogueShrineSetting::Id},
    {"NeedRelicExp", &SRogueShrineSetting::NeedRelicExp},
    {"Level", &SRogueShrineSetting::Level},
};

// "NextIds" and "Pos" have rules of their own.
constexpr TMember<SExpeditionSetting> kExpeditionMembers[] = {
    {"CityId", &SExpeditionSetting::CityId},       {"Type", &SExpeditionSetting::Type},
    {"CampainId", &SExpeditionSetting::CampainId}, {"Id", &SExpeditionSetting::Id},
    {"BuffId", &SExpeditionSetting::BuffId},
};

// "Only" has a rule of its own.
constexpr TMember<SExpeditionBuffSetting> kExpeditionBuffMembers[] = {
    {"BuffIds", &SExpeditionBuffSetting::BuffIds},
    {"Level", &SExpeditionBuffSetting::Level},
    {"Id", &SExpeditionBuffSetting::Id},
    {"Type", &SExpeditionBuffSetting::Type},
    {"Continuity", &SExpeditionBuffSetting::Continuity},
};

// "Option1" to "Option3" have a rule of their own.
constexpr TMember<SExpeditionEventSetting> kExpeditionEventMembers[] = {
    {"Id", &SExpeditionEventSetting::Id},
};

// "CampainId" has a rule of its own.
constexpr TMember<SExpeditionStageSetting> kExpeditionStageMembers[] = {
    {"EventId", &SExpeditionStageSetting::EventId},
    {"Id", &SExpeditionStageSetting::Id},
    {"CityId", &SExpeditionStageSetting::CityId},
    {"BuffId", &SExpeditionStageSetting::BuffId},
};

constexpr TMember<SExpeditionHeraldicSetting> kExpeditionHeraldicMembers[] = {
    {"BuffIds", &SExpeditionHeraldicSetting::BuffIds}, {"Level", &SExpeditionHeraldicSetting::Level},
    {"TypeA", &SExpeditionHeraldicSetting::TypeA},     {"TypeB", &SExpeditionHeraldicSetting::TypeB},
    {"Id", &SExpeditionHeraldicSetting::Id},           {"Icon", &SExpeditionHeraldicSetting::Icon},
    {"Quality", &SExpeditionHeraldicSetting::Quality},
};

// The order here is the order in which an event's options are stored.
constexpr const char* kEventOptionMembers[] = {"Option1", "Option2", "Option3"};

// An inner list [value, flags, ...]: flag 1 takes the third number as extra, flag 2
// keeps the later numbers above 0 as ids. Numbers a short list lacks read as 0.
SExpeditionEventEntry ReadEventEntry(const std::vector<int>& values) {
    SExpeditionEventEntry entry;
    entry.Value = values.size() > 0 ? values[0] : 0;
    entry.Flags = values.size() > 1 ? values[1] : 0;
    // Index of the first number that may be an id. It moves to 3 when flag 1 claims the third
    // number, so that number is not stored a second time as an id.
    size_t first = 2;
    if ((entry.Flags & 1) != 0) {
        entry.Extra = values.size() > 2 ? values[2] : 0;
        first = 3;
    }
    // The flags are independent bits and can be combined. [5, 3, 7, 9, 0, 4] has both: Value 5,
    // Extra 7, Ids 9 and 4, with the 0 left out. [5, 2, 7, 9] has only flag 2, so Extra is not
    // taken from the list and Ids are 7 and 9. Without flag 2 the remaining numbers are ignored.
    if ((entry.Flags & 2) != 0) {
        for (size_t k = first; k < values.size(); ++k) {
            if (values[k] > 0) entry.Ids.push_back(values[k]);
        }
    }
    return entry;
}

}  // namespace

template <>
void CDataSystem::ReadTable<SRogueGradeTable>() {
    ReadPlainTable<SRogueGradeSetting>(ReadDataFile("json/RogueGradeSettings.json"), kRogueGradeMembers,
                                       m_store->rogueGradeTable);
}

template <>
void CDataSystem::ReadTable<SRogueRelicTable>() {
    ReadPlainTable<SRogueRelicSetting>(ReadDataFile("json/RogueRelicSettings.json"), kRogueRelicMembers,
                                       m_store->rogueRelicTable);
    // A second pass, after the whole file is in the table, because a relic may name a BaseId or
    // NextId that comes later in the file. Linking while reading would miss those rows.
    for (SRogueRelicSetting* relic : m_store->rogueRelicTable.List) {
        // Base may end up null if BaseId matches no row, so it needs a check before use.
        relic->Base = FindRow(m_store->rogueRelicTable.Map, relic->BaseId);
        SRogueRelicSetting* next = FindRow(m_store->rogueRelicTable.Map, relic->NextId);
        relic->Next = next;
        // Previous is not in the file; it is the reverse of the link just made. If two relics name
        // the same NextId, the later one in List overwrites the earlier, while both keep their own
        // Next.
        if (next != nullptr) next->Previous = relic;
    }
}

template <>
void CDataSystem::ReadTable<SRogueShrineTable>() {
    ReadPlainTable<SRogueShrineSetting>(ReadDataFile("json/RogueShrineSettings.json"), kRogueShrineMembers,
                                        m_store->rogueShrineTable);
    auto& list = m_store->rogueShrineTable.List;
    // Links by place in List, not by Level or Id, so the order of the rows defines the chain. The
    // last shrine gets no Next. Writing the test as i + 1 < size also copes with an empty list,
    // where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i]->Next = list[i + 1];
}

template <>
void CDataSystem::ReadTable<SExpeditionTable>() {
    auto rules = [this](const rapidjson::Document& doc, int index, SExpeditionSetting& row) {
        // Pairs (a, b) become (NextValue b, NextId a); an odd last number is ignored.
        const auto next = ReadMemberAs<std::vector<int>>(doc, index, "NextIds");
        // The order is swapped on purpose: [10, 2, 11, 5, 7] gives NextId 10 with NextValue 2 and
        // NextId 11 with NextValue 5, and the 7 is dropped.
        for (size_t j = 0; j + 1 < next.size(); j += 2) row.NextIds.push_back({next[j + 1], next[j]});
        const auto pos = ReadMemberAs<std::vector<int>>(doc, index, "Pos");
        // Fewer than two numbers leave both coordinates as they were; a single one is not used.
        if (pos.size() >= 2) {
            row.PosA = static_cast<float>(pos[0]);
            row.PosB = static_cast<float>(pos[1]);
        }
        // Only the nodes read so far can lead here.
        const auto city = m_store->expeditionTable.ByCityId.find(row.CityId);
        // The first node read for a city has no list there yet. This return ends the rule, so
        // steps that every row needs must come before it.
        if (city == m_store->expeditionTable.ByCityId.end()) return;
        for (const SExpeditionSetting* earlier : city->second) {
            const bool leadsHere =
                std::any_of(earlier->NextIds.begin(), earlier->NextIds.end(),
                            [&row](const SExpeditionNext& n) { return n.NextId == row.Id; });
            // Only earlier nodes of the same city are searched. If node 1 lists 2 as a next node
            // and stands before it in the file, node 2 gets 1 in PreviousIds; if it stands after,
            // the link is missing from PreviousIds. The row itself is not in the list yet, so a
            // node never becomes its own predecessor.
            if (leadsHere) row.PreviousIds.push_back(earlier->Id);
        }
    };
    ReadTableText<SExpeditionSetting>(ReadDataFile("json/ExpeditionSettings.json"), kExpeditionMembers, rules,
                                      [this](std::unique_ptr<SExpeditionSetting> row) {
                                          // Works with the returned pointer from here on, because
                                          // row has given up its record.
                                          SExpeditionSetting* node =
                                              InsertRow(m_store->expeditionTable, std::move(row));
                                          // Must follow each insertion: the rule for the next rows
                                          // reads this index to find their predecessors.
                                          m_store->expeditionTable.ByCityId[node->CityId].push_back(node);
                                      });
}

template <>
void CDataSystem::ReadTable<SExpeditionBuffTable>() {
    auto rules = [](const rapidjson::Document& doc, int index, SExpeditionBuffSetting& row) {
        // The file holds a number where the record holds a flag: anything above 0 is true, 0 and
        // negative numbers are false.
        row.Only = ReadMemberAs<int>(doc, index, "Only") > 0;
    };
    ReadPlainTable<SExpeditionBuffSetting>(ReadDataFile("json/ExpeditionBuffSettings.json"),
                                           kExpeditionBuffMembers, m_store->expeditionBuffTable, rules);
    // Sorts List only; lookups by Id through the map are not affected. Code that walks List can
    // rely on rising Level, so rows added later would need another sort.
    std::stable_sort(m_store->expeditionBuffTable.List.begin(), m_store->expeditionBuffTable.List.end(),
                     [](const SExpeditionBuffSetting* a, const SExpeditionBuffSetting* b) {
                         // Level decides first and Id breaks ties: (Level 2, Id 1), (Level 1, Id
                         // 9), (Level 1, Id 3) ends as Id 3, Id 9, Id 1.
                         return a->Level != b->Level ? a->Level < b->Level : a->Id < b->Id;
                     });
}

template <>
void CDataSystem::ReadTable<SExpeditionEventTable>() {
    auto rules = [](const rapidjson::Document& doc, int index, SExpeditionEventSetting& row) {
        for (const char* member : kEventOptionMembers) {
            const auto lists = ReadMemberAs<std::vector<std::vector<int>>>(doc, index, member);
            // An empty option takes no slot, so a place in Options is not the option's number:
            // with Option2 empty, Option3 is stored at index 1.
            if (lists.empty()) continue;
            std::vector<SExpeditionEventEntry>& option = row.Options.emplace_back();
            for (const std::vector<int>& values : lists) option.push_back(ReadEventEntry(values));
        }
    };
    ReadPlainTable<SExpeditionEventSetting>(ReadDataFile("json/ExpeditionEventSettings.json"),
                                            kExpeditionEventMembers, m_store->expeditionEventTable, rules);
}

template <>
void CDataSystem::ReadTable<SExpeditionStageTable>() {
    auto rules = [](const rapidjson::Document& doc, int index, SExpeditionStageSetting& row) {
        const auto campaigns = ReadMemberAs<std::vector<int>>(doc, index, "CampainId");
        // The file gives a list, but the record keeps one number: [12, 13] becomes 12. The empty
        // test is needed because front() on an empty vector is undefined.
        row.CampainId = campaigns.empty() ? 0 : campaigns.front();
    };
    ReadPlainTable<SExpeditionStageSetting>(ReadDataFile("json/ExpeditionStageSettings.json"),
                                            kExpeditionStageMembers, m_store->expeditionStageTable, rules);
}

template <>
void CDataSystem::ReadTable<SExpeditionHeraldicTable>() {
    // The first row of an Id stays; a later one does not enter the table.
    ReadTableText<SExpeditionHeraldicSetting>(ReadDataFile("json/ExpeditionHeraldicSettings.json"),
                                              kExpeditionHeraldicMembers, SNoRules{},
                                              [this](std::unique_ptr<SExpeditionHeraldicSetting> row) {
                                                  // Checked before the row is handed over, so the
                                                  // earlier row and pointers to it stay untouched. On
                                                  // return the unique_ptr frees the rejected row. This
                                                  // is the opposite of the buff pool table, where the
                                                  // last row of an Id wins.
                                                  if (m_store->expeditionHeraldicTable.Map.contains(row->Id))
                                                      return;
                                                  InsertRow(m_store->expeditionHeraldicTable, std::move(row));
                                              });
}
