#pragma once

#include <cstdint>

// Vertex formats of the batch and the immediate draws. Colours are packed
// words whose bytes are r, g, b, a in memory order.

inline constexpr uint32_t knPackColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

inline constexpr uint32_t kColourWhite = 0xFFFFFFFFu;

// Batch format 0.
struct knVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = kColourWhite;
    float u = 0.0f, v = 0.0f;
};

// Batch format 1.
struct knVertexTwoColour {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = kColourWhite;
    uint32_t colour2 = kColourWhite;
    float u = 0.0f, v = 0.0f;
};

// Batch format 2.
struct knVertexIndexed {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = kColourWhite;
    float u = 0.0f, v = 0.0f;
    uint32_t index = 0;
};

// Batch format 3.
struct knVertexTwoTex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = kColourWhite;
    float u = 0.0f, v = 0.0f;
    float u2 = 0.0f, v2 = 0.0f;
};

// The immediate primitives' vertex.
struct knVertex_V2F_C4B {
    float x = 0.0f, y = 0.0f;
    uint32_t colour = kColourWhite;
};

static_assert(sizeof(knVertex) == 24);
static_assert(sizeof(knVertexTwoColour) == 28);
static_assert(sizeof(knVertexIndexed) == 28);
static_assert(sizeof(knVertexTwoTex) == 32);
static_assert(sizeof(knVertex_V2F_C4B) == 12);
