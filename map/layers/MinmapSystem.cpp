/*
 * Keeps an overview of the battle map as a grid of square pieces, each with a ground and an
 * overlay picture rendered to textures. Build lays out the pieces and lists the cells, areas and
 * ground tiles that each one needs; RenderPiece and RenderOverlay fill the textures through the
 * Draw methods, and DrawPieces puts the finished pictures on screen. Invalidating only clears
 * flags, so an old picture stays visible until its piece is rendered again. The lists hold tile
 * indices and plain pointers into the battle, so Build has to run after the ground is built and
 * again when either changes.
 */
#include "layers/MinmapSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "GridGeometry.h"
#include "base/knLog.h"
#include "data/MapTables.h"
#include "displays/CBattleBuildingDisplay.h"
#include "displays/CBattleGridDisplay.h"
#include "displays/CBattleRiverDisplay.h"
#include "graphics/knGraphics.h"
#include "image/knImage.h"
#include "layers/CHexLineMesh.h"
#include "layers/CMapAreaLayer.h"
#include "layers/CMapAreaStatusLayers.h"
#include "layers/CMapBorderLayers.h"
#include "layers/CMapGroundLayer.h"
#include "model/BattleDisplayRules.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/area/CBattleRiverInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "systems/CCommonRes.h"

