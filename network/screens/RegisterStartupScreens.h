#pragma once

// The start-up screens take their names over from the placeholders: the
// reply receiver, the logo, the loading screen and the connect overlays.
void RegisterStartupScreens();
