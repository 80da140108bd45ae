#pragma once

#include <cstdint>

#include "empire/map/CPolyMapFeature.h"
#include "graphics/knVertex.h"

struct SEmpireProvinceSetting;
struct SPolyMapPolygon;
struct SPolyMapWorld;

// A province's area, its polygon's triangles filled in the colour of the
// country that holds it. Hidden for the provinces of the special cities.
class CPolyMapFeatureProvince final : public CPolyMapFeature {
public:
    static constexpr int kDefaultAlpha = 127;

private:
    const SPolyMapWorld* m_world = nullptr;
    const SEmpireProvinceSetting* m_row = nullptr;
    const SPolyMapPolygon* m_polygon = nullptr;
    // r, g, b, a.
    uint8_t m_colour[4] = {255, 255, 255, 255};
    int m_defaultAlpha = kDefaultAlpha;
    knVertex m_triangle[3];

public:
    CPolyMapFeatureProvince(const SPolyMapWorld& world, int32_t id, const SEmpireProvinceSetting* row,
                            const SPolyMapPolygon* polygon);

    void Draw(CKernel* kernel) override;
    // The triangles with the alpha byte a.
    void DrawPolygon(int a);
    void RefreshColor();

    const SEmpireProvinceSetting* GetSetting() const { return m_row; }
    const SPolyMapPolygon* GetPolygon() const { return m_polygon; }
    const uint8_t* GetColour() const { return m_colour; }
};
