#pragma once

#include <memory>

#include "IEntity.h"

class RainSystem;
class SnowSystem;
class vWeatherSubSystem;

// The system "WeatherSystem": rain or snow over the battle map. Each kind is
// made on first use and lives until the system goes; a kind that is faded
// out keeps updating (and drawing) until its own fade is over.
class CWeatherSystem : public IEntity {
public:
    enum EWeather { kWeatherOff = -1, kWeatherNone = 0, kWeatherRain = 1, kWeatherSnow = 2 };

private:
    std::unique_ptr<RainSystem> m_rain;
    std::unique_ptr<SnowSystem> m_snow;
    int m_weather = kWeatherNone;
    vWeatherSubSystem* m_active = nullptr;

public:
    CWeatherSystem();
    ~CWeatherSystem() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;
    // Snow, then rain, over the world; nothing with the weather off or the
    // effects suppressed.
    void Draw(CKernel* kernel);

    // 0 none, 1 rain, 2 snow, -1 off. The same id changes nothing; otherwise
    // the kind that shows fades out (or, immediate, stops at once) and the
    // new one fades in.
    void SetWeather(const int& id, const bool& immediate);
    // Stops both kinds at once, wherever their fades are (the campaign
    // screen, after clearing the weather).
    void StopAllAtOnce();

    int GetWeather() const { return m_weather; }
    vWeatherSubSystem* GetActiveSubSystem() const { return m_active; }
    RainSystem* GetRain() const { return m_rain.get(); }
    SnowSystem* GetSnow() const { return m_snow.get(); }
};
