#pragma once

#include <cstdint>

#include "graphics/knVertex.h"

class knTexture;

// The quad of one image item of an element library, cut from its atlas.
struct knElementImage {
    knTexture* texture = nullptr;
    int32_t program = 0;
    // Atlas pixels.
    float width = 0.0f;
    float height = 0.0f;
    // The point of the image placed at the item's origin.
    float originX = 0.0f;
    float originY = 0.0f;
    // Corners (0, 0), (w, 0), (w, h), (0, h).
    knVertex vertices[4];
    // The colour last written into the vertices.
    uint32_t colour = kColourWhite;
};
