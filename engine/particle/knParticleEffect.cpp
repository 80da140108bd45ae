/*
 * Runs an effect by passing each call on to the emitter records it borrowed from the pool. Init
 * must succeed before the other calls have an effect, since with no records held their loops do
 * nothing. The definition is only pointed at and must outlive the records, which read it on each
 * update.
 */
#include "particle/knParticleEffect.h"

#include "particle/knParticleEmitter.h"
#include "particle/knParticleManager.h"

knParticleEffect::~knParticleEffect() { ReturnEmitters(); }

bool knParticleEffect::Init(const knParticleDef* def, knParticleManager* pool) {
    // Must come before m_pool is replaced, so that records held from an earlier Init go back to
    // the pool they came from.
    ReturnEmitters();
    m_def = def;
    m_pool = pool;
    m_autoRelease = true;
    if (def == nullptr || def->emitterCount <= 0 || pool == nullptr) return false;
    for (int i = 0; i < def->emitterCount && i < knParticleDef::kMaxEmitters; ++i) {
        knParticleEmitter* emitter = pool->TakeEmitter();
        emitter->Reset(&def->emitters[i]);
        m_emitters[m_emitterCount++] = emitter;
    }
    return true;
}

void knParticleEffect::Start(float x, float y, float scale, float angle) {
    for (int i = 0; i < m_emitterCount; ++i) m_emitters[i]->Start(x, y, scale, angle);
}

void knParticleEffect::Stop(bool clear) {
    for (int i = 0; i < m_emitterCount; ++i) m_emitters[i]->Stop(clear);
}

void knParticleEffect::MoveTo(bool carry, float x, float y) {
    for (int i = 0; i < m_emitterCount; ++i) m_emitters[i]->MoveTo(carry, x, y);
}

void knParticleEffect::Update(float dt) {
    for (int i = 0; i < m_emitterCount; ++i) m_emitters[i]->Update(dt);
}

void knParticleEffect::Render() {
    for (int i = 0; i < m_emitterCount; ++i) m_emitters[i]->Render();
}

// A stopped emitter still counts while particles of it live, so an effect can fade out.
bool knParticleEffect::IsAlive() const {
    for (int i = 0; i < m_emitterCount; ++i) {
        if (!m_emitters[i]->IsFinished()) return true;
    }
    return false;
}

void knParticleEffect::ReturnEmitters() {
    for (int i = 0; i < m_emitterCount; ++i) {
        if (m_pool != nullptr) m_pool->ReturnEmitter(m_emitters[i]);
        m_emitters[i] = nullptr;
    }
    m_emitterCount = 0;
}
