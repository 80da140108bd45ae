/*
 * Collects images from several atlases in one name map. Load reads the description, fetches the
 * texture and then copies the records, and it touches the library's members only after the steps
 * that can fail. The records hold plain texture pointers, which stay valid because m_textures
 * keeps a reference to each.
 */
#include "image/knAtlasLibrary.h"

#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "resource/ResourceSystemMT.h"
#include "xml/CXmlDocument.h"

knAtlasLibrary::~knAtlasLibrary() {
    // PeekInstance can return null, in which case there is nothing to leave.
    if (ResourceSystemMT* system = ResourceSystemMT::PeekInstance()) system->RemoveOwner(this);
}

bool knAtlasLibrary::Load(const std::string& file, bool mipmap, float scale) {
    CXmlDocument document;
    if (!document.LoadFile(file)) return false;
    const std::string textureName = knAtlasTextureName(document);
    if (textureName.empty()) return false;
    knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(textureName, true);
    if (!texture) return false;
    texture->SetMipmap(mipmap);
    // One value for the whole library: it tells the scale of the latest successful Load, while
    // each record keeps its own.
    m_scale = scale;
    knReadAtlasImages(document, texture.Get(), scale, [this](const char* name, const knAtlasImage& record) {
        // A name already present keeps its older record together with that record's texture.
        if (m_images.find(name) == m_images.end())
            m_images.emplace(name, std::make_unique<knAtlasImage>(record));
    });
    // Atlases sharing one texture: the set holds one reference only.
    if (m_textures.count(texture) == 0) m_textures.insert(std::move(texture));
    ++m_count;
    return true;
}

const knAtlasImage* knAtlasLibrary::FindImage(const std::string& name) const {
    const auto found = m_images.find(name);
    return found != m_images.end() ? found->second.get() : nullptr;
}

void knAtlasLibrary::Clear() {
    // The records go first, since they point into the textures released next.
    m_images.clear();
    m_textures.clear();
    m_count = 0;
}
