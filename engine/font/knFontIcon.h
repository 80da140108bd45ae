#pragma once

#include <string>
#include <unordered_map>

#include "font/knFont.h"
#include "graphics/knTexture.h"

// An icon font: named pictures of one texture, drawn inline by "[ICON#name]".
// The file is XML: "Texture" with the texture's "name", and "Images" whose
// "Image" children give "name", "x", "y", "w", "h", "refx", "refy".
class knFontIcon : public knFont {
    knRefPtr<knTexture> m_texture;
    std::unordered_map<std::string, knGlyph> m_icons;

public:
    knFontIcon() = default;
    ~knFontIcon() override;

    // Reads the image list and loads its texture (not cached); without the
    // texture the font has no icons. Sizes are divided by the scale.
    bool Load(const std::string& path, float scale);

    // The icon's name is the image name up to its last '.'.
    const knGlyph* GetIcon(const std::string& name) const override;
    std::size_t GetIconCount() const { return m_icons.size(); }
    knTexture* GetTexture() const { return m_texture.Get(); }
};
