// Detects and decodes arbitrary bytes as a texture file. The first byte
// chooses the device capabilities, so that every container's loader runs
// both with and without the device sampling it.
#include <cstddef>
#include <cstdint>

#include "base/knLog.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "texture/knTextureData.h"

namespace {

class FuzzDevice : public knRecordingGraphics {
public:
    void SetCaps(uint8_t bits) {
        m_caps = knGraphicsCaps();
        m_caps.bgra8888 = bits & 1;
        m_caps.pvrtc = bits >> 1 & 1;
        m_caps.etc1 = bits >> 2 & 1;
        m_caps.dxt = bits >> 3 & 1;
        m_caps.etc2 = bits >> 4 & 1;
        m_caps.astcLdr = bits >> 5 & 1;
        m_caps.bptc = bits >> 6 & 1;
    }
};

FuzzDevice* g_device = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    g_device = new FuzzDevice();
    knGraphics::SetInstance(g_device);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    g_device->SetCaps(data[0]);
    knTextureData texture;
    if (texture.LoadFromMemory(data + 1, static_cast<uint32_t>(size - 1))) {
        // Touch every byte the loader claims to have made.
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < texture.GetSize(); ++i) sink = sink ^ texture.GetData()[i];
        (void)sink;
    }
    return 0;
}
