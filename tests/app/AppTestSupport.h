/*
 * Gives a test its own folder under /tmp and makes it the writable root for as long as the object
 * lives.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "file/knFileUtilsLinux.h"

// A fresh writable folder for one test, removed afterwards.
class CTempWritableFolder {
public:
    std::filesystem::path path;

    CTempWritableFolder() {
        // An array, not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/mf_app_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) path = made;
        knFileUtilsLinux::SetWritableRoot(path.string());
    }
    ~CTempWritableFolder() {
        knFileUtilsLinux::SetWritableRoot("");
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    CTempWritableFolder(const CTempWritableFolder&) = delete;
    CTempWritableFolder& operator=(const CTempWritableFolder&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
};
