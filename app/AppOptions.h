#pragma once

#include <string>

// The program's command line.
struct SAppOptions {
    bool headless = false;
    // Frames to run before the program ends; -1 runs until the window closes.
    int frames = -1;
    // The PNG written from the last frame; empty for none.
    std::string screenshot;
    // The writable folder; empty for $XDG_DATA_HOME/marchfield.
    std::string dataDir;
    // The battle to play: a battle of the bundle or a .btlx file; empty for the default.
    std::string battle;
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: marchfield [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR] [--battle NAME]\n"
    "                  [--help]\n"
    "  --headless             run without a window (also chosen when there is no display)\n"
    "  --frames N             run N frames, then exit\n"
    "  --screenshot FILE.png  write the last frame to FILE.png\n"
    "  --data-dir DIR         keep saves and settings in DIR instead of $XDG_DATA_HOME/marchfield\n"
    "  --battle NAME          play the battle NAME (\"battle1\", \"battle/battle1.btlx\" or a .btlx file)\n"
    "  --help                 show this text\n";

// False with a message for an unknown option, a missing value or a frame
// count that is not a whole number from 0 to 10000000.
bool ParseAppOptions(int argc, const char* const* argv, SAppOptions& options, std::string& error);
