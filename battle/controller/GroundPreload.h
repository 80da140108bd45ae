#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The map ground file read ahead with a battle file: the background preload
// of the battle keeps the bytes of "map<id>.bin" (or "map<id>_hd.bin" while
// the high-resolution class is set) of the battle's map id, with the
// battle's path, until the map's ground layer takes them. Main thread only,
// but for the worker's read.
struct SGroundPreload {
    std::string battle;
    std::string file;
    std::vector<uint8_t> bytes;

    static SGroundPreload& Get();
    static void Clear();
    // The file the preload reads for a map id.
    static std::string FileName(int mapId);
    static void SetHighResolution(bool on);
    static bool IsHighResolution();
    // Worker side: the bytes of the file, nothing when it is missing or
    // larger than a ground file may be.
    static std::vector<uint8_t> Read(const std::string& file);
};
