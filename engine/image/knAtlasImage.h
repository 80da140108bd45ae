#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CXmlDocument;
class knTexture;

// One named image of a texture atlas: its texture (not owned here), the
// scale its sprites get (1 / the scale the atlas was loaded with) and its
// rectangle and hot spot in texture units.
struct knAtlasImage {
    knTexture* texture = nullptr;
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float refX = 0.0f;
    float refY = 0.0f;
};

// The atlas description: a root element with a child "Texture" whose "name"
// is the texture file, and a child "Images" of "Image" elements with "name",
// "x", "y", "w", "h", "refx" and "refy".

// Longer texture names do not fit the loaders' records and are refused.
inline constexpr size_t kMaxAtlasTextureName = 255;

// The texture file of the description; "" when there is none or when it is
// longer than kMaxAtlasTextureName (logged).
std::string knAtlasTextureName(CXmlDocument& document);
// Calls add(name, record) for every "Image" element in file order; x, y,
// refx and refy default to 0, w and h to 1.
void knReadAtlasImages(CXmlDocument& document, knTexture* texture, float atlasScale,
                       const std::function<void(const char* name, const knAtlasImage& record)>& add);
