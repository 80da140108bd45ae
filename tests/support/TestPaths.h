#pragma once

// The checkout and the build folder of the tests. They are compiled into one
// source only, so the tests' own compile lines name no absolute folder and the
// compiler cache serves a clone in another folder.

#include <string>

namespace testsupport {

const std::string& SourceDir();
const std::string& BinaryDir();

}  // namespace testsupport
