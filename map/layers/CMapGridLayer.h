#pragma once

#include <string>
#include <vector>

#include "CMapLayer.h"
#include "graphics/knVertex.h"

class CBattleAnnotationInfo;
class CBattleGridInfo;
class knImage;

// The base of the layers that draw per grid cell: Draw applies camera 0 and
// calls DrawCell for every cell of the map's visible list, in list order.
class CMapGridLayer : public CMapLayer {
protected:
    void Draw() override;

public:
    using CMapLayer::CMapLayer;

    virtual void DrawCell(CBattleGridInfo& /*cell*/) {}
};

// The thin hexagon lines: each cell draws its three left edges with camera
// 0, at a width that stays the same on screen at every zoom.
class CMapGridHexaLayer final : public CMapGridLayer {
    knVertex m_quads[3][4];
    float m_zoom = 0.0f;
    float m_halfWidth = 0.0f;
    knVertex m_scratch[4];

protected:
    void OnCreate(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapGridHexaLayer(CBattleMap* map);

    std::string GetName() const override { return "MapGridHexaLayer"; }
    void OnUpdate(CKernel* kernel, float dt) override;
    void DrawCell(CBattleGridInfo& cell) override;

    // The half width of the lines at the zoom.
    static float HalfWidth(float zoom);
    float GetHalfWidth() const { return m_halfWidth; }
    // The edge's quad around (0, 0).
    const knVertex* GetQuad(int edge) const { return m_quads[edge]; }
};

// The annotations scenario authors put on cells for one of three heights
// of the stack: icons lying on the ground or standing, arrows that grow
// along a bent path in the first half second of the layer's life, fight
// marks that pop in after them, and cast skeletons.
class CMapGridAnnotationLayer final : public CMapGridLayer {
    std::string m_name;
    int m_order = 0;
    bool m_animating = true;
    bool m_marksShown = false;
    float m_growTime = 0.0f;
    float m_grow = 0.0f;
    float m_popTime = 0.0f;
    float m_pop = 0.0f;
    std::vector<knVertex> m_scratch;

    bool Shows(const CBattleAnnotationInfo& annotation) const;
    void DrawIcon(CBattleAnnotationInfo& annotation, const std::string& name, float x, float y, uint32_t colour,
                  bool standing);
    void DrawRibbon(CBattleAnnotationInfo& annotation, const std::string& name, float x, float y, uint32_t colour);

protected:
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    CMapGridAnnotationLayer(CBattleMap* map, int order);

    std::string GetName() const override { return m_name; }
    void OnUpdate(CKernel* kernel, float dt) override;

    int GetOrder() const { return m_order; }
    bool IsMarksShown() const { return m_marksShown; }
    float GetGrow() const { return m_grow; }
    float GetPop() const { return m_pop; }
    float GetGrowTime() const { return m_growTime; }
    float GetPopTime() const { return m_popTime; }
    // Back to the start of the grow and pop, so that a new map's arrows grow
    // and its marks pop in again.
    void RestartAnimation();

    // The ribbons built so far, kept for all annotation layers.
    static std::size_t GetCachedRibbons();
    static void ClearRibbonCache();
};
