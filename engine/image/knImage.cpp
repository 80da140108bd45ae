/*
 * Turns a rectangle of a texture into quads and triangles and hands them to knGraphics. Setup
 * derives the scaled source rectangle, the hot spot and the texture coordinates. The draw methods
 * place m_vertices, or m_grid for the sliced and tiled modes, and call BeginEmission before they
 * add geometry, because it selects shader, texture and blend mode. World draws pass positions on
 * as they are, while UI draws have them snapped and often go through a matrix. RenderExtendAs
 * keeps its last layout and rebuilds it when the rectangle or the mode changes.
 */
#include "image/knImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/knLog.h"
#include "graphics/knGraphics.h"
#include "graphics/knShader.h"
#include "graphics/knTexture.h"
#include "image/knAtlasImage.h"
#include "util/knMath.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfPi = 1.5707963267948966;

// An odd near edge moves up to the next even unit, an odd far edge down to
// the previous one: nearest-filtered double-size textures then sample whole
// texels.
void AlignEven(float& start, float& size) {
    float near = start;
    float far = start + size;
    if (near - 2.0f * std::trunc(near / 2.0f) > 0.4999f) near = 2.0f * std::trunc(near / 2.0f + 1.0f);
    if (far - 2.0f * std::trunc(far / 2.0f) > 0.4999f) far = 2.0f * std::trunc(far / 2.0f);
    start = near;
    size = far - near;
}

// Pulls a span inside whole screen pixels (k pixels per unit).
void SnapInside(float& start, float& size, float k) {
    if (k <= 0.0f) return;
    // The start moves on by a pixel even when it lies on one: start 10 and size 20 at k = 2 give
    // 10.5 to 30, size 19.5. This keeps samples off the neighbouring image in the sheet.
    const float near = (std::trunc(start * k) + 1.0f) / k;
    const float far = std::trunc((start + size) * k) / k;
    start = near;
    size = far - near;
}

// Truncates toward zero, so -3.7 with step 1 gives -3. A step of 0 or less turns snapping off.
float Snap(float value, float step) { return step > 0.0f ? step * std::trunc(value / step) : value; }

void SwapTexCoords(knVertex& a, knVertex& b) {
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
}

void TransformQuad(knVertex* quad, const knMtx32& matrix) {
    // Transform gets the same fields as input and output, so the corners are replaced in place.
    for (int i = 0; i < 4; ++i) matrix.Transform(quad[i].x, quad[i].y, quad[i].x, quad[i].y);
}

// The colour has alpha in its top byte; alpha is expected in 0..255.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | alpha << 24; }

// floor(i x j / 255) for every pair of bytes.
struct ProductTable {
    uint8_t products[256][256];

    constexpr ProductTable() : products() {
        for (int i = 0; i < 256; ++i) {
            for (int j = 0; j < 256; ++j) products[i][j] = static_cast<uint8_t>(i * j / 255);
        }
    }
};

constexpr ProductTable kProducts;

// Cells each mode draws, in order.
struct ModeCells {
    int count;
    int cells[9];
};

constexpr ModeCells kThreeSlice = {3, {0, 1, 2}};
constexpr ModeCells kFrame = {8, {0, 1, 2, 3, 5, 6, 7, 8}};
// The centre comes first, so the border cells are drawn over it where they overlap.
constexpr ModeCells kNineSlice = {9, {4, 0, 1, 2, 3, 5, 6, 7, 8}};

}  // namespace

