#pragma once

#include <string>

// The game's content sources in the source tree (content/), for the benches
// and fixtures that read a source file as it stands.
std::string SourceContentDir();
