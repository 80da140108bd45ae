#pragma once

#include <functional>

class CElement;

// Slides the element along x from `from` to `to` over the seconds, then calls
// done (when given). Without an action manager it stands at `to` at once.
// A null element does nothing.
void SlideHudElementX(CElement* element, float from, float to, float seconds, std::function<void()> done);