// Multiplies two colours byte by byte, alpha included, with 255 as one: 0x80FFFFFF and 0x80FF0000
// give 0x40FF0000.
uint32_t knColorModulate(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        result |= uint32_t(kProducts.products[a >> shift & 0xFF][b >> shift & 0xFF]) << shift;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Set-up

knImage::knImage() { Setup(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }

knImage::knImage(knTexture* texture, float scale, float x, float y, float w, float h, float refX,
                 float refY) {
    Setup(texture, scale, x, y, w, h, refX, refY);
}

knImage::knImage(knTexture* texture, float scale, const knTextureRect& rect)
    : knImage(texture, scale, rect.x, rect.y, rect.w, rect.h, rect.refX, rect.refY) {}

knImage::knImage(const knAtlasImage& record, EExtMode mode)
    : knImage(record.texture, record.scale, record.x, record.y, record.w, record.h, record.refX,
              record.refY) {
    // The rectangle is set by the delegated constructor first; the mode then gets zero margins.
    SetExtMode(mode, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Gives an existing image a new source. Setup leaves the mode, the margins and the grid's cells as
// they are, but it drops the cached layout and the flips.
void knImage::InitFromTexture(knImage* image, knTexture* texture, const float& scale, float x, float y,
                              float w, float h, float refX, float refY) {
    if (image != nullptr) image->Setup(texture, scale, x, y, w, h, refX, refY);
}

void knImage::Setup(knTexture* texture, float scale, float x, float y, float w, float h, float refX,
                    float refY) {
    m_cachedX = m_cachedY = m_cachedW = m_cachedH = kNoLayout;
    m_colour = kColourWhite;
    m_texture = texture;
    bool nearest = false;
    bool doubled = false;
    knGraphics* device = knGraphics::GetInstance();
    if (texture != nullptr) {
        // Texture size and source rectangle get the same factor, so the texture coordinates do not
        // depend on scale: x = 128 in a 512 wide texture at scale 0.5 is 64 / 256 = 0.25, the same
        // as 128 / 512.
        m_texW = scale * static_cast<float>(texture->GetLogicalWidth());
        m_texH = scale * static_cast<float>(texture->GetLogicalHeight());
        m_shader = m_ownShader = device->GetDefaultProgramId(knGraphics::kSpriteNormal);
        m_texelSizeUniform = false;
        nearest = texture->GetFilter() != 0;
        doubled = texture->IsPng();
        // Works in texture units, so it has to come before x, y, w and h are multiplied by scale
        // below.
        if (nearest && doubled) {
            AlignEven(x, w);
            AlignEven(y, h);
        }
    } else {
        // Without a texture the scale cancels out again and the given x, y, w and h serve directly
        // as texture coordinates.
        m_texW = scale;
        m_texH = scale;
    }
    m_srcX = x * scale;
    m_srcY = y * scale;
    m_srcW = w * scale;
    m_srcH = h * scale;
    // Runs after the scaling, because it needs sprite units to count screen pixels, and before
    // SourceTexCoords, so that the shrunken rectangle is the one that gets drawn.
    if (nearest) {
        const float factor = doubled ? 2.0f : 1.0f;
        SnapInside(m_srcX, m_srcW, device->GetScaleX() * factor);
        SnapInside(m_srcY, m_srcH, device->GetScaleY() * factor);
    }
    m_depth = 0.0f;
    SourceTexCoords(m_vertices);
    for (knVertex& v : m_vertices) {
        v.z = 0.0f;
        v.colour = kColourWhite;
    }
    m_blendMode = 2;
    m_hotX = refX * scale;
    m_hotY = refY * scale;
    // The corners were just written unflipped and the hot spot unmirrored, so the flags have to
    // start out false to match.
    m_flipX = false;
    m_flipY = false;
    m_flipHotSpot = false;
}

// Corners run top left, top right, bottom right, bottom left. SetQuad uses the same order, and
// SetFlip and the tile cuts depend on it.
void knImage::SourceTexCoords(knVertex* quad) const {
    const float u0 = m_srcX / m_texW;
    const float u1 = (m_srcX + m_srcW) / m_texW;
    const float v0 = m_srcY / m_texH;
    const float v1 = (m_srcY + m_srcH) / m_texH;
    quad[0].u = u0;
    quad[0].v = v0;
    quad[1].u = u1;
    quad[1].v = v0;
    quad[2].u = u1;
    quad[2].v = v1;
    quad[3].u = u0;
    quad[3].v = v1;
}

void knImage::SetQuad(knVertex* quad, float x0, float y0, float x1, float y1) const {
    quad[0].x = x0;
    quad[0].y = y0;
    quad[1].x = x1;
    quad[1].y = y0;
    quad[2].x = x1;
    quad[2].y = y1;
    quad[3].x = x0;
    quad[3].y = y1;
}

// Takes the rectangle in the scaled units of m_srcX and the other source fields; unlike Setup it
// does not multiply by scale.
void knImage::SetTextureRect(float x, float y, float w, float h) {
    m_srcX = x;
    m_srcY = y;
    m_srcW = w;
    m_srcH = h;
    SourceTexCoords(m_vertices);
    const bool flipX = m_flipX;
    const bool flipY = m_flipY;
    // SourceTexCoords has just written unflipped coordinates. Clearing the flags makes SetFlip see
    // a change and swap them again; with the old flags still set it would skip the swap.
    m_flipX = false;
    m_flipY = false;
    SetFlip(flipX, flipY, m_flipHotSpot);
}

void knImage::SetTextureRectAndHotSpot(const knTextureRect& rect) {
    SetTextureRect(rect.x, rect.y, rect.w, rect.h);
    // Stored after SetTextureRect, whose SetFlip call may change the old hot spot.
    m_hotX = rect.refX;
    m_hotY = rect.refY;
}

// A corner from 0 to 3 colours one vertex of the plain quad and leaves m_colour and the grid
// alone. -1 colours the whole image, and other values are ignored.
void knImage::SetColor(uint32_t colour, int corner) {
    if (corner >= 0 && corner <= 3) {
        m_vertices[corner].colour = colour;
        return;
    }
    if (corner != -1) return;
    m_colour = colour;
    for (knVertex& v : m_vertices) v.colour = colour;
    for (Cell& cell : m_grid) {
        for (knVertex& v : cell.v) v.colour = colour;
    }
}

void knImage::SetAlpha(float alpha, int corner) {
    const float scaled = alpha * 255.0f;
    // NaN and everything at or below 0 give 0.
    const uint32_t a = !(scaled > 0.0f) ? 0u : scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
    // The cast turns -1 and other negative values into large numbers, so whatever is not a corner
    // means the whole image here. m_colour keeps its old alpha.
    if (static_cast<unsigned>(corner) <= 3u) {
        m_vertices[corner].colour = WithAlpha(m_vertices[corner].colour, a);
        return;
    }
    for (knVertex& v : m_vertices) v.colour = WithAlpha(v.colour, a);
    for (Cell& cell : m_grid) {
        for (knVertex& v : cell.v) v.colour = WithAlpha(v.colour, a);
    }
}

void knImage::SetDepth(float z) {
    // The vertices already hold this depth, and new cells take m_depth when they are made, so an
    // unchanged value needs no walk over the grid.
    if (z == m_depth) return;
    m_depth = z;
    for (knVertex& v : m_vertices) v.z = z;
    for (Cell& cell : m_grid) {
        for (knVertex& v : cell.v) v.z = z;
    }
}

void knImage::SetGray(bool on) {
    const int32_t gray = knGraphics::GetInstance()->GetDefaultProgramId(knGraphics::kSpriteGray);
    if (on) {
        m_shader = gray;
    } else if (m_shader == gray) {
        m_shader = m_ownShader;
    }
    m_texelSizeUniform = false;
}

void knImage::SetFlip(bool flipX, bool flipY, bool flipHotSpot) {
    // Takes the old mirroring back before applying the new one, so repeated calls do not add up.
    // With width 40 and hot spot 10 a flip gives 30, and the next call starts again from 40 - 30 =
    // 10.
    if (m_flipHotSpot) {
        if (m_flipX) m_hotX = m_srcW - m_hotX;
        if (m_flipY) m_hotY = m_srcH - m_hotY;
    }
    m_flipHotSpot = flipHotSpot;
    if (flipX && flipHotSpot) m_hotX = m_srcW - m_hotX;
    if (flipY && flipHotSpot) m_hotY = m_srcH - m_hotY;
    // The swaps toggle, so they run only when the state changes. A horizontal flip trades left and
    // right corners (0 with 1, 3 with 2), a vertical one top and bottom (0 with 3, 1 with 2).
    if (flipX != m_flipX) {
        SwapTexCoords(m_vertices[0], m_vertices[1]);
        SwapTexCoords(m_vertices[2], m_vertices[3]);
        m_flipX = flipX;
    }
    if (flipY != m_flipY) {
        SwapTexCoords(m_vertices[0], m_vertices[3]);
        SwapTexCoords(m_vertices[1], m_vertices[2]);
        m_flipY = flipY;
    }
}

void knImage::SetExtMode(EExtMode mode, float left, float right, float top, float bottom) {
    // Margins are taken together with a change of mode; a call with the current mode returns
    // before it reaches them.
    if (mode == m_extMode) return;
    m_extMode = mode;
    // The natural mode draws m_vertices, and tiles get their cells from EnsureGrid once the count
    // is known, so neither needs the nine cells now.
    if (mode == kExtNatural || mode == kExtTile) {
        m_grid.clear();
        m_grid.shrink_to_fit();
    } else {
        if (m_grid.empty()) m_grid.resize(9);
        for (Cell& cell : m_grid) {
            for (knVertex& v : cell.v) v = knVertex{0.0f, 0.0f, m_depth, m_colour, 0.0f, 0.0f};
        }
    }
    m_marginLeft = left;
    m_marginRight = right;
    m_marginTop = top;
    m_marginBottom = bottom;
    // One field that fails the comparison in RenderExtendAs is enough to force a new layout, so
    // width and height can stay.
    m_cachedX = kNoLayout;
    m_cachedY = kNoLayout;
}

// Grows the grid and does not shrink it. Growing replaces all cells, so the caller has to fill in
// positions and texture coordinates afterwards; depth and colour are set here.
void knImage::EnsureGrid(int count) {
    if (GetCellCount() >= count) return;
    // A regrown grid keeps the colour its cells had (an alpha set on the
    // image included).
    const uint32_t colour = m_grid.empty() ? m_colour : m_grid[0].v[0].colour;
    m_grid.assign(static_cast<size_t>(count), Cell());
    for (Cell& cell : m_grid) {
        for (knVertex& v : cell.v) v = knVertex{0.0f, 0.0f, m_depth, colour, 0.0f, 0.0f};
    }
}

// ---------------------------------------------------------------------------
// Emission

void knImage::BeginEmission() const {
    knGraphics* device = knGraphics::GetInstance();
    // Must come first, because the program read on the next line is the one whose uniform is
    // checked and set. A shader id of 0 keeps whatever program is current.
    if (m_shader != 0) device->UseShader(m_shader);
    knShader* program = device->GetCurrentProgram();
    if (m_texelSizeUniform && program != nullptr && m_texture != nullptr && m_texture->GetWidth() > 0 &&
        m_texture->GetHeight() > 0) {
        // The uniform holds the size of one texel in texture coordinates, 1/256 for a 256 wide
        // texture. The checks above keep a zero size from being divided by.
        const float unitX = 1.0f / static_cast<float>(m_texture->GetWidth());
        const float unitY = 1.0f / static_cast<float>(m_texture->GetHeight());
        if (!program->HasUnitUniform(unitX, unitY)) {
            // Quads already batched with this program keep their texel size.
            device->CommitBatch();
            program->ApplyUnitUniform(unitX, unitY);
        }
    }
    device->SetTexture(m_texture);
    if (m_blendMode != device->GetBlendMode()) device->SetBlendMode(m_blendMode);
}

void knImage::AddQuad(const knVertex* quad, bool ui) const {
    knGraphics* device = knGraphics::GetInstance();
    if (ui) {
        // Snapping works on a copy: the stored layout stays as laid out.
        knVertex copy[4] = {quad[0], quad[1], quad[2], quad[3]};
        device->AddQuadSnapped(copy);
    } else {
        device->AddQuad(quad);
    }
}

// Draws the cells that the last layout filled for m_extMode. The natural, stretch and uniform
// modes have no cells and fall to the default case with m_vertices.
void knImage::AddModeCells(bool ui) {
    const ModeCells* cells = nullptr;
    switch (m_extMode) {
        case kExtHorizontal:
        case kExtHorizontalStretch:
        case kExtVertical:
        case kExtVerticalStretch:
            cells = &kThreeSlice;
            break;
        case kExtFrame:
            cells = &kFrame;
            break;
        case kExtNineSlice:
            cells = &kNineSlice;
            break;
        case kExtTile:
            // A layout that refused the rectangle left m_usedCells at 0, so nothing is drawn then.
            for (int i = 0; i < m_usedCells && i < GetCellCount(); ++i) AddQuad(m_grid[size_t(i)].v, ui);
            return;
        default:
            AddQuad(m_vertices, ui);
            return;
    }
    for (int i = 0; i < cells->count; ++i) {
        // The grid may hold fewer cells than the mode asks for, for example when it is empty, and
        // those are passed over.
        if (cells->cells[i] < GetCellCount()) AddQuad(m_grid[size_t(cells->cells[i])].v, ui);
    }
}

// ---------------------------------------------------------------------------
// Stretch layout

void knImage::LayoutExtend(float x, float y, float w, float h, float right, float bottom,
                           const CellCallback* perCell) {
    auto done = [perCell](knVertex* cell) {
        if (perCell != nullptr && *perCell) (*perCell)(cell);
    };
    auto fill = [](knVertex* cell, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                   float v1) {
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {y0, y0, y1, y1};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i) {
            cell[i].x = xs[i];
            cell[i].y = ys[i];
            cell[i].u = us[i];
            cell[i].v = vs[i];
        }
    };
    const float left = x - m_marginLeft;
    const float top = y - m_marginTop;
    const float farRight = right + m_marginRight;
    const float farBottom = bottom + m_marginBottom;

    switch (m_extMode) {
        case kExtNatural: {
            // Centred at its own size: an image 40 wide in a rectangle from 100 with width 60
            // starts at 110 and ends at 150. Margins move it but do not resize it.
            const float x0 = x + (w - m_srcW) / 2.0f - m_marginLeft;
            const float y0 = y + (h - m_srcH) / 2.0f - m_marginTop;
            SetQuad(m_vertices, x0, y0, x0 + m_srcW, y0 + m_srcH);
            SourceTexCoords(m_vertices);
            m_usedCells = 1;
            done(m_vertices);
            return;
        }
        case kExtStretch:
            SetQuad(m_vertices, left, top, farRight, farBottom);
            SourceTexCoords(m_vertices);
            m_usedCells = 1;
            done(m_vertices);
            return;
        case kExtUniform: {
            // The smaller ratio lets the image fit both ways. A 100 x 50 image in 200 x 200 gets s
            // = 2 and covers 200 x 100, with 50 free above and below.
            const float s = std::min(w / m_srcW, h / m_srcH);
            SetQuad(m_vertices, x + (w - m_srcW * s) / 2.0f - m_marginLeft,
                    y + (h - m_srcH * s) / 2.0f - m_marginTop, x + (w + m_srcW * s) / 2.0f + m_marginRight,
                    y + (h + m_srcH * s) / 2.0f + m_marginBottom);
            SourceTexCoords(m_vertices);
            m_usedCells = 1;
            done(m_vertices);
            return;
        }
        default:
            break;
    }

    const float u0 = m_srcX / m_texW;
    const float u3 = (m_srcX + m_srcW) / m_texW;
    const float v0 = m_srcY / m_texH;
    const float v3 = (m_srcY + m_srcH) / m_texH;
    const float uThird = m_srcW / 3.0f / m_texW;
    const float vThird = m_srcH / 3.0f / m_texH;

    switch (m_extMode) {
        case kExtHorizontal:
        case kExtHorizontalStretch: {
            EnsureGrid(9);
            // The outer thirds keep their width and the middle one takes the rest. An image 90
            // wide stretched over 0 to 200 has its edges at 0, 30, 170 and 200, while the texture
            // is still cut at its thirds.
            const float c = m_srcW / 3.0f;
            const float x1 = farRight - c;
            // The plain mode keeps the image's height; the stretch mode fills the rectangle down
            // to its bottom margin.
            const float y1 = m_extMode == kExtHorizontal ? top + m_srcH : farBottom;
            const float xs[4] = {left, left + c, x1, farRight};
            const float us[4] = {u0, u0 + uThird, u3 - uThird, u3};
            for (int i = 0; i < 3; ++i) {
                fill(m_grid[size_t(i)].v, xs[i], top, xs[i + 1], y1, us[i], v0, us[i + 1], v3);
                done(m_grid[size_t(i)].v);
            }
            m_usedCells = 3;
            return;
        }
        case kExtVertical:
        case kExtVerticalStretch: {
            EnsureGrid(9);
            const float c = m_srcH / 3.0f;
            const float y1 = farBottom - c;
            // Same choice as in the horizontal case, with the width: the image's own, or the whole
            // rectangle.
            const float x1 = m_extMode == kExtVertical ? left + m_srcW : farRight;
            const float ys[4] = {top, top + c, y1, farBottom};
            const float vs[4] = {v0, v0 + vThird, v3 - vThird, v3};
            for (int i = 0; i < 3; ++i) {
                fill(m_grid[size_t(i)].v, left, ys[i], x1, ys[i + 1], u0, vs[i], u3, vs[i + 1]);
                done(m_grid[size_t(i)].v);
            }
            m_usedCells = 3;
            return;
        }
        case kExtFrame:
        case kExtNineSlice: {
            EnsureGrid(9);
            // Corner cells keep a third of the image's size, side cells stretch one way and the
            // centre both ways. The frame mode fills the centre too, and AddModeCells leaves it
            // out when drawing.
            const float xs[4] = {left, left + m_srcW / 3.0f, farRight - m_srcW / 3.0f, farRight};
            const float ys[4] = {top, top + m_srcH / 3.0f, farBottom - m_srcH / 3.0f, farBottom};
            const float us[4] = {u0, u0 + uThird, u3 - uThird, u3};
            const float vs[4] = {v0, v0 + vThird, v3 - vThird, v3};
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    knVertex* cell = m_grid[size_t(row * 3 + col)].v;
                    fill(cell, xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
                         vs[row + 1]);
                    done(cell);
                }
            }
            m_usedCells = 9;
            return;
        }
        case kExtTile:
            break;
        default:
            m_usedCells = 0;
            return;
    }

    // Tiles. A rectangle barely wider than one image shows one image.
    knGraphics* device = knGraphics::GetInstance();
    // With a device scale of 1 and an image 64 wide, a rectangle of 65 is cut to 64 and shows one
    // column. At 66 the difference is no longer below 2 and a second, narrow column appears.
    if (w > m_srcW && w - m_srcW < 2.0f * device->GetScaleX()) w = m_srcW;
    if (h > m_srcH && h - m_srcH < 2.0f * device->GetScaleY()) h = m_srcH;
    // Set before the early returns, so a refused rectangle does not draw the tiles of the previous
    // one.
    m_usedCells = 0;
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(m_srcW > 0.0f) || !(m_srcH > 0.0f) || !(w > 0.0f) || !(h > 0.0f)) return;
    const float nx = w / m_srcW;
    const float ny = h / m_srcH;
    // Counted in double and checked against kMaxTiles before the casts, since a huge or infinite
    // count would not fit an int.
    const double columns = std::ceil(double(nx));
    const double rows = std::ceil(double(ny));
    if (columns * rows > double(kMaxTiles)) {
        KN_LOG_WARNING("Texture: image %s: %.0f tiles asked for, at most %d are drawn", m_name.c_str(), columns * rows,
                       kMaxTiles);
        return;
    }
    const int cols = static_cast<int>(columns);
    const int rowCount = static_cast<int>(rows);
    // At least nine cells, so that a later change to a sliced mode finds its grid ready.
    EnsureGrid(std::max(9, cols * rowCount));
    if (m_repeatTexture) {
        // One quad covers the area and the sampler repeats the texture. Coordinates run from 0 to
        // the tile count, for example 2.5, so this path needs an image that fills its whole
        // texture.
        fill(m_grid[0].v, left, top, farRight, farBottom, 0.0f, 0.0f, nx, ny);
        done(m_grid[0].v);
        m_usedCells = 1;
        return;
    }
    int index = 0;
    for (int j = 0; j < rowCount; ++j) {
        for (int i = 0; i < cols; ++i) {
            knVertex* cell = m_grid[size_t(index++)].v;
            const float x0 = left + static_cast<float>(i) * m_srcW;
            const float y0 = top + static_cast<float>(j) * m_srcH;
            const bool lastColumn = i == cols - 1;
            const bool lastRow = j == rowCount - 1;
            // The last tile is cut to the remaining part. Width 160 over an image of 64 gives nx =
            // 2.5 and three columns, and the third runs from left + 128 to left + 160.
            const float x1 = lastColumn ? left + nx * m_srcW : x0 + m_srcW;
            const float y1 = lastRow ? top + ny * m_srcH : y0 + m_srcH;
            SetQuad(cell, x0, y0, x1, y1);
            for (int k = 0; k < 4; ++k) {
                cell[k].u = m_vertices[k].u;
                cell[k].v = m_vertices[k].v;
            }
            if (lastColumn) {
                // Cuts the texture by the same share as the position: for nx = 2.5 and i = 2 half
                // of the image's width is left. Corners 1 and 2 are the right-hand ones.
                const float cut = (m_srcX + (nx - static_cast<float>(i)) * m_srcW) / m_texW;
                cell[1].u = cut;
                cell[2].u = cut;
            }
            if (lastRow) {
                // The same cut for the height, on the two bottom corners. The last tile of the
                // last row gets both cuts.
                const float cut = (m_srcY + (ny - static_cast<float>(j)) * m_srcH) / m_texH;
                cell[2].v = cut;
                cell[3].v = cut;
            }
            done(cell);
        }
    }
    m_usedCells = index;
}

