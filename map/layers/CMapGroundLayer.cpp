/*
 * Builds the land and sea of a battle map from a table of tiles and draws the part in view. The
 * battle-loaded event leads to CreateGround, which drops the old build, starts the picture loads,
 * reads the ground file and turns its table into tiles that ask for their sheets. Loads end in
 * callbacks on this object, so they are cancelled before the data they write to goes away.
 * Whichever step finishes last lets the overview pieces render. Draw then shows those pieces in
 * the strategic view, and otherwise the tiles, with or without the layered water.
 */
#include "layers/CMapGroundLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "CBattleGameMap.h"
#include "CBattleMap.h"
#include "CEntityCamera.h"
#include "CKernel.h"
#include "base/knLog.h"
#include "controller/EBattleEvent.h"
#include "controller/GroundPreload.h"
#include "data/MapTables.h"
#include "file/knFileUtils.h"
#include "graphics/knGlobalUniforms.h"
#include "graphics/knGraphics.h"
#include "layers/MinmapSystem.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleGridInfo.h"

namespace {

constexpr float kUnit = 62.0f;
// Cells of a sheet: 4 x 4 of 64 pixels, the inner 62 used.
constexpr int kSheetCells = 16;
constexpr float kSheetCell = 64.0f;
// Built tiles reach this far past the map setting's extent (in tiles).
constexpr int kBuiltMargin = 66;
// A ground file larger than this (a table of a million tiles) is refused
// before it is read.
constexpr size_t kMaxGroundFile = 8 + (4u << 20);

// The order is a contract: the draw passes pick pictures by slot number. Names with %d take the
// map id, the others pass through unchanged.
constexpr const char* kTextureNames[CMapGroundLayer::kTextureCount] = {
    "map_sea.xxx",
    "sea_noist.xxx",
    "newWater/map%d_alpha-1.xxx",
    "newWater/shadow_sea.xxx",
    "newWater/deep_sea.xxx",
    "newWater/foam.xxx",
    "newWater/7657-normal.xxx",
    "newWater/mw.xxx",
    "newWater/ms.xxx",
    "newWater/map%d_foam.xxx",
};

// Put together byte by byte, so neither alignment nor the host's byte order matters. Four bytes of
// FF give -1, which marks a sea tile.
int32_t ReadInt32(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// The pattern is used as a format string, so it may hold one %d and nothing else that takes an
// argument. Results over 127 characters are cut.
std::string WithMapId(const char* pattern, int mapId) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, mapId);
    return name;
}

// Empty when the file cannot be read or holds nothing; callers don't tell the two apart. The
// buffer from the reader is owned here and freed after the copy.
std::vector<uint8_t> ReadBundleFile(const std::string& name) {
    int size = 0;
    std::unique_ptr<unsigned char[]> data(
        knFileUtils::GetInstance()->ReadBinaryFile(name, &size, kMaxGroundFile));
    if (data == nullptr || size <= 0) return {};
    return std::vector<uint8_t>(data.get(), data.get() + size);
}

uint32_t WithAlpha(int alpha) { return 0x00FFFFFFu | static_cast<uint32_t>(alpha) << 24; }

// The world box round the camera's four view corners.
struct SViewBox {
    // Turned inside out, so that the first corner sets all four sides.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
};
SViewBox ViewBox(const CEntityCamera& camera) {
    SViewBox box;
    for (int i = 0; i < 4; ++i) {
        float x = 0.0f, y = 0.0f;
        camera.GetCorner(i, x, y);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

}  // namespace

// ---- Reading ----

bool CMapGroundLayer::ReadGroundFile(const uint8_t* bytes, size_t size, int tileSize, SGroundFile& out) {
    // The file is a width and a height in pixels, then one 32-bit entry per tile, row by row.
    // False means that the header was refused. True with an empty table means that the sizes hold
    // but the entries are cut short.
    out = SGroundFile{};
    if (bytes == nullptr || size < 8 || tileSize <= 0) return false;
    const int32_t width = ReadInt32(bytes);
    const int32_t height = ReadInt32(bytes + 4);
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        KN_LOG_WARNING("Map: ground file: picture size %d x %d refused", width, height);
        return false;
    }
    out.PictureWidth = width;
    out.PictureHeight = height;
    // Rounded up, so a partly filled last tile counts: a width of 130 with tiles of 62 gives 3
    // columns.
    out.TileColumns = (width + tileSize - 1) / tileSize;
    out.TileRows = (height + tileSize - 1) / tileSize;
    const uint64_t count = static_cast<uint64_t>(out.TileColumns) * static_cast<uint64_t>(out.TileRows);
    // Whole entries left in the file are compared with the 64-bit tile count, so no byte size is
    // multiplied and nothing can wrap. A 26-byte file has 18 bytes after the header, which is 4
    // entries.
    if ((size - 8) / 4 < count) {
        KN_LOG_WARNING("Map: ground file: %zu bytes hold no table of %llu tiles", size,
                       static_cast<unsigned long long>(count));
        return true;
    }
    out.Table.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.Table.size(); ++i) out.Table[i] = ReadInt32(bytes + 8 + 4 * i);
    return true;
}

