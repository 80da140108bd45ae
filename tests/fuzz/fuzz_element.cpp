// Reads the input as an element-library timeline file; instantiates, plays,
// seeks and draws the first items of what the reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/knLog.h"
#include "element/knElementNode.h"
#include "element/knLibrary.h"

// Copies the input into a heap block, hands it to a library to parse and, if that is accepted,
// drives a fresh node through play, step, seek, rewind, draw and stop for up to eight items.
// Results are summed into a volatile so that the calls yielding them stay used.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto buffer = std::make_unique<uint8_t[]>(size);
    if (size > 0) std::memcpy(buffer.get(), data, size);
    knLibrary library;
    if (!library.Parse(std::move(buffer), size, "fuzz")) return 0;
    volatile int32_t sink = library.GetFrameCount() + library.GetIndexCount();
    const int32_t items = library.GetItemCount() < 8 ? library.GetItemCount() : 8;
    for (int32_t i = 0; i < items; ++i) {
        knElementNode node;
        if (!node.Create(library.GetItemName(i), library)) continue;
        node.SetPlayMode(i % 3);
        node.Play();
        for (int step = 0; step < 4; ++step) sink = sink + node.Step();
        sink = sink + node.Update(0.01f);
        // Targets run -3, 4, 11 and so on, so the first item seeks to a negative position.
        node.Seek(i * 7 - 3);
        node.Rewind();
        node.Draw(knMtx32{}, 0.0f);
        node.Stop();
    }
    (void)sink;
    return 0;
}
