/*
 * Sets up an OpenGL ES context that has no window and draws into a framebuffer of its own.
 * BeginHeadless starts the slow driver load on a second thread; FinishHeadless waits for it, then
 * makes the context current on the calling thread and builds the framebuffer. The loading thread
 * writes the display, context and error members, so they must not be used between the two calls;
 * the join hands them over. ReadPixels returns the framebuffer's contents with the top row first.
 */
#include "graphics/gles2/knEglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/knCodePages.h"
#include "base/knLog.h"
#include "graphics/gles2/knEglQuiet.h"

namespace {

// eglGetError reports and resets the calling thread's last EGL error, so this has to run right
// after the failed call and on the same thread.
std::string EglError(const char* what) {
    char text[96];
    std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%04x)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

EGLDisplay SurfacelessDisplay() {
    // Querying without a display gives null where client extensions are not supported, hence the
    // check before the search.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions != nullptr &&
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") != nullptr) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY) {
                return display;
            }
        }
    }
    // Older loaders: the default display picks its platform from the
    // environment (EGL_PLATFORM, set before the loading began).
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

knEglContext::~knEglContext() { Destroy(); }

bool knEglContext::CreateHeadless(int width, int height) {
    BeginHeadless(width, height);
    return FinishHeadless();
}

void knEglContext::BeginHeadless(int width, int height) {
    // Also joins a loader still running from an earlier call; assigning to a joinable std::thread
    // would end the process.
    Destroy();
    knQuietEgl();
    m_error.clear();
    m_pendingWidth = width;
    m_pendingHeight = height;
    // No thread is started here, and Destroy has left the context null, so FinishHeadless returns
    // false with this error kept.
    if (width <= 0 || height <= 0) {
        m_error = "empty framebuffer size";
        return;
    }
    // Older loaders pick the default display's platform from the
    // environment: set here, not while the loading thread reads it.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr ||
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
        // The final 0 keeps a value already present in the environment.
        setenv("EGL_PLATFORM", "surfaceless", 0);
    }
    m_loader = std::thread([this] {
        if (!LoadDriver()) m_context = nullptr;
    });
}

// Only the first call after BeginHeadless joins and builds the screen; further calls just report
// the state.
bool knEglContext::FinishHeadless() {
    if (m_loader.joinable()) {
        m_loader.join();
        // Destroy leaves m_error alone, so the reason MakeScreen failed can still be read.
        if (m_context != nullptr && !MakeScreen(m_pendingWidth, m_pendingHeight)) Destroy();
    }
    return m_context != nullptr && m_framebuffer != 0;
}

// The display, the driver and a context not yet current anywhere: on the
// loading thread.
bool knEglContext::LoadDriver() {
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        m_error = EglError("eglGetPlatformDisplay");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        m_error = EglError("eglInitialize");
        return false;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        m_error = EglError("eglBindAPI");
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE || configs == 0) {
        config = nullptr;  // EGL_KHR_no_config_context
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        m_error = EglError("eglCreateContext");
        return false;
    }
    // The members are set only once everything has succeeded, so a non-null context means a
    // finished load.
    m_display = display;
    m_context = context;
    // The driver's load ran much code it will not run again.
    KN_LOG_DEBUG("Graphics: %ld kB of start-up code given back", knCodePages::DropStartupCode());
    return true;
}

// Makes the loaded context current here and binds the screen's framebuffer.
bool knEglContext::MakeScreen(int width, int height) {
    // The bound API is a per-thread setting, so the loader's binding does not count on this
    // thread.
    eglBindAPI(EGL_OPENGL_ES_API);
    if (eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
        m_error = EglError("eglMakeCurrent");
        return false;
    }
    glGenRenderbuffers(1, &m_colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // A context made current without a surface has no default framebuffer to draw to, so this one
    // stands in for the screen.
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "the screen framebuffer is not complete";
        return false;
    }
    // Set only for a complete framebuffer; ReadPixels checks its rectangle against these.
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    return true;
}

// May be called repeatedly or before any context exists. It waits for the loader first, because
// that thread may still be about to set the context.
void knEglContext::Destroy() {
    if (m_loader.joinable()) m_loader.join();
    if (m_context == nullptr) {
        return;
    }
    // The buffer names belong to this context, so deleting them needs it current. If that fails,
    // the names are just zeroed below.
    if (MakeCurrent()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (m_framebuffer != 0) {
            glDeleteFramebuffers(1, &m_framebuffer);
        }
        if (m_colourBuffer != 0) {
            glDeleteRenderbuffers(1, &m_colourBuffer);
        }
    }
    m_framebuffer = 0;
    m_colourBuffer = 0;
    // The display is shared by every context of the process, so it is not terminated.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The context was released first, since EGL puts off destroying one that is still current.
    eglDestroyContext(m_display, m_context);
    m_context = nullptr;
    m_display = nullptr;
    m_width = 0;
    m_height = 0;
}

bool knEglContext::MakeCurrent() {
    return m_context != nullptr &&
           eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

void knEglContext::EndFrame() {
    // There is no surface to swap, so the frame ends by waiting until all its commands are done.
    if (m_context != nullptr) glFinish();
}

bool knEglContext::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& pixels) const {
    if (m_context == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width ||
        y + height > m_height) {
        return false;
    }
    // The caller may have another framebuffer bound, so its binding is put back after the read.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    // GL counts rows from the bottom.
    glReadPixels(x, m_height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    pixels.resize(rows.size());
    const size_t stride = size_t(width) * 4;
    // Reverses the rows. In a screen 480 high, y = 10 with height 20 reads GL rows 450 to 469; the
    // last of them, row 469, is the top one and goes to row 0.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&pixels[size_t(row) * stride], &rows[size_t(height - 1 - row) * stride], stride);
    }
    return true;
}

// Gives 0 for a position outside the screen, the same value as transparent black.
uint32_t knEglContext::ReadPixel(int x, int y) const {
    std::vector<uint8_t> pixel;
    if (!ReadPixels(x, y, 1, 1, pixel)) {
        return 0;
    }
    // Red is in the lowest byte: red 0x11, green 0x22, blue 0x33 and alpha 0xFF give 0xFF332211.
    return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[3]) << 24;
}
