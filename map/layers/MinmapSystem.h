#pragma once

#include <memory>
#include <vector>

#include "graphics/knCamera.h"
#include "graphics/knRenderTexture.h"
#include "graphics/knTexture.h"

class CBattleAreaInfo;
class CBattleGridInfo;
class CBattleMap;
class CKernel;
class CMapGroundLayer;

// The overview renderer: the battle's ground pre-rendered once into square
// render textures (the pieces) that the ground layer draws in the strategic
// view. Neighbouring pieces overlap by two pixels and mirror each other's
// texture coordinates, so that one position grid serves all of them.
class MinmapSystem {
public:
    // The most pieces an overview holds; a larger battle gets none.
    static constexpr int kMaxPieces = 1 << 16;

    struct SPiece {
        std::unique_ptr<knRenderTexture> Ground;
        std::unique_ptr<knRenderTexture> Overlay;
        int Parity = 0;
        int Indices[6] = {};
        float X = 0.0f;
        float Y = 0.0f;
        // Indices into the ground layer's tiles.
        std::vector<int> Tiles;
        bool GroundRendered = false;
        bool OverlayRendered = false;
        bool HasWater = false;
        std::vector<CBattleGridInfo*> Cells;
        std::vector<CBattleAreaInfo*> Areas;
        int FirstColumn = 0;
        int FirstRow = 0;
        int LastColumn = -1;
        int LastRow = -1;
    };

protected:
    float PieceSize = 512.0f;
    float Scale = 1.0f;
    float PieceWorld = 512.0f;
    float TexelInset = 1.0f;
    float Border = 1.0f;
    float Step = 510.0f;
    CBattleMap* m_map = nullptr;
    std::vector<SPiece> m_pieces;
    float OriginX = 0.0f;
    float OriginY = 0.0f;
    int Columns = 0;
    int Rows = 0;
    int Count = 0;
    // The shared grid of piece corners (x, y, z) and the four coordinate
    // sets (u, v) by parity.
    std::vector<float> m_positions;
    std::vector<float> m_texCoords[4];
    int m_program = 0;
    bool m_programTried = false;
    knCamera m_camera;

    CMapGroundLayer* GetGround() const;
    void LoadProgram();

public:
    MinmapSystem(CBattleMap* map, float pieceSize, float scale);
    virtual ~MinmapSystem();

    // Lays out the pieces over the battle's grid.
    void Build(CKernel* kernel, float groundScale);
    virtual void RenderPiece(knCamera* camera, int index);
    virtual void RenderOverlay(knCamera* camera, int index);
    virtual void DrawGround(int index) = 0;
    virtual void DrawOutside(int index) = 0;
    virtual void DrawOverlay(int index) = 0;

    // Draws the rendered pieces that meet the world rectangle.
    void DrawPieces(float left, float top, float right, float bottom);
    // Marks the pieces that meet the world box for rendering again.
    void Invalidate(float left, float top, float right, float bottom);
    void InvalidateAll();
    // Marks every piece's overlay for rendering again.
    void InvalidateOverlays();

    float GetStep() const { return Step; }
    float GetPieceWorld() const { return PieceWorld; }
    float GetOriginX() const { return OriginX; }
    float GetOriginY() const { return OriginY; }
    int GetColumns() const { return Columns; }
    int GetRows() const { return Rows; }
    int GetCount() const { return Count; }
    int GetProgram() const { return m_program; }
    const std::vector<SPiece>& GetPieces() const { return m_pieces; }
    std::vector<SPiece>& GetPieces() { return m_pieces; }
    // The (u, v) of grid point (i, j) in the coordinate set of the parity.
    void GetTexCoord(int parity, int i, int j, float& u, float& v) const;
};

class MinmapSystem_Normal final : public MinmapSystem {
    // The picture of the cells outside the battle's grid, when the kernel
    // has no shared one.
    knRefPtr<knTexture> m_outside;

    knTexture* GetOutsideTexture();

public:
    using MinmapSystem::MinmapSystem;
    void DrawGround(int index) override;
    void DrawOutside(int index) override;
    void DrawOverlay(int index) override;
};
