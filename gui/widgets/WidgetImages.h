#pragma once

#include <string>

#include "image/CImageResource.h"
#include "image/knImage.h"

// The image slots of the value widgets: sprites of the image resource,
// owned by the widget.
namespace widgetimages {

// Gives the sprite back to the image resource (or deletes one it does not
// know) and clears the slot.
inline void Release(knImage*& slot) {
    if (slot == nullptr) return;
    if (!CImageResource::GetInstance()->ReleaseImage(slot)) delete slot;
    slot = nullptr;
}

// Replaces the slot's sprite with one of the name; none for an empty or unknown name.
inline void Replace(knImage*& slot, const std::string& name, int32_t drawMode) {
    Release(slot);
    if (!name.empty())
        slot = CImageResource::GetInstance()->CreateImage(name, static_cast<EExtMode>(drawMode));
}

}  // namespace widgetimages
