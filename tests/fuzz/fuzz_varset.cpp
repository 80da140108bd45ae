// Stored CVarSet bytes (the settings file) read as a list and as a variable table.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "util/CVarSet.h"
#include "util/CVariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inputs above 1 MiB are skipped, which also keeps the cast to int in range.
    if (size > (1u << 20)) return 0;
    const int length = static_cast<int>(size);

    CVarSet set;
    const int count = set.Attach(data, length);
    // A negative count means the bytes were refused; otherwise it must agree with the set's own
    // count.
    if (count >= 0 && count != set.GetCount()) __builtin_trap();
    std::size_t sink = 0;
    for (int i = 0; i < set.GetCount(); ++i) {
        sink += static_cast<std::size_t>(set.GetType(i));
        sink += static_cast<std::size_t>(set.GetInt(i));
        sink += set.GetFloat(i) > 0.0f ? 1 : 0;
        sink += std::strlen(set.GetString(i));
        // The first byte is read whatever the type, so GetData must give a readable byte even for
        // items that hold no data.
        sink += set.GetData(i)[0];
    }
    CVarSet copy;
    copy.Assign(set);
    if (set.GetCount() > 0) {
        // Replacing item 0 and appending both change the stored bytes, so every string is read
        // again afterwards.
        set.SetString(0, "replaced by a text longer than most reserves would hold at first");
        CVarSet::AddString(set, "appended");
        for (int i = 0; i < set.GetCount(); ++i) sink += std::strlen(set.GetString(i));
    }

    CVariableTable table;
    // The result is ignored because arbitrary bytes may be refused; the table must still serialize
    // whatever it kept.
    table.Deserialize(data, length);
    CVarSet stored;
    table.Serialize(stored, nullptr);
    // What the table writes must load back whole, in whole triples.
    CVarSet reloaded;
    if (reloaded.Attach(stored.GetBuffer(), stored.GetSize()) != stored.GetCount()) __builtin_trap();
    if (stored.GetCount() % 3 != 0) __builtin_trap();
    CVariableTable again;
    // Deserialize counts values, not variables: two stored triples must give 6.
    if (again.Deserialize(stored.GetBuffer(), stored.GetSize()) != stored.GetCount()) __builtin_trap();

    // Returning a result that depends on the sum keeps the reads above from being optimised away.
    return sink == 0xdeadbeef ? 1 : 0;
}
