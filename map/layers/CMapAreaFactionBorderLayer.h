#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layers/CMapAreaLayer.h"

class CBattleFactionInfo;
class CHexBandMesh;

// Faction borders: a line band on every edge where the neighbour shows
// another side, with a pulsing glow round the chosen faction. Its two band
// meshes are process-wide while it exists, and so is the layer.
class CMapAreaFactionBorderLayer final : public CMapAreaLayer {
public:
    static constexpr float kPulseLow = 64.0f;
    static constexpr float kPulseHigh = 255.0f;
    static constexpr float kPulseSpeed = 200.0f;
    static constexpr uint32_t kLineMask = 0x8fccccccu;

private:
    float m_pulse = kPulseLow;
    float m_direction = 1.0f;
    std::unique_ptr<CHexBandMesh> m_line;
    std::unique_ptr<CHexBandMesh> m_glow;

    void MakeMeshes();
    // The chosen bands on every outline edge of the area.
    void DrawBands(const CBattleAreaInfo& area, bool line, bool glow, uint32_t lineColour,
                   uint32_t glowColour);

protected:
    void Draw() override;

public:
    explicit CMapAreaFactionBorderLayer(CBattleMap* map);
    ~CMapAreaFactionBorderLayer() override;

    std::string GetName() const override { return "MapAreaFactionBorderLayer"; }
    // The area walk, then the pulse.
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;

    void DrawFactionBorder(const CBattleAreaInfo& area, const CBattleFactionInfo* chosen, float pulse);
    void DrawFactionGlow(const CBattleAreaInfo& area, float pulse);
    // The line band alone (the overview pieces' version).
    void DrawFactionBorderPlain(const CBattleAreaInfo& area);

    float GetPulse() const { return m_pulse; }
    float GetPulseDirection() const { return m_direction; }
    CHexBandMesh* GetLineMesh() const { return m_line.get(); }
    CHexBandMesh* GetGlowMesh() const { return m_glow.get(); }
    static uint32_t LineColour(const CBattleFactionInfo& faction);
    static uint32_t GlowColour(float pulse);
    static CMapAreaFactionBorderLayer* GetCurrent() { return Current(); }

private:
    static CMapAreaFactionBorderLayer*& Current() {
        static CMapAreaFactionBorderLayer* layer = nullptr;
        return layer;
    }
};
