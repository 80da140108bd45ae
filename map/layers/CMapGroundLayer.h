#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CMapLayer.h"
#include "graphics/knTexture.h"
#include "graphics/knVertex.h"
#include "ports/IController.h"
#include "resource/ResourceLoaded.h"

class CBattleInfo;
class CEntityCamera;
class MinmapSystem;

// The bottom layer of every battle map: the painted land in square tiles cut
// from tile sheets and the sea around and under it. The geometry comes from
// the ground file of the battle's map id, the pictures load asynchronously.
// In the strategic view it draws the overview pieces instead. Main thread
// only; it observes the kernel's battle controller while it exists.
class CMapGroundLayer final : public CMapLayer, public IObserver, public ResourceLoaded {
public:
    static constexpr int kTileSize = 62;
    static constexpr int kTileSizeHd = 124;
    // The largest picture side a ground file may give.
    static constexpr int kMaxPictureSide = 65536;
    static constexpr int kTextureCount = 10;

    // The header and tile table of a ground file.
    struct SGroundFile {
        int PictureWidth = 0;
        int PictureHeight = 0;
        int TileColumns = 0;
        int TileRows = 0;
        // Row by row; empty when the file held too few bytes for it.
        std::vector<int32_t> Table;
    };

    // One corner of the water mesh; alpha in the top byte of the colour,
    // the sea picture's coordinates, then the map's.
    using SWaterVertex = knVertexTwoTex;

    struct STile : ResourceLoaded {
        int SheetIndex = -2;
        knRefPtr<knTexture> Sheet;
        knVertexTwoTex Vertices[6];
        std::string SheetName;
        // Into the water mesh; -1 without one.
        int MeshIndices[6] = {-1, -1, -1, -1, -1, -1};
        bool HasSea = false;
        bool HasDeepSea = false;
        bool SheetPending = false;
        int Column = 0;
        int Row = 0;
    };

    // The visible tiles, end exclusive.
    struct STileRect {
        int firstColumn = 0;
        int firstRow = 0;
        int endColumn = 0;
        int endRow = 0;
    };

private:
    const void* m_builtFor = nullptr;
    int m_builtMapId = 0;
    int m_mapId = 0;
    float m_scale = 1.0f;
    int m_tileSize = kTileSize;
    int PictureWidth = 0;
    int PictureHeight = 0;
    int TileColumns = 0;
    int TileRows = 0;
    int TileCount = 0;
    // The tiles built (row by row over the built range).
    int m_builtColumns = 0;
    int m_builtRows = 0;
    std::vector<std::unique_ptr<STile>> m_tiles;
    std::vector<int32_t> m_table;
    std::vector<SWaterVertex> m_waterMesh;
    bool m_waterMeshOn = false;
    // Sheet name to the tiles waiting for it.
    std::map<std::string, std::vector<STile*>> m_pending;

    knRefPtr<knTexture> m_textures[kTextureCount];
    bool m_loaded[kTextureCount] = {};
    ResourceLoaded m_textureOwner;
    int m_normalDrawProgram = 0;
    int m_landProgram = 0;
    int m_seaProgram = 0;
    int m_waveProgram = 0;
    bool m_newWater = true;
    bool m_seaWave = false;
    bool Built = false;
    bool TexturesReady = false;
    bool m_piecesRendered = false;
    std::vector<std::unique_ptr<MinmapSystem>> m_overviews;
    // Scratch of the passes: the visible tiles by picture.
    std::vector<const STile*> m_drawList;

    void ReleaseBuild();
    void StartTextureLoads();
    void OnTextureLoaded(int slot, knTexture* texture);
    void RequestSheet(STile& tile);
    void OnSheetLoaded(const std::string& name, knTexture* texture);
    void SetTileCoordinates(STile& tile, int cell, int sheetWidth, int sheetHeight) const;
    void BuildTiles(const SGroundFile& file, const uint8_t* heights, size_t heightSize);
    void BuildOverview();
    void RenderPiecesWhenReady();
    CEntityCamera* GetCameraEntity() const;
    void CollectVisible(const STileRect& rect);
    void DrawPlain(const STileRect& rect);
    void DrawWater(const STileRect& rect);
    static void DrawTileSheet(const STile& tile, knTexture* sheet);

protected:
    void OnCreate(CKernel* kernel) override;
    void OnRelease(CKernel* kernel) override;
    void Draw() override;

public:
    explicit CMapGroundLayer(CBattleMap* map);
    ~CMapGroundLayer() override;

