#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CBattleGameMap.h"
#include "CBattleSideMaps.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "controller/CBattleGameController.h"
#include "controller/GroundPreload.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "kernel/KernelTestSupport.h"
#include "layers/CMapGroundLayer.h"
#include "layers/MinmapSystem.h"
#include "map/MapKernelFixture.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "resource/ResourceSystemMT.h"

namespace {

constexpr const char* kDemo = "battle/battle1.btlx";

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A ground file of the header and `entries` table entries (k, k + 1, ...).
std::vector<uint8_t> GroundFile(int32_t width, int32_t height, size_t entries, int32_t first = 0) {
    std::vector<uint8_t> out;
    PutInt32(out, width);
    PutInt32(out, height);
    for (size_t i = 0; i < entries; ++i) PutInt32(out, first + static_cast<int32_t>(i));
    return out;
}

// ---- Reading the ground file ----

TEST(GroundFile, HeaderAndTable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int tileSize;
        bool accepted;
        int columns, rows;
        size_t table;
    };
    std::vector<uint8_t> seven = GroundFile(62, 62, 0);
    seven.pop_back();
    std::vector<uint8_t> oneShort = GroundFile(3072, 2048, 50 * 34);
    oneShort.pop_back();
    const Case cases[] = {
        {"under 8 bytes", seven, 62, false, 0, 0, 0},
        {"the demo size", GroundFile(3072, 2048, 50 * 34), 62, true, 50, 34, 1700},
        {"the demo size, 124-pixel tiles", GroundFile(3072, 2048, 25 * 17), 124, true, 25, 17, 425},
        {"one byte short of the table", oneShort, 62, true, 50, 34, 0},
        {"a bigger file keeps its table", GroundFile(124, 62, 9), 62, true, 2, 1, 2},
        {"width -62", GroundFile(-62, 62, 1), 62, false, 0, 0, 0},
        {"width 70,000", GroundFile(70000, 62, 1), 62, false, 0, 0, 0},
        {"height 0", GroundFile(62, 0, 1), 62, false, 0, 0, 0},
        // The tile count of the largest sides passes 32 bits only in bytes.
        {"65,536 x 65,536 on one-pixel tiles", GroundFile(65536, 65536, 4), 1, true, 65536, 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMapGroundLayer::SGroundFile file;
        EXPECT_EQ(CMapGroundLayer::ReadGroundFile(c.bytes.data(), c.bytes.size(), c.tileSize, file),
                  c.accepted);
        EXPECT_EQ(file.TileColumns, c.columns);
        EXPECT_EQ(file.TileRows, c.rows);
        EXPECT_EQ(file.Table.size(), c.table);
        if (!file.Table.empty()) {
            EXPECT_EQ(file.Table.back(), static_cast<int32_t>(c.table) - 1);
        }
    }
}

TEST(GroundFile, SheetNamesAndDepthAlphas) {
    struct Sheet {
        int entry;
        const char* name;
        int cell;
    };
    for (const Sheet& s :
         {Sheet{0, "map/map1_1.pvr", 0}, Sheet{15, "map/map1_1.pvr", 15}, Sheet{16, "map/map1_2.pvr", 0},
          Sheet{37, "map/map1_3.pvr", 5}, Sheet{-1, "", -1}}) {
        SCOPED_TRACE(s.entry);
        int cell = 99;
        EXPECT_EQ(CMapGroundLayer::SheetName(1, s.entry, &cell), s.name);
        EXPECT_EQ(cell, s.cell);
    }
    struct Depth {
        int depth;
        int alpha;
    };
    for (const Depth& d : {Depth{0, 0}, Depth{110, 0}, Depth{111, 1}, Depth{200, 158}, Depth{255, 255}}) {
        SCOPED_TRACE(d.depth);
        EXPECT_EQ(CMapGroundLayer::DepthAlpha(d.depth), d.alpha);
    }
}

// The battle's background preload reads its ground file too (no kernel:
// the loader is the process's own). False with the reason on standard error.
bool PreloadReadsTheGroundFile() {
    CPackedBundle bundle;
    CMapGroundLayer::ClearPreloadedGround();
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    if (loader == nullptr) {
        std::fprintf(stderr, "no loader\n");
        return false;
    }
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            loader->UpdateMT(0.001f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const bool started = CBattleController::PreLoadBattleMT(kDemo);
    // The deadline only bounds a hang: a loaded machine runs the worker late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (started && CBattleController::GetPreloadedPath().empty() &&
           std::chrono::steady_clock::now() < deadline) {
        loader->Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    worker.join();
    const SGroundPreload& slot = SGroundPreload::Get();
    const bool ok = started && CBattleController::GetPreloadedPath() == kDemo &&
                    CMapGroundLayer::GetPreloadedBattle() == kDemo && slot.file == "map1.bin" &&
                    slot.bytes.size() == std::filesystem::file_size(CPackedBundle::GetRoot() + "/map1.bin");
    if (!ok) {
        std::fprintf(stderr, "started %d, battle \"%s\", ground of \"%s\", file \"%s\" of %zu bytes\n",
                     started, CBattleController::GetPreloadedPath().c_str(),
                     CMapGroundLayer::GetPreloadedBattle().c_str(), slot.file.c_str(), slot.bytes.size());
    }
    CBattleController::ClearPreload();
    CMapGroundLayer::ClearPreloadedGround();
    return ok;
}

// In a fresh process: the process's loader is gone for good once an earlier
// case of this program has shut it down.
TEST(GroundPreload, TheBattlePreloadReadsTheGroundFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PreloadReadsTheGroundFile() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// ---- The layer on the demo battle ----

class GroundLayer : public MapKernelTest {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    CBattleGameMap* m_map = nullptr;

    void SetUp() override {
        KernelTest::SetUp();
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        knTouchTracker::GetInstance().Clear();
        m_map = StartKernelWithMap<CBattleGameMap>();
        ASSERT_NE(m_map, nullptr);
        CBattleGameMap::SetStrategicView(false);
    }
    void TearDown() override {
        knTouchTracker::GetInstance().Clear();
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        knGraphics::SetInstance(m_previousDevice);
        CMapGroundLayer::ClearPreloadedGround();
    }
    CBattleInfo& Start() {
        EXPECT_TRUE(m_controller->StartBattle(kDemo, 0, 0));
        m_kernel->Update(1.0f / 60.0f);
        return *m_controller->GetBattle();
    }
    CMapGroundLayer& Ground() const {
        CMapGroundLayer* ground = FindGroundLayer(m_map);
        EXPECT_NE(ground, nullptr);
        return *ground;
    }
};

TEST_F(GroundLayer, TheDemoGroundIsBuiltFromItsFileWithSeaTilesRequestingNothing) {
    Start();
    CMapGroundLayer& ground = Ground();
    EXPECT_TRUE(ground.IsBuilt());
    EXPECT_EQ(ground.GetMapId(), 1);
    EXPECT_EQ(ground.GetTileColumns(), 50);
    EXPECT_EQ(ground.GetTileRows(), 34);
    EXPECT_EQ(ground.GetTiles().size(), 50u * 34u);
    EXPECT_TRUE(ground.IsWaterMeshOn());
    // Corners are shared: one vertex per corner of the tile grid.
    EXPECT_EQ(ground.GetWaterMesh().size(), 51u * 35u);
    int sea = 0;
    for (const auto& tile : ground.GetTiles()) {
        if (tile->SheetIndex >= 0) continue;
        ++sea;
        EXPECT_TRUE(tile->SheetName.empty());
        EXPECT_FALSE(tile->SheetPending);
        EXPECT_TRUE(tile->HasSea);
    }
    EXPECT_GT(sea, 0);
    // Tile (1, 1) is land, (0, 0) and the far corner sea; the far corner is deep.
    const auto& tiles = ground.GetTiles();
    EXPECT_GE(tiles[1 + 50]->SheetIndex, 0);
    EXPECT_EQ(tiles[0]->SheetIndex, -1);
    EXPECT_TRUE(tiles.back()->HasDeepSea);
    EXPECT_FALSE(tiles[3 + 3 * 50]->HasDeepSea);
    // Tile (c, r) spans c * 62 - 55 and r * 62 - 32 at scale 1.
    EXPECT_FLOAT_EQ(tiles[2 + 3 * 50]->Vertices[0].x, 2 * 62 - 55);
    EXPECT_FLOAT_EQ(tiles[2 + 3 * 50]->Vertices[0].y, 3 * 62 - 32);
}

TEST_F(GroundLayer, AShortHeightFileStopsTheSetUpWhereItEnds) {
    Start();
    CMapGroundLayer& ground = Ground();
    // Three by two tiles; heights for four.
    const std::vector<uint8_t> file = GroundFile(3 * 62, 2 * 62, 6, -1);
    std::vector<uint8_t> heights;
    for (int tile = 0; tile < 4; ++tile) {
        const uint8_t record[6] = {1, static_cast<uint8_t>(tile == 3 ? 1 : 0), 110, 200, 120, 255};
        heights.insert(heights.end(), record, record + 6);
    }
    heights.push_back(7);  // and a partial fifth
    ground.MapFileLoadOK(file.data(), file.size(), heights.data(), heights.size());
    ASSERT_EQ(ground.GetTiles().size(), 4u);
    // The first tile's corners take its depths; the next tile keeps the shared ones.
    const auto& mesh = ground.GetWaterMesh();
    const auto alpha = [&mesh](int index) {
        return static_cast<int>(mesh[static_cast<size_t>(index)].colour >> 24);
    };
    const auto& first = *ground.GetTiles()[0];
    EXPECT_EQ(alpha(first.MeshIndices[0]), 0);
    EXPECT_EQ(alpha(first.MeshIndices[1]), 158);
    EXPECT_EQ(alpha(first.MeshIndices[2]), CMapGroundLayer::DepthAlpha(120));
    EXPECT_EQ(alpha(first.MeshIndices[4]), 255);
    const auto& second = *ground.GetTiles()[1];
    EXPECT_EQ(second.MeshIndices[0], first.MeshIndices[1]);
    EXPECT_EQ(alpha(second.MeshIndices[0]), 158);
    EXPECT_TRUE(ground.GetTiles()[3]->HasDeepSea);
    EXPECT_FALSE(ground.GetTiles()[0]->HasDeepSea);
}

TEST_F(GroundLayer, ARefusedOrShortFileLeavesNoTiles) {
    Start();
    CMapGroundLayer& ground = Ground();
    for (const std::vector<uint8_t>& file : {GroundFile(-62, 62, 1), GroundFile(70000, 62, 1),
                                             GroundFile(124, 62, 1), std::vector<uint8_t>(5, 0)}) {
        ground.CreateGround();
        ground.MapFileLoadOK(file.data(), file.size(), nullptr, 0);
        EXPECT_EQ(ground.GetTiles().size(), 0u);
        EXPECT_EQ(ground.GetPendingSheetCount(), 0u);
        // Drawing a ground without tiles draws nothing and breaks nothing.
        m_map->RenderTree(m_kernel);
    }
}

TEST_F(GroundLayer, APreloadedFileOfTheBattleIsTakenOthersAreNot) {
    const std::vector<uint8_t> small = GroundFile(2 * 62, 2 * 62, 4, -1);
    CMapGroundLayer::SetPreloadedGround(kDemo, "map1.bin", small);
    Start();
    EXPECT_EQ(Ground().GetTileColumns(), 2);
    // Another battle's, or another screen class's file, is read afresh.
    for (const auto& [battle, file] : std::vector<std::pair<std::string, std::string>>{
             {"battle/battle2.btlx", "map1.bin"}, {kDemo, "map1_hd.bin"}}) {
        CMapGroundLayer::SetPreloadedGround(battle, file, small);
        Ground().CreateGround();
        EXPECT_EQ(Ground().GetTileColumns(), 50) << battle << " " << file;
    }
}

// Each map reaches its own ground: the summary map's going does not touch
// the game map's.
TEST_F(GroundLayer, EveryMapReachesItsOwnGround) {
    Start();
    auto sum = std::make_unique<CBattleSumMap>(m_controller);
    CBattleSumMap* sumMap = sum.get();
    m_kernel->AddEntity(sumMap->GetName(), std::move(sum));
    sumMap->BuildLayers();
    CMapGroundLayer* own = FindGroundLayer(m_map);
    CMapGroundLayer* other = FindGroundLayer(sumMap);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(own, other);
    EXPECT_TRUE(m_kernel->ReleaseEntity("BattleSumMap"));
    EXPECT_EQ(FindGroundLayer(m_map), own);
    ASSERT_FALSE(own->GetOverviews().empty());
    auto& pieces = own->GetOverviews().front()->GetPieces();
    for (auto& piece : pieces) piece.GroundRendered = true;
    InvalidateOverviewPieces(m_map);
    for (const auto& piece : pieces) EXPECT_FALSE(piece.GroundRendered);
    // The "GameEffect" setting reaches the ground that is left.
    for (auto& piece : pieces) piece.GroundRendered = true;
    m_kernel->ApplyGameEffect(1);
    for (const auto& piece : pieces) EXPECT_FALSE(piece.GroundRendered);
}

// ---- Overview pieces ----

TEST_F(GroundLayer, PiecesCoverTheGridWithAMarginAndMirrorTheirNeighbours) {
    const CBattleInfo& battle = Start();
    ASSERT_FALSE(Ground().GetOverviews().empty());
    const MinmapSystem& overview = *Ground().GetOverviews().front();
    const CBattleInfo::SRect& grid = battle.GetRect();
    // Twelve columns: 12 x 55 + 27.5 + 124 = 811.5 units over steps of 510.
    EXPECT_FLOAT_EQ(overview.GetStep(), 510.0f);
    EXPECT_EQ(overview.GetColumns(), 2);
    EXPECT_EQ(overview.GetRows(), 1);
    float left = static_cast<float>(grid.X) * 55.0f - 27.5f;
    if (grid.Y % 2 == 0) left -= 27.5f;
    EXPECT_FLOAT_EQ(overview.GetOriginX(), left - 62.0f);
    EXPECT_FLOAT_EQ(overview.GetOriginY(), static_cast<float>(grid.Y) * 48.0f - 32.0f - 62.0f);
    const auto& pieces = overview.GetPieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Parity, 0);
    EXPECT_EQ(pieces[1].Parity, 1);
    // Each piece's own top-left corner is its texture's (inset, inset); the
    // corner the two share is the far edge of the first.
    const float inset = 1.0f / 512.0f;
    float u = 0.0f, v = 0.0f;
    overview.GetTexCoord(pieces[0].Parity, 0, 0, u, v);
    EXPECT_FLOAT_EQ(u, inset);
    EXPECT_FLOAT_EQ(v, inset);
    overview.GetTexCoord(pieces[1].Parity, 1, 0, u, v);
    EXPECT_FLOAT_EQ(u, inset);
    overview.GetTexCoord(pieces[0].Parity, 1, 0, u, v);
    EXPECT_FLOAT_EQ(u, 1.0f - inset);
    overview.GetTexCoord(pieces[0].Parity, 0, 1, u, v);
    EXPECT_FLOAT_EQ(v, 1.0f - inset);
    // Every cell of the grid lies in some piece, and the pieces' tiles carry water.
    for (const auto& [id, cell] : battle.GetGridMap()) {
        bool inSome = false;
        for (const auto& piece : pieces)
            for (const CBattleGridInfo* each : piece.Cells) inSome = inSome || each == cell.get();
        EXPECT_TRUE(inSome) << id;
    }
    EXPECT_TRUE(pieces[0].HasWater);
}

TEST_F(GroundLayer, AGridOneStepWideGetsTwoPieceColumns) {
    CBattleInfo& battle = Start();
    // Eight columns (8 x 55 + 27.5 = 467.5 units) fit one step of 510; the
    // 124-unit margin makes two piece columns of them.
    CBattleInfo::SRect rect = battle.GetRect();
    for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{1, 1}, {8, 2}, {15, 2}, {16, 3}}) {
        SCOPED_TRACE(width);
        rect.Width = width;
        battle.SetRect(rect);
        MinmapSystem_Normal overview(m_map, 512.0f, 1.0f);
        overview.Build(m_kernel, 1.0f);
        EXPECT_EQ(overview.GetColumns(), columns);
    }
}

