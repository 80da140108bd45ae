/*
 * Recycles emitter records through a free list and runs the effects that use them. CreateEffect
 * gives a new effect access to the pool, AddEffect moves its ownership to a layer, and Update
 * steps and weeds the layers that RenderLayer draws. Records change hands but stay allocated until
 * the manager goes, so an effect holding some must not outlive it.
 */
#include "particle/knParticleManager.h"

#include <algorithm>

#include "particle/knParticleEmitter.h"
#include "particle/knParticleLibrary.h"

namespace {

knParticleManager* g_instance = nullptr;

bool IsFinished(const knParticleEffect& effect) {
    for (int i = 0; i < effect.GetEmitterCount(); ++i) {
        if (!effect.GetEmitter(i)->IsFinished()) return false;
    }
    return true;
}

}  // namespace

knParticleManager::knParticleManager() { Grow(kInitialRecords); }

// Members are destroyed in reverse order, which would free m_blocks before m_layers; clearing
// first destroys the effects while the records still exist.
knParticleManager::~knParticleManager() { Clear(); }

knParticleManager* knParticleManager::GetInstance() {
    if (g_instance == nullptr) g_instance = new knParticleManager();
    return g_instance;
}

knParticleManager* knParticleManager::PeekInstance() { return g_instance; }

void knParticleManager::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void knParticleManager::Grow(int count) {
    auto block = std::make_unique<knParticleEmitter[]>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) ReturnEmitter(&block[static_cast<size_t>(i)]);
    m_recordCount += count;
    m_blocks.push_back(std::move(block));
}

knParticleEmitter* knParticleManager::TakeEmitter() {
    // With 33 records out, the next take finds the list empty: 17 more are added, making 50 in
    // all, 16 of them free afterwards.
    if (m_free == nullptr) Grow(kGrowRecords);
    knParticleEmitter* emitter = m_free;
    m_free = emitter->next;
    emitter->next = nullptr;
    --m_freeCount;
    return emitter;
}

void knParticleManager::ReturnEmitter(knParticleEmitter* emitter) {
    if (emitter == nullptr) return;
    emitter->def = nullptr;
    emitter->particleCount = 0;
    emitter->emitting = false;
    emitter->next = m_free;
    m_free = emitter;
    ++m_freeCount;
}

std::unique_ptr<knParticleEffect> knParticleManager::CreateEffect(const std::string& file) {
    auto effect = std::make_unique<knParticleEffect>();
    if (!effect->Init(knParticleLibrary::GetInstance()->GetDefinition(file), this)) return nullptr;
    return effect;
}

void knParticleManager::AddEffect(int layer, std::unique_ptr<knParticleEffect> effect) {
    if (effect == nullptr || layer < 0 || layer >= kLayerCount) return;
    m_layers[layer].push_back(std::move(effect));
}

void knParticleManager::Update(float dt) {
    for (auto& layer : m_layers) {
        for (auto& effect : layer) {
            effect->Update(dt);
            // The slot is only nulled here, as erasing would disturb the running loop; the nulls
            // are removed after it, before RenderLayer can dereference them.
            if (IsFinished(*effect) && effect->IsAutoRelease()) effect.reset();
        }
        layer.erase(std::remove(layer.begin(), layer.end(), nullptr), layer.end());
    }
}

void knParticleManager::RenderLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) return;
    for (auto& effect : m_layers[layer]) effect->Render();
}

void knParticleManager::Clear() {
    for (auto& layer : m_layers) layer.clear();
}