    std::string GetName() const override { return "MapGroundLayer"; }
    void OnNotify(int eventId, void* data) override;
    // In the strategic view: renders the pieces (or overlays) not yet rendered.
    void OnUpdate(CKernel* kernel, float dt) override;

    // Builds the ground of the map's battle (its map id, 1 without one).
    void CreateGround();
    // Parses the ground and height files and builds the tiles, the water
    // mesh and the overview pieces. A missing or short file gives no tiles.
    void MapFileLoadOK(const uint8_t* bytes, size_t size, const uint8_t* heights, size_t heightSize);

    // ---- Reading ----
    // The header checked (0 < side <= 65,536) and the table taken when the
    // file holds all of it. False (with a log line) for a refused header or
    // a file under 8 bytes; a short table leaves Table empty.
    static bool ReadGroundFile(const uint8_t* bytes, size_t size, int tileSize, SGroundFile& out);
    // The sheet of a table entry, "map/map<id>_<k / 16 + 1>.pvr", and its cell
    // k mod 16; "" (cell -1) for a negative entry.
    static std::string SheetName(int mapId, int entry, int* cell);
    // The alpha of a corner of the depth.
    static int DepthAlpha(int depth);

    // ---- State ----
    bool IsBuilt() const { return Built; }
    bool IsTexturesReady() const { return TexturesReady; }
    bool IsSeaWave() const { return m_seaWave; }
    // The water shading switch, held while the water set is in; the pieces'
    // overlays are rendered again.
    void SetSeaWave(bool on);
    int GetMapId() const { return m_mapId; }
    int GetTileSize() const { return m_tileSize; }
    int GetPictureWidth() const { return PictureWidth; }
    int GetPictureHeight() const { return PictureHeight; }
    int GetTileColumns() const { return TileColumns; }
    int GetTileRows() const { return TileRows; }
    int GetTileCount() const { return TileCount; }
    int GetBuiltColumns() const { return m_builtColumns; }
    int GetBuiltRows() const { return m_builtRows; }
    float GetScale() const { return m_scale; }
    const std::vector<std::unique_ptr<STile>>& GetTiles() const { return m_tiles; }
    const std::vector<SWaterVertex>& GetWaterMesh() const { return m_waterMesh; }
    bool IsWaterMeshOn() const { return m_waterMeshOn; }
    size_t GetPendingSheetCount() const { return m_pending.size(); }
    knTexture* GetSeaTexture() const { return m_textures[0].Get(); }
    knTexture* GetTexture(int slot) const;
    int GetLandProgram() const { return m_landProgram; }
    const std::vector<std::unique_ptr<MinmapSystem>>& GetOverviews() const { return m_overviews; }
    // The tiles under the camera 0 view, clamped to the built tiles.
    STileRect GetVisibleTiles() const;
    // Draws one tile (sheet or sea) with the batch's current program.
    void DrawTile(const STile& tile) const;

    // The new-water switch: the water set is loaded and drawn while it holds.
    static void SetNewWater(bool on) { NewWaterFlag() = on; }
    static bool IsNewWater() { return NewWaterFlag(); }

    // ---- The preloaded ground file ----
    // Bytes of the file read ahead for the battle of the path; CreateGround
    // takes them when its battle has that path and would read that file.
    static void SetPreloadedGround(const std::string& battlePath, const std::string& file,
                                   std::vector<uint8_t> bytes);
    static const std::string& GetPreloadedBattle();
    static void ClearPreloadedGround();

private:
    static bool& NewWaterFlag() {
        static bool on = true;
        return on;
    }
};

// The ground layer of the map; null when it has none.
CMapGroundLayer* FindGroundLayer(const CBattleMap* map);
// Clears the rendered mark of every overview piece of the map's ground that
// meets the cells' box (each cell's centre ±55 in x, ±64 in y), or of every
// piece when no cells are given, so that they are rendered again.
class CBattleGridInfo;
void InvalidateOverviewPieces(CBattleMap* map, const std::vector<const CBattleGridInfo*>* cells = nullptr);
std::unique_ptr<CMapLayer> CreateGroundLayer(CBattleMap* map);