namespace {

// Side of a ground tile in world units, used as well for the margin kept around the battle's grid.
constexpr float kUnit = 62.0f;
constexpr int kBlendAlpha = 2;
constexpr int kBlendPremultiplied = 7;

// The camera entity, for putting its camera back after a render.
CEntityCamera* CameraEntity(CKernel* kernel) {
    // Gives null when there is no kernel or when its camera is of another type; callers then leave
    // the camera as it is.
    if (kernel == nullptr) kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

}  // namespace

// Step is two texels shorter than a piece, so neighbouring pictures overlap by a border of one
// texel on each side. With pieceSize 512 and scale 2, a piece covers 1024 world units, the next
// one starts 1020 further on, and Border is 2.
MinmapSystem::MinmapSystem(CBattleMap* map, float pieceSize, float scale)
    : PieceSize(pieceSize),
      Scale(scale),
      PieceWorld(pieceSize * scale),
      TexelInset(1.0f),
      Border(scale),
      Step((pieceSize - 2.0f) * scale),
      m_map(map) {}

void MinmapSystem::LoadProgram() {
    // Set before the attempt, so a program that fails to load is not tried again with every piece;
    // DrawPieces uses the default sprite program while the id is 0.
    m_programTried = true;
    static constexpr int kAttributes[] = {0, 1, 3};
    knGraphics* device = knGraphics::GetInstance();
    m_program = device->GetProgramId("minmapGroundSplitA");
    if (m_program == 0) m_program = device->LoadShaderWithAttributes("minmapGroundSplitA", kAttributes, 3, 0);
}

MinmapSystem::~MinmapSystem() = default;

CMapGroundLayer* MinmapSystem::GetGround() const { return FindGroundLayer(m_map); }

void MinmapSystem::Build(CKernel* /*kernel*/, float groundScale) {
    m_pieces.clear();
    // The counts are zero before any early return, which makes the render and draw methods do
    // nothing after a Build that stopped.
    Columns = Rows = Count = 0;
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    if (battle == nullptr) return;
    const CBattleInfo::SRect& grid = battle->GetRect();
    // For a grid at X 2, Y 4 the left edge is 110 - 27.5 - 27.5 = 55, so OriginX is -7; OriginY is
    // 192 - 32 - 62 = 98.
    float left = static_cast<float>(grid.X) * 55.0f - 27.5f;
    if (grid.Y % 2 == 0) left -= 27.5f;
    OriginX = left - kUnit;
    OriginY = static_cast<float>(grid.Y) * 48.0f - 32.0f - kUnit;
    // Sizes in 64 bits, each bounded, whatever region the battle names.
    const auto pieces = [this](double pixels) -> int64_t {
        // Rounds up to whole pieces. The bound is applied before the cast because a double too
        // large for int64_t has no defined conversion, and it lies one above the limit so that an
        // oversized grid still fails the check below.
        if (!(Step > 0.0f) || !(pixels > 0.0)) return 0;
        return static_cast<int64_t>(
            std::min((pixels + Step - 1.0) / Step, static_cast<double>(kMaxPieces + 1)));
    };
    // 55 per cell, half a cell for the staggered rows and the 62 margin on both sides.
    const int64_t columns = pieces(static_cast<double>(grid.Width) * 55.0 + 27.5 + 124.0);
    // Rows are 48 apart but a cell is 64 high, so ten rows take 9 * 48 + 64 = 496, which is 10 *
    // 48 + 16.
    const int64_t rows = pieces(static_cast<double>(grid.Height) * 48.0 + 16.0 + 124.0);
    // The product cannot overflow, as both factors are bounded. Refusing leaves an empty overview
    // instead of a partial one.
    if (columns * rows > kMaxPieces) {
        KN_LOG_WARNING("Map: overview: %lld x %lld pieces refused", static_cast<long long>(columns),
                       static_cast<long long>(rows));
        m_positions.clear();
        for (auto& set : m_texCoords) set.clear();
        return;
    }
    Columns = static_cast<int>(columns);
    Rows = static_cast<int>(rows);
    Count = Columns * Rows;

    // Pieces share their corner points, so there is one more point than pieces in each direction.
    const size_t points = static_cast<size_t>(Columns + 1) * static_cast<size_t>(Rows + 1);
    m_positions.assign(points * 3, 0.0f);
    for (auto& set : m_texCoords) set.assign(points * 2, 0.0f);
    const float inset = TexelInset / PieceSize;
    for (int j = 0; j <= Rows; ++j) {
        for (int i = 0; i <= Columns; ++i) {
            const size_t p = static_cast<size_t>(i + j * (Columns + 1));
            m_positions[p * 3] = OriginX + static_cast<float>(i) * Step;
            m_positions[p * 3 + 1] = OriginY + static_cast<float>(j) * Step;
            // A shared corner is the right edge of one piece and the left edge of the next, so one
            // set of texture coordinates cannot serve both. Each set fits the pieces of one column
            // and row parity: for column 3, pi is 1, point 3 gives 3 + 1 = 4, even, the left
            // inset, and point 4 gives 5, odd, the right one.
            for (int parity = 0; parity < 4; ++parity) {
                const int pi = parity % 2;
                const int pj = parity / 2;
                m_texCoords[parity][p * 2] = (i + pi) % 2 == 0 ? inset : 1.0f - inset;
                m_texCoords[parity][p * 2 + 1] = (j + pj) % 2 == 0 ? inset : 1.0f - inset;
            }
        }
    }

    const CMapGroundLayer* ground = GetGround();
    const int tileColumns = ground != nullptr ? ground->GetBuiltColumns() : 0;
    const int tileCount = ground != nullptr ? static_cast<int>(ground->GetTiles().size()) : 0;
    // Rounded up, since the last row of tiles may be incomplete.
    const int tileRows = tileColumns > 0 ? (tileCount + tileColumns - 1) / tileColumns : 0;
    const float tileScale = groundScale > 0.0f ? groundScale : 1.0f;
    // Cells are clamped to the map's grid; those outside the battle's are drawn as outside.
    const SMapSetting* setting = battle->GetMapSetting();
    // Added in 64 bits and clamped, so a large position plus size cannot overflow int.
    const auto gridEnd = [](int first, int size) {
        return static_cast<int>(std::clamp(static_cast<int64_t>(first) + size, int64_t{0}, int64_t{INT_MAX}));
    };
    // Without a column count from the map's setting, the battle's own right end serves as the
    // limit.
    const int mapColumns =
        setting != nullptr && setting->GridCols > 0 ? setting->GridCols : gridEnd(grid.X, grid.Width);
    const int mapRows =
        setting != nullptr && setting->GridRows > 0 ? setting->GridRows : gridEnd(grid.Y, grid.Height);
    m_pieces.resize(static_cast<size_t>(Count));
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            SPiece& piece = m_pieces[static_cast<size_t>(c + r * Columns)];
            // Selects the texture coordinate set, with the column's parity in the low bit and the
            // row's in the high one, matching pi and pj above.
            piece.Parity = 2 * (r % 2) + (c % 2);
            const int g = r * (Columns + 1);
            const int h = (r + 1) * (Columns + 1);
            // Two triangles over the four corner points. With 4 columns, the piece at c = 1, r = 0
            // has g = 0 and h = 5, which gives 1, 2, 6 and 2, 7, 6.
            const int indices[6] = {g + c, g + c + 1, h + c, g + c + 1, h + c + 1, h + c};
            std::copy(std::begin(indices), std::end(indices), piece.Indices);
            // The picture starts one border outside the piece's corner point. The inset texture
            // coordinates therefore fall exactly on the corner points, and filtering at a seam
            // reads real neighbouring content.
            piece.X = OriginX + static_cast<float>(c) * Step - Border;
            piece.Y = OriginY + static_cast<float>(r) * Step - Border;
            int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
            PointToGridCell(piece.X, piece.Y, &c0, &r0);
            PointToGridCell(piece.X + PieceWorld, piece.Y + PieceWorld, &c1, &r1);
            // Widened by two cells on each side, because a cell centred outside the piece can
            // still reach into it with its hexagon or its picture. The clamping may leave an empty
            // range, and then the piece has no cells.
            piece.FirstColumn = std::max(c0 - 2, 0);
            piece.FirstRow = std::max(r0 - 2, 0);
            piece.LastColumn = std::min(c1 + 2, mapColumns - 1);
            piece.LastRow = std::min(r1 + 2, mapRows - 1);
            std::set<CBattleAreaInfo*> seen;
            for (int row = piece.FirstRow; row <= piece.LastRow; ++row) {
                for (int column = piece.FirstColumn; column <= piece.LastColumn; ++column) {
                    CBattleGridInfo* cell = battle->GetGridAt(column, row);
                    if (cell == nullptr) continue;
                    piece.Cells.push_back(cell);
                    // The set keeps an area with many cells in the piece from being listed, and
                    // later blended, more than once; the vector keeps the order in which areas
                    // were first met.
                    if (CBattleAreaInfo* area = cell->GetArea(); area != nullptr && seen.insert(area).second)
                        piece.Areas.push_back(area);
                }
            }
            if (tileColumns <= 0) continue;
            // Tile (x, y) spans x * 62 - 55 .. + 62 and y * 62 - 32 .. + 62.
            const auto tileColumn = [&](float x) {
                // The inverse of the span above: at tile scale 1, x = 100 gives 155 / 62 = 2.5, so
                // tile 2, which spans 69 to 131.
                return static_cast<int>(std::floor((x / tileScale + 55.0f) / kUnit));
            };
            const auto tileRow = [&](float y) { return static_cast<int>(std::floor((y / tileScale + 32.0f) / kUnit)); };
            const int tc0 = std::clamp(tileColumn(piece.X), 0, tileColumns - 1);
            const int tr0 = std::clamp(tileRow(piece.Y), 0, std::max(0, tileRows - 1));
            // One tile more than computed, clamped to the tiles there are.
            const int tc1 = std::clamp(tileColumn(piece.X + PieceWorld) + 1, 0, tileColumns - 1);
            const int tr1 = std::clamp(tileRow(piece.Y + PieceWorld) + 1, 0, std::max(0, tileRows - 1));
            for (int ty = tr0; ty <= tr1; ++ty) {
                for (int tx = tc0; tx <= tc1; ++tx) {
                    const int index = tx + ty * tileColumns;
                    // The last row can be short, so an index inside the clamped rows may still lie
                    // past the end.
                    if (index >= tileCount) continue;
                    piece.Tiles.push_back(index);
                    const CMapGroundLayer::STile& tile = *ground->GetTiles()[static_cast<size_t>(index)];
                    piece.HasWater = piece.HasWater || tile.HasSea || tile.HasDeepSea;
                }
            }
        }
    }
}

