/*
 * Holds the features of the close-up map: cities, roads and wonders are owned here through unique
 * pointers, and the getters lend them out read-only. FindCity serves callers that have a city id,
 * while the home position and label scale are plain values that others read. OnCreate and
 * OnRelease, like LoadResources and ReleaseResources, are the paired hooks of the layer interface.
 */
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "empire/map/IPolyMapLayer.h"

class CBattleSpineDisplay;
class CPolyMapFeatureCity;
class CPolyMapFeaturePath;
class CPolyMapFeatureWonder;
struct SPolyMapWorld;

// The zoomed-in view: roads, the home city's glow, wonders, cities and
// their names. Shown while the zoom is at or above the threshold.
class CPolyMapLayerSpot final : public IPolyMapLayer {
    const SPolyMapWorld* m_world = nullptr;
    std::vector<std::unique_ptr<CPolyMapFeatureCity>> m_cities;
    // These pointers own nothing, so an entry must not outlive the city it points to.
    std::unordered_map<int, CPolyMapFeatureCity*> m_cityById;
    std::vector<std::unique_ptr<CPolyMapFeaturePath>> m_paths;
    std::vector<std::unique_ptr<CPolyMapFeatureWonder>> m_wonders;
    float m_homeX = 0.0f;
    float m_homeY = 0.0f;
    std::unique_ptr<CBattleSpineDisplay> m_homeEffect;
    float m_labelScale = 1.0f;

public:
    explicit CPolyMapLayerSpot(const SPolyMapWorld& world);
    // Defined out of line because the unique pointers hold types only forward-declared here;
    // deleting them needs the complete types.
    ~CPolyMapLayerSpot() override;

    bool OnCreate(CKernel* kernel) override;
    bool OnRelease(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw(CKernel* kernel) override;
    void LoadResources() override;
    void ReleaseResources() override;

    // Refreshes the first wonder of the province.
    void RefreshProvinceWonder(int provinceId);

    CPolyMapFeatureCity* FindCity(int cityId) const;
    const std::vector<std::unique_ptr<CPolyMapFeatureCity>>& GetCities() const { return m_cities; }
    const std::vector<std::unique_ptr<CPolyMapFeaturePath>>& GetPaths() const { return m_paths; }
    const std::vector<std::unique_ptr<CPolyMapFeatureWonder>>& GetWonders() const { return m_wonders; }
    float GetHomeX() const { return m_homeX; }
    float GetHomeY() const { return m_homeY; }
    float GetLabelScale() const { return m_labelScale; }
};
