#pragma once

#include <string>

#include "widgets/CImage.h"

namespace GUI {

// An image that binds a second texture to unit 1 while it draws, for
// two-texture programs. Without "texture2" the second texture is the
// picture's own texture name with "n" before its last dot. It holds one
// reference of the second texture.
class CTwoImage : public CImage {
protected:
    knRefPtr<knTexture> m_secondTexture;

    void OnRender() override;
    // Loads the derived second texture of a picture's texture name.
    void DeriveSecond(knTexture* picture);

public:
    CTwoImage() { m_typeName = "TwoImage"; }
    ~CTwoImage() override = default;

    void LoadFromXml(const CXmlNode& node) override;
    void ApplyTexture(knRefPtr<knTexture> texture) override;
    void ApplyImage(knImage* image) override;
    knTexture* GetSecondTexture() const { return m_secondTexture.Get(); }

    // "icon.png" gives "iconn.png"; a name without a dot gives "".
    static std::string SecondName(const std::string& name);
};

}  // namespace GUI