// An entry holds sheet and cell in one number, with sheet files counted from 1: entry 37 is cell 5
// of sheet 3. A negative entry is sea, with no name and cell -1.
std::string CMapGroundLayer::SheetName(int mapId, int entry, int* cell) {
    if (entry < 0) {
        if (cell != nullptr) *cell = -1;
        return {};
    }
    if (cell != nullptr) *cell = entry % kSheetCells;
    char name[96];
    std::snprintf(name, sizeof name, "%smap%d_%d.%s", "map/", mapId, entry / kSheetCells + 1, "pvr");
    return name;
}

// Depths up to 110 are fully clear and the alpha then rises in a line: 111 gives 1, 167 gives 100
// and 255 reaches 255.
int CMapGroundLayer::DepthAlpha(int depth) {
    if (depth < 111) return 0;
    return std::min(255, static_cast<int>(static_cast<float>(depth - 110) * 1.759f));
}

// ---- Life ----

CMapGroundLayer::CMapGroundLayer(CBattleMap* map) : CMapLayer(map) {
    // The graphics device must exist by the time a layer is made, since its instance is used
    // unchecked below.
    m_visible = true;
    knGlobalUniforms::GetInstance().Get("u_MapSize").type = knGlobalUniform::kVec2;
    m_normalDrawProgram = knGraphics::GetInstance()->GetProgramId("normal_draw");
}

// Loads under way hold a pointer to this layer, so they have to be cancelled before it goes.
CMapGroundLayer::~CMapGroundLayer() { ReleaseBuild(); }

void CMapGroundLayer::OnCreate(CKernel* kernel) {
    ReleaseBuild();
    if (kernel == nullptr) return;
    // Observing is all that starts here; the ground itself is built when the battle-loaded event
    // arrives.
    if (IController* controller = kernel->GetBattleController()) controller->AddObserver(this);
    // A new detail level renders every registered map's pieces again. The
    // maps are looked up at the call, so no layer is named that may be gone.
    kernel->SetGroundLayerRefresh([kernel] {
        for (const char* name : {"BattleGameMap", "BattleFameMap", "BattleSumMap"})
            InvalidateOverviewPieces(dynamic_cast<CBattleMap*>(kernel->GetEntity(name)));
    });
}

void CMapGroundLayer::OnRelease(CKernel* kernel) {
    ReleaseBuild();
    if (kernel == nullptr) return;
    if (IController* controller = kernel->PeekBattleController()) controller->RemoveObserver(this);
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    // Preloaded bytes stay only while they belong to the battle this map shows, so that its next
    // build can use them. Without a battle they are dropped.
    if (battle == nullptr || battle->GetDocumentPath() != GetPreloadedBattle()) ClearPreloadedGround();
}

void CMapGroundLayer::ReleaseBuild() {
    // Cancelling comes first because the callbacks write into the textures and pending lists
    // cleared below. The pending lists hold plain pointers to tiles owned by m_tiles, so the two
    // must be emptied together.
    knGraphics::CancelLoadsMT(&m_textureOwner);
    m_overviews.clear();
    m_tiles.clear();
    m_pending.clear();
    m_table.clear();
    m_waterMesh.clear();
    for (auto& texture : m_textures) texture = {};
    std::fill(std::begin(m_loaded), std::end(m_loaded), false);
    Built = false;
    TexturesReady = false;
    m_piecesRendered = false;
    m_builtFor = nullptr;
    TileColumns = TileRows = TileCount = 0;
    m_builtColumns = m_builtRows = 0;
    PictureWidth = PictureHeight = 0;
}

void CMapGroundLayer::OnNotify(int eventId, void* /*data*/) {
    if (eventId != BattleEvent::kBattleLoadedLate || m_map == nullptr) return;
    const CBattleInfo* battle = m_map->GetBattle();
    const int mapId = battle != nullptr ? battle->GetMapId() : 1;
    // The same battle on the same map keeps its ground. Another battle object or another map id
    // builds anew, as does a layer with nothing built.
    if (!Built || battle != m_builtFor || mapId != m_builtMapId) CreateGround();
}

// Before OnCreate, or after release, the layer may have no kernel of its own; the running one is
// used then, if there is one.
CEntityCamera* CMapGroundLayer::GetCameraEntity() const {
    CKernel* kernel = m_kernel != nullptr ? m_kernel : CKernel::PeekInstance();
    return kernel != nullptr ? dynamic_cast<CEntityCamera*>(kernel->GetCamera()) : nullptr;
}

knTexture* CMapGroundLayer::GetTexture(int slot) const {
    return slot >= 0 && slot < kTextureCount ? m_textures[slot].Get() : nullptr;
}

// ---- The preloaded ground file ----

void CMapGroundLayer::SetPreloadedGround(const std::string& battleName, const std::string& file,
                                         std::vector<uint8_t> bytes) {
    // There is one slot, so a new preload replaces the last. CreateGround takes it only if both
    // the battle and the file name match.
    SGroundPreload& slot = SGroundPreload::Get();
    slot.battle = battleName;
    slot.file = file;
    slot.bytes = std::move(bytes);
}

