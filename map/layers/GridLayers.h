#pragma once

#include <memory>
#include <string>

#include "layers/CMapBorderLayers.h"
#include "layers/CMapGridLayer.h"
#include "layers/CMapLegionStrategicLayers.h"
#include "layers/CMapStrategicLayer.h"

// The makers the maps' stacks call for the grid and strategic layers.
template <class T>
std::unique_ptr<CMapLayer> NewGridLayer(CBattleMap* map) {
    return std::make_unique<T>(map);
}

template <int Order>
std::unique_ptr<CMapLayer> NewGridAnnotationLayer(CBattleMap* map) {
    return std::make_unique<CMapGridAnnotationLayer>(map, Order);
}

// The grid annotation layer of the name ("MapGridAnnotationLayer0" to 2);
// null for any other name.
inline std::unique_ptr<CMapLayer> NewGridLayerByName(CBattleMap* map, const std::string& name) {
    const std::string stem = "MapGridAnnotationLayer";
    if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0) return nullptr;
    const int order = name.back() - '0';
    if (order < 0 || order > 2) return nullptr;
    return std::make_unique<CMapGridAnnotationLayer>(map, order);
}
