/*
 * Keeps a particle's current values next to their slopes per second and the base values that
 * lifetrack targets are multiplied by.
 */
#pragma once

#include <cstdint>

// One live particle, stored inline in its emitter record.
struct knParticle {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float speedFactor = 1.0f;
    float speedFactorSlope = 0.0f;
    float baseGravity = 0.0f;
    float gravity = 0.0f;
    float gravitySlope = 0.0f;
    float baseScale = 1.0f;
    float scale = 1.0f;
    float scaleSlope = 0.0f;
    float angle = 0.0f;
    float baseRotSpeed = 0.0f;
    float rotSpeed = 0.0f;
    float rotSpeedSlope = 0.0f;
    uint8_t baseColour[4] = {255, 255, 255, 255};
    float colourFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourSlope[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float age = 0.0f;
    float life = 0.0f;
    uint16_t lifetrackIndex = 0;
};

// Sixteen floats, four colour bytes, ten more floats and the index make 110 bytes; two bytes of
// tail padding round it up.
static_assert(sizeof(knParticle) == 112, "particles are 112-byte records");
