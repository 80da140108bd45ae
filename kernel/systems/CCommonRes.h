#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IEntity.h"
#include "image/knAtlasLibrary.h"
#include "image/knTextureRes.h"
#include "resource/ResourceLoaded.h"

class knImage;
class knTexture;

// The entity "Resource": the textures, sprites and atlases the battle map
// and the screens share. Nothing is loaded until a screen asks.
class CCommonRes : public IEntity, public ResourceLoaded {
public:
    // The shared textures, in their load order.
    enum ETexture {
        kTexStripe,
        kTexCloud1,
        kTexCloud2,
        kTexCloudMask,
        kImageLine,
        kBlank,
        kImageShade,
        kFog,
        kTextureCount
    };
    static const char* const kTextureNames[kTextureCount];
    // The battle atlases, in their load order.
    static const char* const kAtlasFiles[8];
    // The prefix of an image's half-size variant.
    static constexpr const char* kMiniPrefix = "[mini]";

    struct STextureEntry {
        knRefPtr<knTexture> texture;
    };

private:
    knAtlasLibrary m_atlases;
    // The same atlases when they come through the resource loader.
    std::unique_ptr<knTextureRes> m_atlasesMT;
    std::map<std::string, std::unique_ptr<knImage>> m_sprites;
    knRefPtr<knTexture> m_textures[kTextureCount];
    // Over the whole blank texture, half transparent.
    std::unique_ptr<knImage> m_blankSprite;
    // Over the shade texture, anchored at its centre, half-transparent black.
    std::unique_ptr<knImage> m_shadeSprite;
    std::map<std::string, std::vector<STextureEntry>> m_namedTextures;
    // The river pictures by name, each over its whole texture.
    struct SRiverPicture {
        knRefPtr<knTexture> texture;
        std::unique_ptr<knImage> image;
    };
    std::map<std::string, SRiverPicture> m_riverPictures;

    // A sprite made over the whole texture.
    static std::unique_ptr<knImage> SpriteOver(knTexture* texture);

public:
    CCommonRes();
    ~CCommonRes() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // The cached sprite of the name, made from the loaded atlases on first
    // use; null when no loaded atlas has the name.
    knImage* GetImage(const std::string& name);
    // While the map's camera is at zoom 1 or less the "[mini]" variant is
    // preferred; when it is used the scale is doubled.
    knImage* GetImageForZoom(const std::string& name, float& scale);

    // The shared textures through the texture cache, their two sprites and
    // the particle atlas; the particle atlas' result.
    bool LoadCommonTextures();
    // The battle atlases, synchronously, once (nothing while any are held).
    bool LoadAtlases();
    // The same through the resource loader.
    void LoadAtlasesMT();
    // Lets every texture, sprite, atlas and the particles' definitions go.
    void ReleaseAll();

    // The river picture of the name ("river/<name>.png", or the file name
    // itself when it ends in ".png"), its hot spot at its middle, loaded on
    // first use; null while it cannot be loaded (tried again next time).
    knImage* GetRiverPicture(const std::string& name);

    // Keeps one more reference to the texture under the name.
    void AddNamedTexture(const std::string& name, knTexture* texture);

    knTexture* GetTexture(ETexture which) const { return m_textures[which].Get(); }
    knImage* GetBlankSprite() const { return m_blankSprite.get(); }
    knImage* GetShadeSprite() const { return m_shadeSprite.get(); }
    const knAtlasLibrary& GetAtlases() const { return m_atlases; }
    const knTextureRes* GetAtlasesMT() const { return m_atlasesMT.get(); }
    int GetSpriteCount() const { return static_cast<int>(m_sprites.size()); }
};
