#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/knMtx32.h"
#include "graphics/knVertex.h"

class knTexture;
struct knAtlasImage;

// The stretch modes of an image drawn into a rectangle. Margins push the
// rectangle's edges outwards (left and top are subtracted, right and bottom
// added).
enum EExtMode : int32_t {
    kExtNatural = 0,            // natural size, centred
    kExtHorizontal = 1,         // three columns, natural height
    kExtHorizontalStretch = 2,  // three columns, height stretched
    kExtVertical = 3,           // three rows, natural width
    kExtVerticalStretch = 4,    // three rows, width stretched
    kExtFrame = 5,              // nine cells without the centre
    kExtNineSlice = 6,          // nine cells
    kExtStretch = 7,            // stretched to the rectangle
    kExtUniform = 8,            // uniformly scaled to fit, centred
    kExtTile = 9,               // repeated at natural size
};

// Multiplies two packed colours byte by byte: floor(a x b / 255) for each of
// r, g, b and a, through a product table made once at start-up.
uint32_t knColorModulate(uint32_t a, uint32_t b);

// A source rectangle in texture pixels with its hot spot.
struct knTextureRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float refX = 0.0f;
    float refY = 0.0f;
};

// The engine's sprite: one rectangle of a texture with a hot spot, drawn as
// quads through the device's batch. The texture is not owned. Draws in world
// coordinates end in knGraphics::AddQuad, the UI draws (named ...ByUI) in
// knGraphics::AddQuadSnapped. Every draw does nothing without a texture
// (the sector draws check only their whole-image case).
class knImage {
public:
    // One cell of the stretch layouts: a quad (top left, top right, bottom
    // right, bottom left).
    struct Cell {
        knVertex v[4];
    };
    using Hook = std::function<void()>;
    using CellCallback = std::function<void(knVertex* cell)>;

    static constexpr float kNoLayout = -10000.0f;
    // Tiled layouts asking for more cells than this draw nothing.
    static constexpr int kMaxTiles = 4096;

private:
    std::string m_name;
    knTexture* m_texture = nullptr;
    int32_t m_shader = 0;
    int32_t m_ownShader = 0;
    bool m_texelSizeUniform = false;
    float m_srcX = 0.0f;
    float m_srcY = 0.0f;
    float m_srcW = 0.0f;
    float m_srcH = 0.0f;
    float m_depth = 0.0f;
    float m_hotX = 0.0f;
    float m_hotY = 0.0f;
    float m_texW = 1.0f;
    float m_texH = 1.0f;
    EExtMode m_extMode = kExtNatural;
    knVertex m_vertices[4];
    std::vector<Cell> m_grid;
    uint32_t m_colour = kColourWhite;
    int32_t m_usedCells = 0;
    float m_cachedX = kNoLayout;
    float m_cachedY = kNoLayout;
    float m_cachedW = kNoLayout;
    float m_cachedH = kNoLayout;
    float m_marginLeft = 0.0f;
    float m_marginRight = 0.0f;
    float m_marginTop = 0.0f;
    float m_marginBottom = 0.0f;
    int32_t m_blendMode = 2;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_flipHotSpot = false;
    bool m_repeatTexture = false;

    // Texture, source rectangle, coordinates, colour, hot spot; flips off.
    void Setup(knTexture* texture, float scale, float x, float y, float w, float h, float refX, float refY);
    // Texture coordinates of a quad from the source rectangle, unflipped.
    void SourceTexCoords(knVertex* quad) const;
    void SetQuad(knVertex* quad, float x0, float y0, float x1, float y1) const;
    // Shader, texel-size uniform, texture and blend mode to the device.
    void BeginEmission() const;
    void AddQuad(const knVertex* quad, bool ui) const;
    // A grid of at least `count` cells.
    void EnsureGrid(int count);
    // Lays the mode's cells out for the rectangle (x, y, w, h); right and
    // bottom are its far edges. The callback gets each cell once filled.
    void LayoutExtend(float x, float y, float w, float h, float right, float bottom,
                      const CellCallback* perCell);
    // Adds the cells the current mode draws.
    void AddModeCells(bool ui);
    void RenderExtendAs(float x, float y, float w, float h, EExtMode mode, bool ui);
    void RotatedCorners(knVertex* quad, float x, float y, float angle, float scaleX, float scaleY) const;
    // Triangles of a pie sector from `start` through `sweep`, cut at the
    // multiples of pi/4 (at most eight); rim(t) gives the rim vertex.
    void AddSectorFan(double start, double sweep, const knVertex& centre,
                      const std::function<knVertex(double)>& rim) const;

public:
    knImage();
    // A source rectangle and hot spot in unscaled texture units.
    knImage(knTexture* texture, float scale, float x, float y, float w, float h, float refX, float refY);
    knImage(knTexture* texture, float scale, const knTextureRect& rect);
    // From an atlas record, with a stretch mode and no margins.
    knImage(const knAtlasImage& record, EExtMode mode);
    ~knImage() = default;
    knImage(const knImage&) = delete;
    knImage& operator=(const knImage&) = delete;

    // Sets an existing image up on a texture rectangle (the atlases and image
    // resources use it); the stretch mode and grid stay.
    static void InitFromTexture(knImage* image, knTexture* texture, const float& scale, float x, float y,
                                float w, float h, float refX, float refY);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    knTexture* GetTexture() const { return m_texture; }

