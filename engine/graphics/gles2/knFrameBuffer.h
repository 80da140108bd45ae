#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The picture the game draws in a window: a framebuffer object of the game's
// screen size that stands for the screen, shown letterboxed in the window's
// own framebuffer whatever size the window has. Needs the window's GL
// context current.
class knFrameBuffer {
    unsigned m_framebuffer = 0;
    unsigned m_colourTexture = 0;
    unsigned m_program = 0;
    unsigned m_quadBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    std::string m_error;

    bool CreatePresenter();

public:
    knFrameBuffer() = default;
    ~knFrameBuffer();
    knFrameBuffer(const knFrameBuffer&) = delete;
    knFrameBuffer& operator=(const knFrameBuffer&) = delete;

    // False (with GetError) when the framebuffer or its presenter cannot be made.
    bool Create(int width, int height);
    void Destroy();

    unsigned GetFramebuffer() const { return m_framebuffer; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::string& GetError() const { return m_error; }

    // Draws the picture into the box (x, y, width, height) of the window's
    // framebuffer (pixels, y from the top) over black bars. Leaves the GL
    // state as it found it.
    void Present(int drawableWidth, int drawableHeight, float x, float y, float width, float height);
    // RGBA bytes of the whole picture, rows from the top.
    bool ReadPixels(std::vector<uint8_t>& pixels) const;
};
