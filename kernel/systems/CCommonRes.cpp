/*
 * Loads the shared pictures on request and hands out borrowed pointers to them, valid until
 * ReleaseAll. Sprites are made on first use from atlas records, which come from one of two
 * libraries: one filled synchronously, the other through the resource loader. While either is
 * held, neither atlas load starts again. ReleaseAll empties the caches, after which the load calls
 * can run afresh.
 */
#include "systems/CCommonRes.h"

#include "CKernel.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "particle/knParticleLibrary.h"
#include "particle/knParticleManager.h"
#include "ports/ICameraEntity.h"

// The order must match ETexture, since LoadCommonTextures fills slot i from name i and then picks
// slots by enumerator.
const char* const CCommonRes::kTextureNames[kTextureCount] = {
    "tex_stripe.png", "tex_cloud1.png", "tex_cloud2.png",  "tex_cloudmask.png",
    "image_line.png", "blank.png",      "image_shade.png", "fog.png",
};

const char* const CCommonRes::kAtlasFiles[8] = {
    "terrain_hd.xml",   "buildings_hd.xml", "buildings_hd2.xml", "battleres_hd.xml",
    "battlegen_hd.xml", "flags_hd.xml",     "emap_hd.xml",       "general_s_hd.xml",
};

namespace {

constexpr float kBlankAlpha = 0.5f;
// The top byte is the alpha: 0x7f is 127 of 255, about half.
constexpr uint32_t kShadeColour = 0x7f000000u;
constexpr float kAtlasScale = 2.0f;

}  // namespace

CCommonRes::CCommonRes() = default;

// Defined here, where knImage is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete.
CCommonRes::~CCommonRes() = default;

bool CCommonRes::Init(CKernel* /*kernel*/) { return true; }

bool CCommonRes::Exit(CKernel* /*kernel*/) {
    ReleaseAll();
    return true;
}

// A name that is not found is not remembered, so it can succeed once its atlas has loaded.
knImage* CCommonRes::GetImage(const std::string& name) {
    const auto found = m_sprites.find(name);
    if (found != m_sprites.end()) return found->second.get();
    const knAtlasImage* record = m_atlases.FindImage(name);
    if (record == nullptr && m_atlasesMT) record = m_atlasesMT->FindImage(name);
    if (record == nullptr) return nullptr;
    auto sprite = std::make_unique<knImage>(*record, kExtNatural);
    sprite->SetName(name);
    knImage* made = sprite.get();
    m_sprites.emplace(name, std::move(sprite));
    return made;
}

// The caller's scale is multiplied in place, so it has to be set afresh before each call: 1.5 at
// zoom 0.8 becomes 3.0 with the mini picture, and stays 1.5 when there is no such picture or no
// camera.
knImage* CCommonRes::GetImageForZoom(const std::string& name, float& scale) {
    const auto* camera =
        dynamic_cast<const ICameraEntity*>(m_kernel != nullptr ? m_kernel->GetCamera() : nullptr);
    if (camera != nullptr && camera->GetZoom() <= 1.0f) {
        if (knImage* mini = GetImage(kMiniPrefix + name)) {
            scale *= 2.0f;
            return mini;
        }
    }
    return GetImage(name);
}

std::unique_ptr<knImage> CCommonRes::SpriteOver(knTexture* texture) {
    return std::make_unique<knImage>(texture, 1.0f, 0.0f, 0.0f,
                                     static_cast<float>(texture->GetLogicalWidth()),
                                     static_cast<float>(texture->GetLogicalHeight()), 0.0f, 0.0f);
}

bool CCommonRes::LoadCommonTextures() {
    knGraphics* device = knGraphics::GetInstance();
    for (int i = 0; i < kTextureCount; ++i) {
        // Filled slots are skipped, so a repeated call retries only the textures that failed.
        if (!m_textures[i]) m_textures[i] = device->LoadTexture(kTextureNames[i], true);
    }
    if (m_textures[kBlank] != nullptr && !m_blankSprite) {
        m_blankSprite = SpriteOver(m_textures[kBlank].Get());
        m_blankSprite->SetAlpha(kBlankAlpha, -1);
    }
    if (m_textures[kImageShade] != nullptr && !m_shadeSprite) {
        m_shadeSprite = SpriteOver(m_textures[kImageShade].Get());
        m_shadeSprite->SetHotSpot(static_cast<float>(m_textures[kImageShade]->GetLogicalWidth()) * 0.5f,
                                  static_cast<float>(m_textures[kImageShade]->GetLogicalHeight()) * 0.5f);
        for (int corner = 0; corner < 4; ++corner) m_shadeSprite->SetColor(kShadeColour, corner);
    }
    return knParticleLibrary::GetInstance()->LoadImages();
}

bool CCommonRes::LoadAtlases() {
    // Either library counts as loaded, so that the same files are not held twice.
    if (m_atlases.GetCount() > 0 || m_atlasesMT) return true;
    for (const char* file : kAtlasFiles) m_atlases.Load(file, false, kAtlasScale);
    return true;
}

void CCommonRes::LoadAtlasesMT() {
    if (m_atlases.GetCount() > 0 || m_atlasesMT) return;
    m_atlasesMT = std::make_unique<knTextureRes>();
    const bool mipmap = false;
    for (const char* file : kAtlasFiles) m_atlasesMT->LoadResMT(file, kAtlasScale, mipmap);
    // Without a loader nothing is on its way: a later synchronous load may still run.
    if (!m_atlasesMT->IsLoading()) m_atlasesMT.reset();
}

void CCommonRes::AddNamedTexture(const std::string& name, knTexture* texture) {
    if (texture == nullptr) return;
    m_namedTextures[name].push_back({knRefPtr<knTexture>(texture)});
}

knImage* CCommonRes::GetRiverPicture(const std::string& name) {
    const auto found = m_riverPictures.find(name);
    if (found != m_riverPictures.end()) return found->second.image.get();
    knGraphics* device = knGraphics::GetInstance();
    if (device == nullptr || name.empty()) return nullptr;
    // "volga" becomes "river/volga.png", while "map/volga.png" is used as it is. The size test
    // keeps the start position of compare from wrapping for names shorter than the ending.
    const bool whole = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    knRefPtr<knTexture> texture = device->LoadTexture(whole ? name : "river/" + name + ".png", true);
    if (!texture || texture->GetWidth() <= 0) return nullptr;
    const float w = static_cast<float>(texture->GetWidth());
    const float h = static_cast<float>(texture->GetHeight());
    // The entry is made only after the texture has loaded, so a failed name leaves no null picture
    // in the cache.
    SRiverPicture& picture = m_riverPictures[name];
    picture.image = std::make_unique<knImage>(texture.Get(), 1.0f, 0.0f, 0.0f, w, h, w * 0.5f, h * 0.5f);
    picture.texture = std::move(texture);
    return picture.image.get();
}

void CCommonRes::ReleaseAll() {
    if (knParticleManager* particles = knParticleManager::GetInstance()) particles->Clear();
    knParticleLibrary* library = knParticleLibrary::GetInstance();
    library->ClearDefinitions();
    library->ClearImages();
    // The sprites first: they point into the textures.
    m_blankSprite.reset();
    m_shadeSprite.reset();
    m_riverPictures.clear();
    for (knRefPtr<knTexture>& texture : m_textures) texture = nullptr;
    m_namedTextures.clear();
    // The sprites were made from records of the two atlas libraries, so they go first.
    m_sprites.clear();
    m_atlases.Clear();
    m_atlasesMT.reset();
}
