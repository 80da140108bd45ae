/*
 * Loads a picture by name and draws it as a sprite, whole or as a sector. The setters cancel the
 * pending request, then start a new one whose completion ends in ApplyTexture or ApplyImage. These
 * replace the sprite, dress it with blend, draw mode and shader or grey, colour it and report the
 * element ready. Settings live in members as well as in the sprite, so they can be set before a
 * picture arrives. Whether m_texture is held decides how the sprite is given up.
 */
#include "widgets/CImage.h"

#include <utility>

#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/CImageResource.h"
#include "resource/ResourceSystemMT.h"
#include "util/knMath.h"

namespace {

// Sprite programs bind position, colour and texture coordinates.
constexpr int kSpriteAttributes = 3;
// The options value of every background texture load.
constexpr float kLoadOptions = 1.0f;

}  // namespace

CImage::CImage() { m_typeName = "Image"; }

CImage::~CImage() {
    CancelPending();
    ReleaseImage();
}

// The completions hold a bare `this`, so requests must be dropped before the image dies or asks
// for another picture. Each flag tells which service has one waiting.
void CImage::CancelPending() {
    if (m_textureLoading) {
        if (ResourceSystemMT* loader = ResourceSystemMT::PeekInstance()) loader->RemoveOwner(&m_loadOwner);
        m_textureLoading = false;
    }
    if (m_imageLoading) {
        CImageResource::GetInstance()->CancelOwner(&m_loadOwner);
        m_imageLoading = false;
    }
}

void CImage::ReleaseImage() {
    // A held texture marks a sprite built by ApplyTexture, which the image resource never handed
    // out; it is deleted directly, before the texture reference goes. Otherwise the sprite came
    // through ApplyImage and is offered back to the resource.
    if (m_texture != nullptr) {
        delete m_sprite;
        m_texture = nullptr;
    } else if (m_sprite != nullptr) {
        CImageResource::GetInstance()->ReleaseImage(m_sprite);
        // A sprite the resource does not know is ours.
        delete m_sprite;
    }
    m_sprite = nullptr;
}

void CImage::LoadFromXml(const CXmlNode& node) {
    CElement::LoadFromXml(node);
    // These are read before the picture is requested, because a load that finishes at once already
    // uses them in ApplyTexture and DressSprite. A texture name wins over an image name.
    m_gray = node.GetAttrBool("gray", false);
    m_blend = node.GetAttrInt("blend", 2);
    m_texmap = node.GetAttrInt("texmap", 0);
    const std::string texture = node.GetAttrString("texture", "");
    if (!texture.empty()) {
        SetTexture(texture);
    } else {
        const std::string image = node.GetAttrString("image", "");
        if (!image.empty()) SetImageWithMargin(image, m_margin, m_drawMode);
    }
    const std::string shader = node.GetAttrString("shader", "");
    if (!shader.empty()) {
        const int id = knGraphics::GetInstance()->LoadShader(shader, kSpriteAttributes, 0);
        // A failed shader load keeps the current drawing. If the picture is still on its way,
        // DressSprite hands it the shader later.
        if (id != 0) {
            m_shader = id;
            if (m_sprite != nullptr) m_sprite->SetShader(id);
        }
    }
    if (m_sprite != nullptr) {
        m_sprite->SetBlendMode(m_blend);
        m_sprite->SetExtMode(static_cast<EExtMode>(m_drawMode), 0.0f, 0.0f, 0.0f, 0.0f);
    }
    ApplyColor();
}