void MinmapSystem::GetTexCoord(int parity, int i, int j, float& u, float& v) const {
    u = v = 0.0f;
    // The upper bounds are inclusive because points outnumber pieces by one each way; anything
    // outside gives (0, 0).
    if (parity < 0 || parity > 3 || i < 0 || j < 0 || i > Columns || j > Rows) return;
    const size_t p = static_cast<size_t>(i + j * (Columns + 1));
    u = m_texCoords[parity][p * 2];
    v = m_texCoords[parity][p * 2 + 1];
}

void MinmapSystem::RenderPiece(knCamera* camera, int index) {
    if (index < 0 || index >= Count) return;
    SPiece& piece = m_pieces[static_cast<size_t>(index)];
    // Set before the texture is made, so the flag also stands when that fails and the piece then
    // waits for the next invalidation.
    piece.GroundRendered = true;
    // The pieces' program, made with the first piece: a battle that renders
    // none compiles none.
    if (!m_programTried) LoadProgram();
    knGraphics* device = knGraphics::GetInstance();
    const int side = static_cast<int>(PieceSize);
    // The texture is made once and used again by later renders of the same piece.
    if (!piece.Ground) piece.Ground = device->CreateRenderTexture(side, side, 1, 1.0f, 1.0f);
    if (!piece.Ground || piece.Ground->GetTexture() == nullptr) {
        piece.Ground.reset();
        return;
    }
    // Without a camera from the caller, the system's own is set up for the piece.
    knCamera* ortho = camera != nullptr ? camera : &m_camera;
    // World y grows downwards and so does the texture's v.
    ortho->SetOrtho(piece.X, piece.X + PieceWorld, piece.Y, piece.Y + PieceWorld, -1.0f, 1.0f);
    piece.Ground->SetClear(true);
    piece.Ground->Begin();
    device->SetCamera(ortho);
    DrawGround(index);
    DrawOutside(index);
    // Flushes the batch while the piece's texture is still the target; quads left over until after
    // End would miss it.
    device->CommitBatch();
    piece.Ground->End();
    // Puts the screen's camera back, since the piece's orthographic one was set on the device.
    if (CEntityCamera* entity = CameraEntity(nullptr)) entity->ApplyCamera(-1);
    // A ground render always renews the overlay too, whereas an overlay can be rendered without
    // touching the ground.
    RenderOverlay(camera, index);
}

