#pragma once

#include <string>

#include "CBattleMap.h"

// The two light battle maps: short layer stacks over a flat camera fitted to
// the battle's grid. Their screens make and register them like the game map.
// Main thread only.

// The famous-family battle's map: its areas are selected by taps; the zoom
// is locked where the camera starts.
class CBattleFameMap final : public CBattleMap {
protected:
    void OnAreaSelected(CBattleAreaInfo* area, CBattleAreaInfo* previous) override;

public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleFameMap"; }
    void BuildLayers() override;
    void SetupCamera() override;
    void OnNotify(int eventId, void* data) override;
};

// The campaign map behind the main screen; it takes no input.
class CBattleSumMap final : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleSumMap"; }
    void BuildLayers() override;
    void SetupCamera() override;
    void OnNotify(int eventId, void* data) override;
};
