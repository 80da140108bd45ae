/*
 * Checks the ground layer of the map from file bytes to drawn quads. Small ground files are built
 * in memory and handed to LoadTileBytes, after which the tests read the cells or draw them and
 * count vertices in the recording device. The last test goes through LoadTiles and the bundle
 * instead. A cell number of 0 or more is land, -1 is sea, and lower numbers are not drawn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "empire/PolyMapFixture.h"
#include "empire/map/CPolyMapLayerBackground.h"

namespace {

// The layout is width, height, then the cell numbers, each a 4-byte integer in the machine's own
// byte order; two cells make 16 bytes. The cell count is not checked against the size, so that
// damaged files can be built too.
std::vector<uint8_t> GroundFile(int32_t width, int32_t height, const std::vector<int32_t>& cells) {
    std::vector<uint8_t> bytes(8 + 4 * cells.size());
    std::memcpy(bytes.data(), &width, 4);
    std::memcpy(bytes.data() + 4, &height, 4);
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!cells.empty()) std::memcpy(bytes.data() + 8, cells.data(), 4 * cells.size());
    return bytes;
}

class PolyMapTiles : public PolyMapTest {
protected:
    CPolyMapLayerBackground m_ground{m_world};

    void SetUp() override {
        PolyMapTest::SetUp();
        // copy_file does not create parent directories, so the map folder must exist first.
        std::filesystem::create_directories(m_bundle.GetRoot() / "map");
        for (const char* file : {"map/map300_1.png", "map/map300_2.png", "map_sea.png"}) {
            std::error_code error;
            std::filesystem::copy_file(std::filesystem::path(CPackedBundle::GetRoot()) / file,
                                       m_bundle.GetRoot() / file,
                                       std::filesystem::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << file << ": " << error.message();
        }
        m_ground.SetMapNumber(300);
    }
    void TearDown() override {
        // The tiles go first, while the device and the resources of the base fixture are still in
        // place.
        m_ground.ReleaseTiles();
        PolyMapTest::TearDown();
    }
    // Counts quads of every texture, land and sea alike, at six vertices each. The log must be
    // cleared before the draw under test, or earlier flushes are counted too.
    int DrawnQuads() {
        m_device.Flush();
        size_t vertices = 0;
        for (const auto& flush : m_device.GetFlushes()) vertices += flush.vertices.size();
        return static_cast<int>(vertices / 6);
    }
};

TEST_F(PolyMapTiles, CellsOfAHighResolutionFile) {
    const std::vector<uint8_t> file = GroundFile(125, 62, {21, -1});
    // The last argument marks a file with two source pixels to a world unit. Its height of 62
    // pixels is then half a tile, which still needs one row.
    ASSERT_TRUE(m_ground.LoadTileBytes(file.data(), file.size(), true));
    EXPECT_EQ(m_ground.GetColumns(), 2);
    EXPECT_EQ(m_ground.GetRows(), 1);
    // 125 source pixels at 124 a tile are 62.5 world units: both cells.
    const auto* ground = m_ground.GetTile(0, 0);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->number, 21);
    EXPECT_EQ(m_ground.GetTile(1, 0)->number, -1);
}

TEST_F(PolyMapTiles, GroundCellTakesItsSheetAndCell) {
    // The names end in .pvr while the fixture copies .png files, so the texture check below also
    // shows that the loader gets from one to the other.
    EXPECT_EQ(CPolyMapLayerBackground::SheetName(300, 21), "map/map300_2.pvr");
    EXPECT_EQ(CPolyMapLayerBackground::SheetName(300, 15), "map/map300_1.pvr");
    const std::vector<uint8_t> file = GroundFile(124, 62, {21, -1});
    ASSERT_TRUE(m_ground.LoadTileBytes(file.data(), file.size(), false));
    const auto* tile = m_ground.GetTile(0, 0);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->texture, nullptr);
    const float w = static_cast<float>(tile->texture->GetWidth());
    const float h = static_cast<float>(tile->texture->GetHeight());
    // The cell spans texels 65 to 127, which is 62 texels for a tile of 62 world units, one to
    // one. Corners 0 and 2 are opposite each other.
    EXPECT_FLOAT_EQ(tile->quad[0].u, 65.0f / w);
    EXPECT_FLOAT_EQ(tile->quad[0].v, 65.0f / h);
    EXPECT_FLOAT_EQ(tile->quad[2].u, 127.0f / w);
    EXPECT_FLOAT_EQ(tile->quad[0].x, 0.0f);
    EXPECT_FLOAT_EQ(tile->quad[2].x, 62.0f);
    EXPECT_FLOAT_EQ(tile->quad[2].y, 62.0f);
}

// Only land with its sheet and the sea are drawn: numbers below -1 never.
TEST_F(PolyMapTiles, OnlyLandAndSeaAreDrawn) {
    // Called for the sea texture, without which the sea cell could not be drawn; the cells
    // themselves come from LoadTileBytes below.
    m_ground.LoadTiles();
    ASSERT_NE(m_ground.GetSeaTexture(), nullptr);
    const std::vector<uint8_t> file = GroundFile(248, 62, {-5, -1, 3, -2});
    ASSERT_TRUE(m_ground.LoadTileBytes(file.data(), file.size(), false));
    m_device.ClearLog();
    // Columns 0 to 3 and row 0, ends included. Of -5, -1, 3 and -2, only the sea cell -1 and the
    // land cell 3 give a quad.
    m_ground.DrawTiles(0, 3, 0, 0);
    EXPECT_EQ(DrawnQuads(), 2);
}

// A damaged ground file gives no tiles and draws nothing but binds the sea.
TEST_F(PolyMapTiles, DamagedFilesGiveNoTiles) {
    // 248 by 124 is 4 columns by 2 rows, so the whole file has 8 header bytes and 32 bytes of
    // cells.
    const std::vector<uint8_t> whole = GroundFile(248, 124, std::vector<int32_t>(8, 1));
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(whole.begin(), whole.end() - 1),    // truncated table
        std::vector<uint8_t>(whole.begin(), whole.begin() + 6),  // truncated header
        GroundFile(-4, 62, {}),                                  // negative width
        GroundFile(1 << 20, 62, {}),                             // far too wide
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(m_ground.LoadTileBytes(damaged[i].data(), damaged[i].size(), false));
        EXPECT_EQ(m_ground.GetCellCount(), 0);
        m_device.ClearLog();
        m_ground.DrawTiles(0, 10, 0, 10);
        EXPECT_EQ(DrawnQuads(), 0);
    }
    // The same layer takes a good file after four refused ones, so a refusal leaves nothing behind
    // that blocks the next load.
    EXPECT_TRUE(m_ground.LoadTileBytes(whole.data(), whole.size(), false));
    EXPECT_EQ(m_ground.GetCellCount(), 8);
}

// The demo's ground through the bundle: every prepared cell named, none left
// unloaded inside the map row's limits.
TEST_F(PolyMapTiles, DemoGroundLoadsThroughTheBundle) {
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(CPackedBundle::GetRoot()) / "map300.bin",
                               m_bundle.GetRoot() / "map300.bin",
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error);
    // The limits are set before loading: 2728 / 62 is 44 columns and 1612 / 62 is 26 rows.
    m_ground.SetLimits(2728, 1612);
    m_ground.LoadTiles();
    EXPECT_EQ(m_ground.GetColumns(), 44);
    EXPECT_EQ(m_ground.GetRows(), 26);
    int land = 0;
    for (int r = 0; r < m_ground.GetRows(); ++r)
        for (int c = 0; c < m_ground.GetColumns(); ++c) {
            const auto* tile = m_ground.GetTile(c, r);
            EXPECT_GE(tile->number, -1) << c << "," << r;
            if (tile->number >= 0) {
                ++land;
                EXPECT_NE(tile->texture, nullptr);
            }
        }
    // The map has 44 * 26 = 1144 cells; a bound well below the total catches a map read as nearly
    // all sea without fixing the exact count.
    EXPECT_GT(land, 400);
}

}  // namespace
