#pragma once

#include <memory>
#include <vector>

#include "empire/map/IPolyMapLayer.h"

class CPolyMapFeatureCountry;
class CPolyMapFeatureProvince;
struct SPolyMapWorld;

// The zoomed-out view: the provinces in their holders' colours with the
// countries' flags and names. It fades in over a second once the zoom falls
// below the threshold and vanishes at once above it.
class CPolyMapLayerArea final : public IPolyMapLayer {
    const SPolyMapWorld* m_world = nullptr;
    float m_alpha = 0.0f;
    bool m_fadeStarted = false;
    bool m_fading = false;
    float m_fadeRate = 0.0f;
    float m_labelScale = 1.0f;
    std::vector<std::unique_ptr<CPolyMapFeatureProvince>> m_provinces;
    std::vector<std::unique_ptr<CPolyMapFeatureCountry>> m_countries;

public:
    explicit CPolyMapLayerArea(const SPolyMapWorld& world);
    ~CPolyMapLayerArea() override;

    bool OnCreate(CKernel* kernel) override;
    bool OnRelease(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void Draw(CKernel* kernel) override;
    void LoadResources() override;
    void ReleaseResources() override;

    // Province colours and country flags again.
    void Refresh();

    float GetAlpha() const { return m_alpha; }
    bool IsFading() const { return m_fading; }
    float GetLabelScale() const { return m_labelScale; }
    const std::vector<std::unique_ptr<CPolyMapFeatureProvince>>& GetProvinces() const { return m_provinces; }
    const std::vector<std::unique_ptr<CPolyMapFeatureCountry>>& GetCountries() const { return m_countries; }
};
