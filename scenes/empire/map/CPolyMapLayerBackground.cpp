/*
 * Loads and draws the ground of the empire map as a grid of square cells. OnCreate takes the map
 * number and size limits from the map table; LoadTiles then reads the ground file and prepares a
 * textured quad for each cell inside those limits. Draw asks the camera which part of the world is
 * in view and passes the matching cell range to DrawTiles, which draws land first and sea second.
 * OnCreate must come before LoadTiles, because the file name, sheet names and limits depend on its
 * values.
 */
#include "empire/map/CPolyMapLayerBackground.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "CEntityCamera.h"
#include "base/knLog.h"
#include "data/DataTableAccess.h"
#include "data/MapTables.h"
#include "data/TableLoad.h"
#include "empire/map/SPolyMapWorld.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "layers/CMapGroundLayer.h"

namespace {

// A ground file of the largest world the layer takes, with its header.
constexpr int kMaxGroundFile = 8 + (4 << 20);

}  // namespace

CPolyMapLayerBackground::CPolyMapLayerBackground(const SPolyMapWorld& world) : m_world(&world) {}

CPolyMapLayerBackground::~CPolyMapLayerBackground() { ReleaseTiles(); }

bool CPolyMapLayerBackground::OnCreate(CKernel* /*kernel*/) {
    if (m_world->data == nullptr) return true;
    // GroundId selects both the ground file and the tile sheets. A limit of zero or less means
    // that the ground file alone decides the size.
    if (const SMapSetting* row = FindRow(GetDataTable<SMapTable>(*m_world->data).Map, kMapRow)) {
        m_mapNumber = row->GroundId;
        m_limitWidth = static_cast<int>(row->PixelWidth);
        m_limitHeight = static_cast<int>(row->PixelHeight);
    } else {
        KN_LOG_WARNING("Empire map: no map row %d, the ground stays sea", kMapRow);
    }
    return true;
}

std::string CPolyMapLayerBackground::SheetName(int mapNumber, int32_t number) {
    char name[96];
    // A sheet holds 16 cells and sheets count from 1: map 3 with number 35 gives 35 / 16 + 1 = 3,
    // so "map/map3_3.pvr".
    std::snprintf(name, sizeof name, "%smap%d_%d.%s", "map/", mapNumber, number / 16 + 1, "pvr");
    return name;
}

void CPolyMapLayerBackground::LoadTiles() {
    knGraphics* device = knGraphics::GetInstance();
    // The sea is loaded before the tiles because PrepareTile divides by its size. It has to
    // repeat, as the sea cells' texture coordinates run well past 1.
    if (m_sea == nullptr) {
        m_sea = device->LoadTexture("map_sea.xxx", true);
        if (m_sea != nullptr) m_sea->SetRepeat(true);
    }
    // Without a camera the standard file is taken. The flag goes on to LoadTileBytes, since the
    // two files differ in their source cell size.
    const bool hd = m_world->camera != nullptr && m_world->camera->IsHighResolution();
    char name[64];
    std::snprintf(name, sizeof name, hd ? "map%d_hd.bin" : "map%d.bin", m_mapNumber);
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        knFileUtils::GetInstance()->ReadBinaryFile(name, &size, kMaxGroundFile));
    if (bytes == nullptr || size <= 0) return;
    LoadTileBytes(bytes.get(), static_cast<size_t>(size), hd);
}

