// Feeds arbitrary bytes to the save container reader and, when they open,
// to the settings reader, as a damaged or hostile settings file would.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "save/CSaveContainer.h"
#include "util/CVariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> plain;
    if (CSaveContainer::Open(data, size, plain)) {
        CVariableTable table;
        table.Deserialize(plain.data(), static_cast<int>(plain.size()));
    }
    // The settings reader also meets plaintext that a container let through.
    CVariableTable direct;
    direct.Deserialize(data, static_cast<int>(size));
    return 0;
}
