#include "app/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool ReadWindowPixel(const std::string& display, unsigned long window, int x, int y, uint32_t& rgb) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    // A window gone or a point outside it is a read that fails, not an abort.
    XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    XImage* image = XGetImage(connection, static_cast<Window>(window), x, y, 1, 1, AllPlanes, ZPixmap);
    XSync(connection, False);
    XSetErrorHandler(previous);
    const bool read = image != nullptr;
    if (read) {
        rgb = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return read;
}