// Common path of the two stretched draws without a matrix. Differences up to 0.001 count as the
// same rectangle, so a still image is laid out once and just added again in later frames.
void knImage::RenderExtendAs(float x, float y, float w, float h, EExtMode mode, bool ui) {
    if (m_texture == nullptr) return;
    if (std::fabs(m_cachedX - x) > 0.001f || std::fabs(m_cachedY - y) > 0.001f ||
        std::fabs(m_cachedW - w) > 0.001f || std::fabs(m_cachedH - h) > 0.001f || mode != m_extMode) {
        m_cachedX = x;
        m_cachedY = y;
        m_cachedW = w;
        m_cachedH = h;
        // Set directly and not through SetExtMode, so the margins given there stay in force;
        // LayoutExtend grows the grid itself when it needs cells.
        m_extMode = mode;
        LayoutExtend(x, y, w, h, x + w, y + h, nullptr);
    }
    BeginEmission();
    AddModeCells(ui);
}

// ---------------------------------------------------------------------------
// World draws

void knImage::Render(float x, float y, float w, float h) {
    if (m_texture == nullptr) return;
    // The hot spot of the image lands on (x, y). It is not scaled with w and h.
    SetQuad(m_vertices, x - m_hotX, y - m_hotY, x + w - m_hotX, y + h - m_hotY);
    BeginEmission();
    AddQuad(m_vertices, false);
}

