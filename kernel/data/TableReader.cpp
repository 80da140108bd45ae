/*
 * Turns parsed JSON values into the field types of table rows and matches a record's members to
 * the declared names. The type of a field picks its ReadValue overload; the two bag overloads
 * first read an integer list, which the pair helpers then split. CMemberIndex is built once from a
 * list of names, and Find has to run on a record before Get is asked for its values. The pointers
 * Find keeps lead into the parsed document, so they are good only while that record exists.
 */
#include "data/TableReader.h"

#include "util/StringUtils.h"

void AddRewardPairs(SBag& bag, const std::vector<int>& values) {
    for (size_t i = 0; i + 1 < values.size(); i += 2) bag.AddByType(values[i], values[i + 1]);
}

void AddGroupedRewardPairs(std::vector<SBag>& bags, const std::vector<int>& values) {
    if (values.empty()) return;
    bags.emplace_back();
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        // A type 0 pair only separates and its amount is not used: 1, 5, 0, 0, 2, 3 gives one bag
        // with (1, 5) and one with (2, 3).
        if (values[i] == 0) {
            bags.emplace_back();
        } else {
            bags.back().AddByType(values[i], values[i + 1]);
        }
    }
}

void ParseRewardText(SBag& bag, const char* text) {
    int values[256];
    const int count = ParseIntArray(text, ",", values, 256);
    for (int i = 0; i + 1 < count; i += 2) bag.AddByType(values[i], values[i + 1]);
}

void ReadValue(const rapidjson::Value& value, int& out) { out = JsonValueInt(value, 0); }

void ReadValue(const rapidjson::Value& value, bool& out) { out = JsonValueBool(value, false); }

void ReadValue(const rapidjson::Value& value, float& out) { out = JsonValueFloat(value, 0.0f); }

void ReadValue(const rapidjson::Value& value, std::string& out) { out = JsonValueString(value, ""); }

void ReadValue(const rapidjson::Value& value, std::vector<int>& out) { JsonValueIntArray(value, out); }

void ReadValue(const rapidjson::Value& value, std::vector<float>& out) { JsonValueFloatArray(value, out); }

void ReadValue(const rapidjson::Value& value, std::vector<std::vector<int>>& out) {
    JsonValueIntArrays(value, out);
}

void ReadValue(const rapidjson::Value& value, SBag& out) {
    std::vector<int> values;
    JsonValueIntArray(value, values);
    AddRewardPairs(out, values);
}

void ReadValue(const rapidjson::Value& value, std::vector<SBag>& out) {
    std::vector<int> values;
    JsonValueIntArray(value, values);
    AddGroupedRewardPairs(out, values);
}

void CMemberIndex::Build(const std::vector<const char*>& names) {
    m_names.reserve(names.size());
    m_slots.reserve(names.size());
    for (const char* name : names) {
        const std::string_view view = name != nullptr ? name : "";
        std::size_t slot = 0;
        while (slot < m_names.size() && m_names[slot] != view) ++slot;
        // Members declared twice under one name share a slot, so both fields get the value.
        if (slot == m_names.size()) m_names.push_back(view);
        m_slots.push_back(static_cast<int>(slot));
    }
}

void CMemberIndex::Find(const rapidjson::Value& record) {
    // Clears the previous record's pointers, so a member absent here cannot show an older value.
    m_found.assign(m_names.size(), nullptr);
    if (!record.IsObject()) return;
    // Records mostly list their members in the declared order: the search for
    // a name starts at the one after the last found.
    const std::size_t count = m_names.size();
    std::size_t next = 0;
    for (const auto& member : record.GetObject()) {
        if (!member.name.IsString() || count == 0) continue;
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        std::size_t slot = next < count ? next : 0;
        std::size_t tried = 0;
        while (tried < count && m_names[slot] != name) {
            slot = slot + 1 < count ? slot + 1 : 0;
            ++tried;
        }
        if (tried == count) continue;
        if (m_found[slot] == nullptr) m_found[slot] = &member.value;
        next = slot + 1;
    }
}

const rapidjson::Value& CMemberIndex::Get(std::size_t i) const {
    // Static, so the returned reference outlives the call.
    static const rapidjson::Value kNull;
    const rapidjson::Value* value =
        i < m_slots.size() ? m_found[static_cast<std::size_t>(m_slots[i])] : nullptr;
    return value != nullptr ? *value : kNull;
}
