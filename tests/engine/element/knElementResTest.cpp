/*
 * Tests element resources from files on disk to recorded vertices. WriteLibrary puts an atlas, its
 * texture and a timeline into a temporary folder, the cache loads them by their common path stem,
 * and a node draws into a recording device whose vertices are then measured. The device instance,
 * the content scale and the cache are shared by the whole process, so the fixture resets the first
 * two and the tests let go of their resources before it does. Nodes are cleared before the
 * resource whose library they use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "element/knElementNode.h"
#include "element/knElementRes.h"
#include "element/knElementResCache.h"
#include "engine/element/AtlasFiles.h"
#include "engine/element/ElementBytes.h"
#include "graphics/knTexture.h"
#include "graphics/recording/knRecordingGraphics.h"

using namespace elementtest;

namespace {

// Packed with red in the lowest byte and alpha in the highest, the order that WriteWebp expects.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// The anchor is subtracted from the atlas hot spot when the image is set up, so it shifts where
// the picture is drawn.
Item Image(const std::string& name, float anchorX = 0.0f, float anchorY = 0.0f) {
    Item item;
    item.name = name;
    item.image = true;
    item.anchorX = anchorX;
    item.anchorY = anchorY;
    return item;
}

// A library whose item "pair" places "green" (layer 0, on top) at (10, 0)
// over "red" (layer 1) at half opacity; "lost" has no atlas image.
Library Pair() {
    Library library;
    Element green;
    green.m[4] = 10.0f;
    Element red;
    // Alpha is the top byte: 0x80 is 128 of 255, and the colour channels stay neutral.
    red.colour = 0x80FFFFFFu;
    library.elements = {green, red};
    Item pair;
    pair.name = "pair";
    pair.length = 1;
    // Entries are (element, item). Layer 0 uses element 0 for "green"; layer 1 uses element 1 for
    // both "red" and "lost", so these two share a placement.
    pair.layers = {{Frame{0, {{0, 1}}}}, {Frame{0, {{1, 0}, {1, 2}}}}};
    library.items = {Image("red", 1.0f, 2.0f), Image("green"), Image("lost"), pair};
    return library;
}

class knElementResTest : public ::testing::Test {
protected:
    // The recording device keeps the vertices and draw state of each flush, so no GL context is
    // needed.
    std::unique_ptr<knRecordingGraphics> m_device = std::make_unique<knRecordingGraphics>();
    atlastest::TempDir m_dir;

    void SetUp() override {
        ASSERT_TRUE(m_dir.IsValid());
        // The instance is set before any library is loaded, since loading creates textures through
        // the current device.
        knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
        m_device->CreateDefaultShaders();
    }

    void TearDown() override {
        // One test raises the scale to 2. Left that way, later tests would look for the "_hd"
        // files.
        knGraphics::SetContentScale(1.0f);
        knGraphics::SetInstance(nullptr);
    }

    // "<stem>.xml" over a 16 x 8 texture, red on the left half, green on the
    // right, and "<stem>.bin".
    void WriteLibrary(const std::string& stem, const Library& library, float refScale = 1.0f) {
        std::vector<uint32_t> pixels(16 * 8);
        // The remainder by 16 is the column, so columns 0 to 7 of every row are red and 8 to 15
        // green.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 16 < 8 ? kRed : kGreen;
        ASSERT_TRUE(atlastest::WriteWebp(m_dir.Path(stem + ".webp"), 16, 8, pixels));
        // Atlas names carry ".png" and item names do not, yet the two are matched. Only the hot
        // spot follows refScale; the rectangles stay 8 x 8. "lost" gets no entry on purpose.
        ASSERT_TRUE(atlastest::WriteAtlas(
            m_dir.Path(stem + ".xml"), m_dir.Path(stem + ".webp"),
            {{"red.png", 0, 0, 8, 8, 4 * refScale, 4 * refScale}, {"green.png", 8, 0, 8, 8, 0, 0}}));
        const Bytes bytes = library.Build();
        ASSERT_TRUE(atlastest::WriteBytes(m_dir.Path(stem + ".bin"), bytes.data.data(), bytes.data.size()));
    }
};

// Starts inside out so that the first vertex sets every bound. With no vertices it stays that way,
// with x0 above x1.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float u0 = 1e9f, u1 = -1e9f;
};

// Taking minima and maxima makes the checks independent of the order in which a quad's six corners
// are written.
Box Bounds(const knVertex* v, int count) {
    Box box;
    for (int i = 0; i < count; ++i) {
        box.x0 = std::min(box.x0, v[i].x);
        box.y0 = std::min(box.y0, v[i].y);
        box.x1 = std::max(box.x1, v[i].x);
        box.y1 = std::max(box.y1, v[i].y);
        box.u0 = std::min(box.u0, v[i].u);
        box.u1 = std::max(box.u1, v[i].u);
    }
    return box;
}

}  // namespace

TEST_F(knElementResTest, DrawsLayersBottomUpWithPlacementsAndColours) {
    WriteLibrary("lib", Pair());
    knRefPtr<knElementRes> resource = knElementResCache::GetOrLoad(m_dir.Path("lib"), nullptr);
    ASSERT_NE(resource, nullptr);
    EXPECT_FALSE(resource->IsHD());
    knElementNode node;
    ASSERT_TRUE(node.Create("pair", *resource->GetLibrary()));
    node.SetColor(knPackColour(255, 128, 255, 255));

    m_device->BeginFrame(false);
    // Sets a mode other than the one expected below, so the recorded 2 must come from the drawing
    // itself.
    m_device->SetBlendMode(1);
    knMtx32 matrix;
    matrix.tx = 100.0f;
    matrix.ty = 50.0f;
    node.Draw(matrix, 0.5f);
    m_device->EndFrame();

    // Two quads ("lost" has no image) in one run: layer 1 first, then layer 0.
    ASSERT_EQ(m_device->GetFlushes().size(), 1u);
    // Each quad is two triangles without shared vertices, so 12 vertices mean two quads. The
    // single record shows that they were batched with the same state.
    const auto& flush = m_device->GetFlushes()[0];
    ASSERT_EQ(flush.vertices.size(), 12u);
    ASSERT_EQ(flush.records.size(), 1u);
    EXPECT_EQ(flush.records[0].blendMode, 2);
    EXPECT_EQ(flush.records[0].program,
              m_device->GetProgram(m_device->GetDefaultProgramId(knGraphics::kSpriteNormal)));

    // Red: origin = hot spot (4, 4) - anchor (1, 2); half opacity times the root colour.
    const Box red = Bounds(&flush.vertices[0], 6);
    // The origin (3, 2) is subtracted from the node's position (100, 50), so the 8 x 8 picture
    // covers 97 to 105 and 48 to 56.
    EXPECT_FLOAT_EQ(red.x0, 100.0f - 3.0f);
    EXPECT_FLOAT_EQ(red.y0, 50.0f - 2.0f);
    EXPECT_FLOAT_EQ(red.x1, 100.0f + 5.0f);
    EXPECT_FLOAT_EQ(red.y1, 50.0f + 6.0f);
    EXPECT_FLOAT_EQ(red.u0, 0.0f);
    EXPECT_FLOAT_EQ(red.u1, 0.5f);
    // The colours multiply per channel: green is 255 * 128 / 255 = 128 from the root, alpha 128 *
    // 255 / 255 = 128 from the element.
    EXPECT_EQ(flush.vertices[0].colour, knPackColour(255, 128, 255, 128));
    EXPECT_FLOAT_EQ(flush.vertices[0].z, 0.5f);

    const Box green = Bounds(&flush.vertices[6], 6);
    // No hot spot and no anchor here, so the left edge is the node's 100 plus the element's 10.
    EXPECT_FLOAT_EQ(green.x0, 110.0f);
    EXPECT_FLOAT_EQ(green.y0, 50.0f);
    EXPECT_FLOAT_EQ(green.x1, 118.0f);
    EXPECT_FLOAT_EQ(green.u0, 0.5f);
    EXPECT_FLOAT_EQ(green.u1, 1.0f);
    EXPECT_EQ(flush.vertices[6].colour, knPackColour(255, 128, 255, 255));

    node.Clear();
    resource = nullptr;
}

TEST_F(knElementResTest, ChildMatricesComposeWithTheParents) {
    // "outer" turns "mid" a quarter (x' = -y, y' = x) and "mid" moves "green" by (8, 0).
    Library library = Pair();
    Element turn;
    turn.m[0] = 0.0f;
    turn.m[1] = 1.0f;
    turn.m[2] = -1.0f;
    turn.m[3] = 0.0f;
    turn.m[4] = 20.0f;
    Element move;
    move.m[4] = 8.0f;
    // Replaces the elements from Pair, so index 0 is now the turn and index 1 the move.
    library.elements = {turn, move};
    Item mid;
    mid.name = "mid";
    mid.length = 1;
    // Item 1 is "green", moved by element 1. "outer" below places item 3, "mid", with element 0.
    mid.layers = {{Frame{0, {{1, 1}}}}};
    Item outer;
    outer.name = "outer";
    outer.length = 1;
    outer.layers = {{Frame{0, {{0, 3}}}}};
    library.items = {Image("red"), Image("green"), Image("lost"), mid, outer};
    WriteLibrary("turned", library);
    knRefPtr<knElementRes> resource = knElementResCache::GetOrLoad(m_dir.Path("turned"), nullptr);
    ASSERT_NE(resource, nullptr);
    knElementNode node;
    ASSERT_TRUE(node.Create("outer", *resource->GetLibrary()));
    m_device->BeginFrame(false);
    node.Draw(knMtx32{}, 0.0f);
    m_device->EndFrame();
    ASSERT_EQ(m_device->GetFlushes().size(), 1u);
    // green spans (8..16, 0..8) in mid; turned: x = 20 - y, y = x.
    const Box box = Bounds(m_device->GetFlushes()[0].vertices.data(), 6);
    // The order of the product matters: the child's move applies first, then the parent's turn.
    // Corner (8, 0) goes to (20, 8) and (16, 8) to (12, 16). The other way round the box would
    // span 20 to 28 in x and 0 to 8 in y.
    EXPECT_FLOAT_EQ(box.x0, 12.0f);
    EXPECT_FLOAT_EQ(box.x1, 20.0f);
    EXPECT_FLOAT_EQ(box.y0, 8.0f);
    EXPECT_FLOAT_EQ(box.y1, 16.0f);
    node.Clear();
    resource = nullptr;
}

TEST_F(knElementResTest, TheCacheSharesALibraryUntilItsLastRelease) {
    WriteLibrary("shared", Pair());
    const std::string name = m_dir.Path("shared");
    // The cache is global, so counts are compared with the value at the start and not with zero.
    const int before = knElementResCache::GetCount();
    knRefPtr<knElementRes> first = knElementResCache::GetOrLoad(name, nullptr);
    knRefPtr<knElementRes> second = knElementResCache::GetOrLoad(name, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(knElementResCache::GetCount(), before + 1);
    // A plain pointer adds no reference. It serves only for comparison, so that releasing the
    // second reference really is the last release.
    knElementRes* const shared = first.Get();
    first = nullptr;
    EXPECT_EQ(knElementResCache::Find(name), shared);
    second = nullptr;
    EXPECT_EQ(knElementResCache::Find(name), nullptr);
    EXPECT_EQ(knElementResCache::GetCount(), before);

    // A library of the same name the cache does not hold leaves the cached one listed.
    knRefPtr<knElementRes> cached = knElementResCache::GetOrLoad(name, nullptr);
    {
        // Loaded directly and destroyed at the end of the block. Its destructor must not remove
        // the cache entry merely because the name is the same.
        knElementRes loose;
        ASSERT_TRUE(loose.Load(name, nullptr));
    }
    EXPECT_EQ(knElementResCache::Find(name), cached);
}

TEST_F(knElementResTest, FailedLoadsGiveNullAndCacheNothing) {
    WriteLibrary("good", Pair());
    Bytes bad = Pair().Build();
    // The version is the second 32-bit field, at offset 4. With 9 in it the parser refuses the
    // file although the rest is intact.
    bad.Put32(4, 9);
    ASSERT_TRUE(atlastest::WriteBytes(m_dir.Path("good_bad.bin"), bad.data.data(), bad.data.size()));
    const int before = knElementResCache::GetCount();
    // No atlas of that name.
    EXPECT_EQ(knElementResCache::GetOrLoad(m_dir.Path("none"), nullptr), nullptr);
    // An atlas but no timeline, then a refused timeline.
    EXPECT_EQ(knElementResCache::GetOrLoad(m_dir.Path("missing"), m_dir.Path("good").c_str()), nullptr);
    EXPECT_EQ(knElementResCache::GetOrLoad(m_dir.Path("good_bad"), m_dir.Path("good").c_str()), nullptr);
    // None of the three failures may leave an entry behind, or a later request would find a
    // half-loaded resource.
    EXPECT_EQ(knElementResCache::GetCount(), before);
    // The atlas may differ from the timeline's name.
    ASSERT_TRUE(atlastest::WriteBytes(m_dir.Path("other.bin"), Pair().Build().data.data(),
                                      Pair().Build().data.size()));
    knRefPtr<knElementRes> other =
        knElementResCache::GetOrLoad(m_dir.Path("other"), m_dir.Path("good").c_str());
    // No "other.xml" was written, so an image for item 0 can only come from the atlas "good" named
    // in the second argument.
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetLibrary()->GetImage(0), nullptr);
    other = nullptr;
}

TEST_F(knElementResTest, ContentScaleTwoPrefersTheHdFilesWhenThereAreAny) {
    WriteLibrary("plain", Pair());
    knGraphics::SetContentScale(2.0f);
    // No "_hd" atlas: the normal files load and the flag stays clear.
    knRefPtr<knElementRes> plain = knElementResCache::GetOrLoad(m_dir.Path("plain"), nullptr);
    // The scale alone does not make a resource HD; the flag depends on which files were found.
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsHD());
    plain = nullptr;

    // With "_hd" files: hot spots are halved by the atlas scale of 2.
    WriteLibrary("both", Pair());
    WriteLibrary("both_hd", Pair(), 2.0f);
    knRefPtr<knElementRes> hd = knElementResCache::GetOrLoad(m_dir.Path("both"), nullptr);
    ASSERT_NE(hd, nullptr);
    EXPECT_TRUE(hd->IsHD());
    const knElementImage* red = hd->GetLibrary()->GetImage(0);
    ASSERT_NE(red, nullptr);
    // The "_hd" atlas gives a hot spot of 4 * 2 = 8. Halved it is 4 again, and the anchor of 1 is
    // taken off after that, unscaled. The width stays at the 8 written in the atlas, so only the
    // hot spot is divided.
    EXPECT_FLOAT_EQ(red->originX, 4.0f - 1.0f);
    EXPECT_FLOAT_EQ(red->width, 8.0f);
    hd = nullptr;
}
