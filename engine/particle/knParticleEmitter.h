#pragma once

#include <cstdint>

#include "particle/knParticle.h"
#include "particle/knParticleEmitterDef.h"

// The emitter record of an effect instance: its state and its particles,
// inline. Records are pooled by knParticleManager and linked through `next`
// while free.
struct knParticleEmitter {
    static constexpr int kMaxParticles = 100;

    const knParticleEmitterDef* def = nullptr;
    bool emitting = false;
    // Seconds since Start.
    float elapsed = 0.0f;
    // Particles per second and its change per second.
    float rate = 0.0f;
    float rateSlope = 0.0f;
    // Part of a particle carried to the next update.
    float fraction = 0.0f;
    // New particles are spread along the path from prev to cur.
    float prevX = 0.0f;
    float prevY = 0.0f;
    float curX = 0.0f;
    float curY = 0.0f;
    float angle = 0.0f;
    float scale = 1.0f;
    // Drawn size over the sprite's size, times the start scale.
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    int32_t timetrackIndex = 0;
    int32_t particleCount = 0;
    knParticle particles[kMaxParticles];
    knParticleEmitter* next = nullptr;

    // A fresh record for the definition: not emitting, no particles, the
    // rate at the timetrack's first quantity.
    void Reset(const knParticleEmitterDef* definition);
    void Start(float x, float y, float startScale, float startAngle);
    void Stop(bool clear);
    void MoveTo(bool carry, float x, float y);
    void Update(float dt);
    void Render();
    bool IsFinished() const { return particleCount == 0 && !emitting; }

private:
    void AdvanceTimetrack(float dt);
    void UpdateParticles(float dt);
    // Moves a particle on to the lifetrack entries its age has reached.
    void AdvanceLifetrack(knParticle& particle, float dt) const;
    void Emit();
};
