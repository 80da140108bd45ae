/*
 * Turns a screen's pixel size and device class into the size the game lays itself out in. The
 * machine name may override the class, and the class picks a preset row. The row's design height
 * holds unless the width would come out too small or a large screen is to be filled; the pixel
 * ratios then follow from the final size.
 */
#include "SScreenLayout.h"

#include <cstdio>
#include <cstring>

#include "base/knLog.h"

int DeviceClassForMachine(const char* machine, int deviceClass) {
    if (machine == nullptr || std::strlen(machine) < 6 || std::strncmp(machine, "iPhone", 6) != 0) {
        return deviceClass;
    }
    int major = 0;
    int minor = 0;
    // iPhone15,2 gives major 15 and so class 5, while iPhone14,5 keeps the class given. The minor
    // number plays no part.
    if (std::sscanf(machine + 6, "%d,%d", &major, &minor) >= 1 && major > 14) return 5;
    return deviceClass;
}

SScreenLayout ComputeScreenLayout(int screenWidth, int screenHeight, int deviceClass, const char* machine) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        KN_LOG_WARNING("Kernel: screen size %dx%d unusable, taking 1334x750", screenWidth, screenHeight);
        screenWidth = 1334;
        screenHeight = 750;
    }
    int preset = DeviceClassForMachine(machine, deviceClass);
    if (preset < 0 || preset >= kScreenPresetCount) {
        KN_LOG_WARNING("Kernel: unknown device class %d, taking preset 0", preset);
        preset = 0;
    }
    const SScreenPreset& row = kScreenPresets[preset];

    SScreenLayout layout;
    layout.preset = preset;
    const float g = (preset == 0 || preset == 1 || preset == 5) ? 0.5f : 1.0f;
    layout.deviceScale = g;
    layout.tablet = g == 1.0f;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;

    int height = row.designHeight;
    // A 1334 x 750 screen on preset 0 gives 1334 * 375 / 750 = 667, and 667 / 0.5 just meets the
    // minimum of 1334.
    int width = screenWidth * height / screenHeight;
    if (static_cast<float>(width) / g < static_cast<float>(kDesignWidth)) {
        // A 960 x 640 screen on preset 0 starts at width 562, too small at 1124 after the
        // division, so it gets 667 x 444.
        width = static_cast<int>(g * kDesignWidth);
        height = width * screenHeight / screenWidth;
    }
    const float u = g * static_cast<float>(screenHeight) / static_cast<float>(height);
    const float w = g * static_cast<float>(screenWidth) / static_cast<float>(width);
    // A large screen that the design size would shrink is filled instead.
    if ((u < 1.0f || w < 1.0f) && screenWidth >= kDesignWidth && screenHeight >= 750) {
        // A 1400 x 800 screen on preset 2 starts at 1792 x 1024 and ends at 1400 x 800.
        width = static_cast<int>(g * static_cast<float>(screenWidth));
        height = static_cast<int>(g * static_cast<float>(screenHeight));
    }
    layout.designWidth = width;
    layout.designHeight = height;
    layout.pixelRatioX = static_cast<float>(screenWidth) / static_cast<float>(width);
    layout.pixelRatioY = static_cast<float>(screenHeight) / static_cast<float>(height);
    layout.scaled = !(u > 0.99f && u < 1.01f) || !(w > 0.99f && w < 1.01f);
    layout.inverseScale = 0.5f / g;
    layout.sizeWidth = static_cast<int>(static_cast<float>(width) / g);
    layout.sizeHeight = static_cast<int>(static_cast<float>(height) / g);
    for (int i = 0; i < 4; ++i) layout.insets[i] = row.insets[i];
    return layout;
}
