#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/recording/knRecordingGraphics.h"

// Helpers shared by the texture, image and image-resource tests.
namespace imagetest {

// A recording device whose capability flags the test chooses.
class CapsDevice : public knRecordingGraphics {
public:
    void SetCaps(const knGraphicsCaps& caps) { m_caps = caps; }
};

// A PNG of the given libpng colour type and bit depth; rows are packed as
// libpng expects them. Palette entries are RGB triples; trns holds one alpha
// a palette entry (or the 16-bit grey/RGB key for other types).
std::vector<uint8_t> EncodePng(int width, int height, int colourType, int bitDepth,
                               const std::vector<std::vector<uint8_t>>& rows,
                               const std::vector<uint8_t>& palette = {},
                               const std::vector<uint8_t>& trns = {});
// An 8-bit RGBA PNG of width x height pixels given as r | g << 8 | b << 16 | a << 24.
std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint32_t>& pixels);

// A fresh folder used as the bundle root while it lives.
class TempBundle {
    std::string m_root;

public:
    TempBundle();
    ~TempBundle();
    TempBundle(const TempBundle&) = delete;
    TempBundle& operator=(const TempBundle&) = delete;

    const std::string& GetRoot() const { return m_root; }
    // Writes a file under the root (relative name).
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void Write(const std::string& name, const std::string& text) const;
    void Remove(const std::string& name) const;
};

// One step of the resource loader as the kernel runs it: the worker half on
// a thread of its own, then the main-thread half here.
void RunResourceStep();

// Little-endian writers for synthetic file headers.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void PutU24(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void PutBigU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);

}  // namespace imagetest
