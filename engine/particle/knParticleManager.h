#pragma once

#include <memory>
#include <string>
#include <vector>

#include "particle/knParticleEffect.h"

struct knParticleEmitter;

// Makes particle effects, owns the pool of their emitter records and keeps
// three layers of running effects (0 drawn with the map, 2 over the GUI).
class knParticleManager {
public:
    static constexpr int kLayerCount = 3;
    static constexpr int kInitialRecords = 33;
    static constexpr int kGrowRecords = 17;

private:
    std::vector<std::unique_ptr<knParticleEffect>> m_layers[kLayerCount];
    // The records live in blocks; free ones are linked through `next`.
    std::vector<std::unique_ptr<knParticleEmitter[]>> m_blocks;
    knParticleEmitter* m_free = nullptr;
    int m_recordCount = 0;
    int m_freeCount = 0;

    void Grow(int count);

public:
    knParticleManager();
    ~knParticleManager();
    knParticleManager(const knParticleManager&) = delete;
    knParticleManager& operator=(const knParticleManager&) = delete;

    // Created on first use.
    static knParticleManager* GetInstance();
    // The manager if it exists; never makes one.
    static knParticleManager* PeekInstance();
    // Releases every layered effect, frees the pool and deletes the manager.
    static void DestroyInstance();

    // A new effect of the definition file (through knParticleLibrary); null
    // when it cannot be read or has no emitters.
    std::unique_ptr<knParticleEffect> CreateEffect(const std::string& file);
    // Hands a running effect to a layer; an auto-release effect is deleted
    // once it has finished. A bad layer leaves the effect to be deleted.
    void AddEffect(int layer, std::unique_ptr<knParticleEffect> effect);
    // Updates every layered effect and deletes the finished auto-release ones.
    void Update(float dt);
    void RenderLayer(int layer);
    // Deletes every layered effect.
    void Clear();

    // A record from the free list, which grows when it runs empty.
    knParticleEmitter* TakeEmitter();
    void ReturnEmitter(knParticleEmitter* emitter);

    int GetRecordCount() const { return m_recordCount; }
    int GetFreeCount() const { return m_freeCount; }
    int GetLayerSize(int layer) const {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(m_layers[layer].size()) : 0;
    }
};
