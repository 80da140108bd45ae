/*
 * Turns the build's two folder macros into strings, each made on first call.
 */
#include "TestPaths.h"

namespace testsupport {

const std::string& SourceDir() {
    static const std::string dir = MF_SOURCE_DIR;
    return dir;
}

const std::string& BinaryDir() {
    static const std::string dir = MF_BINARY_DIR;
    return dir;
}

}  // namespace testsupport
