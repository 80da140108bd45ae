#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "graphics/knTexture.h"
#include "image/knAtlasImage.h"

// Texture atlases loaded synchronously: their textures (one reference each)
// and one map from image name to record over all of them. The first record
// of a name wins over later atlases.
class knAtlasLibrary {
    int32_t m_count = 0;
    std::set<knRefPtr<knTexture>> m_textures;
    std::unordered_map<std::string, std::unique_ptr<knAtlasImage>> m_images;
    float m_scale = 1.0f;

public:
    knAtlasLibrary() = default;
    // Leaves the waiting loads; the textures go with their handles.
    ~knAtlasLibrary();
    knAtlasLibrary(const knAtlasLibrary&) = delete;
    knAtlasLibrary& operator=(const knAtlasLibrary&) = delete;

    // Reads the atlas description and loads its texture through the texture
    // cache; false (nothing added) when either fails. Sprites of the atlas
    // get the scale 1 / scale.
    bool Load(const std::string& file, bool mipmap, float scale);
    const knAtlasImage* FindImage(const std::string& name) const;
    // Deletes every record and releases every texture.
    void Clear();

    // Atlases loaded since the last Clear.
    int GetCount() const { return m_count; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }
    float GetScale() const { return m_scale; }
};