const std::string& CMapGroundLayer::GetPreloadedBattle() { return SGroundPreload::Get().battle; }

void CMapGroundLayer::ClearPreloadedGround() { SGroundPreload::Clear(); }

// ---- Building ----

void CMapGroundLayer::CreateGround() {
    ReleaseBuild();
    // Set whatever happens below, so a map without a usable file is not tried again for the same
    // battle. It has to follow ReleaseBuild, which clears it.
    Built = true;
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    m_builtFor = battle;
    m_mapId = battle != nullptr ? battle->GetMapId() : 1;
    m_builtMapId = m_mapId;
    const SMapSetting* setting = battle != nullptr ? battle->GetMapSetting() : nullptr;
    m_scale = setting != nullptr && setting->GroundScale > 0.0f ? setting->GroundScale : 1.0f;

    knGraphics* device = knGraphics::GetInstance();
    m_landProgram = device->GetProgramId("mainland");
    m_seaProgram = device->GetProgramId("sea_normal_new");
    m_waveProgram = device->GetProgramId("sea_wave_new");
    // Program id 0 means not loaded yet, so the shader is loaded now. If one of the three is still
    // 0 afterwards, the plain sea is used.
    if (m_landProgram == 0) m_landProgram = device->LoadShader("mainland", 6, 0);
    if (m_seaProgram == 0) m_seaProgram = device->LoadShader("sea_normal_new", 6, 0);
    if (m_waveProgram == 0) m_waveProgram = device->LoadShader("sea_wave_new", 6, 0);
    m_newWater = IsNewWater() && m_landProgram != 0 && m_seaProgram != 0 && m_waveProgram != 0;
    // The mesh is read for the water set as it stands now; a picture that
    // fails later only turns its drawing off.
    const bool readHeights = m_newWater;
    // This reads m_newWater, so the flag must be settled before. A load refused on the spot
    // reports within the call and may already have cleared the flag when it returns.
    StartTextureLoads();

    const CEntityCamera* camera = GetCameraEntity();
    const bool hd = camera != nullptr && camera->IsHighResolution();
    // Tile size and file must be chosen together: the table's row length is the picture width
    // divided by the tile size, so a mismatch would scramble the rows.
    m_tileSize = hd ? kTileSizeHd : kTileSize;
    SGroundPreload::SetHighResolution(hd);
    const std::string fileName = WithMapId(hd ? "map%d_hd.bin" : "map%d.bin", m_mapId);
    const SGroundPreload& preloaded = SGroundPreload::Get();
    std::vector<uint8_t> bytes;
    if (battle != nullptr && !preloaded.battle.empty() && preloaded.battle == battle->GetDocumentPath() &&
        preloaded.file == fileName) {
        // Copied, not moved, so the preload can serve another build of the same battle. A preload
        // made for the other detail level has another file name and is passed over.
        bytes = preloaded.bytes;
    } else {
        bytes = ReadBundleFile(fileName);
    }
    std::vector<uint8_t> heights;
    if (readHeights) heights = ReadBundleFile(WithMapId("newWater/map%d_height.bin", m_mapId));
    // An empty ground file is refused by the reader. Null heights tell BuildTiles to make no water
    // mesh.
    MapFileLoadOK(bytes.data(), bytes.size(), heights.empty() ? nullptr : heights.data(), heights.size());

    const ILayer* waves = m_map != nullptr ? m_map->FindLayer("MapSeaWaveLayer") : nullptr;
    // Read after the loads were started, so that a water picture refused at once also keeps the
    // waves off.
    m_seaWave = waves != nullptr && waves->IsVisible() && m_newWater;
}

void CMapGroundLayer::StartTextureLoads() {
    knGraphics* device = knGraphics::GetInstance();
    static const float kScale = 1.0f;
    // Every slot has to report, even one that is skipped, because TexturesReady waits for all of
    // them. The water flag is read anew for each slot, so after a refused picture the remaining
    // ones are skipped as well.
    for (int slot = 0; slot < kTextureCount; ++slot) {
        // The plain sea needs only the first picture.
        if (slot > 0 && !m_newWater) {
            OnTextureLoaded(slot, nullptr);
            continue;
        }
        const std::string name = WithMapId(kTextureNames[slot], m_mapId);
        auto done = [this, slot](void*, const int&, const std::string&, void* result, const bool&) {
            OnTextureLoaded(slot, static_cast<knTexture*>(result));
        };
        // A negative result is taken as a refused load, and the slot is reported here so that
        // nothing waits for it.
        if (device->LoadTextureMT(name, kScale, &m_textureOwner, done) < 0) OnTextureLoaded(slot, nullptr);
    }
}

