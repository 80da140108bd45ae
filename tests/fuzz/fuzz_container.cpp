// libFuzzer target: the enciphered data-file container reader. Inputs that
// begin with "SEAL" reach what lies behind the digest: the rest (after a
// two-byte position) is sealed with the build's key, one byte of the sealed
// container is changed at that position when it lies inside, and the reader
// must give back exactly the plaintext, or refuse the changed container.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DataPack.h"
#include "base/knLog.h"
#include "codec/DataCodec.h"

namespace {

void CheckSealed(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const std::size_t position = data[0] | (std::size_t{data[1]} << 8);
    const std::vector<unsigned char> payload(data + 2, data + size);
    std::vector<unsigned char> sealed = datapack::Seal(payload);
    if (sealed.empty()) __builtin_trap();
    // Head bytes 16 to 19 follow the digest and are reserved: no reader looks at them.
    const bool reserved = position >= 16 && position < 20;
    const bool changed = position < sealed.size() && !reserved;
    if (changed) sealed[position] ^= 0x5a;
    int length = -1;
    char* plain = OpenDataContainer(sealed.data(), sealed.size(), &length);
    if (changed) {
        if (plain != nullptr) __builtin_trap();  // a changed container got past the digest
    } else if (plain == nullptr || length != static_cast<int>(payload.size()) ||
               (length > 0 && std::memcmp(plain, payload.data(), payload.size()) != 0)) {
        __builtin_trap();
    }
    delete[] plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every refused input logs a warning; keep the run quiet.
    static const bool quiet = [] {
        kn::SetLogLevel(kn::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    if (size >= 4 && std::memcmp(data, "SEAL", 4) == 0) {
        CheckSealed(data + 4, size - 4);
        return 0;
    }
    int length = -1;
    char* plain = OpenDataContainer(data, size, &length);
    if (plain != nullptr) {
        // A returned buffer holds length bytes and a zero behind them.
        if (length < 0 || static_cast<std::size_t>(length) + 21 > size || plain[length] != '\0')
            __builtin_trap();
    } else if (length != 0) {
        __builtin_trap();
    }
    delete[] plain;
    return 0;
}