void knImage::RotatedCorners(knVertex* quad, float x, float y, float angle, float scaleX,
                             float scaleY) const {
    const float ex = scaleX;
    // A scaleY of 0 stands for the same scale as scaleX, so it cannot be used to flatten the
    // image.
    const float ey = scaleY == 0.0f ? scaleX : scaleY;
    // Corners are measured from the hot spot, which stays fixed when the image turns. A 32 x 32
    // image with its hot spot at (16, 16) and scale 2 spans -32 to 32 both ways.
    const float left = -m_hotX * ex;
    const float right = (m_srcW - m_hotX) * ex;
    const float top = -m_hotY * ey;
    const float bottom = (m_srcH - m_hotY) * ey;
    const float dx[4] = {left, right, right, left};
    const float dy[4] = {top, top, bottom, bottom};
    // Skips the sine and cosine, and gives exact corners for the common upright case.
    if (angle == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            quad[i].x = x + dx[i];
            quad[i].y = y + dy[i];
        }
        return;
    }
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        quad[i].x = x + dx[i] * c - dy[i] * s;
        quad[i].y = y + dx[i] * s + dy[i] * c;
    }
}

void knImage::RenderRotated(float x, float y, float angle, float scaleX, float scaleY) {
    if (m_texture == nullptr) return;
    RotatedCorners(m_vertices, x, y, angle, scaleX, scaleY);
    BeginEmission();
    AddQuad(m_vertices, false);
}

