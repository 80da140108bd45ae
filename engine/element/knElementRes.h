#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/knRef.h"
#include "element/knLibrary.h"
#include "image/knAtlasLibrary.h"

// One loaded element library: its timeline and the atlas of its images.
// Shared through knElementResCache.
class knElementRes : public knRef {
    std::unique_ptr<knLibrary> m_library;
    knAtlasLibrary m_atlas;
    uint8_t m_hd = 0;
    std::string m_name;

public:
    knElementRes() = default;
    // Leaves the cache, destroys the library, then releases the atlas's textures.
    ~knElementRes() override;

    // On a content scale of 2 the "<atlas>_hd.xml" atlas (scale 2) with
    // "<name>_hd.bin"; otherwise, or when that atlas is missing,
    // "<atlas>.xml" (scale 1) with "<name>.bin". A null atlas name is the
    // library's name. False when no atlas loads or the timeline is refused.
    bool Load(const std::string& name, const char* atlasName);

    // The geometry is at twice the design size: draw it at half scale.
    bool IsHD() const { return m_hd != 0; }
    const std::string& GetName() const { return m_name; }
    knLibrary* GetLibrary() const { return m_library.get(); }
    const knAtlasLibrary& GetAtlas() const { return m_atlas; }
};
