#pragma once

#include <cstdint>
#include <string>

#include "base/knRef.h"

// The decoded contents of one texture file: one block of pixels (or of
// compressed blocks the device samples as they are) of the top level, with
// its pixel format id (knPixelFormat.h). Finds the file for a texture name,
// recognises the container by its bytes and runs the container's loader.
//
// Resolving, reading and decoding may run on the resource worker thread: they
// only read the device's capability flags, which are fixed after its Init.
class knTextureData : public knRef {
public:
    enum FileType {
        kFilePng = 0,
        kFileWebp = 1,
        kFilePvr = 2,
        kFilePkm = 3,
        kFileKtx = 4,
        kFileDds = 5,
        kFileDdsDx10 = 6,
        kFileAstc = 8,
        kFileUnknown = 9,
    };

    // Larger sides are refused before anything is allocated for them.
    static constexpr int kMaxSide = 16384;

private:
    uint8_t* m_data = nullptr;  // malloc'd
    uint32_t m_size = 0;
    int m_format = -1;
    int m_fileType = kFileUnknown;
    int m_width = 0;
    int m_height = 0;
    std::string m_name;
    float m_scale = 1.0f;
    bool m_premultiplied = false;

    void Reset();
    // Takes a malloc'd block.
    void SetPixels(uint8_t* data, uint32_t size, int format, int width, int height);
    bool LoadPng(const uint8_t* bytes, uint32_t length);
    bool LoadWebp(const uint8_t* bytes, uint32_t length);
    bool LoadPvr(const uint8_t* bytes, uint32_t length);
    bool LoadPvrTopLevel(const uint8_t* blocks, uint64_t limit, int format, int width, int height);
    bool LoadPkm(const uint8_t* bytes, uint32_t length);
    bool LoadKtx(const uint8_t* bytes, uint32_t length);
    bool LoadDds(const uint8_t* bytes, uint32_t length, bool dx10);
    bool LoadAstc(const uint8_t* bytes, uint32_t length);
    // Copies `size` bytes into a new block; false (logged) when the file has fewer.
    bool CopyBlock(const uint8_t* bytes, uint32_t length, uint64_t offset, uint64_t size, int format,
                   int width, int height, const char* container);

public:
    // The first texture data ever made builds the list of preferred
    // containers from the device's capabilities: the device must be
    // initialised before.
    knTextureData();
    ~knTextureData() override;

    // Resolves the name, reads the file and decodes it; the path read becomes
    // the name and its scale the data's scale.
    bool LoadFile(const std::string& name);
    // Detects the container and runs its loader.
    bool LoadFromMemory(const uint8_t* bytes, uint32_t length);

    // The container of a file's bytes, by the detection order of the loaders.
    static FileType DetectFileType(const uint8_t* bytes, uint32_t length);

    // The file that serves a texture name: a "png" or "xxx" name is served
    // first by a file of the same base name in a container the device samples
    // directly ("astc", "pvr"), then "webp", then "png"; other names by the
    // file itself first. "" when no file exists.
    static std::string ResolveFile(const std::string& name, float& scale);
    // The name or its "@2x" form, preferring the one that fits the content
    // scale; scale becomes 2 for an "@2x" file.
    static std::string ResolveScaledFile(const std::string& name, float& scale);
    // Builds the container list again from the current device (for hosts that
    // change devices, and tests).
    static void RebuildExtensionList();

    const uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }
    int GetFormat() const { return m_format; }
    int GetFileType() const { return m_fileType; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    bool IsPremultiplied() const { return m_premultiplied; }
};
