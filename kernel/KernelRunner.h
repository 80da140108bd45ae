#pragma once

// Runs the game without a display: makes the kernel (every system and entity
// registered through the entity factory), starts it on a 1334 x 750 screen,
// runs the given number of frames of 1/60 s and shuts it down. The libraries
// above the kernel register their creators first (RegisterAiCreators,
// RegisterGuiCreators, RegisterSceneCreators, RegisterEntityCreators,
// RegisterNetworkCreators). Returns 0, or 1 for a negative frame count.
int RunHeadlessFrames(int frames);
