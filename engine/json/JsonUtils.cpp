/*
 * Reads RapidJSON values, giving a default for what is missing or of the wrong type. Failed
 * lookups return a shared null value, so an item lookup, a member lookup and a converter can be
 * chained without checks between them. JsonGetInt, JsonGetInt64 and JsonGetString expect an object
 * at the document's root, the JsonGetItem functions an array. Members and strings found point into
 * the document and last only while it is left unchanged.
 */
#include "json/JsonUtils.h"

#include <atomic>
#include <cstdlib>

#include "base/knLog.h"

namespace {

std::atomic<int> g_failedChecks{0};

// This null fails the type test of each converter, which is how a failed lookup ends in the
// default.
const rapidjson::Value& NullValue() {
    static const rapidjson::Value kNull;
    return kNull;
}

}  // namespace

void JsonReportFailedCheck(const char* check, const char* file, int line) {
    // Relaxed order is enough, as the counter guards no other data.
    g_failedChecks.fetch_add(1, std::memory_order_relaxed);
    KN_LOG_ERROR("JSON: RapidJSON check failed: %s (%s:%d)", check, file, line);
}

int JsonGetFailedCheckCount() { return g_failedChecks.load(std::memory_order_relaxed); }

// With freeText the text must come from new char[], and this function deletes it whether or not
// the parse succeeds.
bool JsonParseText(rapidjson::Document& document, const char* text, bool freeText) {
    if (text == nullptr) {
        document.SetNull();
        return false;
    }
    // Iterative: the recursive parser would run out of stack on a text of
    // deeply nested arrays. Results are the same as with the default flags.
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    // This parse copies the strings it keeps, so the document does not need the text any more.
    if (freeText) delete[] text;
    // On an error RapidJSON keeps whatever the document held before.
    if (document.HasParseError()) {
        document.SetNull();
        return false;
    }
    return true;
}

const rapidjson::Value& JsonGetItem(const rapidjson::Document& document, int index) {
    // The array test comes first because Size() may only be called on an array, and the negative
    // test comes before the cast to an unsigned type.
    if (!document.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= document.Size()) {
        return NullValue();
    }
    return document[static_cast<rapidjson::SizeType>(index)];
}

const rapidjson::Value& JsonFindMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject() || name == nullptr) return NullValue();
    // A missing name is found by comparing with MemberEnd, since operator[] asserts on one.
    const rapidjson::Value::ConstMemberIterator member = object.FindMember(name);
    return member != object.MemberEnd() ? member->value : NullValue();
}

// Stricter than JsonValueInt: a number written as a string, such as "7", gives the default.
int JsonGetInt(const rapidjson::Document& document, const char* name, int defaultValue) {
    const rapidjson::Value& value = JsonFindMember(document, name);
    return value.IsInt() ? value.GetInt() : defaultValue;
}

int JsonGetInt64(const rapidjson::Document& document, const char* name, int defaultValue) {
    const rapidjson::Value& value = JsonFindMember(document, name);
    return value.IsInt64() ? static_cast<int>(value.GetInt64()) : defaultValue;
}

const char* JsonGetString(const rapidjson::Document& document, const char* name, const char* defaultValue) {
    const rapidjson::Value& value = JsonFindMember(document, name);
    return value.IsString() ? value.GetString() : defaultValue;
}

int JsonGetArraySize(const rapidjson::Document& document) {
    return document.IsArray() ? static_cast<int>(document.Size()) : 0;
}

// Only true and false count; the number 1 gives the default.
bool JsonValueBool(const rapidjson::Value& value, bool defaultValue) {
    return value.IsBool() ? value.GetBool() : defaultValue;
}

int JsonValueInt(const rapidjson::Value& value, int defaultValue) {
    if (value.IsInt()) return value.GetInt();
    // Through atoi "12abc" gives 12, and a text without a number gives 0, not the default. A real
    // number such as 2.5 passes neither test and does give the default.
    if (value.IsString()) return std::atoi(value.GetString());
    return defaultValue;
}

