#pragma once

#include <functional>
#include <string>

// Told after each frame with its number (from 0) and the seconds it took:
// its update, the wait for what it asked the loader for, its draw and the
// hand-over of its drawing to the driver. For measurements of the host.
using HeadlessFrameWatch = std::function<void(int frame, double seconds)>;

// Runs the game without a display: a surfaceless EGL context whose
// framebuffer object stands for a 1334 x 750 screen, the given number of
// frames of 1/60 s, then the last frame as a PNG when a path is given. Each
// frame ends as a window's swap ends it, so the driver never queues frames.
// Returns the process's exit code.
int RunHeadless(int frames, const std::string& screenshot, const HeadlessFrameWatch& watch = {});
