#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

// The SDL and Xlib functions the window host calls. The libraries are opened
// when a window is asked for rather than linked into the program: a start
// without a window never loads them (nor the many libraries they need).
struct SSdlLibrary {
    decltype(&SDL_CreateSystemCursor) CreateSystemCursor = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_Delay) Delay = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_DisableScreenSaver) DisableScreensaver = nullptr;
    decltype(&SDL_EnableScreenSaver) EnableScreensaver = nullptr;
    decltype(&SDL_EventState) EventState = nullptr;
    decltype(&SDL_FreeCursor) FreeCursor = nullptr;
    decltype(&SDL_GL_CreateContext) GlCreateContext = nullptr;
    decltype(&SDL_GL_DeleteContext) GlDeleteContext = nullptr;
    decltype(&SDL_GL_GetDrawableSize) GlGetDrawableSize = nullptr;
    decltype(&SDL_GL_MakeCurrent) GlMakeCurrent = nullptr;
    decltype(&SDL_GL_SetAttribute) GlSetAttribute = nullptr;
    decltype(&SDL_GL_SetSwapInterval) GlSetSwapInterval = nullptr;
    decltype(&SDL_GL_SwapWindow) GlSwapWindow = nullptr;
    decltype(&SDL_GetClipboardText) GetClipboardText = nullptr;
    decltype(&SDL_GetDefaultCursor) GetDefaultCursor = nullptr;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_GetPerformanceCounter) GetPerformanceCounter = nullptr;
    decltype(&SDL_GetPerformanceFrequency) GetPerformanceFrequency = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo = nullptr;
    decltype(&SDL_HasClipboardText) HasClipboardText = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_IsTextInputActive) IsTextInputActive = nullptr;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_SetClipboardText) SetClipboardText = nullptr;
    decltype(&SDL_SetCursor) SetCursor = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize = nullptr;
    decltype(&SDL_ShowMessageBox) ShowMessageBox = nullptr;
    decltype(&SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&SDL_StopTextInput) StopTextInput = nullptr;
    decltype(&SDL_free) Free = nullptr;
    decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&::XSetIOErrorHandler) SetIOErrorHandler = nullptr;
    decltype(&::XSetIOErrorExitHandler) SetIOErrorExitHandler = nullptr;
    decltype(&::XSync) Sync = nullptr;
};

// Opens both libraries and finds every function, once per process; null
// (the reason logged) when a library or one of its functions is missing.
const SSdlLibrary* OpenSdlLibrary();
