#pragma once

#include "graphics/knTexture.h"
#include "weather/vWeatherSubSystem.h"

// Rain: streaks drawn over the world by "weather_rain" from a noise
// texture, the wet ground effect "weather_wet", a looping sound and the
// lightning flashes.
class RainSystem : public vWeatherSubSystem {
    int m_program = 0;
    knRefPtr<knTexture> m_noise;
    bool m_lightning = false;

public:
    static constexpr const char* kEffectName = "weather_wet";
    static constexpr const char* kSoundFile = "audio/sfx_rain_loop.wav";

    explicit RainSystem(CWeatherSystem& owner) : vWeatherSubSystem(owner) {}
    ~RainSystem() override = default;

    void Create() override;
    void Release() override;
    void Start() override;
    void Stop() override;
    void UpdateUniforms(float dt) override;
    void Render() override;
    void ClearFlag() override;

    // The flash value at shader time t: 0 for most fifth-of-a-second slots,
    // ramping to 0.5 and back over the slots next to a flashing one.
    static float LightningAt(double t);
    // Takes the flash value of time t into the flag: set above 0.3, cleared at 0.
    float UpdateLightning(double t);
    bool IsLightning() const { return m_lightning; }
    knTexture* GetNoiseTexture() const { return m_noise.Get(); }
    int GetProgram() const { return m_program; }
};