void CMapGroundLayer::OnTextureLoaded(int slot, knTexture* texture) {
    // Takes over the reference handed in. Null is a valid result; in slot 0 it leaves the plain
    // sea tiles undrawn.
    m_textures[slot] = knRefPtr<knTexture>::Adopt(texture);
    // A failed water picture leaves the plain sea.
    if (slot > 0 && texture == nullptr && m_newWater) {
        m_newWater = false;
        m_seaWave = false;
    }
    // A failed load counts as finished too, otherwise one bad picture would keep the whole ground
    // from being drawn.
    m_loaded[slot] = true;
    TexturesReady = std::all_of(std::begin(m_loaded), std::end(m_loaded), [](bool done) { return done; });
    RenderPiecesWhenReady();
}

void CMapGroundLayer::MapFileLoadOK(const uint8_t* bytes, size_t size, const uint8_t* heights,
                                    size_t heightSize) {
    // Sheets are cancelled by name, not by owner: the sea and water pictures have the same owner,
    // and their loads must go on. Those pictures are also left out of the clearing below, unlike
    // in ReleaseBuild.
    for (auto& tile : m_tiles) knGraphics::CancelLoadMT(&m_textureOwner, tile->SheetName);
    m_overviews.clear();
    m_tiles.clear();
    m_pending.clear();
    m_table.clear();
    m_waterMesh.clear();
    m_piecesRendered = false;
    TileColumns = TileRows = TileCount = 0;
    m_builtColumns = m_builtRows = 0;
    SGroundFile file;
    if (!ReadGroundFile(bytes, size, m_tileSize, file)) {
        // An absent or empty file passes without a warning; only bytes that could not be used are
        // reported.
        if (size > 0) KN_LOG_WARNING("Map: ground file of map %d: no tiles", m_mapId);
        return;
    }
    PictureWidth = file.PictureWidth;
    PictureHeight = file.PictureHeight;
    TileColumns = file.TileColumns;
    TileRows = file.TileRows;
    // With a table cut short the sizes above stay known, but there are no tiles and no overview.
    TileCount = file.Table.empty() ? 0 : TileColumns * TileRows;
    if (file.Table.empty()) return;
    BuildTiles(file, heights, heightSize);
    // The overview must come last. While there is none, RenderPiecesWhenReady holds back, so a
    // sheet that fails in the middle of BuildTiles cannot set off rendering of half a map.
    BuildOverview();
}