bool CPolyMapLayerBackground::LoadTileBytes(const uint8_t* bytes, size_t size, bool highResolution) {
    // The old grid goes first, so a file that can't be read leaves an empty grid and not the tiles
    // of an earlier load.
    m_tiles.reset();
    m_numbers.reset();
    m_columns = m_rows = m_cellCount = 0;
    const int source = highResolution ? kSourceCellHd : kSourceCell;
    CMapGroundLayer::SGroundFile file;
    if (!CMapGroundLayer::ReadGroundFile(bytes, size, source, file) || file.Table.empty()) {
        KN_LOG_WARNING("Empire map: ground file of map %d is damaged, no tiles", m_mapNumber);
        return false;
    }
    m_columns = file.TileColumns;
    m_rows = file.TileRows;
    m_cellCount = m_columns * m_rows;
    m_numbers = std::make_unique<int32_t[]>(static_cast<size_t>(m_cellCount));
    std::copy(file.Table.begin(), file.Table.end(), m_numbers.get());
    m_tiles = std::make_unique<STile[]>(static_cast<size_t>(m_cellCount));
    // Converts source pixels to map units. A high-resolution picture 1240 wide gives 1240 * 62 /
    // 124 = 620, the same as a standard one 620 wide. The 64-bit type keeps the product from
    // overflowing.
    const long long worldWidth = static_cast<long long>(file.PictureWidth) * kCell / source;
    const long long worldHeight = static_cast<long long>(file.PictureHeight) * kCell / source;
    const long long width = m_limitWidth > 0 ? std::min<long long>(m_limitWidth, worldWidth) : worldWidth;
    const long long height =
        m_limitHeight > 0 ? std::min<long long>(m_limitHeight, worldHeight) : worldHeight;
    // Last cells to prepare, inclusive. A width of 620 gives column 10 if the table has 12
    // columns, or 9 if it has 10. Cells beyond keep kUnloaded, and DrawTiles skips them.
    const int lastRow = static_cast<int>(std::min<long long>(height / kCell, m_rows - 1));
    const int lastColumn = static_cast<int>(std::min<long long>(width / kCell, m_columns - 1));
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastColumn; ++c)
            PrepareTile(m_tiles[static_cast<size_t>(r * m_columns + c)], c, r,
                        m_numbers[static_cast<size_t>(r * m_columns + c)]);
    return true;
}

void CPolyMapLayerBackground::PrepareTile(STile& tile, int column, int row, int32_t number) {
    tile.number = number;
    const float x0 = static_cast<float>(kCell * column);
    const float y0 = static_cast<float>(kCell * row);
    // Corners run top left, top right, bottom right, bottom left; the texture coordinates below
    // must follow the same order.
    const float xs[4] = {x0, x0 + kCell, x0 + kCell, x0};
    const float ys[4] = {y0, y0, y0 + kCell, y0 + kCell};
    for (int i = 0; i < 4; ++i) {
        tile.quad[i].x = xs[i];
        tile.quad[i].y = ys[i];
        tile.quad[i].z = 0.0f;
        tile.quad[i].colour = 0xFFFFFFFFu;
    }
    if (number >= 0) {
        tile.texture = knGraphics::GetInstance()->LoadTexture(SheetName(m_mapNumber, number), true);
        // With its sheet missing the cell keeps a null texture, and the land pass leaves it out.
        if (tile.texture == nullptr) return;
        const float w = static_cast<float>(std::max(1, tile.texture->GetWidth()));
        const float h = static_cast<float>(std::max(1, tile.texture->GetHeight()));
        // The low two bits of the number are the column in the sheet, the next two the row, in
        // slots of 64 pixels. Number 35 has column 3 and row 0, so its picture spans 193 to 255
        // across and 1 to 63 down. The pixel left free on each side keeps neighbouring slots from
        // bleeding in when the texture is filtered.
        const float u0 = static_cast<float>((number & 3) * 64 + 1) / w;
        const float v0 = static_cast<float>(((number >> 2) & 3) * 64 + 1) / h;
        const float u1 = u0 + static_cast<float>(kCell) / w;
        const float v1 = v0 + static_cast<float>(kCell) / h;
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        for (int i = 0; i < 4; ++i) {
            tile.quad[i].u = us[i];
            tile.quad[i].v = vs[i];
        }
    } else {
        const float w = m_sea != nullptr ? static_cast<float>(std::max(1, m_sea->GetWidth())) : 1.0f;
        const float h = m_sea != nullptr ? static_cast<float>(std::max(1, m_sea->GetHeight())) : 1.0f;
        for (auto& corner : tile.quad) {
            // Coordinates come from the map position and not from the cell, so the sea pattern
            // runs on across cell borders without a seam.
            corner.u = corner.x / w;
            corner.v = corner.y / h;
        }
    }
}

