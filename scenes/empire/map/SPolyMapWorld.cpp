/*
 * Gives layers and features lookups that tolerate null pointers, answering with a fallback instead
 * of failing.
 */
#include "empire/map/SPolyMapWorld.h"

#include "CEntityCamera.h"
#include "CKernel.h"
#include "defs/CSkeletonDefinitions.h"
#include "systems/CCommonRes.h"
#include "systems/CTextSystem.h"

knImage* SPolyMapWorld::GetImage(const std::string& name) const {
    return res != nullptr ? res->GetImage(name) : nullptr;
}

std::string SPolyMapWorld::Translate(const std::string& key) const {
    const CTextSystem* text = kernel != nullptr ? kernel->GetTextSystem() : nullptr;
    const char* value = text != nullptr ? text->GetString(key.c_str()) : nullptr;
    // A missing or empty text falls back to the key, so a label shows something.
    return value != nullptr && *value != '\0' ? value : key;
}

const SSkeletonSetting* SPolyMapWorld::FindSkeleton(const std::string& name) const {
    return data != nullptr ? FindSkeletonSetting(*data, name) : nullptr;
}

float SPolyMapWorld::GetZoom() const { return camera != nullptr ? camera->GetZoom() : 1.0f; }

// Without a camera the threshold is 0 and GetZoom gives 1, which counts as zoomed in.
float SPolyMapWorld::GetThresholdZoom() const {
    return camera != nullptr ? camera->GetStrategicZoom() : 0.0f;
}
