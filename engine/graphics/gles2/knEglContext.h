#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// An OpenGL ES 2 context through EGL. The headless form needs no display:
// Mesa's surfaceless platform (llvmpipe without a GPU) and a framebuffer
// object that stands for the screen. Main thread only (BeginHeadless's
// loading runs on its own thread until FinishHeadless takes it over).
class knEglContext {
    void* m_display = nullptr;  // EGLDisplay
    void* m_context = nullptr;  // EGLContext
    unsigned m_framebuffer = 0;
    unsigned m_colourBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    std::string m_error;
    // The driver's loading, begun on a thread of its own by BeginHeadless.
    std::thread m_loader;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;

    bool LoadDriver();
    bool MakeScreen(int width, int height);

public:
    knEglContext() = default;
    ~knEglContext();
    knEglContext(const knEglContext&) = delete;
    knEglContext& operator=(const knEglContext&) = delete;

    // Creates the context, makes it current and binds a width x height RGBA
    // framebuffer object. False (with GetError telling why) when EGL or the
    // framebuffer cannot be had.
    bool CreateHeadless(int width, int height);
    // The same in two halves: the driver loads and makes its context on a
    // thread of its own (the slow part of a start: the software renderer's
    // libraries and its set-up) while the caller goes on with work that
    // needs no GL; FinishHeadless waits for it, then makes the context
    // current on the calling thread and binds the framebuffer. Finishing
    // twice answers as the first time; Destroy waits for a loading begun.
    void BeginHeadless(int width, int height);
    bool FinishHeadless();
    bool IsLoading() const { return m_loader.joinable(); }
    void Destroy();
    bool MakeCurrent();
    // Ends a frame as a window's swap would: the driver draws the frame's
    // commands now and is done with them on return, rather than queueing
    // frame after frame (whose memory and whose textures it holds).
    void EndFrame();
    bool IsValid() const { return m_context != nullptr; }

    // The framebuffer that stands for the screen (give it to
    // knGL2Graphics::SetScreenFramebuffer).
    unsigned GetFramebuffer() const { return m_framebuffer; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::string& GetError() const { return m_error; }

    // RGBA bytes of the screen framebuffer's box (x, y from the top left),
    // rows from the top. False outside the framebuffer.
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& pixels) const;
    // One pixel as r | g << 8 | b << 16 | a << 24.
    uint32_t ReadPixel(int x, int y) const;
};
