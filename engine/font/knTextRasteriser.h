#pragma once

#include <cstdint>
#include <string>
#include <vector>

// White text on a transparent canvas, for textures that hold a whole text
// (knTexture::CreateFromText). Glyphs come from the bundled outline fonts
// through FreeType; characters the chosen font lacks come from the bundled
// fallback fonts. Main thread only: the faces are opened once and kept.
class knTextRasteriser {
public:
    struct SBitmap {
        // RGBA, 8 bits per channel, alpha premultiplied; textureWidth x
        // textureHeight, the canvas at the top left, the rest zero.
        std::vector<uint8_t> pixels;
        int textureWidth = 0;
        int textureHeight = 0;
        // The canvas (the text's pixel size).
        int width = 0;
        int height = 0;
    };

    // The bundled font a font name stands for: "font/" + the name's last path
    // component without its extension + ".ttf" when the bundle has it, else
    // the default font.
    static std::string ResolveFontFile(const std::string& fontName);

    // Canvas size from the measured text size and the box (0 = unbounded):
    // the box side when it is larger than the measured side rounded up, else
    // the measured side rounded up.
    static void CanvasSize(float textWidth, float textHeight, int boxWidth, int boxHeight, int& width,
                           int& height);
    // The smallest power of two not below v (1 for v <= 1).
    static int PowerOfTwoAtLeast(int v);
    // How far the text moves down in its box: the upper four bits of the
    // alignment choose 0 top, 2 centre (half the spare height, truncated),
    // anything else bottom; nothing when the box is not taller than the text.
    static float VerticalOffset(uint8_t alignment, int boxHeight, float textHeight);

    // Rasterises UTF-8 text at the size in pixels, wrapped at words to the box
    // width and cut to the lines the box height holds (at least one). The
    // lower four bits of the alignment: 1 right, 2 centred, else left. False
    // for an empty text, when no font can be opened, and for a size above
    // 1024 or a box or canvas side above 4096 pixels.
    static bool Rasterise(const char* text, const std::string& fontName, float fontSize, uint8_t alignment,
                          int boxWidth, int boxHeight, SBitmap& out);
};
