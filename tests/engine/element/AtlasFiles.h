#pragma once

// Temporary folders with atlas descriptions and WebP textures for the tests
// of the particle and element readers.

#include <stdlib.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file/knFileUtilsLinux.h"

namespace atlastest {

// The folder is the bundle while it lives: the atlases name their textures
// by absolute paths, which the file layer finds only inside the game's folders.
class TempDir {
    std::string m_path;

public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mf_fx_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
        knFileUtilsLinux::SetBundleRoot(m_path);
    }
    ~TempDir() {
        knFileUtilsLinux::SetBundleRoot("");
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
};

inline bool WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

inline bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, text.data(), text.size());
}

// A lossless WebP of width x height packed r | g << 8 | b << 16 | a << 24
// pixels, rows from the top.
inline bool WriteWebp(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> rgba;
    for (uint32_t p : pixels) {
        for (int k = 0; k < 4; ++k) rgba.push_back(static_cast<uint8_t>(p >> (8 * k)));
    }
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    const bool written = size != 0 && WriteBytes(path, encoded, size);
    WebPFree(encoded);
    return written;
}

struct AtlasImage {
    std::string name;
    float x, y, w, h, refX, refY;
};

// An atlas description over the texture (a path as the file utilities take it).
inline bool WriteAtlas(const std::string& path, const std::string& texture,
                       const std::vector<AtlasImage>& images) {
    std::string xml = "<Atlas><Texture name=\"" + texture + "\"/><Images>";
    char line[256];
    for (const AtlasImage& image : images) {
        std::snprintf(line, sizeof(line),
                      "<Image name=\"%s\" x=\"%g\" y=\"%g\" w=\"%g\" h=\"%g\" refx=\"%g\" refy=\"%g\"/>",
                      image.name.c_str(), double(image.x), double(image.y), double(image.w), double(image.h),
                      double(image.refX), double(image.refY));
        xml += line;
    }
    xml += "</Images></Atlas>";
    return WriteText(path, xml);
}

}  // namespace atlastest
