/*
 * Runs the fades that the kinds of weather share. Two timers in seconds, one for the fall and one
 * for the ground, are divided by the process-wide fade times to give transitions from 0 to 1.
 * FadeIn and FadeOut choose the direction, Update moves the timers and passes the result on
 * through UpdateUniforms, and Draw renders only while active.
 */
#include "weather/vWeatherSubSystem.h"

#include <algorithm>

#include "CKernel.h"
#include "weather/CWeatherSystem.h"

namespace {

float g_fallFadeTime = 1.0f;
float g_groundFadeTime = 5.0f;

// timer / duration, where a fade of no duration is already over.
float Fraction(float timer, float duration, float whenInstant) {
    return duration > 0.0f ? timer / duration : whenInstant;
}

}  // namespace

void vWeatherSubSystem::SetFadeTimes(float fall, float ground) {
    g_fallFadeTime = fall;
    g_groundFadeTime = ground;
}

float vWeatherSubSystem::GetFallFadeTime() { return g_fallFadeTime; }

float vWeatherSubSystem::GetGroundFadeTime() { return g_groundFadeTime; }

CKernel* vWeatherSubSystem::GetKernel() const { return m_owner->GetKernel(); }

bool vWeatherSubSystem::HasAudio() const {
    const CKernel* kernel = GetKernel();
    return kernel != nullptr && kernel->GetSystem("AudioSystem") != nullptr;
}

// During a fade-out m_active is still true, so the timers are kept and the fade-in goes on from
// the strength reached.
void vWeatherSubSystem::FadeIn() {
    if (!m_active) {
        m_fallTransition = 0.0f;
        m_fallTimer = 0.0f;
        m_groundTransition = 0.0f;
        m_groundTimer = 0.0f;
        m_active = true;
    }
    m_stopping = false;
    Start();
}

void vWeatherSubSystem::FadeOut() {
    m_stopping = true;
    // The timers are worked out anew from the transitions because the fade times may have changed
    // since: a ground transition of 0.4 with a fade time of 5 leaves 2 seconds.
    m_fallTimer = m_fallTransition * g_fallFadeTime;
    m_groundTimer = m_groundTransition * g_groundFadeTime;
    Stop();
}

void vWeatherSubSystem::Update(float dt) {
    if (!m_active) return;
    const float t1 = g_fallFadeTime;
    const float t2 = g_groundFadeTime;
    if (m_stopping) {
        if (m_fallTimer > 0.0f) {
            m_fallTimer = std::max(m_fallTimer - dt, 0.0f);
            m_fallTransition = Fraction(m_fallTimer, t1, 0.0f);
        }
        // A ground timer that is already out (a fade time of 0, or a fade-out
        // before any ground showed) ends the fade at once rather than never.
        bool over = m_groundTimer <= 0.0f;
        // The ground timer alone decides when the fade-out is over; whatever is left of the fall
        // is cut off with it.
        if (!over) {
            m_groundTimer -= dt;
            over = m_groundTimer < 0.0f;
        }
        if (over) {
            ClearFlag();
            m_groundTimer = 0.0f;
            m_fallTimer = 0.0f;
            m_fallTransition = 0.0f;
            m_active = false;
        }
        m_groundTransition = Fraction(m_groundTimer, t2, 0.0f);
    } else {
        // A fade time of 0 means the fade is done at once.
        if (m_fallTimer < t1) m_fallTimer = std::min(m_fallTimer + dt, t1);
        m_fallTransition = Fraction(m_fallTimer, t1, 1.0f);
        if (m_groundTimer < t2) m_groundTimer = std::min(m_groundTimer + dt, t2);
        m_groundTransition = Fraction(m_groundTimer, t2, 1.0f);
    }
    UpdateUniforms(dt);
}

void vWeatherSubSystem::Draw() {
    if (m_active) Render();
}

void vWeatherSubSystem::StopAtOnce() {
    Stop();
    ClearFlag();
    m_active = false;
    m_stopping = false;
    m_fallTransition = 0.0f;
    m_fallTimer = 0.0f;
    m_groundTransition = 0.0f;
    m_groundTimer = 0.0f;
}
