#pragma once

#include "spine/runtime/SpineTypes.h"

namespace spine {

class AtlasPage;

// Makes and frees the device textures of atlas pages for the host.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;

    // Gives the page its texture (renderer object) for the file at path.
    virtual void Load(AtlasPage& page, const String& path) = 0;
    // Frees a renderer object made by Load.
    virtual void Unload(void* texture) = 0;
};

}  // namespace spine
