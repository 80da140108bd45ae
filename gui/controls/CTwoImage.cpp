/*
 * Keeps a second texture beside the picture and binds it through a callback passed to the sprite's
 * draw. Both ways a picture can arrive, as a texture or as an image, first go through DeriveSecond
 * and then on to the base class.
 */
#include "controls/CTwoImage.h"

#include "graphics/knGraphics.h"

namespace GUI {

namespace {

knRefPtr<knTexture> LoadNearest(const std::string& name) {
    if (name.empty()) return nullptr;
    knRefPtr<knTexture> texture = knGraphics::GetInstance()->LoadTexture(name, true);
    if (texture) texture->SetFilter(1);
    return texture;
}

}  // namespace

std::string CTwoImage::SecondName(const std::string& name) {
    // Only the last dot counts: "a.b.png" becomes "a.bn.png".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(0, dot) + "n" + name.substr(dot);
}

void CTwoImage::LoadFromXml(const CXmlNode& node) {
    // The explicit second texture is known before the picture arrives.
    const std::string second = node.GetAttrString("texture2", "");
    if (!second.empty()) m_secondTexture = LoadNearest(second);
    CImage::LoadFromXml(node);
}

void CTwoImage::DeriveSecond(knTexture* picture) {
    if (picture == nullptr) return;
    // A second texture already held, explicit or derived, is kept. If the load gave null, the next
    // picture tries again.
    if (!m_secondTexture) m_secondTexture = LoadNearest(SecondName(picture->GetName()));
}

void CTwoImage::ApplyTexture(knRefPtr<knTexture> texture) {
    if (texture) {
        texture->SetFilter(1);
        DeriveSecond(texture.Get());
    }
    // The move empties the local reference, so its name has to be read before this call.
    CImage::ApplyTexture(std::move(texture));
    // The base gives the texture the image's own sampling; the pair samples nearest.
    if (m_texture) m_texture->SetFilter(1);
}

void CTwoImage::ApplyImage(knImage* image) {
    if (image != nullptr) DeriveSecond(image->GetTexture());
    CImage::ApplyImage(image);
}

void CTwoImage::OnRender() {
    CElement::OnRender();
    if (m_sprite == nullptr) return;
    knTexture* second = m_secondTexture.Get();
    // The callback holds a plain pointer; m_secondTexture keeps the reference for the length of
    // the draw.
    m_sprite->RenderByUI(m_localRect.left, m_localRect.top, m_localRect.right, m_localRect.bottom,
                         m_renderMatrix, static_cast<EExtMode>(m_drawMode),
                         [second] { knGraphics::GetInstance()->BindTexture(1, second); });
}

}  // namespace GUI
