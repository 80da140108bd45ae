#pragma once

#include <array>
#include <memory>
#include <string>

#include "layers/CMapAreaLayer.h"

class CBattleSpineDisplay;

// Markers of key, hinted, warned and treasure areas and of key, hinted,
// warned and idle legions. The eight effects are owned here.
class CMapAreaKeySymbolLayer final : public CMapAreaLayer {
public:
    enum EEffect {
        kKeyArea,
        kHintArea,
        kWarnArea,
        kHintTreasure,
        kKeyLegion,
        kHintLegion,
        kWarnLegion,
        kIdleLegion,
        kEffectCount
    };
    static const char* const kEffectNames[kEffectCount];

private:
    std::array<std::unique_ptr<CBattleSpineDisplay>, kEffectCount> m_effects;

    void Show(EEffect which, const float position[3]);

public:
    explicit CMapAreaKeySymbolLayer(CBattleMap* map);
    ~CMapAreaKeySymbolLayer() override;

    std::string GetName() const override { return "MapAreaKeySymbolLayer"; }
    int GetCameraIndex() const override { return 1; }
    // Advances the effects; no area walk.
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;

    CBattleSpineDisplay* GetEffect(EEffect which) const { return m_effects[which].get(); }
};
