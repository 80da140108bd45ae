#pragma once

#include <string>

// Runs the game without a display: a surfaceless EGL context whose
// framebuffer object stands for a 1334 x 750 screen, the given number of
// frames of 1/60 s, then the last frame as a PNG when a path is given.
// Returns the process's exit code.
int RunHeadless(int frames, const std::string& screenshot);
