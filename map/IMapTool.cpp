/*
 * Builds the shared label; the empty tool's is "0:EmptyTool".
 */
#include "IMapTool.h"

std::string IMapTool::Describe() const { return std::to_string(GetId()) + ":" + GetName(); }
