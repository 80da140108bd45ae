#pragma once

#include <string>

class CCommonRes;
class CDataSystem;
class CEntityCamera;
class CEntityEmpire;
class CKernel;
class knImage;
struct SSkeletonSetting;

// What the empire map's layers and features read: the kernel, its tables,
// the Empire entity, the shared pictures and the camera. The map entity
// owns it; every pointer is borrowed and may be null in tests.
struct SPolyMapWorld {
    CKernel* kernel = nullptr;
    const CDataSystem* data = nullptr;
    CEntityEmpire* empire = nullptr;
    CCommonRes* res = nullptr;
    CEntityCamera* camera = nullptr;

    // A shared atlas picture; null when no loaded atlas has it.
    knImage* GetImage(const std::string& name) const;
    // The key's text in the current language, the key itself without one.
    std::string Translate(const std::string& key) const;
    const SSkeletonSetting* FindSkeleton(const std::string& name) const;
    float GetZoom() const;
    // Below it the provinces show, at or above it the cities.
    float GetThresholdZoom() const;
};
