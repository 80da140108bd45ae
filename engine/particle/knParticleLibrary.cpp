/*
 * Parses a particle file on first request, against the shared atlas, then hands the same cached
 * object to later callers.
 */
#include "particle/knParticleLibrary.h"

knParticleLibrary* knParticleLibrary::GetInstance() {
    // Never destroyed: the atlas's textures belong to the device, which is
    // gone by the time static objects are.
    static knParticleLibrary* instance = new knParticleLibrary();
    return instance;
}

knParticleDef* knParticleLibrary::GetDefinition(const std::string& file) {
    const auto found = m_definitions.find(file);
    if (found != m_definitions.end()) {
        ++found->second->useCount;
        return found->second.get();
    }
    auto def = std::make_unique<knParticleDef>();
    // A failed load is not cached, so the next request reads the file again.
    if (!def->Load(file, m_atlas)) return nullptr;
    def->useCount = 1;
    // The definition keeps its heap address when the pointer moves into the map, so the result
    // holds until ClearDefinitions.
    knParticleDef* result = def.get();
    m_definitions.emplace(file, std::move(def));
    return result;
}

bool knParticleLibrary::LoadImages() { return m_atlas.Load(kAtlasFile, false, 1.0f); }

void knParticleLibrary::ClearImages() {
    for (auto& entry : m_definitions) entry.second->DropImages();
    m_atlas.Clear();
}

void knParticleLibrary::ClearDefinitions() { m_definitions.clear(); }
