#pragma once

// Keeps Mesa's EGL from printing on its own: its log is off unless
// EGL_LOG_LEVEL is set, and the errors and warnings EGL reports through
// EGL_KHR_debug go to the game's log at debug level. Call before the first
// EGL call of the process (the window's SDL_Init, the headless context);
// later calls do nothing. Main thread only.
void knQuietEgl();
