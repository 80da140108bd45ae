#pragma once

#include <map>
#include <string>
#include <vector>

#include "graphics/knVertex.h"
#include "util/SPointF.h"

class knImage;

// How a ribbon image lies along its path: which side of the chord its ends
// are shifted to (0 none, 1 left, 2 right) and its own bend.
struct SRibbonStyle {
    std::string image;
    int startSide = 0;
    int endSide = 0;
    float bend = 0.0f;
};

// The ribbon styles by image name.
const std::map<std::string, SRibbonStyle>& RibbonStyles();
// "anno_fight_red" and "anno_fight_blue".
bool IsFightMark(const std::string& name);

// Quads (four vertices each, sharing their joining corners) along the bent
// path from `start` over `vector`, grown to `grow` of its length, half as
// wide as the image is high times `scale`; the texture runs from the
// image's left to its right edge along the path. Returns where the path
// ends; nothing is built (and the start is returned) for a short chord.
SPointF BuildRibbonStrip(const knImage& image, SPointF start, SPointF vector, float bend, float grow, float scale,
                         std::vector<knVertex>& quads);

// The ribbon of a grid annotation around (0, 0): a chord as long as the
// image is wide times |scale| at `rotation` degrees, its ends swapped by a
// negative scale, bent by the style or else by `curvature` (when within
// -1000 .. 1000). False when nothing was built.
bool BuildRibbon(const SRibbonStyle& style, const knImage& image, float scale, float rotation, int curvature,
                 float grow, std::vector<knVertex>& quads);
