#pragma once

#include "movie/MoviePorts.h"

// The movie ports as the game fills them: the kernel's sound, guide system
// and touch gate, the scene stack and its widgets, the platform alert and
// the map camera, each looked up through the kernel at every call.
void InstallMoviePorts();
// Empties every port (the kernel is going).
void RemoveMoviePorts();
