#pragma once

#include <cstdint>
#include <memory>

#include "image/knImage.h"

// One emitter of a particle definition file.
struct knParticleEmitterDef {
    static constexpr int kMaxTrack = 8;

    enum Shape : int32_t { kPoint = 0, kLine = 1, kArea = 2, kEllipse = 3 };
    // Bits of a lifetrack entry's flags: which values the entry gives.
    enum LifeFlag : uint8_t {
        kLifeSpeed = 1 << 0,
        kLifeGravity = 1 << 1,
        kLifeScale = 1 << 2,
        kLifeRotSpeed = 1 << 3,
        kLifeColour = 1 << 4,  // any of r, g, b
        kLifeAlpha = 1 << 5,
    };

    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool loop = true;
    int32_t shape = kPoint;
    // "len" of a line, "width" of an area, "r" of an ellipse.
    float shapeW = 0.0f;
    float shapeH = 0.0f;
    // 1.0 when each particle faces its direction of flight.
    float rotationRegular = 0.0f;
    float rotMin = 0.0f;
    float rotMax = 0.0f;
    // Null when the atlas has no image of the name: the emitter then
    // simulates but draws nothing.
    std::unique_ptr<knImage> image;
    float imageW = 0.0f;
    float imageH = 0.0f;
    // Emission time of a one-shot emitter, seconds.
    float life = 0.0f;
    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    float angleMin = 0.0f;
    float angleMax = 0.0f;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float gravityMin = 0.0f;
    float gravityMax = 0.0f;
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;
    float rotSpeedMin = 0.0f;
    float rotSpeedMax = 0.0f;
    uint8_t colourMin[4] = {0, 0, 0, 0};
    uint8_t colourMax[4] = {0, 0, 0, 0};

    // Emission rate (particles per second) over the emitter's time.
    int32_t timetrackCount = 0;
    float times[kMaxTrack] = {};
    uint16_t quantities[kMaxTrack] = {};

    // Keyframes over a particle's life; lives are fractions of it, colours
    // factors of the base colour.
    int32_t lifetrackCount = 0;
    uint8_t flags[kMaxTrack] = {};
    float lives[kMaxTrack] = {};
    float speeds[kMaxTrack] = {};
    float gravities[kMaxTrack] = {};
    float scales[kMaxTrack] = {};
    float rotSpeeds[kMaxTrack] = {};
    float r[kMaxTrack] = {};
    float g[kMaxTrack] = {};
    float b[kMaxTrack] = {};
    float a[kMaxTrack] = {};
};