void CMapGroundLayer::BuildTiles(const SGroundFile& file, const uint8_t* heights, size_t heightSize) {
    m_table = file.Table;
    const CBattleInfo* battle = m_map != nullptr ? m_map->GetBattle() : nullptr;
    const SMapSetting* setting = battle != nullptr ? battle->GetMapSetting() : nullptr;
    int columns = TileColumns;
    int rows = TileRows;
    if (setting != nullptr) {
        // Limits the build to the setting's extent plus the margin: a PixelWidth of 6200 allows
        // 100 + 66 = 166 columns, or fewer if the table has fewer.
        columns = std::min(columns, static_cast<int>(setting->PixelWidth / kUnit) + kBuiltMargin);
        rows = std::min(rows, static_cast<int>(setting->PixelHeight / kUnit) + kBuiltMargin);
    }
    m_builtColumns = std::max(columns, 0);
    m_builtRows = std::max(rows, 0);
    m_waterMeshOn = heights != nullptr;
    const float s = m_scale;
    // Taken from the full table, not from the limited build, so that the second texture
    // coordinates run from 0 to 1 over the whole picture. At least one tile is assumed, to avoid
    // dividing by zero.
    const float mapWidth = static_cast<float>(std::max(1, TileColumns)) * kUnit;
    const float mapHeight = static_cast<float>(std::max(1, TileRows)) * kUnit;
    // Corner vertices: (columns + 1) x (rows + 1), each taken from the first tile that owns it.
    std::vector<int> cornerIndex;
    // -1 marks a corner that has no vertex yet.
    if (m_waterMeshOn) cornerIndex.assign(static_cast<size_t>(m_builtColumns + 1) * (m_builtRows + 1), -1);
    const knTexture* sea = m_textures[0].Get();
    // An unknown or zero picture size becomes 256, which keeps the divisions below from zero.
    const float seaWidth =
        sea != nullptr && sea->GetWidth() > 0 ? static_cast<float>(sea->GetWidth()) : 256.0f;
    const float seaHeight =
        sea != nullptr && sea->GetHeight() > 0 ? static_cast<float>(sea->GetHeight()) : 256.0f;
    size_t record = 0;
    bool stopped = false;
    for (int row = 0; row < m_builtRows && !stopped; ++row) {
        for (int column = 0; column < m_builtColumns; ++column) {
            auto tile = std::make_unique<STile>();
            tile->Column = column;
            tile->Row = row;
            // The table keeps its full row length, so the step is TileColumns here, whereas
            // m_tiles steps by m_builtColumns.
            tile->SheetIndex = m_table[static_cast<size_t>(column + row * TileColumns)];
            // The tile grid starts 55 left of and 32 above the world origin. At scale 1, column 2
            // runs from 69 to 131.
            const float x0 = s * (static_cast<float>(column) * kUnit - 55.0f);
            const float y0 = s * (static_cast<float>(row) * kUnit - 32.0f);
            const float x1 = x0 + kUnit * s;
            const float y1 = y0 + kUnit * s;
            // Two triangles: (tl, tr, bl), (tr, br, bl).
            const float xs[6] = {x0, x1, x0, x1, x1, x0};
            const float ys[6] = {y0, y0, y1, y0, y1, y1};
            for (int i = 0; i < 6; ++i) {
                tile->Vertices[i].x = xs[i];
                tile->Vertices[i].y = ys[i];
                tile->Vertices[i].z = 0.0f;
                // Takes scale and offset out again: the left side of column 2 gives (69 + 55) /
                // mapWidth = 124 / mapWidth, the same value that the mesh gets for that corner.
                tile->Vertices[i].u2 = (xs[i] / s + 55.0f) / mapWidth;
                tile->Vertices[i].v2 = (ys[i] / s + 32.0f) / mapHeight;
            }
            if (m_waterMeshOn) {
                // Each built tile uses six bytes: a sea mark, a deep sea mark and four corner
                // depths. With 20 bytes three tiles are built; the fourth would need 24 and is
                // dropped, along with all after it.
                if ((record + 1) * 6 > heightSize) {
                    // The height data ends here: so does the set-up.
                    stopped = true;
                    break;
                }
                const uint8_t* r = heights + record * 6;
                ++record;
                // Corner order is top left, top right, bottom left, bottom right, which is also
                // the order of the depths in the record.
                static constexpr int kCornerDx[4] = {0, 1, 0, 1};
                static constexpr int kCornerDy[4] = {0, 0, 1, 1};
                int corner[4];
                for (int c = 0; c < 4; ++c) {
                    const int cx = column + kCornerDx[c];
                    const int cy = row + kCornerDy[c];
                    int& index = cornerIndex[static_cast<size_t>(cx + cy * (m_builtColumns + 1))];
                    // Up to four tiles meet in a corner. The first one built sets its depth and
                    // marks, and later tiles reuse that vertex, so the water has no seams.
                    if (index < 0) {
                        index = static_cast<int>(m_waterMesh.size());
                        SWaterVertex v;
                        v.x = s * (static_cast<float>(cx) * kUnit - 55.0f);
                        v.y = s * (static_cast<float>(cy) * kUnit - 32.0f);
                        v.z = 0.0f;
                        // Sea mark in the red byte, deep sea in the green.
                        v.colour = WithAlpha(DepthAlpha(r[2 + c])) & 0xFF000000u;
                        // A depth of 167 on a sea tile that is not deep gives 0x640000FF: alpha
                        // 100, with the sea mark in the low byte.
                        v.colour |= (r[0] != 0 ? 0xFFu : 0u) | (r[1] != 0 ? 0xFF00u : 0u);
                        v.u = v.x / seaWidth;
                        v.v = v.y / seaHeight;
                        v.u2 = static_cast<float>(cx) * kUnit / mapWidth;
                        v.v2 = static_cast<float>(cy) * kUnit / mapHeight;
                        m_waterMesh.push_back(v);
                    }
                    corner[c] = index;
                }
                // The same two triangles as in Vertices. DrawWater relies on this order, taking
                // the bottom right corner from place 4.
                const int order[6] = {corner[0], corner[1], corner[2], corner[1], corner[3], corner[2]};
                for (int i = 0; i < 6; ++i) {
                    tile->MeshIndices[i] = order[i];
                    const uint32_t marks = m_waterMesh[static_cast<size_t>(order[i])].colour;
                    // The marks come from the shared corners, not from the tile's own record, so a
                    // tile that touches a sea tile built earlier counts as sea too.
                    tile->HasSea = tile->HasSea || (marks & 0xFFu) != 0;
                    tile->HasDeepSea = tile->HasDeepSea || (marks & 0xFF00u) != 0;
                }
            }
            // The tile lives on the heap, so this reference and the pointers kept in m_pending
            // stay valid while the list of tiles grows.
            STile& added = *tile;
            m_tiles.push_back(std::move(tile));
            if (added.SheetIndex >= 0) {
                RequestSheet(added);
            } else {
                // Sea: the sea picture tiled by world position.
                for (auto& v : added.Vertices) {
                    v.u = v.x / seaWidth;
                    v.v = v.y / seaHeight;
                }
            }
        }
    }
    // Counted in tiles times the ground scale, not in world units.
    knGlobalUniforms::GetInstance().Set("u_MapSize", knGlobalUniform::kVec2,
                                        s * static_cast<float>(TileColumns),
                                        s * static_cast<float>(TileRows));
}

