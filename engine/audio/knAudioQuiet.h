#pragma once

// Keeps the system sound libraries from printing on their own: ALSA's error
// lines go to the game's log at debug level, and OpenAL Soft's own logging
// is off unless ALSOFT_LOGLEVEL is set. Call before the first sound device
// is opened; later calls do nothing.
void knQuietSystemAudio();
