#pragma once

#include <cstdint>

// The tunables the map layers read: one process-wide record, starting with
// the values below. Main thread only.
struct SMapDisplaySettings {
    // Grid lines keep 3 pixels on screen at every zoom when set, else 2.
    int GridLineBold = 1;

    // ---- Strategic view ----
    float StrategicBaseSize = 0.3f;
    float StrategicZoomBlend = 0.5f;
    float StrategicArrowScale = 1.5f;
    float BuildingStrategicScale = 3.0f;
    float LegionStrategicScale = 2.0f;
    int StrategicArrowsEnabled = 1;
    bool StrategyArrowAnimation = true;
    // Troop icons of the player's legion groups.
    uint32_t GroupColour = 0xffffffffu;

    static SMapDisplaySettings& Get() {
        static SMapDisplaySettings settings;
        return settings;
    }
    // The "GameEffect" level: arrows grow at levels 0 and 2, not at 1.
    void ApplyGameEffect(int level) { StrategyArrowAnimation = level != 1; }
};

// The strategic icon sizes at a zoom x tilt cosine of `z`: the raw size
// and the blended one that follows the zoom only partly.
struct SStrategicSizes {
    float raw = 1.0f;
    float blended = 1.0f;
};
SStrategicSizes StrategicSizes(float z);
