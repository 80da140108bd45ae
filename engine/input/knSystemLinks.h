#pragma once

// Links to the world outside the game. On Linux opening a link only logs it:
// the game never starts another program.

// The same as OpenURL.
void OpenWebPage(const char* url);
// Logs the address as opened; a text that is no URL (no scheme, control
// characters, null) opens nothing.
void OpenURL(const char* url);
// True for a text that OpenURL would open.
bool CanOpenURL(const char* url);

// The screen-saver switch. The kernel turns it on at start; the window host
// reads it every frame and keeps the screen awake while it is on.
void SetIdleTimerDisabled(bool on);
bool IsIdleTimerDisabled();
