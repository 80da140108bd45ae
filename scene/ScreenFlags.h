#pragma once

#include <string>

// What a screen answers in place of the scene base's defaults: its flag
// queries and the hooks it replaces by a constant. One row per screen that
// differs, looked up by registry name; every other name gets the defaults.
struct SScreenFlags {
    bool touchThrough = false;
    bool blocksGuiWhileRequesting = true;
    bool secondReservedQuery = false;
    // Back answers false and does nothing.
    bool ignoresBack = false;
    // A tap outside the window answers true and leaves it open.
    bool keepsOnTapOutside = false;
    // Leaving the stack keeps the form.
    bool keepsFormOnExit = false;
};

// The answers of the screen of that name (the defaults for a name no row holds).
const SScreenFlags& ScreenFlagsOf(const std::string& name);
