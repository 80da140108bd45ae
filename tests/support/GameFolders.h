#pragma once

// The file layer reads absolute names only in the game's folders (the
// bundle, the writable folder, a search path). A test's own files go into a
// fresh folder inside the writable folder, which each test process has to
// itself.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "file/knFileUtilsLinux.h"

namespace testsupport {

// The current writable folder; empty when it cannot be made.
inline std::filesystem::path GameTempRoot() { return knFileUtilsLinux::GetWritableRoot(); }

// A new empty folder in the writable folder, named prefix and six random
// characters; empty on failure.
inline std::filesystem::path MakeGameTempFolder(const std::string& prefix) {
    const std::string root = knFileUtilsLinux::GetWritableRoot();
    if (root.empty()) return {};
    std::string pattern = root + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace testsupport
