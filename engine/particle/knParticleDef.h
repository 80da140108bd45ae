#pragma once

#include <cstdint>
#include <string>

#include "particle/knParticleEmitterDef.h"

class knAtlasLibrary;

// A parsed particle definition file: up to four emitters.
struct knParticleDef {
    static constexpr int kMaxEmitters = 4;

    int32_t emitterCount = 0;
    knParticleEmitterDef emitters[kMaxEmitters];
    // Raised on every lookup through the library.
    int32_t useCount = 0;

    // Reads the file: an "effect" root whose child elements are emitters
    // (later ones than the fourth are ignored). Sprites come from the atlas.
    // False when the file cannot be read or has no "effect" root.
    bool Load(const std::string& file, const knAtlasLibrary& atlas);
    // Drops every emitter's sprite (their textures are going away).
    void DropImages();
};