void MinmapSystem::RenderOverlay(knCamera* camera, int index) {
    if (index < 0 || index >= Count) return;
    SPiece& piece = m_pieces[static_cast<size_t>(index)];
    piece.OverlayRendered = true;
    knGraphics* device = knGraphics::GetInstance();
    const int side = static_cast<int>(PieceSize);
    if (!piece.Overlay) piece.Overlay = device->CreateRenderTexture(side, side, 1, 1.0f, 1.0f);
    if (!piece.Overlay || piece.Overlay->GetTexture() == nullptr) {
        piece.Overlay.reset();
        return;
    }
    knCamera* ortho = camera != nullptr ? camera : &m_camera;
    // The same rectangle as for the ground, so that both pictures line up when DrawPieces lays one
    // over the other.
    ortho->SetOrtho(piece.X, piece.X + PieceWorld, piece.Y, piece.Y + PieceWorld, -1.0f, 1.0f);
    piece.Overlay->SetClear(true);
    piece.Overlay->Begin();
    device->SetCamera(ortho);
    DrawOverlay(index);
    device->CommitBatch();
    piece.Overlay->End();
    if (CEntityCamera* entity = CameraEntity(nullptr)) entity->ApplyCamera(-1);
}

void MinmapSystem::DrawPieces(float left, float top, float right, float bottom) {
    knGraphics* device = knGraphics::GetInstance();
    // The program is loaded by the first RenderPiece; until then, or if loading failed, the
    // default sprite program draws the pieces.
    const int program = m_program != 0 ? m_program : device->GetDefaultProgramId(knGraphics::kSpriteNormal);
    device->UseShader(program);
    device->SetBlendMode(2);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const SPiece& piece = m_pieces[static_cast<size_t>(c + r * Columns)];
            // Leaves out pieces wholly outside the view; one that merely touches its edge is still
            // drawn.
            if (piece.X > right || piece.Y > bottom || piece.X + PieceWorld < left || piece.Y + PieceWorld < top)
                continue;
            // Ground first, then overlay. A missing one is skipped without holding back the other,
            // and the rendered flags are not looked at, so an invalidated piece goes on showing
            // its old picture.
            for (const auto* target : {piece.Ground.get(), piece.Overlay.get()}) {
                if (target == nullptr || target->GetTexture() == nullptr) continue;
                // A piece is rendered with its colours already weighed by
                // their coverage: the overlay goes over the ground as such.
                device->SetBlendMode(target == piece.Overlay.get() ? kBlendPremultiplied : kBlendAlpha);
                knVertex v[6];
                for (int k = 0; k < 6; ++k) {
                    const size_t p = static_cast<size_t>(piece.Indices[k]);
                    // Positions come from the shared corner points, not from piece.X and piece.Y,
                    // so the quads meet edge to edge and the overlapping border stays hidden.
                    v[k].x = m_positions[p * 3];
                    v[k].y = m_positions[p * 3 + 1];
                    v[k].u = m_texCoords[piece.Parity][p * 2];
                    v[k].v = m_texCoords[piece.Parity][p * 2 + 1];
                }
                device->SetTexture(target->GetTexture());
                device->AddTriangles(v, 2);
            }
        }
    }
    device->CommitBatch();
    device->SetTexture(nullptr);
}