// Tiles of one sheet share a single load: the first tile starts it, and the others join its
// waiting list.
void CMapGroundLayer::RequestSheet(STile& tile) {
    int cell = 0;
    tile.SheetName = SheetName(m_mapId, tile.SheetIndex, &cell);
    auto found = m_pending.find(tile.SheetName);
    tile.SheetPending = true;
    if (found != m_pending.end()) {
        found->second.push_back(&tile);
        return;
    }
    // Listed before the load starts, because a refused load calls OnSheetLoaded at once, and that
    // finds its tiles through this entry.
    m_pending[tile.SheetName].push_back(&tile);
    static const float kScale = 1.0f;
    const std::string name = tile.SheetName;
    auto done = [this, name](void*, const int&, const std::string&, void* result, const bool&) {
        OnSheetLoaded(name, static_cast<knTexture*>(result));
    };
    if (knGraphics::GetInstance()->LoadTextureMT(name, kScale, &m_textureOwner, done) < 0)
        OnSheetLoaded(name, nullptr);
}

void CMapGroundLayer::SetTileCoordinates(STile& tile, int cell, int sheetWidth, int sheetHeight) const {
    const float column = static_cast<float>(cell % 4);
    const float row = static_cast<float>(cell / 4);
    const float w = static_cast<float>(std::max(1, sheetWidth));
    const float h = static_cast<float>(std::max(1, sheetHeight));
    // The sheet may be drawn at any resolution: cells are a quarter of it.
    const float cellW = w / 4.0f;
    const float cellH = h / 4.0f;
    // One sixty-fourth of a cell is left out on each side, so that neighbouring cells do not bleed
    // in. On a sheet 256 wide, column 1 runs from 65 to 127; on one 512 wide, the inset is 2
    // pixels.
    const float inset = cellW / kSheetCell;
    const float u0 = (column * cellW + inset) / w;
    const float v0 = (row * cellH + inset) / h;
    const float u1 = (column * cellW + cellW - inset) / w;
    const float v1 = (row * cellH + cellH - inset) / h;
    const float us[6] = {u0, u1, u0, u1, u1, u0};
    const float vs[6] = {v0, v0, v1, v0, v1, v1};
    for (int i = 0; i < 6; ++i) {
        tile.Vertices[i].u = us[i];
        tile.Vertices[i].v = vs[i];
    }
}

void CMapGroundLayer::OnSheetLoaded(const std::string& name, knTexture* texture) {
    // Adopted before anything else, so the reference is given back even when no tile waits for
    // this sheet.
    knRefPtr<knTexture> sheet = knRefPtr<knTexture>::Adopt(texture);
    auto found = m_pending.find(name);
    if (found == m_pending.end()) return;
    std::vector<STile*> tiles = std::move(found->second);
    // The entry goes even if the load failed, since a name left here would hold back the overview
    // for good. Tiles without a sheet are passed over when drawing.
    m_pending.erase(found);
    for (STile* tile : tiles) {
        tile->SheetPending = false;
        if (!sheet) continue;
        tile->Sheet = sheet;
        SetTileCoordinates(*tile, tile->SheetIndex % kSheetCells, sheet->GetWidth(), sheet->GetHeight());
    }
    RenderPiecesWhenReady();
}

void CMapGroundLayer::BuildOverview() {
    // Low-end devices render the pieces at half the resolution.
    const float scale = knGraphics::IsLowMemory() ? 2.0f : 1.0f;
    auto overview = std::make_unique<MinmapSystem_Normal>(m_map, 512.0f, scale);
    // The pieces are only laid out here; their contents are rendered once all the pictures are in.
    overview->Build(m_kernel, m_scale);
    m_overviews.clear();
    m_overviews.push_back(std::move(overview));
    // A new ground begins in the ordinary view, whatever was shown before.
    CBattleGameMap::SetStrategicView(false);
    // Needed when every load has already ended by now, as no callback would follow to start the
    // rendering.
    RenderPiecesWhenReady();
}

// Called after every step that may have been the last: a picture, a sheet or the new overview. It
// does its work once per build, when nothing is pending any more.
void CMapGroundLayer::RenderPiecesWhenReady() {
    if (m_piecesRendered || !m_pending.empty() || !TexturesReady || m_overviews.empty()) return;
    // Only the strategic view draws the pieces: a battle whose mode never
    // shows it (a campaign stage) keeps no render textures for them.
    if (!CBattleGameMap::HasStrategicView(m_map != nullptr ? m_map->GetBattle() : nullptr)) return;
    knGraphics* device = knGraphics::GetInstance();
    // Without the sprite shader the flag below stays unset, so a later call can still render the
    // pieces.
    if (device->GetProgram(device->GetDefaultProgramId(knGraphics::kSpriteNormal)) == nullptr) return;
    m_piecesRendered = true;
    for (auto& overview : m_overviews) {
        for (int i = 0; i < overview->GetCount(); ++i) overview->RenderPiece(nullptr, i);
    }
}

// ---- View ----

