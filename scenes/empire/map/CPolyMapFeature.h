#pragma once

#include <cstdint>

class CKernel;

// One visible thing of the empire map: a city, a road, a wonder, a province
// or a country. A hidden feature draws nothing and is never hit. Features
// belong to the layer that made them. World units; main thread only.
class CPolyMapFeature {
public:
    enum EKind : int32_t { kCity = 1, kPath = 2, kWonder = 3, kProvince = 4, kCountry = 5 };

protected:
    bool m_visible = true;
    int32_t m_id = 0;
    int32_t m_kind = 0;

public:
    CPolyMapFeature(int32_t id, int32_t kind) : m_id(id), m_kind(kind) {}
    virtual ~CPolyMapFeature() = default;
    CPolyMapFeature(const CPolyMapFeature&) = delete;
    CPolyMapFeature& operator=(const CPolyMapFeature&) = delete;

    virtual void Update(float /*dt*/) {}
    virtual void Draw(CKernel* /*kernel*/) {}
    virtual bool HitTest(float /*x*/, float /*y*/) const { return false; }
    virtual void CreateText() {}
    // Drops the label's glyphs; a dropped label draws nothing.
    virtual void ReleaseText() {}
    virtual void DrawAnimated() {}

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int32_t GetId() const { return m_id; }
    int32_t GetKind() const { return m_kind; }
};

// The state change a movie animates on a city or a road: progress runs
// from 0 to 1 while animating, then the target state is applied.
class IFeatureAnimation {
protected:
    bool m_animating = false;
    float m_progress = 0.0f;

public:
    virtual ~IFeatureAnimation() = default;
    virtual void SetProgress(float progress) { m_progress = progress; }
    virtual void DrawAnimation() = 0;
    virtual bool IsAnimating() const { return m_animating; }
    virtual void SetAnimating(bool on) { m_animating = on; }

    float GetProgress() const { return m_progress; }
};
