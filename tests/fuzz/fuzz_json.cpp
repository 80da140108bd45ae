// Parses the input as a JSON text and runs every reader over the root object
// and every record, with the names that occur in them. A failed RapidJSON
// check means a reader reached a value without testing its type.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "json/JsonUtils.h"

namespace {

// Parses a terminated copy of the input, then reads the root's members and the array's records
// through the accessors, with names gathered by MemberNames and these caps bounding the work.
// ReadRecord looks records up by index itself; the record fetched in the main loop only supplies
// names. The failed-check counter is tested once, after all the reads.
constexpr int kMaxRecords = 64;
constexpr int kMaxNames = 16;

// The two fixed names count towards the cap, so at most 14 of the object's own are added. A value
// that is no object still gets those two, so the readers face a wrong type as well.
std::vector<std::string> MemberNames(const rapidjson::Value& value) {
    std::vector<std::string> names = {"v", "id"};
    if (!value.IsObject()) return names;
    for (auto member = value.MemberBegin(); member != value.MemberEnd() && names.size() < kMaxNames;
         ++member) {
        if (member->name.IsString()) names.emplace_back(member->name.GetString());
    }
    return names;
}

void ReadRecord(const rapidjson::Document& document, int index, const char* name) {
    volatile size_t sink = JsonGetItemBool(document, index, name, false);
    sink = sink + JsonGetItemInt(document, index, name, 0);
    // Reduced to 0 or 1, because converting a negative or huge float to size_t would be undefined.
    sink = sink + static_cast<size_t>(JsonGetItemFloat(document, index, name, 0.0f) != 0.0f);
    sink = sink + std::strlen(JsonGetItemString(document, index, name, ""));
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::vector<int>> rows;
    sink = sink + JsonGetItemIntArray(document, index, name, ints);
    sink = sink + JsonGetItemIntArrays(document, index, name, rows);
    sink = sink + JsonGetItemFloatArray(document, index, name, floats);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* text = new char[size + 1];
    std::memcpy(text, data, size);
    text[size] = '\0';
    rapidjson::Document document;
    JsonParseText(document, text, true);

    for (const std::string& name : MemberNames(document)) {
        const char* member = name.c_str();
        volatile size_t sink = JsonGetInt(document, member, 0);
        sink = sink + JsonGetInt64(document, member, 0);
        sink = sink + std::strlen(JsonGetString(document, member, ""));
        (void)JsonFindMember(JsonFindMember(document, member), member);
    }
    const int count = JsonGetArraySize(document);
    // The range steps one past both ends: three records give -1, 0, 1, 2, 3. At the outer two the
    // root supplies the names, since indexing the document there would be out of bounds.
    for (int index = -1; index <= count && index < kMaxRecords; ++index) {
        const rapidjson::Value& record =
            index >= 0 && index < count ? document[static_cast<rapidjson::SizeType>(index)] : document;
        for (const std::string& name : MemberNames(record)) ReadRecord(document, index, name.c_str());
    }
    if (JsonGetFailedCheckCount() != 0) __builtin_trap();
    return 0;
}