void MinmapSystem::Invalidate(float left, float top, float right, float bottom) {
    for (SPiece& piece : m_pieces) {
        if (piece.X > right || piece.Y > bottom || piece.X + PieceWorld < left || piece.Y + PieceWorld < top)
            continue;
        // Clearing the ground's flag is enough, because RenderPiece renders the overlay as well.
        piece.GroundRendered = false;
    }
}

void MinmapSystem::InvalidateAll() {
    for (SPiece& piece : m_pieces) piece.GroundRendered = false;
}

void MinmapSystem::InvalidateOverlays() {
    // For changes that touch only what DrawOverlay paints; the ground pictures stay valid.
    for (SPiece& piece : m_pieces) piece.OverlayRendered = false;
}

// ---- The normal overview ----

namespace {

constexpr int kBlendGround = 13;
constexpr int kStatusLocked = 1;
constexpr int kStatusDisabled = 2;

CCommonRes* Resources() {
    CKernel* kernel = CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CCommonRes*>(kernel->GetResource()) : nullptr;
}

// The terrain objects of one layer of the piece's cells, lying flat.
void DrawTerrainObjects(const MinmapSystem::SPiece& piece, int layer) {
    CCommonRes* res = Resources();
    if (res == nullptr) return;
    for (const CBattleGridInfo* cell : piece.Cells) {
        SBattleTerrainDraw plan;
        // The plan decides whether the cell has anything to draw on this layer, and plan.terrain
        // is used only when it succeeds.
        if (!PlanTerrainDraw(*cell, layer, false, false, &plan)) continue;
        knImage* image = res->GetImage(plan.terrain->Icon);
        if (image == nullptr) continue;
        // Zero or negative values count as unset: a 64 x 40 picture with anchors 0 and 0.75 turns
        // about (32, 30).
        const float anchorX = plan.terrain->AnchorX > 0.0f ? plan.terrain->AnchorX : 0.5f;
        const float anchorY = plan.terrain->AnchorY > 0.0f ? plan.terrain->AnchorY : 0.5f;
        const float scale = plan.terrain->Scale > 0.0f ? plan.terrain->Scale : 1.0f;
        image->SetHotSpot(image->GetSrcW() * anchorX, image->GetSrcH() * anchorY);
        image->SetDepth(0.0f);
        image->RenderRotated(plan.x + plan.terrain->OffsetX, plan.y + plan.terrain->OffsetY, 0.0f, scale,
                             scale);
    }
}

int AreaStatus(const CBattleAreaInfo* area) { return CMapAreaLayer::ShownStatus(area); }

// A building's picture lying flat at its point: the model layer's picture
// without the skeleton (the pieces hold still pictures only).
void DrawBuildingPicture(CBattleBuildingInfo& building) {
    const STerrainSetting* row = building.GetTerrainSetting();
    auto* display = dynamic_cast<CBattleBuildingDisplay*>(building.GetDisplay());
    CCommonRes* res = Resources();
    if (row == nullptr || display == nullptr || res == nullptr || row->Icon.empty()) return;
    // Buildings of areas with any status above 0, locked and disabled ones included, are left out.
    if (AreaStatus(building.GetArea()) > 0) return;
    float point[3];
    display->GetPoint(point);
    const float s = row->Scale > 0.0f ? row->Scale : 1.0f;
    // Kept apart from s, so the offsets below follow the row's own scale even if the zoom lookup
    // changes this one.
    float scale = s;
    knImage* image = res->GetImageForZoom(row->Icon, scale);
    if (image == nullptr) return;
    image->SetHotSpot(image->GetSrcW() * row->AnchorX, image->GetSrcH() * row->AnchorY);
    image->SetDepth(0.0f);
    // The point's third value serves as x on the flat map and its second as y.
    image->RenderRotated(point[2] + s * row->OffsetX, point[1] + s * row->OffsetY, 0.0f, scale, scale);
}

}  // namespace