void CImage::StartTextureLoad(const TextureDone& done) {
    if (!m_resourceMT) {
        knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(m_pendingName, true);
        // Taken before the move empties `texture`; null when the load failed.
        knTexture* loaded = texture.Get();
        ApplyTexture(std::move(texture));
        if (done) done(loaded);
        return;
    }
    // `done` is copied because the completion can outlive this call. It runs after the install, so
    // it finds the new sprite in place.
    auto completion = [this, done](void*, const int&, const std::string&, void* result, const bool&) {
        knTexture* loaded = static_cast<knTexture*>(result);
        ApplyTexture(knRefPtr<knTexture>::Adopt(loaded));
        if (done) done(loaded);
    };
    const int request =
        knGraphics::GetInstance()->LoadTextureMT(m_pendingName, kLoadOptions, &m_loadOwner, completion);
    // Only a positive result is a request to wait for; the element then counts as not ready until
    // ApplyTexture runs.
    if (request > 0) {
        m_textureLoading = true;
        m_ownResourcesReady = false;
        CheckResourceReady();
    } else if (request < 0) {
        // Refused: the empty, ready state, as for a failed load.
        ApplyTexture({});
        if (done) done(nullptr);
    }
}

void CImage::SetTexture(const std::string& name, const TextureDone& done) {
    CancelPending();
    m_sourceName = name;
    if (name.empty()) {
        ReleaseImage();
        m_textureLoading = false;
        m_ownResourcesReady = true;
        CheckResourceReady();
        if (done) done(nullptr);
        return;
    }
    m_pendingName = name;
    // A zero rectangle stands for the whole texture, since ApplyTexture stretches sizes below 1 to
    // the edge.
    m_textureRect.x = m_textureRect.y = m_textureRect.w = m_textureRect.h = 0.0f;
    StartTextureLoad(done);
}

bool CImage::SetTexture(const std::string& name, const knTextureRect& rect, bool /*flag*/) {
    CancelPending();
    m_sourceName = name;
    if (name.empty()) {
        ReleaseImage();
        m_textureLoading = false;
        m_ownResourcesReady = true;
        CheckResourceReady();
        return false;
    }
    m_pendingName = name;
    m_textureRect = rect;
    StartTextureLoad(nullptr);
    return true;
}

// While a request is pending the old sprite is kept; ApplyImage replaces it. The draw mode goes
// out with the request, so set it first, as InitImage and SetImageWithMargin do.
void CImage::SetImage(const std::string& name, const ImageDone& done) {
    CancelPending();
    m_sourceName = name;
    auto completion = [this, done](void*, const int&, const std::string&, void* result, const bool&) {
        knImage* image = static_cast<knImage*>(result);
        ApplyImage(image);
        if (done) done(image);
    };
    const int request = CImageResource::GetInstance()->CreateImageMT(name, &m_loadOwner, completion,
                                                                     static_cast<EExtMode>(m_drawMode));
    if (request > 0) {
        m_imageLoading = true;
        m_ownResourcesReady = false;
        CheckResourceReady();
    }
}

void CImage::SetImageWithMargin(const std::string& name, const SGuiEdges& margin, int32_t drawMode) {
    SetMargin(margin);
    m_drawMode = drawMode;
    if (m_sprite != nullptr) m_sprite->SetExtMode(static_cast<EExtMode>(drawMode), 0.0f, 0.0f, 0.0f, 0.0f);
    SetImage(name);
}

void CImage::InitImage(const std::string& id, const SGuiEdges& margin, const std::string& imageName,
                       int32_t drawMode) {
    m_id = id;
    SetMargin(margin);
    m_drawMode = drawMode;
    SetImage(imageName);
}

void CImage::InitTexture(const std::string& id, const SGuiEdges& margin, const std::string& textureName,
                         const knTextureRect& rect) {
    m_id = id;
    InitTexture(margin, textureName, rect);
}

void CImage::InitTexture(const SGuiEdges& margin, const std::string& textureName, const knTextureRect& rect) {
    SetMargin(margin);
    SetTexture(textureName, rect, false);
}

// The four edge values reach only the current sprite and are not stored. DressSprite gives the
// next picture zeros, so call this again after a change of picture. SetExtMode takes them in
// another order: left, right, top, bottom.
void CImage::SetDrawMode(int32_t mode, float left, float top, float right, float bottom) {
    m_drawMode = mode;
    if (m_sprite != nullptr) m_sprite->SetExtMode(static_cast<EExtMode>(mode), left, right, top, bottom);
}