CMapGroundLayer::STileRect CMapGroundLayer::GetVisibleTiles() const {
    STileRect rect;
    const CEntityCamera* camera = GetCameraEntity();
    if (camera == nullptr || m_tiles.empty()) return rect;
    const SViewBox view = ViewBox(*camera);
    // Tile x runs from column * 62 - 55, y from row * 62 - 32.
    const auto column = [&](float x) { return static_cast<int>(std::floor((x / m_scale + 55.0f) / kUnit)); };
    const auto row = [&](float y) { return static_cast<int>(std::floor((y / m_scale + 32.0f) / kUnit)); };
    // One tile more on each side, with the end not included. At scale 1 a view from x 69 to 300
    // touches columns 2 to 5 and gives 1 to 7, so 1 to 6 are drawn. A view off the map is clamped
    // to an empty range.
    rect.firstColumn = std::clamp(column(view.left) - 1, 0, m_builtColumns);
    rect.firstRow = std::clamp(row(view.top) - 1, 0, m_builtRows);
    rect.endColumn = std::clamp(column(view.right) + 2, 0, m_builtColumns);
    rect.endRow = std::clamp(row(view.bottom) + 2, 0, m_builtRows);
    // Tiles past a short height file were never built.
    const int builtRows =
        static_cast<int>((m_tiles.size() + m_builtColumns - 1) / std::max(1, m_builtColumns));
    // The rows are rounded up, so a last row that is only part filled still counts: 25 tiles in 10
    // columns make 3 rows. CollectVisible stops at the last tile that exists.
    rect.endRow = std::min(rect.endRow, builtRows);
    return rect;
}

void CMapGroundLayer::DrawTile(const STile& tile) const {
    if (tile.SheetIndex >= 0) {
        // A land tile whose sheet is still loading, or has failed, is left out and does not fall
        // back to the sea picture.
        if (tile.Sheet) DrawTileSheet(tile, tile.Sheet.Get());
    } else if (m_textures[0]) {
        DrawTileSheet(tile, m_textures[0].Get());
    }
}

void CMapGroundLayer::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    if (!CBattleGameMap::IsStrategicView() || !Built || !TexturesReady) return;
    for (auto& overview : m_overviews) {
        for (int i = 0; i < overview->GetCount(); ++i) {
            MinmapSystem::SPiece& piece = overview->GetPieces()[static_cast<size_t>(i)];
            // Invalidated pieces are brought up to date here, one step per piece and update: first
            // the ground, then, on a later update, the overlay if it is still missing.
            if (!piece.GroundRendered) {
                overview->RenderPiece(nullptr, i);
            } else if (!piece.OverlayRendered) {
                overview->RenderOverlay(nullptr, i);
            }
        }
    }
}

void CMapGroundLayer::Draw() {
    if (m_tiles.empty() || !Built || !TexturesReady) return;
    CEntityCamera* camera = GetCameraEntity();
    if (camera == nullptr) return;
    camera->ApplyCamera(0);
    // Until the pieces have been rendered, the strategic view draws the tiles like the ordinary
    // view.
    if (CBattleGameMap::IsStrategicView() && !m_overviews.empty() && m_piecesRendered) {
        const SViewBox view = ViewBox(*camera);
        for (auto& overview : m_overviews) overview->DrawPieces(view.left, view.top, view.right, view.bottom);
        return;
    }
    const STileRect rect = GetVisibleTiles();
    // The layered water needs all three: waves switched on, the full set of water pictures, and a
    // mesh from the height file. Otherwise land and sea are drawn as flat tiles.
    if (m_seaWave && m_newWater && m_waterMeshOn)
        DrawWater(rect);
    else
        DrawPlain(rect);
}

void CMapGroundLayer::DrawTileSheet(const STile& tile, knTexture* sheet) {
    knGraphics* device = knGraphics::GetInstance();
    device->SetTexture(sheet);
    // Of the six triangle vertices, 0, 1, 4 and 2 are the four different corners, clockwise from
    // the top left.
    const knVertexTwoTex* v = tile.Vertices;
    // AddQuad32 corners q0..q3 give (q1, q0, q2) and (q0, q3, q2).
    const knVertexTwoTex quad[4] = {v[0], v[1], v[4], v[2]};
    device->AddQuad32(quad);
}

void CMapGroundLayer::CollectVisible(const STileRect& rect) {
    m_drawList.clear();
    for (int row = rect.firstRow; row < rect.endRow; ++row) {
        for (int column = rect.firstColumn; column < rect.endColumn; ++column) {
            const size_t index = static_cast<size_t>(column + row * m_builtColumns);
            // Tiles lie row by row, so the first index past the end means that none of the later
            // ones exist either. This return leaves the list unsorted, which costs binds but
            // changes no picture.
            if (index >= m_tiles.size()) return;
            m_drawList.push_back(m_tiles[index].get());
        }
    }
    // By picture, so that each sheet is bound once.
    std::stable_sort(m_drawList.begin(), m_drawList.end(), [](const STile* a, const STile* b) {
        // std::less gives a fixed order even for pointers to unrelated objects. Sea tiles have no
        // sheet and form one run, drawn with the shared sea picture.
        return std::less<const knTexture*>()(a->Sheet.Get(), b->Sheet.Get());
    });
}

void CMapGroundLayer::DrawPlain(const STileRect& rect) {
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(device->GetDefaultProgramId(knGraphics::kSpriteNormal));
    device->SetBlendMode(2);
    CollectVisible(rect);
    for (const STile* tile : m_drawList) DrawTile(*tile);
    device->CommitBatch();
}

