#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/knTexture.h"
#include "layers/CMapAreaLayer.h"

class CBattleGridInfo;
class CHexBandMesh;
class CHexFillMesh;
class CHexLineMesh;
class knTexture;

// Disabled areas (shown status 2): a stripe fill with a dark rim round the
// disabled region. Its two meshes are process-wide while the layer exists,
// for the overview pieces' drawing of the same cells.
class CMapAreaDisabledLayer final : public CMapAreaLayer {
    std::unique_ptr<CHexFillMesh> m_fill;
    std::unique_ptr<CHexBandMesh> m_rim;

    // Made again once the shared stripe texture or the rim's frame exists.
    void MakeMeshes();

protected:
    void Draw() override;

public:
    explicit CMapAreaDisabledLayer(CBattleMap* map);
    ~CMapAreaDisabledLayer() override;

    std::string GetName() const override { return "MapAreaDisabledLayer"; }
    void DrawArea(CBattleAreaInfo& area) override;

    // The rims of the cell's outline edges, then its fill; nothing without
    // the process-wide meshes.
    static void DrawDisabledCell(const CBattleGridInfo& cell);
    static CHexFillMesh* GetFillMesh() { return FillMesh(); }
    static CHexBandMesh* GetRimMesh() { return RimMesh(); }

private:
    static CHexFillMesh*& FillMesh() {
        static CHexFillMesh* mesh = nullptr;
        return mesh;
    }
    static CHexBandMesh*& RimMesh() {
        static CHexBandMesh* mesh = nullptr;
        return mesh;
    }
};

// Locked areas (shown status 1): a dark outline round the locked region.
class CMapAreaLockedLayer final : public CMapAreaLayer {
    knRefPtr<knTexture> m_texture;
    std::unique_ptr<CHexLineMesh> m_line;

protected:
    void Draw() override;

public:
    explicit CMapAreaLockedLayer(CBattleMap* map);
    ~CMapAreaLockedLayer() override;

    std::string GetName() const override { return "MapAreaLockedLayer"; }
    void DrawArea(CBattleAreaInfo& area) override;
    // The outline of the locked region round the area's cells.
    void DrawLockedArea(const CBattleAreaInfo& area);

    CHexLineMesh* GetLineMesh() const { return m_line.get(); }
};

// Cells in their shown faction's colour, faded in while the layer is shown
// (the strategic view and the auto-skip tool). While it exists it is the
// process-wide faction fill layer.
class CMapAreaFactionFillLayer final : public CMapAreaLayer {
public:
    // The fill's alpha on the 0 to 255 scale.
    static constexpr float kFillAlpha = 90.0f;

private:
    float m_timer = 0.0f;
    float m_alpha = 0.0f;

protected:
    void Draw() override;

public:
    explicit CMapAreaFactionFillLayer(CBattleMap* map);
    ~CMapAreaFactionFillLayer() override;

    std::string GetName() const override { return "MapAreaFactionFillLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawArea(CBattleAreaInfo& area) override;

    float GetAlpha() const { return m_alpha; }
    float GetTimer() const { return m_timer; }
    // Every cell of the area in its shown faction's colour at the alpha;
    // nothing without a shown faction or for a failed one.
    static void FillAreaWithFaction(const CBattleAreaInfo& area, float alpha);
    static CMapAreaFactionFillLayer* GetCurrent() { return Current(); }

private:
    static CMapAreaFactionFillLayer*& Current() {
        static CMapAreaFactionFillLayer* layer = nullptr;
        return layer;
    }
};
