#pragma once

#include <string>

// Runs the game in an SDL2 window: landscape at the design aspect,
// resizable with the picture letterboxed, OpenGL ES 2 through EGL. The mouse
// is one finger, touch-screen fingers are fingers, Esc is the back key.
// frames < 0 runs until the window closes.
struct SWindowRun {
    int frames = -1;
    std::string screenshot;
};

enum class EWindowResult {
    kDone,
    // No display, window or GL context could be had: the caller runs headless.
    kNoDisplay,
};

EWindowResult RunWindow(const SWindowRun& run, int& exitCode);
