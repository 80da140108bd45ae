#pragma once

// The screen presets and the design size the game lays itself out in.

// One row of the preset table: the design height and the safe-area insets
// (left, top, right, bottom, design units).
struct SScreenPreset {
    int designHeight = 0;
    float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

inline constexpr int kDesignWidth = 1334;
inline constexpr int kScreenPresetCount = 6;

// Indexed by preset number: 0 phone, 1 phone with a bottom inset, 2 tablet,
// 3 tablet with a bottom inset, 4 only when a host passes class 4, 5 the
// newer notched phones.
inline constexpr SScreenPreset kScreenPresets[kScreenPresetCount] = {
    {375, {0.0f, 0.0f, 0.0f, 0.0f}},  {390, {62.0f, 0.0f, 62.0f, 27.0f}},
    {1024, {0.0f, 0.0f, 0.0f, 0.0f}}, {1024, {0.0f, 0.0f, 0.0f, 14.0f}},
    {1080, {0.0f, 0.0f, 0.0f, 0.0f}}, {390, {100.0f, 0.0f, 62.0f, 27.0f}},
};

struct SScreenLayout {
    int preset = 0;
    // 0.5 on the phone presets (0, 1, 5), else 1.
    float deviceScale = 1.0f;
    bool tablet = false;
    int screenWidth = 0;
    int screenHeight = 0;
    int designWidth = 0;
    int designHeight = 0;
    // The design size divided by the device scale: the GUI's layout size.
    int sizeWidth = 0;
    int sizeHeight = 0;
    // Screen pixels per design unit.
    float pixelRatioX = 1.0f;
    float pixelRatioY = 1.0f;
    // The screen does not map 1:1 onto the design size.
    bool scaled = false;
    float inverseScale = 0.5f;
    float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Class 5 for a machine identifier "iPhone" followed by a major number above
// 14 ("iPhone15,2"); otherwise the class given.
int DeviceClassForMachine(const char* machine, int deviceClass);

// The layout for a screen in pixels (width the larger side), the host's
// device class and the machine identifier (may be null). A class outside the
// table or an empty screen falls back to the first preset or 1334 x 750.
SScreenLayout ComputeScreenLayout(int screenWidth, int screenHeight, int deviceClass, const char* machine);
