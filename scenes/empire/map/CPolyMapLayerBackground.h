#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/knRef.h"
#include "empire/map/IPolyMapLayer.h"
#include "graphics/knTexture.h"
#include "graphics/knVertex.h"

struct SPolyMapWorld;

// The empire map's ground: the land in 62-unit square tiles cut from the
// ground file's tile sheets, and the sea repeated under the rest. Only the
// tiles in view are drawn.
class CPolyMapLayerBackground final : public IPolyMapLayer {
public:
    static constexpr int kMapRow = 300;
    static constexpr int kCell = 62;
    static constexpr int kSourceCell = 62;
    static constexpr int kSourceCellHd = 124;
    // Before the ground file names the tile.
    static constexpr int32_t kUnloaded = -2;
    static constexpr int32_t kSea = -1;

    struct STile {
        int32_t number = kUnloaded;
        knRefPtr<knTexture> texture;
        knVertex quad[4];
    };

private:
    const SPolyMapWorld* m_world = nullptr;
    int m_mapNumber = 0;
    int m_limitWidth = 0;
    int m_limitHeight = 0;
    knRefPtr<knTexture> m_sea;
    std::unique_ptr<STile[]> m_tiles;
    std::unique_ptr<int32_t[]> m_numbers;
    int m_columns = 0;
    int m_rows = 0;
    int m_cellCount = 0;
    float m_visible[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    void PrepareTile(STile& tile, int column, int row, int32_t number);

public:
    explicit CPolyMapLayerBackground(const SPolyMapWorld& world);
    ~CPolyMapLayerBackground() override;

    bool OnCreate(CKernel* kernel) override;
    bool OnRelease(CKernel* /*kernel*/) override { return true; }
    void OnUpdate(CKernel* /*kernel*/, float /*dt*/) override {}
    void Draw(CKernel* kernel) override;
    void LoadResources() override { LoadTiles(); }
    void ReleaseResources() override { ReleaseTiles(); }

    // The sea and the ground file of the map row, high resolution or not as
    // the camera's screen class says.
    void LoadTiles();
    // The tiles of a ground file's bytes; a damaged or short file gives none.
    bool LoadTileBytes(const uint8_t* bytes, size_t size, bool highResolution);
    void ReleaseTiles();
    // Columns and rows are inclusive ranges of cells.
    void DrawTiles(int firstColumn, int lastColumn, int firstRow, int lastRow);

    // The sheet of a ground cell, "map/map<map>_<n / 16 + 1>.pvr".
    static std::string SheetName(int mapNumber, int32_t number);

    void SetMapNumber(int number) { m_mapNumber = number; }
    int GetMapNumber() const { return m_mapNumber; }
    void SetLimits(int width, int height) {
        m_limitWidth = width;
        m_limitHeight = height;
    }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCellCount() const { return m_cellCount; }
    const STile* GetTile(int column, int row) const;
    knTexture* GetSeaTexture() const { return m_sea.Get(); }
    // x0, y0, x1, y1 of the last draw.
    const float* GetVisibleRect() const { return m_visible; }
};