knTexture* MinmapSystem_Normal::GetOutsideTexture() {
    // The shared striped picture of the "Resource" entity, or the same file
    // of the device's own when there is no such entity.
    if (CCommonRes* res = Resources()) {
        // The common textures are loaded on demand, as an overview may be rendered before anything
        // else has asked for them.
        if (res->GetTexture(CCommonRes::kTexStripe) == nullptr) res->LoadCommonTextures();
        if (knTexture* stripe = res->GetTexture(CCommonRes::kTexStripe)) return stripe;
    }
    if (!m_outside)
        m_outside =
            knGraphics::GetInstance()->LoadTexture(CCommonRes::kTextureNames[CCommonRes::kTexStripe], true);
    return m_outside.Get();
}

void MinmapSystem_Normal::DrawGround(int index) {
    const CMapGroundLayer* ground = GetGround();
    if (ground == nullptr) return;
    knGraphics* device = knGraphics::GetInstance();
    const SPiece& piece = m_pieces[static_cast<size_t>(index)];
    const auto& tiles = ground->GetTiles();
    const int land = ground->GetLandProgram();
    // The water shading of the ground's own draw, under the same switches.
    const bool shaded = ground->IsSeaWave() && CMapGroundLayer::IsNewWater() && ground->IsWaterMeshOn();
    // The shaded route needs every water switch on and a land program that exists on the device;
    // otherwise the tiles are drawn plainly.
    if (shaded && land != 0 && device->GetProgram(land) != nullptr) {
        // The shaded land: its coast faded over the sea by the ground's two land pictures.
        device->UseShader(land);
        device->SetBlendMode(kBlendGround);
        for (int tile : piece.Tiles) {
            const CMapGroundLayer::STile& each = *tiles[static_cast<size_t>(tile)];
            // Tiles without a sheet are skipped, so their place in the picture stays as it was
            // cleared.
            if (each.SheetIndex < 0 || !each.Sheet) continue;
            device->SetTexture(each.Sheet.Get());
            device->BindTexture(1, ground->GetTexture(3));
            device->BindTexture(2, ground->GetTexture(2));
            const knVertexTwoTex* v = each.Vertices;
            const knVertexTwoTex quad[4] = {v[0], v[1], v[4], v[2]};
            device->AddQuad32(quad);
        }
        device->CommitBatch();
    } else {
        device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        device->SetBlendMode(kBlendGround);
        // Two passes fix the order: tiles with a sheet come first and those without go over them.
        for (int tile : piece.Tiles) {
            const CMapGroundLayer::STile& each = *tiles[static_cast<size_t>(tile)];
            if (each.SheetIndex >= 0) ground->DrawTile(each);
        }
        for (int tile : piece.Tiles) {
            const CMapGroundLayer::STile& each = *tiles[static_cast<size_t>(tile)];
            if (each.SheetIndex < 0) ground->DrawTile(each);
        }
        device->CommitBatch();
    }
    // Above the land: the lying terrain objects, the rivers in white, then
    // the standing objects laid flat.
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetBlendMode(kBlendAlpha);
    DrawTerrainObjects(piece, 1);
    if (const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr) {
        // Every river of the battle is drawn for each piece; the piece's camera cuts off what lies
        // outside.
        for (const auto& [id, river] : battle->GetRiverMap()) {
            if (auto* display = dynamic_cast<CBattleRiverDisplay*>(river->GetDisplay()))
                display->Draw(0xffffffffu);
        }
    }
    DrawTerrainObjects(piece, 2);
    DrawTerrainObjects(piece, 3);
    device->CommitBatch();
    device->SetTexture(nullptr);
}

