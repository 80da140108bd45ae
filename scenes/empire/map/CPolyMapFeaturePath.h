#pragma once

#include "empire/map/CPolyMapFeature.h"
#include "movie/CMovieActionsMap.h"

class knImage;
struct SPolyMapCurve;
struct SPolyMapWorld;

// A road between two cities, drawn as its curve's dots: dim dots while
// either end is only reached (state 1), bright ones once both ends are
// known (2). An animated change grows the road from one end.
class CPolyMapFeaturePath final : public CPolyMapFeature,
                                  public IFeatureAnimation,
                                  public IMovieEmpirePathMarker {
    int32_t m_toCity = 0;
    const SPolyMapCurve* m_curve = nullptr;
    int32_t m_state = 0;
    int32_t m_targetState = 0;
    bool m_forward = true;
    knImage* m_dot = nullptr;
    knImage* m_activeDot = nullptr;

public:
    CPolyMapFeaturePath(const SPolyMapWorld& world, int32_t fromCity, int32_t toCity,
                        const SPolyMapCurve* curve);

    // ---- CPolyMapFeature ----
    void Draw(CKernel* kernel) override;
    void DrawAnimated() override;

    // ---- IFeatureAnimation and the movie's marker ----
    void DrawAnimation() override { DrawAnimated(); }
    void SetProgress(float progress) override { m_progress = progress; }
    void SetAnimating(bool on) override { m_animating = on; }
    void SetDirection(bool fromStart) override { m_forward = fromStart; }
    void SetLevel(int level, bool final) override;

    void DrawStatic();

    // ---- State ----
    int32_t GetFromCity() const { return m_id; }
    int32_t GetToCity() const { return m_toCity; }
    const SPolyMapCurve* GetCurve() const { return m_curve; }
    int32_t GetState() const { return m_state; }
    void SetCurrentState(int32_t state) { m_state = state; }
    int32_t GetTargetState() const { return m_targetState; }
    void SetTargetState(int32_t state) { m_targetState = state; }
    bool IsForward() const { return m_forward; }
};