void CImage::SetGray(bool gray) {
    m_gray = gray;
    // A shader takes the place of grey drawing, so the wish is only remembered while one is set.
    if (m_sprite != nullptr && m_shader == 0) m_sprite->SetGray(gray);
}

void CImage::SetGrayByParent(bool gray) { SetGray(gray); }

// Needs a sprite; both installers check for null before calling it.
void CImage::DressSprite() {
    m_sprite->SetBlendMode(m_blend);
    m_sprite->SetExtMode(static_cast<EExtMode>(m_drawMode), 0.0f, 0.0f, 0.0f, 0.0f);
    if (m_shader != 0) {
        m_sprite->SetShader(m_shader);
    } else {
        m_sprite->SetGray(m_gray);
    }
}

void CImage::ApplyTexture(knRefPtr<knTexture> texture) {
    // Must come before m_texture is replaced, because ReleaseImage judges by it how to give up the
    // old sprite.
    ReleaseImage();
    m_texture = std::move(texture);
    if (m_texture != nullptr) {
        m_texture->SetFilter(m_texmap);
        knTextureRect rect = m_textureRect;
        // A rectangle with x = 32 and w = 0 on a texture 256 wide becomes 224 wide.
        if (rect.w < 1.0f) rect.w = static_cast<float>(m_texture->GetLogicalWidth()) - rect.x;
        if (rect.h < 1.0f) rect.h = static_cast<float>(m_texture->GetLogicalHeight()) - rect.y;
        m_sprite = new knImage(m_texture.Get(), CGuiManager::GetContentScale(), rect);
        m_sprite->SetName(m_pendingName);
        DressSprite();
        OnImageChanged();
    }
    m_pendingName.clear();
    ApplyColor();
    SetLayoutDirty();
    m_textureLoading = false;
    m_ownResourcesReady = true;
    CheckResourceReady();
}

// Takes over the sprite. ReleaseImage leaves m_texture null, which marks the new sprite as one
// from the resource. OnImageChanged runs last and also for a null image, whereas ApplyTexture
// calls it only for a real texture and before the ready check.
void CImage::ApplyImage(knImage* image) {
    ReleaseImage();
    m_sprite = image;
    if (image != nullptr) DressSprite();
    ApplyColor();
    SetLayoutDirty();
    m_imageLoading = false;
    m_ownResourcesReady = true;
    CheckResourceReady();
    OnImageChanged();
}

void CImage::OnRender() {
    if (m_sprite == nullptr) return;
    m_sprite->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                         m_renderMatrix, static_cast<EExtMode>(m_drawMode));
}

void CImage::ApplyColor() {
    if (m_sprite == nullptr) return;
    m_sprite->SetColor(m_color, -1);
    m_sprite->SetAlpha(m_finalAlpha, -1);
}

void CImage::OnEnableChanged() {
    if (m_grayWhenDisabled) {
        // This overwrites m_gray, so enabling the image also clears a grey set through SetGray or
        // the layout.
        m_gray = !m_enabled;
        if (m_sprite != nullptr && m_shader == 0) m_sprite->SetGray(m_gray);
    }
    CElement::OnEnableChanged();
}

// ---- CSectorImage ----

CSectorImage::CSectorImage() { m_typeName = "SectorImage"; }

void CSectorImage::LoadFromXml(const CXmlNode& node) {
    CImage::LoadFromXml(node);
    // Presence is tested, not value, so radian="0" still wins over a degree attribute. Without it,
    // degree="90" gives about 1.571.
    if (node.FindAttribute("radian") != nullptr) {
        m_radian = node.GetAttrFloat("radian", 0.0f);
    } else {
        m_radian = knDegreesToRadians(node.GetAttrFloat("degree", 0.0f));
    }
}

void CSectorImage::OnRender() {
    if (m_sprite != nullptr) m_sprite->RenderSectorByUI(m_renderMatrix, m_radian);
}
