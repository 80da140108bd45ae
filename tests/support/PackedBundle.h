#pragma once

// Points the file utilities at the bundle the build packed (build/res) for the
// object's lifetime, or at another folder by Use.

#include <string>

class CPackedBundle {
public:
    CPackedBundle();
    ~CPackedBundle();
    CPackedBundle(const CPackedBundle&) = delete;
    CPackedBundle& operator=(const CPackedBundle&) = delete;

    // The packed bundle folder of the build.
    static std::string GetRoot();
    // Points the file utilities at the folder instead (a missing one reads nothing).
    static void Use(const std::string& root);
};
