#pragma once

#include <cstdint>

#include "particle/knParticleDef.h"

class knParticleManager;
struct knParticleEmitter;

// A running particle effect: one pooled emitter record per emitter of its
// definition. Made by knParticleManager::CreateEffect.
class knParticleEffect {
    int32_t m_emitterCount = 0;
    knParticleEmitter* m_emitters[knParticleDef::kMaxEmitters] = {};
    const knParticleDef* m_def = nullptr;
    knParticleManager* m_pool = nullptr;
    bool m_autoRelease = false;

public:
    knParticleEffect() = default;
    // Gives back records that ReturnEmitters did not.
    ~knParticleEffect();
    knParticleEffect(const knParticleEffect&) = delete;
    knParticleEffect& operator=(const knParticleEffect&) = delete;

    // Takes one record per emitter definition from the pool. False (no
    // records held) for a null definition or one without emitters.
    bool Init(const knParticleDef* def, knParticleManager* pool);

    // Every emitter starts emitting at (x, y) plus its offset; the start
    // scale multiplies sizes and speeds, the angle (radians) turns the
    // emission directions.
    void Start(float x, float y, float scale, float angle);
    // With clear the particles go at once.
    void Stop(bool clear);
    // With carry the live particles move along with the effect.
    void MoveTo(bool carry, float x, float y);
    void Update(float dt);
    void Render();
    bool IsAlive() const;
    // Gives the records back to the pool.
    void ReturnEmitters();

    const knParticleDef* GetDef() const { return m_def; }
    bool IsAutoRelease() const { return m_autoRelease; }
    int GetEmitterCount() const { return m_emitterCount; }
    knParticleEmitter* GetEmitter(int index) const {
        return index >= 0 && index < m_emitterCount ? m_emitters[index] : nullptr;
    }
};