void knImage::RenderRotatedFill(float x, float y, float fraction, float angle, float scaleX, float scaleY) {
    if (m_texture == nullptr) return;
    // Works on a copy, because the trimmed texture coordinates must not stay in m_vertices.
    knVertex quad[4] = {m_vertices[0], m_vertices[1], m_vertices[2], m_vertices[3]};
    const float ex = scaleX;
    const float ey = scaleY == 0.0f ? scaleX : scaleY;
    const float left = -m_hotX * ex;
    const float right = (m_srcW - m_hotX) * ex;
    const float bottom = (m_srcH - m_hotY) * ey;
    // The bottom edge is fixed and the top one comes down. With height 100, scale 1, hot spot 0
    // and fraction 0.25 the quad runs from 75 to 100. The fraction is not clamped.
    const float top = bottom - fraction * (m_srcH * ey);
    const float dx[4] = {left, right, right, left};
    const float dy[4] = {top, top, bottom, bottom};
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        quad[i].x = x + dx[i] * c - dy[i] * s;
        quad[i].y = y + dx[i] * s + dy[i] * c;
    }
    // Trims the texture by the same fraction, measured from the bottom corners' own coordinates,
    // so a vertically flipped image is trimmed correctly as well.
    quad[0].v = quad[3].v - fraction * (quad[3].v - quad[0].v);
    quad[1].v = quad[2].v - fraction * (quad[2].v - quad[1].v);
    BeginEmission();
    AddQuad(quad, false);
}

