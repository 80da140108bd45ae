#pragma once

#include <string>

#include "CElement.h"

class knRenderTexture;

// What the capturing controls share.
namespace capture {

// The smallest capture side, design units.
inline constexpr float kMinSide = 16.0f;

// The element's form: the highest ancestor below the GUI manager (or the
// topmost ancestor, or the element itself).
CElement* SearchRoot(CElement* element);
// The element of that id in the search root's subtree; null when none.
CElement* FindSource(CElement* element, const std::string& id);
// Draws the source into the target so that it lands where `at` lies: the
// source's anchor is shifted by (half at's pixel size - at's world
// position) for the draw and put back after.
void DrawShifted(CElement& source, const CElement& at, knRenderTexture& target, const knVec2& viewScale);
// Logical screen size of the device.
knVec2 ScreenSize();

}  // namespace capture
