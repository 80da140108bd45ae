#pragma once

#include <cstdint>
#include <string>

#include "graphics/knVertex.h"

// One font of the font resource table: which file makes it and how texts in
// it look by default.
struct knFontDesc {
    std::string name;
    std::string file;
    // "fnt" a bitmap font, "xml" an icon font, anything else a FreeType file.
    std::string extension = "fnt";
    // The icon font texts in this font use for "[ICON#...]".
    std::string icon;
    float size = 0.0f;
    int outline = 0;
    float offsetY = 0.0f;
    // "defaultspace": the character spacing and the line spacing.
    float charSpacing = 0.0f;
    float lineSpacing = 0.0f;
    uint32_t defaultColour = kColourWhite;
    uint32_t shadowColour = knPackColour(0, 0, 254, 255);
    float shadowOffsetX = 1.0f;
    float shadowOffsetY = 1.0f;
    bool shadow = false;
    // The file name gets "_" and the language code.
    bool perLanguage = false;
    // The file name gets "_hd" (bitmap and icon fonts).
    bool hdFile = false;
    float contentScale = 1.0f;
    // FreeType files (with their extensions, comma-separated) that serve the
    // characters the font's own file lacks, tried in order.
    std::string fallback;
    // The file is a path the program made (a font downloaded into the
    // writable folder), not a bundle name read from data.
    bool programFile = false;
};
