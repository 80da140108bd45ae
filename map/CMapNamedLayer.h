#pragma once

#include <string>

#include "CMapLayer.h"

// A map layer that draws nothing and answers to a given name: it holds the
// place of a layer in its map's stack, so that finding it and showing or
// hiding it work like for the layer it stands for.
class CMapNamedLayer final : public CMapLayer {
    std::string m_name;

public:
    CMapNamedLayer(CBattleMap* map, std::string name) : CMapLayer(map), m_name(std::move(name)) {}

    std::string GetName() const override { return m_name; }
};