void CPolyMapLayerBackground::ReleaseTiles() {
    m_tiles.reset();
    m_numbers.reset();
    m_columns = m_rows = m_cellCount = 0;
    // Drops the sea reference too, which makes the next LoadTiles fetch it again.
    m_sea = nullptr;
}

const CPolyMapLayerBackground::STile* CPolyMapLayerBackground::GetTile(int column, int row) const {
    // Null outside the grid or before a load. A returned pointer is good until the next
    // LoadTileBytes or ReleaseTiles, which free the array.
    if (m_tiles == nullptr || column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
    return &m_tiles[static_cast<size_t>(row * m_columns + column)];
}

void CPolyMapLayerBackground::Draw(CKernel* /*kernel*/) {
    CEntityCamera* camera = m_world->camera;
    if (camera == nullptr) return;
    camera->ApplyCamera(0);
    const float width = static_cast<float>(camera->GetViewWidth());
    const float height = static_cast<float>(camera->GetViewHeight());
    float lx = 0.0f, ty = 0.0f;
    float rx = width, by = height;
    float tx = width, tyr = 0.0f;
    // ScreenToWorld overwrites its arguments, so each pair starts as a screen corner and ends as a
    // map position.
    camera->ScreenToWorld(lx, ty);
    camera->ScreenToWorld(rx, by);
    camera->ScreenToWorld(tx, tyr);
    m_visible[0] = std::max(0.0f, lx);
    m_visible[1] = std::max(0.0f, ty);
    m_visible[2] = tx;
    m_visible[3] = by;
    // Positions become cell indices: a view from x 100 to 700 covers columns 1 to 11. With no grid
    // loaded the last index is -1 and the loops don't run.
    const int firstColumn = static_cast<int>(m_visible[0]) / kCell;
    const int firstRow = static_cast<int>(m_visible[1]) / kCell;
    const int lastColumn = std::min(static_cast<int>(m_visible[2]) / kCell, m_columns - 1);
    const int lastRow = std::min(static_cast<int>(m_visible[3]) / kCell, m_rows - 1);
    DrawTiles(firstColumn, lastColumn, firstRow, lastRow);
}

void CPolyMapLayerBackground::DrawTiles(int firstColumn, int lastColumn, int firstRow, int lastRow) {
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    if (device->GetPrimitiveMode() != knGraphics::kTriangles) device->CommitBatch();
    // Clamped here as well, because DrawTiles is public and may be called with a range that Draw
    // has not cut to the grid.
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, m_columns - 1);
    lastRow = std::min(lastRow, m_rows - 1);
    if (m_tiles != nullptr) {
        for (int r = firstRow; r <= lastRow; ++r) {
            for (int c = firstColumn; c <= lastColumn; ++c) {
                const STile& tile = m_tiles[static_cast<size_t>(r * m_columns + c)];
                // Sea cells wait for the second pass, where one texture serves them all; here the
                // texture is set per cell.
                if (tile.number < 0 || tile.texture == nullptr) continue;
                device->SetTexture(tile.texture.Get());
                device->AddQuad(tile.quad);
            }
        }
    }
    device->SetTexture(m_sea.Get());
    if (m_tiles == nullptr || m_sea == nullptr) return;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const STile& tile = m_tiles[static_cast<size_t>(r * m_columns + c)];
            // Compared with kSea and not just tested for a negative number, as unloaded cells are
            // negative too and have no prepared quad.
            if (tile.number == kSea) device->AddQuad(tile.quad);
        }
    }
}