// A region no load lets through (the model's own setter takes any): the
// overview's sizes stay in range and a region past its bound gets no pieces.
TEST_F(GroundLayer, AnOverviewOfAnyRegionStaysInsideItsBounds) {
    CBattleInfo& battle = Start();
    struct SCase {
        CBattleInfo::SRect rect;
        int columns;
        int rows;
    };
    const SCase cases[] = {
        {{0, 0, INT_MAX, INT_MAX}, 0, 0},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 0, 0},
        {{0, 0, 100000, 100000}, 0, 0},
        // The margin alone makes one piece.
        {{0, 0, 0, 0}, 1, 1},
        {{0, 0, -5, 8}, 0, 2},
        // One column of pieces down a very tall region is within the bound.
        {{0, 0, 1, 100000}, 1, 9413},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.X << ", " << c.rect.Y << ", " << c.rect.Width << " x " << c.rect.Height);
        battle.SetRect(c.rect);
        MinmapSystem_Normal overview(m_map, 512.0f, 1.0f);
        overview.Build(m_kernel, 1.0f);
        EXPECT_EQ(overview.GetColumns(), c.columns);
        EXPECT_EQ(overview.GetRows(), c.rows);
        EXPECT_EQ(overview.GetCount(), c.columns * c.rows);
        EXPECT_LE(overview.GetCount(), MinmapSystem::kMaxPieces);
    }
}

TEST_F(GroundLayer, InvalidatingCellsClearsOnlyThePiecesTheyMeet) {
    const CBattleInfo& battle = Start();
    auto& pieces = Ground().GetOverviews().front()->GetPieces();
    ASSERT_EQ(pieces.size(), 2u);
    for (auto& piece : pieces) piece.GroundRendered = true;
    // The grid's first cell lies in the first piece only.
    const CBattleGridInfo* first = battle.GetGridAt(battle.GetRect().X, battle.GetRect().Y);
    ASSERT_NE(first, nullptr);
    const std::vector<const CBattleGridInfo*> cells = {first};
    InvalidateOverviewPieces(m_map, &cells);
    EXPECT_FALSE(pieces[0].GroundRendered);
    EXPECT_TRUE(pieces[1].GroundRendered);
}

}  // namespace
