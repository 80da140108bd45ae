#pragma once

#include <memory>

#include "weather/vWeatherSubSystem.h"

class knRenderTexture;

// Snow: flakes rendered on the ground plane into a small target and drawn
// over the world, the whitening ground effect "weather_white" (masked to
// the ground under the camera) and a looping sound.
class SnowSystem : public vWeatherSubSystem {
    int m_posProgram = 0;
    int m_snowProgram = 0;
    int m_drawProgram = 0;
    float m_resolution = 0.25f;
    std::unique_ptr<knRenderTexture> m_groundMask;
    std::unique_ptr<knRenderTexture> m_snowfall;

public:
    static constexpr const char* kEffectName = "weather_white";
    static constexpr const char* kSoundFile = "audio/sfx_snow.wav";
    static constexpr float kGroundInvScale = 0.008f;
    static constexpr float kMaskScale = 0.75f;

    explicit SnowSystem(CWeatherSystem& owner);
    ~SnowSystem() override;

    void Create() override;
    void Release() override;
    void Start() override;
    void Stop() override;
    void UpdateUniforms(float dt) override;
    void Render() override;
    void ClearFlag() override;

    knRenderTexture* GetGroundMask() const { return m_groundMask.get(); }
    knRenderTexture* GetSnowfall() const { return m_snowfall.get(); }
};