    // New source rectangle in scaled units; the flips are applied again.
    void SetTextureRect(float x, float y, float w, float h);
    // The same, then the hot spot as the record gives it.
    void SetTextureRectAndHotSpot(const knTextureRect& rect);

    // Corner 0..3, or -1 for every corner and every grid cell (the image's colour).
    void SetColor(uint32_t colour, int corner);
    // clamp(trunc(alpha x 255)) into the alpha byte of corner 0..3, or of
    // every vertex (grid too) for any other corner.
    void SetAlpha(float alpha, int corner);
    void SetDepth(float z);
    // The "sprite_gray" program, or back to the image's own.
    void SetGray(bool on);
    void SetFlip(bool flipX, bool flipY, bool flipHotSpot);
    // A new mode lays out again at the next stretched draw; the same mode
    // changes nothing, margins included.
    void SetExtMode(EExtMode mode, float left, float right, float top, float bottom);

    // World draws.
    void Render(float x, float y, float w, float h);
    void RenderRotated(float x, float y, float angle, float scaleX, float scaleY);
    // Only the bottom `fraction` (0..1) of the image; the image is not changed.
    void RenderRotatedFill(float x, float y, float fraction, float angle, float scaleX, float scaleY);
    void RenderQuad();
    void RenderQuads(const knVertex* quads, int count);
    // A pie sector about the hot spot, angles in radians clockwise from +x.
    void RenderSector(float x, float y, float start, float sweep, float radius, float scale);
    // Stretched into the rectangle; laid out again only when the rectangle
    // moves by more than 0.001 or the mode changes.
    void RenderExtend(float x, float y, float w, float h, EExtMode mode);
    // The callback writes the main quad (GetVertices), then it is drawn.
    void EmitQuad(const std::function<void()>& fill);
    // The main quad into 32-byte vertices (the second coordinates untouched).
    void CopyToQuad32(knVertexTwoTex* out) const;

    // UI draws.
    void RenderByUI(float x, float y, float w, float h);
    void RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix);
    void RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix,
                    const Hook& hook);
    // Stretched with `mode` (margins as set), laid out on every call.
    void RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix, EExtMode mode);
    void RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix, EExtMode mode,
                    const Hook& hook);
    // Natural size at (x, y).
    void RenderByUI(float x, float y, const knMtx32& matrix);
    // Natural size, centred in the rectangle, mirrored vertically.
    void RenderByUI_YFlip(float left, float top, float right, float bottom, const knMtx32& matrix);
    void RenderByUI_YFlip(float left, float top, float right, float bottom, const knMtx32& matrix,
                          const Hook& hook);
    void RenderExtendByUI(float x, float y, float w, float h, EExtMode mode);
    void RenderRotatedByUI(float x, float y, float angle, float scaleX, float scaleY);
    // Natural size at the matrix origin.
    void RenderWithMtxByUI(const knMtx32& matrix);
    void RenderQuadByUI();
    void RenderQuad32ByUI(knVertexTwoTex* quad, const Hook& hook);
    // A wipe from the top centre, turning towards the left edge by `angle`.
    void RenderSectorByUI(const knMtx32& matrix, float angle);
    // A pie sector on the square of half-size `radius` about the origin.
    void RenderSectorByUI(const knMtx32& matrix, float sweep, float start, float radius);

    int32_t GetShader() const { return m_shader; }
    void SetShader(int32_t shader) { m_shader = shader; }
    int32_t GetOwnShader() const { return m_ownShader; }
    // Set by callers whose program reads the texel size.
    bool GetTexelSizeUniform() const { return m_texelSizeUniform; }
    void SetTexelSizeUniform(bool on) { m_texelSizeUniform = on; }
    float GetSrcX() const { return m_srcX; }
    float GetSrcY() const { return m_srcY; }
    float GetSrcW() const { return m_srcW; }
    float GetSrcH() const { return m_srcH; }
    float GetTexW() const { return m_texW; }
    float GetTexH() const { return m_texH; }
    float GetDepth() const { return m_depth; }
    float GetHotX() const { return m_hotX; }
    float GetHotY() const { return m_hotY; }
    void SetHotSpot(float x, float y) {
        m_hotX = x;
        m_hotY = y;
    }
    uint32_t GetColor() const { return m_colour; }
    int32_t GetBlendMode() const { return m_blendMode; }
    void SetBlendMode(int32_t mode) { m_blendMode = mode; }
    EExtMode GetExtMode() const { return m_extMode; }
    float GetMarginLeft() const { return m_marginLeft; }
    float GetMarginRight() const { return m_marginRight; }
    float GetMarginTop() const { return m_marginTop; }
    float GetMarginBottom() const { return m_marginBottom; }
    bool IsFlipX() const { return m_flipX; }
    bool IsFlipY() const { return m_flipY; }
    bool IsFlipHotSpot() const { return m_flipHotSpot; }
    bool IsRepeatTexture() const { return m_repeatTexture; }
    void SetRepeatTexture(bool on) { m_repeatTexture = on; }

    knVertex* GetVertices() { return m_vertices; }
    const knVertex* GetVertices() const { return m_vertices; }
    int GetCellCount() const { return static_cast<int>(m_grid.size()); }
    int GetUsedCells() const { return m_usedCells; }
    const Cell* GetCell(int index) const {
        return index >= 0 && index < GetCellCount() ? &m_grid[static_cast<size_t>(index)] : nullptr;
    }
};
