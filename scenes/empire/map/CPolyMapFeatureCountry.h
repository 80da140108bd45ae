#pragma once

#include "empire/map/CPolyMapFeature.h"
#include "text/knText.h"

class knImage;
struct SEmpireCountrySetting;
struct SPolyMapWorld;

// A country's flag and name over the zoomed-out map, placed at the city
// nearest the middle of the cities it still shows: the home city for the
// player's country, the cities not yet taken for the others.
class CPolyMapFeatureCountry final : public CPolyMapFeature {
    const SPolyMapWorld* m_world = nullptr;
    const SEmpireCountrySetting* m_row = nullptr;
    knImage* m_flag = nullptr;
    knText m_label;
    bool m_hasLabel = false;
    int m_flagX = 0;
    int m_flagY = 0;
    float m_labelX = 0.0f;
    float m_labelY = 0.0f;
    bool m_foreign = false;

public:
    CPolyMapFeatureCountry(const SPolyMapWorld& world, int32_t id, const SEmpireCountrySetting* row);

    void CreateText() override;
    void ReleaseText() override;

    void Refresh();
    // Alpha byte a.
    void DrawFlag(int a);
    void DrawLabel(CKernel* kernel, int a, float s);

    const SEmpireCountrySetting* GetSetting() const { return m_row; }
    int GetFlagX() const { return m_flagX; }
    int GetFlagY() const { return m_flagY; }
    bool IsForeign() const { return m_foreign; }
    bool HasLabel() const { return m_hasLabel; }
};
