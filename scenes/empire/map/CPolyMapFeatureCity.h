#pragma once

#include <memory>
#include <string>

#include "empire/map/CPolyMapFeature.h"
#include "movie/CMovieActionsMap.h"
#include "text/knText.h"

class CBattleSpineDisplay;
class knImage;
struct SEmpireCitySetting;
struct SPolyMapPoint;
struct SPolyMapWorld;

// A city's marker on the empire map: its level picture (or the rogue, arena
// or special-city look), the ring of a known city, the building or task icon,
// the invasion plate with its fires and the invader's flag, and its name.
// States: 0 hidden, 1 dim, 2 available (ring), 3 unlocked. Owns its effects;
// the pictures are the shared atlas sprites.
class CPolyMapFeatureCity final : public CPolyMapFeature,
                                  public IFeatureAnimation,
                                  public IMovieEmpireCityMarker {
public:
    static constexpr float kIconScale = 0.75f;

private:
    const SPolyMapWorld* m_world = nullptr;
    const SEmpireCitySetting* m_row = nullptr;
    int m_x = 0;
    int m_y = 0;
    int32_t m_state = 0;
    int32_t m_targetState = 0;
    float m_targetAlpha = 0.0f;
    float m_alpha = 0.0f;
    float m_ringScale = 1.0f;

    // ---- Pictures ----
    std::string m_iconName;
    knImage* m_icon = nullptr;
    knImage* m_ring = nullptr;
    std::string m_buildingIconName;
    knImage* m_buildingIcon = nullptr;
    knImage* m_invasionPlate = nullptr;

    // ---- Label and offsets ----
    knText m_label;
    bool m_hasLabel = false;
    float m_labelX = 0.0f;
    float m_labelY = 0.0f;
    float m_buildingX = 0.0f;
    float m_buildingY = 0.0f;
    float m_invasionX = 0.0f;
    float m_invasionY = 0.0f;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;

    // ---- Effects (null when the skeleton is unknown) ----
    std::unique_ptr<CBattleSpineDisplay> m_fireRoot;
    std::unique_ptr<CBattleSpineDisplay> m_fireOther;
    std::unique_ptr<CBattleSpineDisplay> m_fireTop;
    std::unique_ptr<CBattleSpineDisplay> m_special;

    void SetBuildingIcon(const std::string& name);
    void DrawIcons(float alpha);
    void DrawInvasion();

public:
    CPolyMapFeatureCity(const SPolyMapWorld& world, int32_t id, const SEmpireCitySetting* row,
                        const SPolyMapPoint* point);
    ~CPolyMapFeatureCity() override;

    // ---- CPolyMapFeature ----
    void Update(float dt) override;
    void Draw(CKernel* kernel) override;
    bool HitTest(float x, float y) const override;
    void CreateText() override;
    void ReleaseText() override;
    void DrawAnimated() override;

    // ---- IFeatureAnimation and the movie's marker ----
    void DrawAnimation() override { DrawAnimated(); }
    void SetProgress(float progress) override { m_progress = progress; }
    void SetAnimating(bool on) override { m_animating = on; }
    // The target at once when final, else the animated change.
    void SetState(int state, bool final) override;

    void DrawStatic();
    // The name at the point, scaled by s about its offsets.
    void DrawLabel(float s);
    // After a state change: the building icon follows the state and the task.
    void RefreshBuildingIcon(int32_t state);

    // ---- State ----
    const SEmpireCitySetting* GetSetting() const { return m_row; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int32_t GetState() const { return m_state; }
    void SetCurrentState(int32_t state) { m_state = state; }
    int32_t GetTargetState() const { return m_targetState; }
    void SetTargetState(int32_t state) { m_targetState = state; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetTargetAlpha() const { return m_targetAlpha; }
    void SetTargetAlpha(float alpha) { m_targetAlpha = alpha; }
    float GetRingScale() const { return m_ringScale; }
    const std::string& GetIconName() const { return m_iconName; }
    const std::string& GetBuildingIconName() const { return m_buildingIconName; }
    bool HasSpecialEffect() const { return m_special != nullptr; }
    bool HasLabel() const { return m_hasLabel; }
    // Left, top, right, bottom.
    void GetHitRect(float rect[4]) const;
};
