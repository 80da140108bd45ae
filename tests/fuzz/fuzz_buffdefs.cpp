// The buff definition reader over arbitrary XML text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/knLog.h"
#include "defs/CBuffDefinitions.h"

namespace {

// A display row address for even ids; the reader only keeps the pointer.
const int kDisplayRow = 0;

void Check(const CBuffDefinitions& buffs) {
    for (const auto& [id, buff] : buffs.GetBuffs()) {
        // The map key must agree with the stored id, and ids below the first allowed one must have
        // been turned away.
        if (id != buff->Id || id < CBuffDefinitions::kFirstId) __builtin_trap();
        for (const auto& condition : buff->Conditions) {
            if (condition->Owner != buff.get()) __builtin_trap();
        }
        for (const auto& result : buff->Results) {
            if (result->Owner != buff.get()) __builtin_trap();
            // A trailing minus is always rewritten.
            const size_t minus = result->Func.find('-');
            // Trips on "a-", where the minus is at 1 and 1 + 1 is the size, but not on "a-b".
            if (minus != std::string::npos && minus + 1 == result->Func.size()) __builtin_trap();
        }
    }
    const auto& bound = buffs.GetBoundBuffs();
    for (const SBuffSetting* buff : bound) {
        // The bound list holds plain pointers, so each must still be the row its id finds. A
        // definition replaced by a later one with the same id may not linger here, nor may a buff
        // be listed twice.
        if (buff->Binding == 0 || buffs.Find(buff->Id) != buff) __builtin_trap();
        if (std::count(bound.begin(), bound.end(), buff) != 1) __builtin_trap();
    }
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
    CBuffDefinitions buffs;
    buffs.SetDisplayLookup([](int id) {
        // Odd ids get no display row, so both outcomes of the lookup are covered.
        return id % 2 == 0 ? reinterpret_cast<const SBuffDisplaySetting*>(&kDisplayRow) : nullptr;
    });
    buffs.LoadBuffer(text);
    Check(buffs);
    buffs.Clear();
    // Both must be empty, as a leftover bound pointer would refer to a deleted buff.
    if (!buffs.GetBuffs().empty() || !buffs.GetBoundBuffs().empty()) __builtin_trap();
    return 0;
}
