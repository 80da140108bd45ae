// libFuzzer target: the enciphered data-file container reader.
#include <cstddef>
#include <cstdint>

#include "base/knLog.h"
#include "codec/DataCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every refused input logs a warning; keep the run quiet.
    static const bool quiet = [] {
        kn::SetLogLevel(kn::LogLevel::Error);
        return true;
    }();
    (void)quiet;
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
