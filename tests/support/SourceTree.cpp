#include "SourceTree.h"

std::string SourceContentDir() { return MF_SOURCE_DIR "/content"; }