// Draws m_vertices where the last placing left them, so one of the other methods has to have set
// the positions.
void knImage::RenderQuad() {
    if (m_texture == nullptr) return;
    BeginEmission();
    AddQuad(m_vertices, false);
}

void knImage::RenderQuads(const knVertex* quads, int count) {
    if (m_texture == nullptr || quads == nullptr) return;
    BeginEmission();
    // The array must hold 4 x count vertices, which bring their own texture coordinates; only
    // shader, texture and blend mode come from the image.
    for (int i = 0; i < count; ++i) AddQuad(quads + 4 * i, false);
}

void knImage::AddSectorFan(double start, double sweep, const knVertex& centre,
                           const std::function<knVertex(double)>& rim) const {
    knGraphics* device = knGraphics::GetInstance();
    const double end = start + sweep;
    double angle = start;
    knVertex previous = rim(angle);
    for (int triangle = 0; triangle < 8 && angle < end; ++triangle) {
        // Splits at multiples of 45 degrees. The rim follows a square whose corners lie on such
        // angles, and a triangle reaching across a corner would cut it off. Start 0 and sweep 2
        // give the angles 0.785, 1.571 and 2, hence three triangles.
        const double next = std::min((std::floor(angle / kQuarterPi) + 1.0) * kQuarterPi, end);
        const knVertex following = rim(next);
        const knVertex v[3] = {previous, centre, following};
        device->AddTriangle(v);
        previous = following;
        angle = next;
    }
}

void knImage::RenderSector(float x, float y, float start, float sweep, float radius, float scale) {
    if (sweep <= 0.0f) return;
    // A full turn needs no fan. The float nearest to two pi lies slightly above this constant, so
    // it passes the test.
    if (double(sweep) >= kTwoPi) {
        RenderRotated(x, y, 0.0f, scale, 0.0f);
        return;
    }
    BeginEmission();
    const uint32_t colour = m_vertices[0].colour;
    const knVertex centre{x, y, m_depth, colour, (m_srcX + m_hotX) / m_texW, (m_srcY + m_hotY) / m_texH};
    // Finds where the ray at angle t meets a square with half side radius. The factor 1.42 is just
    // above the square root of 2, so the point starts on or outside the square at any angle and is
    // pulled back along the ray.
    auto rim = [&](double t) {
        double dx = std::cos(t) * radius * 1.42;
        double dy = std::sin(t) * radius * 1.42;
        if (std::fabs(dy) > radius) {
            // Scaling both parts by the same ratio keeps the direction. At 45 degrees both are
            // about 1.004 x radius and the point ends in the corner.
            dx = dx * radius / std::fabs(dy);
            dy = dy > 0 ? radius : -radius;
        } else if (std::fabs(dx) > radius) {
            dy = dy * radius / std::fabs(dx);
            dx = dx > 0 ? radius : -radius;
        }
        // The radius is measured in source units: positions are multiplied by scale while the
        // texture coordinates are not, so scale enlarges the picture and does not show more of it.
        return knVertex{x + float(dx) * scale,
                        y + float(dy) * scale,
                        m_depth,
                        colour,
                        (m_srcX + m_hotX + float(dx)) / m_texW,
                        (m_srcY + m_hotY + float(dy)) / m_texH};
    };
    AddSectorFan(start, sweep, centre, rim);
}

void knImage::RenderExtend(float x, float y, float w, float h, EExtMode mode) {
    RenderExtendAs(x, y, w, h, mode, false);
}

void knImage::EmitQuad(const std::function<void()>& fill) {
    if (m_texture == nullptr) return;
    // Runs before BeginEmission, so changes it makes to the image's vertices, shader or blend mode
    // count for this very quad.
    if (fill) fill();
    BeginEmission();
    AddQuad(m_vertices, false);
}

