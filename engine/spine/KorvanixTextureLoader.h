#pragma once

#include "spine/runtime/TextureLoader.h"

class knTexture;

namespace spine {

// Atlas page textures through the device's texture cache.
class KorvanixTextureLoader : public TextureLoader {
public:
    void Load(AtlasPage& page, const String& path) override;
    void Unload(void* texture) override;

    // Makes the texture the page's renderer object (the page takes the
    // caller's reference): repeating when the page repeats both ways, and
    // the page takes the texture's size.
    static void AttachTexture(AtlasPage& page, knTexture* texture);
};

}  // namespace spine
