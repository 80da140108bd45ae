#include "graphics/gles2/knEglQuiet.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>

#include "base/knLog.h"

namespace {

void EGLAPIENTRY EglMessage(EGLenum error, const char* command, EGLint /*type*/, EGLLabelKHR /*thread*/,
                            EGLLabelKHR /*object*/, const char* message) {
    if (command == nullptr) command = "?";
    // Mesa often reports just the command's name as the message.
    if (message == nullptr || std::strcmp(message, command) == 0) message = "failed";
    KN_LOG_DEBUG("EGL: %s: %s (EGL error 0x%04x)", command, message, static_cast<unsigned>(error));
}

}  // namespace

void knQuietEgl() {
    static bool quieted = false;
    if (quieted) return;
    quieted = true;
    // Mesa reads its log level at its first message; a level the user set stays.
    setenv("EGL_LOG_LEVEL", "fatal", 0);
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr(extensions, "EGL_KHR_debug") == nullptr) return;
    auto control =
        reinterpret_cast<PFNEGLDEBUGMESSAGECONTROLKHRPROC>(eglGetProcAddress("eglDebugMessageControlKHR"));
    if (control == nullptr) return;
    const EGLAttrib kinds[] = {EGL_DEBUG_MSG_CRITICAL_KHR,
                               EGL_TRUE,
                               EGL_DEBUG_MSG_ERROR_KHR,
                               EGL_TRUE,
                               EGL_DEBUG_MSG_WARN_KHR,
                               EGL_TRUE,
                               EGL_NONE};
    control(&EglMessage, kinds);
}
