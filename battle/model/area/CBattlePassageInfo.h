#pragma once

#include <string>
#include <vector>

#include "model/IBattleObject.h"
#include "model/SBattlePoint.h"

namespace Game::ProtoBuf {
class BattlePassageArgs;
}

class CBattleGridInfo;
class CBattleInfo;

// A passage between two cells (a sea lane, a bridge): a curve from one cell
// centre to the other drawn as a row of marker images.
class CBattlePassageInfo final : public IBattleObject {
    CBattleInfo& m_battle;
    CBattleGridInfo* m_source = nullptr;
    CBattleGridInfo* m_target = nullptr;
    SBattlePoint m_sourceOffset;
    SBattlePoint m_targetOffset;
    int m_curvature = 0;
    int m_style = 0;
    std::string m_marker;
    // 0 without a marker image.
    float m_markerWidth = 0.0f;
    int m_tint = -1;
    std::vector<SBattlePointF> m_dots;
    float m_highlightPhase = 0.0f;

    bool LoadMarker(const std::string& name);

public:
    // Binds the cells of the ids (none for a missing cell); see Create.
    CBattlePassageInfo(CBattleInfo& battle, int sourceCellId, int targetCellId);
    CBattlePassageInfo(const CBattlePassageInfo&) = delete;
    CBattlePassageInfo& operator=(const CBattlePassageInfo&) = delete;

    // A passage registered with the battle; it replaces any joining the same cells.
    static CBattlePassageInfo* Create(CBattleInfo& battle, int sourceCellId, int targetCellId);

    std::size_t GetMemorySize() const override {
        return sizeof(*this) + m_dots.capacity() * sizeof(SBattlePointF);
    }
    void Refresh() override {}

    void LoadFromArgs(const Game::ProtoBuf::BattlePassageArgs& args);
    void SaveToArgs(Game::ProtoBuf::BattlePassageArgs* args) const;

    // Either direction; never for a passage with a missing cell.
    bool Joins(int cellA, int cellB) const;
    CBattleGridInfo* GetSource() const { return m_source; }
    CBattleGridInfo* GetTarget() const { return m_target; }
    void SetOffsets(SBattlePoint source, SBattlePoint target);
    int GetCurvature() const { return m_curvature; }
    void SetCurvature(int curvature) { m_curvature = curvature; }
    int GetStyle() const { return m_style; }
    // Loads "edot%d.png" of the style, keeping the previous image when it does not exist.
    void SetStyle(int style);
    const std::string& GetMarker() const { return m_marker; }
    int GetTint() const { return m_tint; }
    void SetTint(int tint) { m_tint = tint; }
    float GetHighlightPhase() const { return m_highlightPhase; }
    void SetHighlightPhase(float phase) { m_highlightPhase = phase; }
    // The alpha of the passage's dots: 0.2 + 0.8 x the phase when highlighted, else 1.
    float GetDotAlpha(bool highlighted) const { return highlighted ? 0.2f + 0.8f * m_highlightPhase : 1.0f; }
    // Lays the dots along the curve, spaced by arc length.
    void RebuildDots();
    const std::vector<SBattlePointF>& GetDots() const { return m_dots; }
};
