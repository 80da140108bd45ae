/*
 * Declares a map feature that derives its grey state from the empire's holdings and carries a
 * fixed hit box and a label made on demand.
 */
#pragma once

#include "empire/map/CPolyMapFeature.h"
#include "text/knText.h"

class knImage;
struct SEmpireWonderSetting;
struct SPolyMapWorld;

// A wonder of a province: bright while the empire holds its province free,
// grey otherwise, with its name below.
class CPolyMapFeatureWonder final : public CPolyMapFeature {
    const SPolyMapWorld* m_world = nullptr;
    // May be null; the image and the label are then not drawn.
    const SEmpireWonderSetting* m_row = nullptr;
    knImage* m_image = nullptr;
    bool m_active = false;
    bool m_gray = true;
    knText m_label;
    bool m_hasLabel = false;
    // Label offset from the wonder's position at scale 1, set by CreateText.
    float m_labelX = 0.0f;
    float m_labelY = 0.0f;
    // Hit box in map units, computed once in the constructor.
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;

    void SetGray(bool on);

public:
    CPolyMapFeatureWonder(const SPolyMapWorld& world, int32_t id, const SEmpireWonderSetting* row);

    void Draw(CKernel* kernel) override;
    bool HitTest(float x, float y) const override;
    void CreateText() override;
    void ReleaseText() override;

    void Refresh();
    void DrawLabel(float s);

    const SEmpireWonderSetting* GetSetting() const { return m_row; }
    bool IsActive() const { return m_active; }
    bool IsGray() const { return m_gray; }
};