void MinmapSystem_Normal::DrawOutside(int index) {
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    if (battle == nullptr) return;
    knGraphics* device = knGraphics::GetInstance();
    const SPiece& piece = m_pieces[static_cast<size_t>(index)];
    knTexture* outside = GetOutsideTexture();
    if (outside != nullptr) {
        const CBattleInfo::SRect& grid = battle->GetRect();
        // Size of one repeat in world units: a picture 128 wide repeats every 78. The minimum of 1
        // keeps the divisions below from meeting zero.
        const float width = static_cast<float>(std::max(1, outside->GetWidth())) * 0.609375f;
        const float height = static_cast<float>(std::max(1, outside->GetHeight())) * 0.609375f;
        static constexpr float kCorners[6][2] = {{27.5f, -16.0f}, {27.5f, 16.0f},   {0.0f, 32.0f},
                                                 {-27.5f, 16.0f}, {-27.5f, -16.0f}, {0.0f, -32.0f}};
        // Three triangles cut the outer corners off the hexagon and the last, 0, 2, 4, fills the
        // middle.
        static constexpr int kTriangles[12] = {0, 1, 2, 2, 3, 4, 4, 5, 0, 0, 2, 4};
        device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        device->SetBlendMode(kBlendAlpha);
        device->SetTexture(outside);
        for (int row = piece.FirstRow; row <= piece.LastRow; ++row) {
            for (int column = piece.FirstColumn; column <= piece.LastColumn; ++column) {
                // Cells inside the battle's rectangle are passed over, so only the margin is
                // striped.
                if (column >= grid.X && column < grid.X + grid.Width && row >= grid.Y &&
                    row < grid.Y + grid.Height)
                    continue;
                const SBattlePointF centre = CBattleGridInfo::GetCellCenter(column, row);
                knVertex v[12];
                for (int k = 0; k < 12; ++k) {
                    v[k].x = centre.X + kCorners[kTriangles[k]][0];
                    v[k].y = centre.Y + kCorners[kTriangles[k]][1];
                    v[k].colour = 0x80ffffffu;
                    // Taken from the world position, not the cell, so the stripes run on without a
                    // break across cells and across pieces.
                    v[k].u = v[k].x / width;
                    v[k].v = v[k].y / height;
                }
                device->AddTriangles(v, 4);
            }
        }
        device->CommitBatch();
    }
    // The map's own locked layer does the drawing; when the map has no such layer, locked areas
    // get no marking here.
    auto* locked = m_map != nullptr
                       ? dynamic_cast<CMapAreaLockedLayer*>(m_map->FindLayer("MapAreaLockedLayer"))
                       : nullptr;
    if (locked != nullptr) {
        device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
        device->SetBlendMode(kBlendAlpha);
        for (const CBattleAreaInfo* area : piece.Areas) {
            // The whole area is drawn in each piece it touches, and the camera keeps the part that
            // belongs there.
            if (AreaStatus(area) == kStatusLocked) locked->DrawLockedArea(*area);
        }
        device->CommitBatch();
    }
    device->SetTexture(nullptr);
}