// Expects room for four vertices and writes just these six fields; anything else in them is up to
// the caller.
void knImage::CopyToQuad32(knVertexTwoTex* out) const {
    for (int i = 0; i < 4; ++i) {
        out[i].x = m_vertices[i].x;
        out[i].y = m_vertices[i].y;
        out[i].z = m_vertices[i].z;
        out[i].colour = m_vertices[i].colour;
        out[i].u = m_vertices[i].u;
        out[i].v = m_vertices[i].v;
    }
}

// ---------------------------------------------------------------------------
// UI draws

void knImage::RenderByUI(float x, float y, float w, float h) {
    if (m_texture == nullptr) return;
    SetQuad(m_vertices, x - m_hotX, y - m_hotY, x + w - m_hotX, y + h - m_hotY);
    BeginEmission();
    AddQuad(m_vertices, true);
}

void knImage::RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix) {
    RenderByUI(left, top, right, bottom, matrix, Hook());
}

void knImage::RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix,
                         const Hook& hook) {
    if (m_texture == nullptr) return;
    SetQuad(m_vertices, left - m_hotX, top - m_hotY, right - m_hotX, bottom - m_hotY);
    TransformQuad(m_vertices, matrix);
    BeginEmission();
    // The hook runs between the set-up and the quad, so shader, texture and blend mode are in
    // place and what it changes is not overwritten before the quad is added.
    if (hook) hook();
    AddQuad(m_vertices, true);
}

void knImage::RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix,
                         EExtMode mode) {
    RenderByUI(left, top, right, bottom, matrix, mode, Hook());
}

void knImage::RenderByUI(float left, float top, float right, float bottom, const knMtx32& matrix,
                         EExtMode mode, const Hook& hook) {
    if (m_texture == nullptr) return;
    // The mode stays with the image after the draw, as in RenderExtendAs, and the margins set
    // earlier still apply.
    m_extMode = mode;
    // LayoutExtend calls this for each cell as soon as it is filled, which saves a second walk.
    // The matrix is held by reference and used within this call only.
    const CellCallback transform = [&matrix](knVertex* cell) { TransformQuad(cell, matrix); };
    LayoutExtend(left, top, std::fabs(right - left), std::fabs(bottom - top), right, bottom, &transform);
    // The cells now hold transformed positions: a world draw must lay out again.
    m_cachedX = kNoLayout;
    m_cachedY = kNoLayout;
    BeginEmission();
    if (hook) hook();
    AddModeCells(true);
}

// Draws at the image's own size; the hot spot ends up where the matrix takes (x, y).
void knImage::RenderByUI(float x, float y, const knMtx32& matrix) {
    if (m_texture == nullptr) return;
    SetQuad(m_vertices, x - m_hotX, y - m_hotY, x + m_srcW - m_hotX, y + m_srcH - m_hotY);
    TransformQuad(m_vertices, matrix);
    BeginEmission();
    AddQuad(m_vertices, true);
}

void knImage::RenderByUI_YFlip(float left, float top, float right, float bottom, const knMtx32& matrix) {
    RenderByUI_YFlip(left, top, right, bottom, matrix, Hook());
}

void knImage::RenderByUI_YFlip(float left, float top, float right, float bottom, const knMtx32& matrix,
                               const Hook& hook) {
    if (m_texture == nullptr) return;
    // Centres the image at its own size, with the arithmetic of the natural mode in LayoutExtend.
    const float x0 = left + (std::fabs(right - left) - m_srcW) / 2.0f - m_marginLeft;
    const float y0 = top + (std::fabs(bottom - top) - m_srcH) / 2.0f - m_marginTop;
    SetQuad(m_vertices, x0, y0, x0 + m_srcW, y0 + m_srcH);
    // Starts from the plain coordinates and swaps top and bottom, so m_flipY is neither used nor
    // changed by this draw.
    SourceTexCoords(m_vertices);
    std::swap(m_vertices[0].v, m_vertices[3].v);
    std::swap(m_vertices[1].v, m_vertices[2].v);
    TransformQuad(m_vertices, matrix);
    BeginEmission();
    if (hook) hook();
    AddQuad(m_vertices, true);
}

void knImage::RenderExtendByUI(float x, float y, float w, float h, EExtMode mode) {
    RenderExtendAs(x, y, w, h, mode, true);
}

void knImage::RenderRotatedByUI(float x, float y, float angle, float scaleX, float scaleY) {
    if (m_texture == nullptr) return;
    RotatedCorners(m_vertices, x, y, angle, scaleX, scaleY);
    BeginEmission();
    AddQuad(m_vertices, true);
}

void knImage::RenderWithMtxByUI(const knMtx32& matrix) {
    if (m_texture == nullptr) return;
    // The hot spot is put at the origin, so the matrix alone gives place, size and angle, and
    // turning happens around the hot spot.
    SetQuad(m_vertices, -m_hotX, -m_hotY, m_srcW - m_hotX, m_srcH - m_hotY);
    TransformQuad(m_vertices, matrix);
    BeginEmission();
    AddQuad(m_vertices, true);
}

void knImage::RenderQuadByUI() {
    if (m_texture == nullptr) return;
    BeginEmission();
    AddQuad(m_vertices, true);
}

void knImage::RenderQuad32ByUI(knVertexTwoTex* quad, const Hook& hook) {
    if (m_texture == nullptr || quad == nullptr) return;
    BeginEmission();
    if (hook) hook();
    // The caller's vertices go to the device directly, without the copy that AddQuad makes, so a
    // caller that needs them afterwards should not count on unchanged positions.
    knGraphics::GetInstance()->AddQuad32Snapped(quad);
}

