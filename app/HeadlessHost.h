#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/gles2/knEglContext.h"

// Told after each frame with its number (from 0) and the seconds it took:
// its update, the wait for what it asked the loader for, its draw and the
// hand-over of its drawing to the driver. For measurements of the host.
using HeadlessFrameWatch = std::function<void(int frame, double seconds)>;

// Runs the game without a display: a surfaceless EGL context whose
// framebuffer object stands for a 1334 x 750 screen, the given number of
// frames of 1/60 s, then the last frame as a PNG when a path is given. Each
// frame ends as a window's swap ends it, so the driver never queues frames.
// Returns the process's exit code. A driver begun by BeginHeadlessDriver is
// taken over; without one the run begins its own.
int RunHeadless(int frames, const std::string& screenshot, const HeadlessFrameWatch& watch = {},
                std::unique_ptr<knEglContext> driver = nullptr);

// Begins loading the GL driver for a headless run on a thread of its own, so
// that the program's own start-up runs beside it (the driver's libraries and
// set-up are the slowest part of a start). Destroying it waits for the thread.
std::unique_ptr<knEglContext> BeginHeadlessDriver();
