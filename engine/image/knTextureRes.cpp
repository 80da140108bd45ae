/*
 * Loads texture atlases through the resource system in stages. LoadResMT queues a request,
 * LoadAtlasWorker parses the description and decodes its texture, and DispatchAtlas makes one
 * texture and enters it with its images in the waiting atlases that are still alive.
 * ReleaseAtlasLoad frees what the completion record carried. The worker touches no atlas object
 * and passes its results on only through that record.
 */
#include "image/knTextureRes.h"

#include <algorithm>
#include <cstring>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "resource/ResourceSystemMT.h"
#include "texture/knTextureData.h"
#include "xml/CXmlDocument.h"

namespace {

// Atlases alive now (main thread): the dispatch hands images only to them.
std::set<knTextureRes*>& LiveAtlases() {
    static std::set<knTextureRes*> atlases;
    return atlases;
}

class TextureRes_SRC : public vResourceInfo {
public:
    float m_scale = 1.0f;
    bool m_mipmap = false;
};

// The record holds plain pointers, so destroying it frees neither the document nor the texture
// data; ReleaseAtlasLoad does that.
struct TextureResMTLoadOK : vMTLoadOK {
    CXmlDocument* document = nullptr;
    knTextureData* data = nullptr;
    char name[kMaxAtlasTextureName + 1] = {};

    TextureResMTLoadOK(vResourceInfo* forRequest, CXmlDocument* parsed, knTextureData* loaded,
                       const std::string& textureName)
        : vMTLoadOK(kLoaded, forRequest), document(parsed), data(loaded) {
        size = sizeof(TextureResMTLoadOK);
        // The array is zero-filled and one byte longer than the most that is copied, so an
        // overlong name is cut and still ends in a null.
        std::memcpy(name, textureName.c_str(), std::min(textureName.size(), kMaxAtlasTextureName));
    }
};

// Worker thread: the description, then its texture, decoded with scale 1.
void LoadAtlasWorker(vResourceInfo* request, ResourceRing* completions) {
    auto* document = new CXmlDocument();
    knRefPtr<knTextureData> data;
    std::string textureName;
    if (!document->LoadFile(request->m_name)) {
        // A null document in the record tells DispatchAtlas that the description could not be
        // loaded.
        delete document;
        document = nullptr;
    } else {
        textureName = knAtlasTextureName(*document);
        float scale = 1.0f;
        const std::string path =
            textureName.empty() ? std::string() : knTextureData::ResolveFile(textureName, scale);
        int length = 0;
        unsigned char* bytes =
            path.empty() ? nullptr : knFileUtils::GetInstance()->ReadBinaryFile(path, &length);
        if (bytes != nullptr) {
            data = knRefPtr<knTextureData>::Adopt(new knTextureData());
            data->SetName(path);
            // Bytes that do not decode leave data null, and the record is still pushed, with a
            // document but no texture data.
            if (!data->LoadFromMemory(bytes, static_cast<uint32_t>(length))) data = nullptr;
            delete[] bytes;
        }
    }
    // The record carries the reference to the main thread.
    completions->Push<TextureResMTLoadOK>(request, document, data.Detach(), textureName);
}

void DispatchAtlas(vMTLoadOK* record, WaitingLoadInfo* waiting) {
    auto* loaded = static_cast<TextureResMTLoadOK*>(record);
    // With no owner left or a failed load there is nothing to make. Nothing is deleted on this
    // path, since the record still owns both objects.
    if (waiting == nullptr || waiting->owners.empty() || loaded->document == nullptr ||
        loaded->data == nullptr) {
        return;
    }
    const auto* request = static_cast<const TextureRes_SRC*>(waiting->request);
    knRefPtr<knTexture> texture =
        knGraphics::GetInstance()->CreateTextureFromData(loaded->data, loaded->name);
    if (!texture) {
        KN_LOG_WARNING("Texture: atlas %s: texture %s could not be made", request->m_name, loaded->name);
        return;
    }
    for (auto& entry : waiting->owners) {
        // The cast goes back through ResourceLoaded, the type LoadResMT registered the owner as.
        // The address is looked up among the live atlases before the object is used.
        auto* atlas = static_cast<knTextureRes*>(static_cast<ResourceLoaded*>(entry.first));
        if (LiveAtlases().count(atlas) == 0) continue;
        texture->SetMipmap(request->m_mipmap);
        atlas->AddAtlas(*loaded->document, texture, request->m_scale);
    }
}

void ReleaseAtlasLoad(vMTLoadOK* record) {
    auto* loaded = static_cast<TextureResMTLoadOK*>(record);
    delete loaded->document;
    loaded->document = nullptr;
    // Takes over the reference that Detach left in the raw pointer and drops it at the end of the
    // scope. Nulling both pointers leaves a second call nothing to free.
    const knRefPtr<knTextureData> unused = knRefPtr<knTextureData>::Adopt(loaded->data);
    loaded->data = nullptr;
}

}  // namespace

knTextureRes::knTextureRes() { LiveAtlases().insert(this); }

knTextureRes::~knTextureRes() { LiveAtlases().erase(this); }

int knTextureRes::LoadResMT(const std::string& file, float scale, const bool& mipmap) {
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    if (system == nullptr) return 1;
    const bool mip = mipmap;
    const int id = system->AddRequest(
        file, static_cast<ResourceLoaded*>(this), ResourceCallback(),
        [scale, mip](const int&) -> vResourceInfo* {
            // Scale and mip were captured by value, so this does not depend on the caller's
            // variables.
            auto* request = new TextureRes_SRC();
            request->m_scale = scale;
            request->m_mipmap = mip;
            return request;
        },
        LoadAtlasWorker, DispatchAtlas, ReleaseAtlasLoad);
    // Only a positive id counts as accepted; otherwise the file is not recorded, though the result
    // is still 1.
    if (id > 0) {
        m_loading = 1;
        m_requested.insert(file);
    }
    return 1;
}

void knTextureRes::AddAtlas(CXmlDocument& document, knRefPtr<knTexture> texture, float scale) {
    m_scale = scale;
    // Taken before the move below gives the reference away; the entry in m_textures then keeps the
    // sheet alive for the images.
    knTexture* const sheet = texture.Get();
    AddTexture(std::move(texture));
    knReadAtlasImages(document, sheet, scale, [this](const char* name, const knAtlasImage& record) {
        m_images.emplace(name, record);
    });
}

void knTextureRes::AddTexture(knRefPtr<knTexture> texture) {
    if (texture && m_textures.count(texture) == 0) m_textures.insert(std::move(texture));
}

void knTextureRes::AddImage(const std::string& name, knTexture* texture, float x, float y, float w, float h,
                            float refX, float refY) {
    // The record stores the inverse of m_scale: 2 gives 0.5, and 0 gives 1 instead of a division
    // by zero. The texture is not added to m_textures here; that takes a separate AddTexture.
    knAtlasImage record;
    record.texture = texture;
    record.scale = m_scale != 0.0f ? 1.0f / m_scale : 1.0f;
    record.x = x;
    record.y = y;
    record.w = w;
    record.h = h;
    record.refX = refX;
    record.refY = refY;
    m_images.emplace(name, record);
}

// The pointer leads into m_images. Later insertions do not move the elements of an unordered_map,
// so it stays valid as long as the atlas.
const knAtlasImage* knTextureRes::FindImage(const std::string& name) const {
    const auto found = m_images.find(name);
    return found != m_images.end() ? &found->second : nullptr;
}
