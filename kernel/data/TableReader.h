#pragma once

// The common reader of the settings tables: each table declares its members
// once, as (JSON member name, field of the row record), and the field's type
// gives the member kind and the JSON reader that fills it.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/SBag.h"
#include "json/JsonUtils.h"

template <class Row>
using TMemberField = std::variant<int Row::*,                            // integer
                                  bool Row::*,                           // boolean
                                  float Row::*,                          // number
                                  std::string Row::*,                    // string
                                  std::vector<int> Row::*,               // integer list
                                  std::vector<float> Row::*,             // number list
                                  std::vector<std::vector<int>> Row::*,  // list of integer lists
                                  SBag Row::*,                           // reward list
                                  std::vector<SBag> Row::*>;             // grouped reward list

template <class Row>
struct TMember {
    const char* name;
    TMemberField<Row> field;
};

// Gives the (type, amount) pairs of the list to the bag, first pair first. An odd
// last number has no partner and is ignored.
void AddRewardPairs(SBag& bag, const std::vector<int>& values);
// As above, where a pair of type 0 starts a new bag; no bag at all for an empty list.
void AddGroupedRewardPairs(std::vector<SBag>& bags, const std::vector<int>& values);
// A text of integers separated by "," read as reward pairs.
void ParseRewardText(SBag& bag, const char* text);

// One value read with the conversions of the JSON member readers.
void ReadValue(const rapidjson::Value& value, int& out);
void ReadValue(const rapidjson::Value& value, bool& out);
void ReadValue(const rapidjson::Value& value, float& out);
void ReadValue(const rapidjson::Value& value, std::string& out);
void ReadValue(const rapidjson::Value& value, std::vector<int>& out);
void ReadValue(const rapidjson::Value& value, std::vector<float>& out);
void ReadValue(const rapidjson::Value& value, std::vector<std::vector<int>>& out);
void ReadValue(const rapidjson::Value& value, SBag& out);
void ReadValue(const rapidjson::Value& value, std::vector<SBag>& out);

// The named member of record `row`.
template <class T>
void ReadMember(const rapidjson::Document& doc, int row, const char* name, T& out) {
    ReadValue(JsonGetItemMember(doc, row, name), out);
}

template <class T>
T ReadMemberAs(const rapidjson::Document& doc, int row, const char* name) {
    T value{};
    ReadMember(doc, row, name, value);
    return value;
}

// A table's member names, looked up once: one pass over a record's members
// finds the value of each declared member, the first of a repeated name as a
// lookup by name would.
class CMemberIndex {
    std::vector<std::string_view> m_names;  // distinct names
    std::vector<int> m_slots;               // declared member -> distinct name
    std::vector<const rapidjson::Value*> m_found;
    const void* m_members = nullptr;

public:
    template <class Row>
    explicit CMemberIndex(std::span<const TMember<Row>> members) : m_members(members.data()) {
        std::vector<const char*> names;
        names.reserve(members.size());
        for (const TMember<Row>& member : members) names.push_back(member.name);
        Build(names);
    }

    // Made from these members.
    bool IsFor(const void* members, std::size_t count) const {
        return m_members == members && m_slots.size() == count;
    }
    // Finds the declared members in the record (none when it is no object).
    void Find(const rapidjson::Value& record);
    // The found value of declared member i, or a null value.
    const rapidjson::Value& Get(std::size_t i) const;

private:
    void Build(const std::vector<const char*>& names);
};

template <class Row>
void ReadMembers(const rapidjson::Value& record, Row& row, std::span<const TMember<Row>> members,
                 CMemberIndex& index) {
    index.Find(record);
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::visit([&](auto field) { ReadValue(index.Get(i), row.*field); }, members[i].field);
    }
}

// Reads a table from its deciphered text (a new[] buffer, taken over and freed).
// Each row is made, read by its members, given to rules (doc, index, row) for the
// table's own rules and then handed to insert (unique_ptr<Row>). False when there
// was no text or it was not valid JSON; a root that is not an array gives no rows.
template <class Row, class Rules, class Insert>
bool ReadTableText(char* text, std::span<const TMember<Row>> members, Rules&& rules, Insert&& insert) {
    rapidjson::Document doc;
    if (!JsonParseText(doc, text, true)) return false;
    const int count = JsonGetArraySize(doc);
    // Built once per table reader and thread; members are static tables.
    thread_local CMemberIndex memberIndex(members);
    if (!memberIndex.IsFor(members.data(), members.size())) memberIndex = CMemberIndex(members);
    for (int index = 0; index < count; ++index) {
        auto row = std::make_unique<Row>();
        ReadMembers<Row>(JsonGetItem(doc, index), *row, members, memberIndex);
        rules(doc, index, *row);
        insert(std::move(row));
    }
    return true;
}

// No rules beyond the members.
struct SNoRules {
    template <class Row>
    void operator()(const rapidjson::Document&, int, Row&) const {}
};
