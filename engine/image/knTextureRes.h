#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "graphics/knTexture.h"
#include "image/knAtlasImage.h"
#include "resource/ResourceLoaded.h"

class CXmlDocument;

// A texture atlas loaded in one step on the resource worker thread: the
// description and its texture are read and decoded there, the texture made
// and the images entered when the completion reaches the main thread. Holds
// one reference to each of its textures.
class knTextureRes : public ResourceLoaded {
    int32_t m_loading = 0;
    std::set<std::string> m_requested;
    std::set<knRefPtr<knTexture>> m_textures;
    std::unordered_map<std::string, knAtlasImage> m_images;
    float m_scale = 1.0f;

public:
    knTextureRes();
    // Leaves every waiting request.
    ~knTextureRes() override;
    knTextureRes(const knTextureRes&) = delete;
    knTextureRes& operator=(const knTextureRes&) = delete;

    // Asks for the atlas file; its images arrive with the completion. Always 1.
    int LoadResMT(const std::string& file, float scale, const bool& mipmap);
    // Enters a parsed description with its texture; an image name already
    // present keeps its first record.
    void AddAtlas(CXmlDocument& document, knRefPtr<knTexture> texture, float scale);
    // Holds one reference to each texture, however often it is added.
    void AddTexture(knRefPtr<knTexture> texture);
    void AddImage(const std::string& name, knTexture* texture, float x, float y, float w, float h, float refX,
                  float refY);
    const knAtlasImage* FindImage(const std::string& name) const;

    // Set by the first accepted request.
    bool IsLoading() const { return m_loading != 0; }
    const std::set<std::string>& GetRequestedFiles() const { return m_requested; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }
    float GetScale() const { return m_scale; }
};
