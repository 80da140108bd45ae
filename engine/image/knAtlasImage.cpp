/*
 * Reads an atlas description that is already parsed into a CXmlDocument. knAtlasTextureName gives
 * the file to load, and knReadAtlasImages then passes one record per image to a callback, so the
 * caller chooses how to store them.
 */
#include "image/knAtlasImage.h"

#include <cstring>

#include "base/knLog.h"
#include "xml/CXmlDocument.h"

std::string knAtlasTextureName(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), nullptr);
    const CXmlNode texture = document.FindChild(root, "Texture");
    const char* name = texture.GetAttrString("name", "");
    if (std::strlen(name) > kMaxAtlasTextureName) {
        KN_LOG_WARNING("Texture: atlas %s: texture name of %zu bytes refused (at most %zu)", document.GetLabel(),
                       std::strlen(name), kMaxAtlasTextureName);
        return {};
    }
    return name;
}

void knReadAtlasImages(CXmlDocument& document, knTexture* texture, float atlasScale,
                       const std::function<void(const char* name, const knAtlasImage& record)>& add) {
    const CXmlNode root = document.FindChild(CXmlNode(), nullptr);
    const CXmlNode images = document.FindChild(root, "Images");
    if (images.IsNull()) return;
    knAtlasImage record;
    record.texture = texture;
    // An atlas loaded at scale 2 gives sprites the scale 0.5; a scale of 0 counts as 1 and avoids
    // the division.
    record.scale = atlasScale != 0.0f ? 1.0f / atlasScale : 1.0f;
    for (CXmlNode image = document.FindChild(images, "Image"); !image.IsNull();
         image = document.NextElement(image)) {
        // FindChild filters by name but NextElement does not, so other elements between the images
        // are skipped here.
        if (std::strcmp(image.GetName(), "Image") != 0) continue;
        record.x = image.GetAttrFloat("x", 0.0f);
        record.y = image.GetAttrFloat("y", 0.0f);
        record.w = image.GetAttrFloat("w", 1.0f);
        record.h = image.GetAttrFloat("h", 1.0f);
        record.refX = image.GetAttrFloat("refx", 0.0f);
        record.refY = image.GetAttrFloat("refy", 0.0f);
        // One record is reused for all images, so the callback has to copy what it wants to keep.
        add(image.GetAttrString("name", ""), record);
    }
}
