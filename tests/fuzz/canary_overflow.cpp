// A planted signed overflow: the fuzz stage runs this once on an input that
// reaches it and fails unless the build halts on undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(std::int32_t)) return 0;
    std::int32_t frame = 0;
    std::memcpy(&frame, data, sizeof(frame));
    volatile std::int32_t next = frame + 1;
    (void)next;
    return 0;
}
