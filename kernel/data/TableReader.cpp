#include "data/TableReader.h"

#include "util/StringUtils.h"

void AddRewardPairs(SBag& bag, const std::vector<int>& values) {
    for (size_t i = 0; i + 1 < values.size(); i += 2) bag.AddByType(values[i], values[i + 1]);
}

void AddGroupedRewardPairs(std::vector<SBag>& bags, const std::vector<int>& values) {
    if (values.empty()) return;
    bags.emplace_back();
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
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

void ReadMember(const rapidjson::Document& doc, int row, const char* name, int& out) {
    out = JsonGetItemInt(doc, row, name, 0);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, bool& out) {
    out = JsonGetItemBool(doc, row, name, false);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, float& out) {
    out = JsonGetItemFloat(doc, row, name, 0.0f);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::string& out) {
    out = JsonGetItemString(doc, row, name, "");
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<int>& out) {
    JsonGetItemIntArray(doc, row, name, out);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<float>& out) {
    JsonGetItemFloatArray(doc, row, name, out);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name,
                std::vector<std::vector<int>>& out) {
    JsonGetItemIntArrays(doc, row, name, out);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, SBag& out) {
    std::vector<int> values;
    JsonGetItemIntArray(doc, row, name, values);
    AddRewardPairs(out, values);
}

void ReadMember(const rapidjson::Document& doc, int row, const char* name, std::vector<SBag>& out) {
    std::vector<int> values;
    JsonGetItemIntArray(doc, row, name, values);
    AddGroupedRewardPairs(out, values);
}
