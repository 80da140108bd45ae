#pragma once

#include "ILayer.h"

class CBattleMap;

// The base of the battle map's layers: a layer that knows its map (not owned).
class CMapLayer : public ILayer {
protected:
    CBattleMap* m_map = nullptr;

public:
    explicit CMapLayer(CBattleMap* map) : m_map(map) {}

    CBattleMap* GetMap() const { return m_map; }
};
