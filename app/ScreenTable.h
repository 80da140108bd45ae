#pragma once

#include <span>

#include "RegisterScenes.h"

// The game's one screen table, for InstallScreenTable.
std::span<const SScreenRow> GetGameScreens();
