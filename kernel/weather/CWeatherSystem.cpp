/*
 * Switches the battle map between rain, snow and no weather. SetWeather retires the active kind,
 * creates the wanted one if needed and fades it in. Both kinds are updated each frame, so an
 * outgoing fade continues beside the new one; m_active merely points at one of the two owned
 * objects.
 */
#include "weather/CWeatherSystem.h"

#include "effects/CEffectSystem.h"
#include "weather/RainSystem.h"
#include "weather/SnowSystem.h"

CWeatherSystem::CWeatherSystem() = default;

CWeatherSystem::~CWeatherSystem() = default;

bool CWeatherSystem::Init(CKernel* /*kernel*/) {
    // Exit releases the kinds without deleting them, so a later Init has to create their resources
    // again.
    if (m_rain) m_rain->Create();
    if (m_snow) m_snow->Create();
    const int off = kWeatherOff;
    const bool fade = false;
    SetWeather(off, fade);
    return true;
}

bool CWeatherSystem::Exit(CKernel* /*kernel*/) {
    if (m_rain) m_rain->Release();
    if (m_snow) m_snow->Release();
    return true;
}

void CWeatherSystem::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_rain) m_rain->Update(dt);
    if (m_snow) m_snow->Update(dt);
}

void CWeatherSystem::Draw(CKernel* /*kernel*/) {
    // Off hides a fade that is still running, whereas id 0 lets it be seen to its end.
    if (m_weather == kWeatherOff || CEffectSystem::AreEffectsSuppressed()) return;
    if (m_snow) m_snow->Draw();
    if (m_rain) m_rain->Draw();
}

void CWeatherSystem::SetWeather(const int& id, const bool& immediate) {
    if (id == m_weather) return;
    m_weather = id;
    if (m_active != nullptr) {
        if (immediate) {
            m_active->StopAtOnce();
        } else {
            m_active->FadeOut();
        }
    }
    m_active = nullptr;
    if (id == kWeatherSnow) {
        if (!m_snow) {
            m_snow = std::make_unique<SnowSystem>(*this);
            m_snow->Create();
        }
        m_active = m_snow.get();
    } else if (id == kWeatherRain) {
        if (!m_rain) {
            m_rain = std::make_unique<RainSystem>(*this);
            m_rain->Create();
        }
        m_active = m_rain.get();
    }
    if (m_active != nullptr) m_active->FadeIn();
}

void CWeatherSystem::StopAllAtOnce() {
    // The id and m_active are left alone, so clear the weather through SetWeather first.
    if (m_rain) m_rain->StopAtOnce();
    if (m_snow) m_snow->StopAtOnce();
}
