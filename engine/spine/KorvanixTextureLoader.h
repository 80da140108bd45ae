#pragma once

#include "graphics/knTexture.h"
#include "spine/runtime/TextureLoader.h"

namespace spine {

// Atlas page textures through the device's texture cache.
class KorvanixTextureLoader : public TextureLoader {
public:
    void Load(AtlasPage& page, const String& path) override;
    void Unload(void* texture) override;

    // Makes the texture the page's renderer object (the page holds the
    // handle's reference until it disposes of it): repeating when the page
    // repeats both ways, and the page takes the texture's size.
    static void AttachTexture(AtlasPage& page, knRefPtr<knTexture> texture);
};

}  // namespace spine