void MinmapSystem_Normal::DrawOverlay(int index) {
    knGraphics* device = knGraphics::GetInstance();
    const SPiece& piece = m_pieces[static_cast<size_t>(index)];
    const int sprite = device->GetDefaultProgramId(knGraphics::kSpriteNormal);
    device->UseShader(sprite);
    device->SetBlendMode(kBlendAlpha);
    // Bound ahead of the loop for the disabled cells, which share the striped picture with the
    // margin.
    device->SetTexture(GetOutsideTexture());
    for (const CBattleAreaInfo* area : piece.Areas) {
        if (AreaStatus(area) != kStatusDisabled) continue;
        for (const CBattleGridInfo* cell : area->GetCells()) CMapAreaDisabledLayer::DrawDisabledCell(*cell);
    }
    device->CommitBatch();
    device->UseShader(sprite);
    device->SetBlendMode(kBlendAlpha);
    const CMapAreaFactionFillLayer* fill = CMapAreaFactionFillLayer::GetCurrent();
    // A nearly invisible fill is skipped. The alpha becomes part of the picture, so a later change
    // shows only once the overlay is rendered again.
    if (fill != nullptr && fill->GetAlpha() > 0.1f) {
        for (const CBattleAreaInfo* area : piece.Areas)
            CMapAreaFactionFillLayer::FillAreaWithFaction(*area, fill->GetAlpha());
        device->CommitBatch();
    }
    for (CHexLineMesh* line :
         {CMapAreaCityLayer::GetOverviewLine(), CMapAreaProvinceLayer::GetOverviewLine()}) {
        // A line mesh that does not exist or has no texture yet drops only its own kind of border.
        if (line == nullptr || line->GetTexture() == nullptr) continue;
        const int kind = line == CMapAreaCityLayer::GetOverviewLine() ? CBattleGridDisplay::kEdgeCity
                                                                      : CBattleGridDisplay::kEdgeProvince;
        for (const CBattleGridInfo* cell : piece.Cells) {
            const auto* display = dynamic_cast<const CBattleGridDisplay*>(cell->GetDisplay());
            if (cell->GetArea() == nullptr || display == nullptr) continue;
            // Three of the six sides are enough: the edge between two neighbours is drawn from one
            // of them, so it is not blended twice.
            for (int side = 0; side < 3; ++side) {
                if (display->GetEdgeKind(side) == kind)
                    line->DrawEdge(*display, side, display->GetEdgeCode(side));
            }
        }
        device->CommitBatch();
    }
    device->UseShader(sprite);
    device->SetBlendMode(kBlendAlpha);
    // Buildings come last so that they lie above the fills and border lines; areas without a
    // building are passed over.
    for (const CBattleAreaInfo* area : piece.Areas) {
        if (CBattleBuildingInfo* building = area->GetBuilding()) DrawBuildingPicture(*building);
    }
    device->CommitBatch();
    device->SetTexture(nullptr);
}
