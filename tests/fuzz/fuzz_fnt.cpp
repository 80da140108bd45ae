// Reads the input as a ".fnt" glyph table and walks the glyphs it made.
#include <cstddef>
#include <cstdint>

#include "base/knLog.h"
#include "font/knFont.h"
#include "font/knFontFNT.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "image/knImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    // Glyph pictures ask the device for programs; no graphics API is needed.
    static knRecordingGraphics device;
    knGraphics::SetInstance(&device);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const float scale : {1.0f, 2.0f}) {
        knFontFNT font;
        font.LoadFromMemory(data, size, scale);
        volatile float sink = font.GetLineHeight();
        for (uint32_t code = 0; code < 0x80; ++code) {
            const knGlyph* glyph = font.FindGlyph(static_cast<char16_t>(code));
            if (glyph == nullptr) continue;
            sink = sink + glyph->advance;
            if (glyph->image) sink = sink + glyph->image->GetSrcW() + glyph->image->GetHotY();
        }
    }
    return 0;
}