void CMapGroundLayer::DrawWater(const STileRect& rect) {
    knGraphics* device = knGraphics::GetInstance();
    const auto meshQuad = [this, device](const STile& tile) {
        const SWaterVertex& tl = m_waterMesh[static_cast<size_t>(tile.MeshIndices[0])];
        const SWaterVertex& tr = m_waterMesh[static_cast<size_t>(tile.MeshIndices[1])];
        const SWaterVertex& bl = m_waterMesh[static_cast<size_t>(tile.MeshIndices[2])];
        const SWaterVertex& br = m_waterMesh[static_cast<size_t>(tile.MeshIndices[4])];
        const knVertexTwoTex quad[4] = {tl, tr, br, bl};
        device->AddQuad32(quad);
    };
    CollectVisible(rect);
    const auto each = [this](auto&& draw) {
        for (const STile* tile : m_drawList) draw(*tile);
    };
    // The sea: every tile with sea, on the sea picture and its noise.
    device->UseShader(m_seaProgram);
    device->SetBlendMode(2);
    device->SetTexture(m_textures[0].Get());
    device->BindTexture(1, m_textures[1].Get());
    device->BindTexture(2, m_textures[2].Get());
    each([&](const STile& tile) {
        // A tile without a sheet gets sea even if no corner carries the mark, since the land pass
        // will draw nothing there.
        if (tile.HasSea || tile.SheetIndex < 0) meshQuad(tile);
    });
    // Each pass commits its quads before the next one changes shader, blend mode or textures.
    device->CommitBatch();
    // The land over it, its coast faded by the shadow picture.
    device->UseShader(m_landProgram);
    device->SetBlendMode(2);
    each([&](const STile& tile) {
        if (tile.SheetIndex < 0 || !tile.Sheet) return;
        // The list is sorted by sheet, so the three pictures are bound again only where the sheet
        // changes.
        if (device->GetTextureUnit(0) != tile.Sheet.Get()) {
            device->SetTexture(tile.Sheet.Get());
            device->BindTexture(1, m_textures[3].Get());
            device->BindTexture(2, m_textures[2].Get());
        }
        const knVertexTwoTex* v = tile.Vertices;
        const knVertexTwoTex quad[4] = {v[0], v[1], v[4], v[2]};
        device->AddQuad32(quad);
    });
    device->CommitBatch();
    // The waves on the deep sea.
    device->UseShader(m_waveProgram);
    device->SetBlendMode(1);
    device->SetTexture(m_textures[4].Get());
    // Together with the line above, slots 4 to 9 go to texture units 0 to 5.
    for (int unit = 1; unit < 6; ++unit) device->BindTexture(unit, m_textures[4 + unit].Get());
    each([&](const STile& tile) {
        if (tile.HasDeepSea) meshQuad(tile);
    });
    device->CommitBatch();
    device->SetTexture(nullptr);
}

// ---- Reaching the ground through its map ----

void CMapGroundLayer::SetSeaWave(bool on) {
    // Waves cannot be switched on without the water set. The overlays of the overview pieces are
    // marked stale either way, and OnUpdate renders them again in the strategic view.
    m_seaWave = on && m_newWater;
    for (auto& overview : m_overviews) overview->InvalidateOverlays();
}

CMapGroundLayer* FindGroundLayer(const CBattleMap* map) {
    return map != nullptr ? dynamic_cast<CMapGroundLayer*>(map->FindLayer("MapGroundLayer")) : nullptr;
}

// Without cells every piece becomes stale; otherwise only the pieces touched by one box around all
// the cells.
void InvalidateOverviewPieces(CBattleMap* map, const std::vector<const CBattleGridInfo*>* cells) {
    CMapGroundLayer* ground = FindGroundLayer(map);
    if (ground == nullptr) return;
    for (const auto& overview : ground->GetOverviews()) {
        if (cells == nullptr || cells->empty()) {
            overview->InvalidateAll();
            continue;
        }
        float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
        for (const CBattleGridInfo* cell : *cells) {
            if (cell == nullptr) continue;
            const int column = cell->GetColumn();
            const int row = cell->GetRow();
            // Cell centres lie 55 apart, with even rows half a cell to the left and rows 48 apart.
            // Column 3 of row 2 is at (137.5, 96), and its box runs from 82.5 to 192.5 and from 32
            // to 160, a full cell size each way.
            const float x = row % 2 != 0 ? 55.0f * static_cast<float>(column)
                                         : 55.0f * static_cast<float>(column) - 27.5f;
            const float y = 48.0f * static_cast<float>(row);
            left = std::min(left, x - 55.0f);
            right = std::max(right, x + 55.0f);
            top = std::min(top, y - 64.0f);
            bottom = std::max(bottom, y + 64.0f);
        }
        // A list of nothing but null cells leaves the box inside out, and nothing is invalidated.
        if (left <= right) overview->Invalidate(left, top, right, bottom);
    }
}

std::unique_ptr<CMapLayer> CreateGroundLayer(CBattleMap* map) {
    return std::make_unique<CMapGroundLayer>(map);
}
