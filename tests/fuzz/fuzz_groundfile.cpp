// Reads arbitrary bytes as a map ground file and its water heights and
// builds the ground from them. The first two bytes give the ground file's
// length; the rest after it is the height file.
#include <cstddef>
#include <cstdint>

#include "base/knLog.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "layers/CMapGroundLayer.h"
#include "resource/ResourceSystemMT.h"

namespace {

knRecordingGraphics* g_device = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    g_device = new knRecordingGraphics();
    knGraphics::SetInstance(g_device);
    g_device->Init(1334, 750, 0, 1334, 750);
    // No worker thread runs here to take the sheets' loads: they are refused
    // rather than filling the loader's command ring for ever.
    ResourceSystemMT::Shutdown();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t groundSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (groundSize > size) groundSize = size;
    CMapGroundLayer::SGroundFile file;
    CMapGroundLayer::ReadGroundFile(data, groundSize, CMapGroundLayer::kTileSize, file);
    CMapGroundLayer layer(nullptr);
    const uint8_t* heights = groundSize < size ? data + groundSize : nullptr;
    layer.MapFileLoadOK(data, groundSize, heights, size - groundSize);
    // Every tile's mesh corners lie in the mesh.
    for (const auto& tile : layer.GetTiles()) {
        for (int index : tile->MeshIndices) {
            if (index >= static_cast<int>(layer.GetWaterMesh().size())) __builtin_trap();
        }
    }
    return 0;
}