float JsonValueFloat(const rapidjson::Value& value, float defaultValue) {
    // Integers too: a table that writes a number as 6 means 6.0.
    if (value.IsNumber()) return static_cast<float>(value.GetDouble());
    // Here too a text without a number gives 0 instead of the default.
    if (value.IsString()) return static_cast<float>(std::atof(value.GetString()));
    return defaultValue;
}

const char* JsonValueString(const rapidjson::Value& value, const char* defaultValue) {
    return value.IsString() ? value.GetString() : defaultValue;
}

// Replaces what values held. Elements that are no ints are dropped, so positions can shift: [1,
// "x", 3] gives 1, 3 and returns 2.
int JsonValueIntArray(const rapidjson::Value& array, std::vector<int>& values) {
    values.clear();
    if (!array.IsArray()) return 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (element.IsInt()) values.push_back(element.GetInt());
    }
    return static_cast<int>(values.size());
}

// Accepts nested and flat arrays. Loose ints collect in row until an inner array joins them or the
// end is reached: [[1, 2], [3]] gives two rows, [1, 2] gives one, and [1, [2, 3], 4] gives 1, 2, 3
// and then 4. An empty inner array with no loose ints before it gives an empty row.
int JsonValueIntArrays(const rapidjson::Value& array, std::vector<std::vector<int>>& rows) {
    rows.clear();
    if (!array.IsArray()) return 0;
    std::vector<int> row;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (element.IsArray()) {
            for (const rapidjson::Value& item : element.GetArray()) {
                if (item.IsInt()) row.push_back(item.GetInt());
            }
            rows.push_back(std::move(row));
            // A moved-from vector has unspecified contents, so it is cleared before it is filled
            // again.
            row.clear();
        } else if (element.IsInt()) {
            row.push_back(element.GetInt());
        }
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return static_cast<int>(rows.size());
}

// Takes integers as well as reals, but drops strings, which JsonValueFloat would convert.
int JsonValueFloatArray(const rapidjson::Value& array, std::vector<float>& values) {
    values.clear();
    if (!array.IsArray()) return 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (element.IsNumber()) values.push_back(static_cast<float>(element.GetDouble()));
    }
    return static_cast<int>(values.size());
}

// A bad index needs no test of its own: JsonGetItem then returns the null value, which
// JsonFindMember turns down as no object.
const rapidjson::Value& JsonGetItemMember(const rapidjson::Document& document, int index, const char* name) {
    return JsonFindMember(JsonGetItem(document, index), name);
}

bool JsonGetItemBool(const rapidjson::Document& document, int index, const char* name, bool defaultValue) {
    return JsonValueBool(JsonGetItemMember(document, index, name), defaultValue);
}

int JsonGetItemInt(const rapidjson::Document& document, int index, const char* name, int defaultValue) {
    return JsonValueInt(JsonGetItemMember(document, index, name), defaultValue);
}

float JsonGetItemFloat(const rapidjson::Document& document, int index, const char* name, float defaultValue) {
    return JsonValueFloat(JsonGetItemMember(document, index, name), defaultValue);
}

// The default is returned as the same pointer, so it must live as long as the result is used.
const char* JsonGetItemString(const rapidjson::Document& document, int index, const char* name,
                              const char* defaultValue) {
    return JsonValueString(JsonGetItemMember(document, index, name), defaultValue);
}

// A missing item or member still empties values and returns 0.
int JsonGetItemIntArray(const rapidjson::Document& document, int index, const char* name,
                        std::vector<int>& values) {
    return JsonValueIntArray(JsonGetItemMember(document, index, name), values);
}

int JsonGetItemIntArrays(const rapidjson::Document& document, int index, const char* name,
                         std::vector<std::vector<int>>& rows) {
    return JsonValueIntArrays(JsonGetItemMember(document, index, name), rows);
}

int JsonGetItemFloatArray(const rapidjson::Document& document, int index, const char* name,
                          std::vector<float>& values) {
    return JsonValueFloatArray(JsonGetItemMember(document, index, name), values);
}
