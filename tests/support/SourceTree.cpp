/*
 * Derives the content folder's path from the compiled-in source folder.
 */
#include "SourceTree.h"
#include "TestPaths.h"

std::string SourceContentDir() { return testsupport::SourceDir() + "/content"; }
