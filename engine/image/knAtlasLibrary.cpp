#include "image/knAtlasLibrary.h"

#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "resource/ResourceSystemMT.h"
#include "xml/CXmlDocument.h"

knAtlasLibrary::~knAtlasLibrary() {
    if (ResourceSystemMT* system = ResourceSystemMT::PeekInstance()) system->RemoveOwner(this);
}

bool knAtlasLibrary::Load(const std::string& file, bool mipmap, float scale) {
    CXmlDocument document;
    if (!document.LoadFile(file)) return false;
    const std::string textureName = knAtlasTextureName(document);
    if (textureName.empty()) return false;
    knGraphics* device = knGraphics::GetInstance();
    knTexture* texture = device->LoadTexture(textureName, true);
    if (texture == nullptr) return false;
    texture->SetMipmap(mipmap);
    m_scale = scale;
    // Atlases sharing one texture: the set holds one reference only.
    if (!m_textures.insert(texture).second) device->ReleaseTexture(texture);
    knReadAtlasImages(document, texture, scale, [this](const char* name, const knAtlasImage& record) {
        if (m_images.find(name) == m_images.end())
            m_images.emplace(name, std::make_unique<knAtlasImage>(record));
    });
    ++m_count;
    return true;
}

const knAtlasImage* knAtlasLibrary::FindImage(const std::string& name) const {
    const auto found = m_images.find(name);
    return found != m_images.end() ? found->second.get() : nullptr;
}

void knAtlasLibrary::Clear() {
    m_images.clear();
    knGraphics* device = knGraphics::GetInstance();
    for (knTexture* texture : m_textures) device->ReleaseTexture(texture);
    m_textures.clear();
    m_count = 0;
}
