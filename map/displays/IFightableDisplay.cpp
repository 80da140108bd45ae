/*
 * Keeps a list of floating hit prompts and moves each through waiting, travelling and fading until
 * it is removed.
 */
#include "displays/IFightableDisplay.h"

#include <cmath>

#include "displays/DisplayStates.h"

void IFightableDisplay::AddHit(const std::string& text, int32_t colour, const std::string& icon, float delay,
                               float distance) {
    OnHitAdding();
    m_hits.push_back({text, icon, colour, delay, 0.0f, 1.0f, distance});
}

void IFightableDisplay::UpdateHits(float dt) {
    if (m_hits.empty()) return;
    const float f = dt * GetGameSpeedFactor();
    bool removed = false;
    for (size_t i = 0; i < m_hits.size();) {
        SHit& hit = m_hits[i];
        hit.delay -= f;
        if (hit.delay > 0.0f) {
            ++i;
            continue;
        }
        hit.offset += hit.distance * f;
        // Compares magnitudes, so negative distances work too. A distance of 0 skips the travel
        // and starts fading at once.
        if (std::fabs(hit.offset) < std::fabs(hit.distance)) {
            ++i;
            continue;
        }
        hit.offset = hit.distance;
        // Fading starts in the same step that ends the travel; with f at 0.1, alpha drops by 0.2 a
        // step.
        hit.alpha -= 2.0f * f;
        if (hit.alpha > 0.0f) {
            ++i;
            continue;
        }
        m_hits.erase(m_hits.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    // Told once per call, after the loop, however many prompts went.
    if (removed) OnHitsRemoved();
}
