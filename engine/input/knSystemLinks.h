#pragma once

#include <functional>

// Links to the world outside the game. Opening a link logs it and hands it
// to the opener the host installed (the desktop's URL opener in a window);
// without one nothing else happens.

// The same as OpenURL.
void OpenWebPage(const char* url);
// Logs the address as opened; a text that is no URL (no scheme, control
// characters, null) opens nothing.
void OpenURL(const char* url);
// True for a text that OpenURL would open.
bool CanOpenURL(const char* url);
// The opener OpenURL hands each valid link to; empty: links are only logged.
using UrlOpener = std::function<void(const char* url)>;
void SetUrlOpener(UrlOpener opener);

// The screen-saver switch. The kernel turns it on at start; the window host
// reads it every frame and keeps the screen awake while it is on.
void SetIdleTimerDisabled(bool on);
bool IsIdleTimerDisabled();
