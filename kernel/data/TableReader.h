#pragma once

// The common reader of the settings tables: each table declares its members
// once, as (JSON member name, field of the row record), and the field's type
// gives the member kind and the JSON reader that fills it.

#include <memory>
#include <span>
#include <string>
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

void ReadMember(const rapidjson::Document& doc, int row, const char* name, int& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, bool& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, float& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::string& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<int>& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<float>& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name,
                std::vector<std::vector<int>>& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, SBag& out);
void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<SBag>& out);

template <class T>
T ReadMemberAs(const rapidjson::Document& doc, int row, const char* name) {
    T value{};
    ReadMember(doc, row, name, value);
    return value;
}

template <class Row>
void ReadMembers(const rapidjson::Document& doc, int index, Row& row, std::span<const TMember<Row>> members) {
    for (const TMember<Row>& member : members) {
        std::visit([&](auto field) { ReadMember(doc, index, member.name, row.*field); }, member.field);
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
    for (int index = 0; index < count; ++index) {
        auto row = std::make_unique<Row>();
        ReadMembers<Row>(doc, index, *row, members);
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
