#pragma once

#include <memory>

#include "layers/CMapBuildingLayer.h"
#include "layers/CMapLegionLayer.h"

// The maker the game map's stack calls for a building or legion layer.
template <class T>
std::unique_ptr<CMapLayer> NewStandingLayer(CBattleMap* map) {
    return std::make_unique<T>(map);
}
