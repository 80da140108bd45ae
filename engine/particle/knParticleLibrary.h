#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "image/knAtlasLibrary.h"
#include "particle/knParticleDef.h"

// The parsed particle definitions by file name and the atlas of particle
// sprites ("eff.xml"). Process-wide; main thread only.
class knParticleLibrary {
    std::unordered_map<std::string, std::unique_ptr<knParticleDef>> m_definitions;
    knAtlasLibrary m_atlas;

public:
    static constexpr const char* kAtlasFile = "eff.xml";

    knParticleLibrary() = default;
    knParticleLibrary(const knParticleLibrary&) = delete;
    knParticleLibrary& operator=(const knParticleLibrary&) = delete;

    static knParticleLibrary* GetInstance();

    // The cached definition (its use count raised), else the file is read
    // and cached; null when it cannot be read.
    knParticleDef* GetDefinition(const std::string& file);
    // The particle atlas, mipmaps off, scale 1. Definitions read before it
    // have no sprites.
    bool LoadImages();
    // Releases the atlas; the cached definitions lose their sprites with it.
    void ClearImages();
    // Deletes every cached definition. Effects made from them must be gone.
    void ClearDefinitions();

    const knAtlasLibrary& GetAtlas() const { return m_atlas; }
    int GetDefinitionCount() const { return static_cast<int>(m_definitions.size()); }
};