// Shows the part of the image swept from the top centre through the left side, as for a cooldown
// display. The rectangle is centred on the matrix's origin. It is covered by one partial triangle
// up to the current ray and whole pieces behind it.
void knImage::RenderSectorByUI(const knMtx32& matrix, float angle) {
    if (angle <= 0.0f) return;
    if (double(angle) >= kTwoPi) {
        RenderByUI(-m_srcW / 2.0f, -m_srcH / 2.0f, matrix);
        return;
    }
    BeginEmission();
    const float hw = m_srcW / 2.0f;
    const float hh = m_srcH / 2.0f;
    const float step = knGraphics::GetPixelSnapStep();
    const uint32_t colour = m_vertices[0].colour;
    // Takes a point relative to the centre. The texture coordinates come from the exact point and
    // only the screen position is snapped, so the picture does not shift inside the shape.
    auto vertex = [&](float px, float py) {
        knVertex v{0.0f, 0.0f, m_depth, colour, (m_srcX + hw + px) / m_texW, (m_srcY + hh + py) / m_texH};
        matrix.Transform(px, py, v.x, v.y);
        v.x = Snap(v.x, step);
        v.y = Snap(v.y, step);
        return v;
    };
    const double s = std::sin(double(angle));
    const double c = std::cos(double(angle));
    // The ray (-sin, -cos) leaves the rectangle through a horizontal edge
    // when it gets there first.
    const bool horizontal = std::fabs(s) * hh < std::fabs(c) * hw;
    const double reach = horizontal ? hh / std::fabs(c) : hw / std::fabs(s);
    // The point where the ray leaves the rectangle. For 100 x 100 and an angle of 1 the vertical
    // edge is nearer, reach is about 59.4 and the point is (-50, -32.1).
    const knVertex a = vertex(float(-s * reach), float(-c * reach));
    const knVertex centre = vertex(0.0f, 0.0f);
    const knVertex topCentre = vertex(0.0f, -hh);
    const knVertex topLeft = vertex(-hw, -hh);
    const knVertex bottomLeft = vertex(-hw, hh);
    const knVertex bottomRight = vertex(hw, hh);
    const knVertex topRight = vertex(hw, -hh);

    // By quarter and edge: the point before A going round, and how many of
    // the whole pieces (top left, left, bottom, right) are covered.
    struct Wipe {
        const knVertex* before;
        int pieces;
    };
    const int quarter = double(angle) < kHalfPi         ? 0
                        : double(angle) < knPi          ? 1
                        : double(angle) < 3.0 * kHalfPi ? 2
                                                        : 3;
    const Wipe wipes[4][2] = {
        {{&topLeft, 1}, {&topCentre, 0}},       // vertical: left edge; horizontal: top edge
        {{&topLeft, 1}, {&bottomLeft, 2}},      // left edge; bottom edge
        {{&bottomRight, 3}, {&bottomLeft, 2}},  // right edge; bottom edge
        {{&bottomRight, 3}, {&topRight, 4}},    // right edge; top edge
    };
    // Carrying on with an angle of 1: quarter 0 and a vertical edge give top left and 1 piece. The
    // partial triangle covers the left edge down to the ray, and piece 0 fills from top centre to
    // top left.
    const Wipe& wipe = wipes[quarter][horizontal ? 1 : 0];
    // Ordered as the ray passes them, each with its later corner first, so the first wipe.pieces
    // rows are the ones fully behind the ray.
    const knVertex* pieces[4][2] = {{&topLeft, &topCentre},
                                    {&bottomLeft, &topLeft},
                                    {&bottomRight, &bottomLeft},
                                    {&topRight, &bottomRight}};
    knGraphics* device = knGraphics::GetInstance();
    const knVertex partial[3] = {a, centre, *wipe.before};
    device->AddTriangle(partial);
    for (int i = 0; i < wipe.pieces; ++i) {
        const knVertex piece[3] = {*pieces[i][0], centre, *pieces[i][1]};
        device->AddTriangle(piece);
    }
}

// Sweeps from any start angle out to a square of half side radius, with angles measured from the x
// axis toward y. AddSectorFan does the splitting.
void knImage::RenderSectorByUI(const knMtx32& matrix, float sweep, float start, float radius) {
    if (sweep <= 0.0f) return;
    if (double(sweep) >= kTwoPi) {
        RenderByUI(-m_srcW / 2.0f, -m_srcH / 2.0f, matrix);
        return;
    }
    BeginEmission();
    const float step = knGraphics::GetPixelSnapStep();
    const uint32_t colour = m_vertices[0].colour;
    knVertex centre{0.0f,
                    0.0f,
                    m_depth,
                    colour,
                    (m_srcX + m_hotX + m_srcW / 2.0f) / m_texW,
                    (m_srcY + m_hotY + m_srcH / 2.0f) / m_texH};
    // The centre's texture coordinates are fixed first and rim builds on them; its position is
    // transformed and snapped like the rim points, so neighbouring triangles share exact corners.
    matrix.Transform(0.0f, 0.0f, centre.x, centre.y);
    centre.x = Snap(centre.x, step);
    centre.y = Snap(centre.y, step);
    auto rim = [&](double t) {
        double dx = std::cos(t) * radius * 1.414;
        double dy = std::sin(t) * radius * 1.414;
        if (std::fabs(dy) > radius) {
            dx = dx * radius / std::fabs(dy);
            dy = dy > 0 ? radius : -radius;
        } else if (std::fabs(dx) > radius) {
            dy = dy * radius / std::fabs(dx);
            dx = dx > 0 ? radius : -radius;
        }
        knVertex v{0.0f, 0.0f, m_depth, colour, centre.u + float(dx) / m_texW, centre.v + float(dy) / m_texH};
        // The offset is transformed after it was pulled to the square's side, so the square turns
        // and scales with the matrix.
        matrix.Transform(float(dx), float(dy), v.x, v.y);
        v.x = Snap(v.x, step);
        v.y = Snap(v.y, step);
        return v;
    };
    AddSectorFan(start, sweep, centre, rim);
}
