/*
 * Builds named icons from an XML file that gives one texture and a list of rectangles on it. Load
 * reads the file, loads the texture and files a glyph under each image's name, which GetIcon then
 * looks up.
 */
#include "font/knFontIcon.h"

#include "base/knLog.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "xml/CXmlDocument.h"

// The icons' pictures are built on the texture, so they go before it is released.
knFontIcon::~knFontIcon() {
    m_icons.clear();
    m_glyphs.clear();
    m_texture = nullptr;
}

bool knFontIcon::Load(const std::string& path, float scale) {
    CXmlDocument document;
    if (!document.LoadFile(path)) {
        KN_LOG_WARNING("Font: icon font %s not read", path.c_str());
        return false;
    }
    if (!(scale > 0.0f)) scale = 1.0f;
    const CXmlNode root = document.FindChild(CXmlNode(), nullptr);
    const CXmlNode texture = document.FindChild(root, "Texture");
    const std::string textureName = texture.GetAttrString("name", "");
    // The empty name is tested first, so no load is tried without a name.
    if (textureName.empty() || !(m_texture = knGraphics::GetInstance()->LoadTexture(textureName, false))) {
        KN_LOG_WARNING("Icon font %s: texture \"%s\" not loaded", path.c_str(), textureName.c_str());
        return false;
    }
    const float inverse = 1.0f / scale;
    const CXmlNode images = document.FindChild(root, "Images");
    // A file without an "Images" element loads successfully, with no icons.
    for (CXmlNode image = images.IsNull() ? CXmlNode() : document.FindChild(images, "Image"); !image.IsNull();
         image = document.NextElement(image)) {
        if (std::string(image.GetName()) != "Image") continue;
        std::string name = image.GetAttrString("name", "");
        // Only the last extension is cut: "coin.gold.png" is found as "coin.gold".
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
        const float w = image.GetAttrFloat("w", 1.0f);
        knGlyph icon(MakeGlyphImage(m_texture.Get(), inverse, image.GetAttrFloat("x", 0.0f),
                                    image.GetAttrFloat("y", 0.0f), w, image.GetAttrFloat("h", 1.0f),
                                    image.GetAttrFloat("refx", 0.0f), image.GetAttrFloat("refy", 0.0f)),
                     w / scale, knGlyph::kIcon);
        // When two images end up with the same name, the later one wins.
        m_icons.insert_or_assign(name, std::move(icon));
    }
    return true;
}

const knGlyph* knFontIcon::GetIcon(const std::string& name) const {
    const auto found = m_icons.find(name);
    return found != m_icons.end() ? &found->second : nullptr;
}
