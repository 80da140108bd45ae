// Parses the input as the plaintext of a string-table section file, then
// looks up every key-like piece of the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/knLog.h"
#include "text/knStringTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    knStringTable table;
    table.AddSections(text, size);
    // Again over what is there: later pairs replace earlier ones.
    table.AddSections(text, size);
    volatile size_t sink = table.GetCount();
    std::string key;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || text[i] == '=' || text[i] == '\n' || text[i] == '\r') {
            sink = sink + std::strlen(table.GetString(key.c_str())) + table.HasString(key.c_str());
            key.clear();
        } else {
            key.push_back(text[i]);
        }
    }
    return 0;
}
