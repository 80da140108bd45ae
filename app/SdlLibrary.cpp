/*
 * Loads SDL and Xlib at run time and fills one table of function pointers from them.
 * OpenSdlLibrary is the way in: its first call runs BindAll, which opens both libraries and looks
 * the functions up by name through two small wrappers that pass "Window" along. The result is all
 * or nothing, since callers get either a fully bound table or null. The table and the outcome are
 * static, so later calls share both.
 */
#include "SdlLibrary.h"

#include "base/knSharedLibrary.h"

namespace {

// These are run-time sonames with the major version in them, so they name the library by its
// binary interface and need no development package's plain .so link.
constexpr const char* kSdlName = "libSDL2-2.0.so.0";
constexpr const char* kXlibName = "libX11.so.6";

// Function is deduced from the table field, so the field's declared type decides how the symbol is
// called. Nothing compares the name string with that type, so each string must stay paired with
// the field of the same function.
template <class Function>
bool Bind(void* library, const char* name, Function& function) {
    return knSharedLibrary::Bind("Window", library, name, function);
}

void* Open(const char* name) { return knSharedLibrary::Open("Window", name); }

// The lookups are joined with &&, so the first one that fails ends the chain and leaves the later
// fields null. A half-filled table does not get out, because OpenSdlLibrary then returns null.
bool BindAll(SSdlLibrary& api) {
    // Both libraries are tried before either result is tested, so a failure of the first does not
    // hide one of the second.
    void* sdl = Open(kSdlName);
    void* xlib = Open(kXlibName);
    if (sdl == nullptr || xlib == nullptr) return false;
    // The libraries stay open for the rest of the process.
    return Bind(sdl, "SDL_CreateSystemCursor", api.CreateSystemCursor) &&
           Bind(sdl, "SDL_CreateWindow", api.CreateWindow) && Bind(sdl, "SDL_Delay", api.Delay) &&
           Bind(sdl, "SDL_DestroyWindow", api.DestroyWindow) &&
           Bind(sdl, "SDL_DisableScreenSaver", api.DisableScreensaver) &&
           Bind(sdl, "SDL_EnableScreenSaver", api.EnableScreensaver) &&
           Bind(sdl, "SDL_EventState", api.EventState) && Bind(sdl, "SDL_FreeCursor", api.FreeCursor) &&
           Bind(sdl, "SDL_GL_CreateContext", api.GlCreateContext) &&
           Bind(sdl, "SDL_GL_DeleteContext", api.GlDeleteContext) &&
           Bind(sdl, "SDL_GL_GetDrawableSize", api.GlGetDrawableSize) &&
           Bind(sdl, "SDL_GL_MakeCurrent", api.GlMakeCurrent) &&
           Bind(sdl, "SDL_GL_SetAttribute", api.GlSetAttribute) &&
           Bind(sdl, "SDL_GL_SetSwapInterval", api.GlSetSwapInterval) &&
           Bind(sdl, "SDL_GL_SwapWindow", api.GlSwapWindow) &&
           Bind(sdl, "SDL_GetClipboardText", api.GetClipboardText) &&
           Bind(sdl, "SDL_GetDefaultCursor", api.GetDefaultCursor) &&
           Bind(sdl, "SDL_GetDisplayUsableBounds", api.GetDisplayUsableBounds) &&
           Bind(sdl, "SDL_GetError", api.GetError) &&
           Bind(sdl, "SDL_GetPerformanceCounter", api.GetPerformanceCounter) &&
           Bind(sdl, "SDL_GetPerformanceFrequency", api.GetPerformanceFrequency) &&
           Bind(sdl, "SDL_GetWindowSize", api.GetWindowSize) &&
           Bind(sdl, "SDL_GetWindowWMInfo", api.GetWindowWMInfo) &&
           Bind(sdl, "SDL_HasClipboardText", api.HasClipboardText) && Bind(sdl, "SDL_Init", api.Init) &&
           Bind(sdl, "SDL_IsTextInputActive", api.IsTextInputActive) &&
           Bind(sdl, "SDL_LogSetOutputFunction", api.LogSetOutputFunction) &&
           Bind(sdl, "SDL_PollEvent", api.PollEvent) && Bind(sdl, "SDL_Quit", api.Quit) &&
           Bind(sdl, "SDL_SetClipboardText", api.SetClipboardText) &&
           Bind(sdl, "SDL_SetCursor", api.SetCursor) && Bind(sdl, "SDL_SetHint", api.SetHint) &&
           Bind(sdl, "SDL_SetWindowMinimumSize", api.SetWindowMinimumSize) &&
           Bind(sdl, "SDL_ShowMessageBox", api.ShowMessageBox) &&
           Bind(sdl, "SDL_StartTextInput", api.StartTextInput) &&
           Bind(sdl, "SDL_StopTextInput", api.StopTextInput) && Bind(sdl, "SDL_free", api.Free) &&
           Bind(xlib, "XSetErrorHandler", api.SetErrorHandler) &&
           Bind(xlib, "XSetIOErrorHandler", api.SetIOErrorHandler) &&
           Bind(xlib, "XSetIOErrorExitHandler", api.SetIOErrorExitHandler) && Bind(xlib, "XSync", api.Sync);
}

}  // namespace

// A failure is remembered as well as a success: after one failed attempt each later call returns
// null without trying again.
const SSdlLibrary* OpenSdlLibrary() {
    // Declared before bound, whose initialiser fills it. Static initialisation runs once even when
    // several threads arrive together, and the returned pointer stays valid because the table is
    // static.
    static SSdlLibrary api;
    static const bool bound = BindAll(api);
    return bound ? &api : nullptr;
}
