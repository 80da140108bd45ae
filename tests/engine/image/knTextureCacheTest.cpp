// The device's texture loads: the name cache, the png rule and the loads on
// the resource worker thread.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <string>
#include <vector>

#include "base/knLog.h"
#include "engine/image/ImageTestSupport.h"
#include "file/knFileUtilsLinux.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "resource/ResourceSystemMT.h"
#include "texture/knTextureData.h"

namespace {

// What one owner's callback received.
struct Delivery {
    // Stays 0 until the callback runs, so a test can tell an owner that was not called from one
    // that was called with a null texture.
    int calls = 0;
    // Starts at -1 because 0 is a real answer: a name found in the cache is delivered with id 0.
    int requestId = -1;
    std::string name;
    // Owns the reference that came with the callback. It counts in GetRefCount until the test
    // clears the field.
    knRefPtr<knTexture> texture;
    bool immediate = false;
};

// The callback keeps a reference to the Delivery, not a copy, so the Delivery has to outlive the
// load it was passed to.
ResourceCallback Record(Delivery& delivery) {
    return [&delivery](void*, const int& id, const std::string& name, void* result, const bool& immediate) {
        ++delivery.calls;
        delivery.requestId = id;
        delivery.name = name;
        // The result arrives with a reference already counted for this owner. Adopt takes it over
        // without adding one, which is why two owners give a count of 2. A failed load arrives as
        // null and stays null.
        delivery.texture = knRefPtr<knTexture>::Adopt(static_cast<knTexture*>(result));
        delivery.immediate = immediate;
    };
}

class knTextureCacheTest : public ::testing::Test {
protected:
    // Read while the fixture is constructed, before SetUp changes the level, so TearDown can put
    // the old value back.
    const kn::LogLevel m_logLevel = kn::GetLogLevel();
    imagetest::TempBundle m_bundle;
    imagetest::CapsDevice m_device;

    void SetUp() override {
        kn::SetLogLevel(kn::LogLevel::Error);
        knGraphics::SetInstance(&m_device);
        m_device.Init(256, 256, 0, 256, 256);
        // Comes after SetInstance because the list of extensions depends on the capabilities of
        // the installed device.
        knTextureData::RebuildExtensionList();
        m_bundle.Write("tile.png", imagetest::EncodeRgbaPng(4, 2, std::vector<uint32_t>(8, 0xFF0000FFu)));
        // There is no plain hero.png in the bundle, so a request for that name can be served by
        // this file alone, at scale 2.
        m_bundle.Write("hero@2x.png", imagetest::EncodeRgbaPng(8, 4, std::vector<uint32_t>(32, 0xFF00FF00u)));
        // The right 8-byte signature followed by 10 bytes of text, 18 in all: it looks like a PNG
        // at the start but holds no chunk to decode.
        m_bundle.Write("broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18));
    }

    void TearDown() override {
        // Deliver whatever a failed test left in flight while the device lives.
        imagetest::RunResourceStep();
        // The global pointer is cleared before the fixture destroys m_device, so it does not
        // outlive the device it points to.
        knGraphics::SetInstance(nullptr);
        kn::SetLogLevel(m_logLevel);
    }
};

TEST_F(knTextureCacheTest, CachedLoadsShareOneTextureUntilTheLastRelease) {
    knRefPtr<knTexture> first = m_device.LoadTexture("tile.png", true);
    ASSERT_NE(first, nullptr);
    knRefPtr<knTexture> second = m_device.LoadTexture("tile.png", true);
    EXPECT_EQ(second, first);
    // Two holders give exactly 2: the cache itself counts no reference, so it cannot keep a
    // texture alive by itself.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(first->IsCached());
    EXPECT_EQ(first->GetName(), "tile.png");
    EXPECT_EQ(m_device.GetTextureUnit(0), first) << "a loaded texture is bound on unit 0";

    first = nullptr;
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(m_device.GetTextureUnit(0), second) << "the first release leaves it bound";
    second = nullptr;
    EXPECT_EQ(m_device.GetTextureUnit(0), nullptr) << "the last release unbinds it";

    knRefPtr<knTexture> again = m_device.LoadTexture("tile.png", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1) << "the cache entry went with the last reference";
    again = nullptr;
}

TEST_F(knTextureCacheTest, AReferenceGoesBackToTheDeviceThatMadeTheTexture) {
    // This texture is released below while another device is the installed one. A release that
    // went through the global instance would leave a stale entry in the cache of m_device.
    knRefPtr<knTexture> held = m_device.LoadTexture("tile.png", true);
    ASSERT_NE(held, nullptr);
    imagetest::CapsDevice other;
    knGraphics::SetInstance(&other);
    // Declared after the device that makes it, so at the end of the test it is destroyed first and
    // its release still finds that device.
    knRefPtr<knTexture> elsewhere = other.LoadTexture("tile.png", true);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere, held) << "each device has a cache of its own";
    // Released while another device is installed: the maker's cache forgets it.
    held = nullptr;
    knGraphics::SetInstance(&m_device);
    knRefPtr<knTexture> again = m_device.LoadTexture("tile.png", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1);
    EXPECT_EQ(elsewhere->GetRefCount(), 1) << "the other device's texture is untouched";
}

TEST_F(knTextureCacheTest, UncachedLoadsAreTexturesOfTheirOwn) {
    knRefPtr<knTexture> a = m_device.LoadTexture("tile.png", false);
    knRefPtr<knTexture> b = m_device.LoadTexture("tile.png", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->IsCached());
    // The uncached textures of the same name are still alive here. A count of 1 and a different
    // pointer show that they were not entered in the cache.
    knRefPtr<knTexture> cached = m_device.LoadTexture("tile.png", true);
    EXPECT_NE(cached, a);
    EXPECT_EQ(cached->GetRefCount(), 1);
    a = b = cached = nullptr;
}

TEST_F(knTextureCacheTest, PlainPngFilesAreDrawnAtTwiceTheirPixelSize) {
    struct Row {
        const char* name;
        int width, height;  // after the file's scale
        int logicalW, logicalH;
        bool png;
    };
    const uint8_t pixels[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    // The encoder allocates this buffer. Its bytes are copied into the bundle file before WebPFree
    // releases it. The stride of 8 is two pixels of 4 bytes.
    uint8_t* webp = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(pixels, 2, 2, 8, &webp);
    ASSERT_GT(size, 0u);
    m_bundle.Write("grass.webp", std::vector<uint8_t>(webp, webp + size));
    WebPFree(webp);
    const Row rows[] = {
        {"tile.png", 4, 2, 8, 4, true},
        // Only the @2x file: its scale halves the size, the png rule doubles it back.
        {"hero.png", 4, 2, 8, 4, true},
        {"tile.xxx", 4, 2, 8, 4, true},
        // A png name served by a WebP file: no doubling.
        {"grass.png", 2, 2, 2, 2, false},
    };
    for (const Row& row : rows) {
        knRefPtr<knTexture> texture = m_device.LoadTexture(row.name, true);
        ASSERT_NE(texture, nullptr) << row.name;
        EXPECT_EQ(texture->GetWidth(), row.width) << row.name;
        EXPECT_EQ(texture->GetHeight(), row.height) << row.name;
        EXPECT_EQ(texture->GetLogicalWidth(), row.logicalW) << row.name;
        EXPECT_EQ(texture->GetLogicalHeight(), row.logicalH) << row.name;
        // The flag follows the file that was read, not the name asked for: tile.xxx counts as png
        // and grass.png does not.
        EXPECT_EQ(texture->IsPng(), row.png) << row.name;
        texture = nullptr;
    }
    // The match is on the exact lower-case ending with its dot, so a longer ending, a path that
    // goes on after it and the bare letters fail.
    EXPECT_TRUE(knGraphics::IsPngName("a/b.png"));
    EXPECT_FALSE(knGraphics::IsPngName("b.PNG"));
    EXPECT_FALSE(knGraphics::IsPngName("b.pngx"));
    EXPECT_FALSE(knGraphics::IsPngName("b.png/c"));
    EXPECT_FALSE(knGraphics::IsPngName("png"));
}

TEST_F(knTextureCacheTest, MissingAndDamagedFilesGiveNull) {
    EXPECT_EQ(m_device.LoadTexture("nobody.png", true), nullptr);
    EXPECT_EQ(m_device.LoadTexture("broken.png", true), nullptr);
    // The xxx ending accepts whichever container exists. With no file called nobody in the bundle
    // it ends in null as well.
    EXPECT_EQ(m_device.LoadTexture("nobody.xxx", false), nullptr);
}

// Texture names come from data (an atlas, a layout): an absolute one is found
// inside the bundle only.
TEST_F(knTextureCacheTest, AbsoluteNamesOutsideTheGameFoldersLoadNothing) {
    imagetest::TempBundle other;
    other.Write("tile.png", imagetest::EncodeRgbaPng(4, 2, std::vector<uint32_t>(8, 0xFF0000FFu)));
    const std::string outside = other.GetRoot() + "/tile.png";
    // The second bundle made itself the bundle: this one is again.
    knFileUtilsLinux::SetBundleRoot(m_bundle.GetRoot());
    // The control case: an absolute name inside the bundle loads, so the refusals below come from
    // where the file lies and not from the form of the name.
    EXPECT_NE(m_device.LoadTexture(m_bundle.GetRoot() + "/tile.png", true), nullptr);
    EXPECT_EQ(m_device.LoadTexture(outside, true), nullptr);
    EXPECT_EQ(m_device.LoadTexture(outside, false), nullptr);
    Delivery delivery;
    // The worker path has to refuse the name too, yet it still answers its owner once, with null.
    m_device.LoadTextureMT(outside, 1.0f, &delivery, Record(delivery));
    imagetest::RunResourceStep();
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_EQ(delivery.texture, nullptr);
}

TEST_F(knTextureCacheTest, CachedNameAnswersTheWorkerLoadAtOnce_MT) {
    knRefPtr<knTexture> held = m_device.LoadTexture("tile.png", true);
    ASSERT_NE(held, nullptr);
    // Just the address is used: it identifies the owner of the request.
    int owner = 0;
    Delivery delivery;
    const int id = m_device.LoadTextureMT("tile.png", 1.0f, &owner, Record(delivery));
    // Id 0 means that no request was queued, so this test needs no resource step before it checks
    // the delivery.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(delivery.calls, 1) << "answered before LoadTextureMT returned";
    EXPECT_TRUE(delivery.immediate);
    EXPECT_EQ(delivery.requestId, 0);
    EXPECT_EQ(delivery.texture, held);
    EXPECT_EQ(held->GetRefCount(), 2) << "one reference for the owner";
    delivery.texture = nullptr;
    held = nullptr;
}

TEST_F(knTextureCacheTest, WorkerLoadServesEveryOwnerOfTheName_MT) {
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    // The resource system is shared by the whole process, so the test measures how much the count
    // grows and not its value.
    const int before = system->GetRequestCount();
    int ownerA = 0;
    int ownerB = 0;
    Delivery a;
    Delivery b;
    const int id = m_device.LoadTextureMT("tile.png", 2.0f, &ownerA, Record(a));
    EXPECT_GT(id, 0);
    // The second call passes a different number and owner but the same name, so it joins the
    // pending request and gets its id.
    EXPECT_EQ(m_device.LoadTextureMT("tile.png", 1.0f, &ownerB, Record(b)), id);
    EXPECT_EQ(system->GetRequestCount(), before + 1) << "one load for both owners";
    EXPECT_EQ(a.calls + b.calls, 0);

    imagetest::RunResourceStep();
    ASSERT_EQ(a.calls, 1);
    ASSERT_EQ(b.calls, 1);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_FALSE(a.immediate);
    EXPECT_EQ(a.requestId, id);
    EXPECT_EQ(a.name, "tile.png");
    EXPECT_EQ(a.texture->GetRefCount(), 2) << "one reference per owner";
    EXPECT_TRUE(a.texture->IsCached());
    EXPECT_EQ(a.texture->GetLogicalWidth(), 8) << "the png rule holds for worker loads";

    // The texture is now cached: a synchronous load shares it.
    knRefPtr<knTexture> shared = m_device.LoadTexture("tile.png", true);
    EXPECT_EQ(shared, a.texture);
    // Two worker owners plus this synchronous load make 3.
    EXPECT_EQ(shared->GetRefCount(), 3);
    a.texture = b.texture = shared = nullptr;
}

TEST_F(knTextureCacheTest, WorkerLoadOfAMissingOrDamagedFileDeliversNull_MT) {
    int owner = 0;
    Delivery missing;
    Delivery damaged;
    // An id above 0 says that the request was queued. The failure shows up later, in the delivery,
    // and not in the return value.
    EXPECT_GT(m_device.LoadTextureMT("nobody.png", 1.0f, &owner, Record(missing)), 0);
    EXPECT_GT(m_device.LoadTextureMT("broken.png", 1.0f, &owner, Record(damaged)), 0);
    imagetest::RunResourceStep();
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(missing.texture, nullptr);
    EXPECT_EQ(damaged.calls, 1);
    EXPECT_EQ(damaged.texture, nullptr);
    EXPECT_EQ(m_device.LoadTexture("broken.png", true), nullptr) << "a failed load caches nothing";
}

TEST_F(knTextureCacheTest, OwnerThatLeavesBeforeTheCompletionGetsNothing_MT) {
    ResourceSystemMT* system = ResourceSystemMT::GetInstance();
    int stays = 0;
    int leaves = 0;
    Delivery kept;
    Delivery dropped;
    m_device.LoadTextureMT("tile.png", 1.0f, &stays, Record(kept));
    m_device.LoadTextureMT("tile.png", 1.0f, &leaves, Record(dropped));
    // Takes the same address that was passed to LoadTextureMT. The shared request goes on because
    // the other owner still waits for it.
    system->RemoveOwner(&leaves);
    imagetest::RunResourceStep();
    EXPECT_EQ(dropped.calls, 0);
    ASSERT_EQ(kept.calls, 1);
    ASSERT_NE(kept.texture, nullptr);
    // A count of 1 shows that no reference was taken for the owner that left. Nobody would be
    // there to release it.
    EXPECT_EQ(kept.texture->GetRefCount(), 1);
    kept.texture = nullptr;
}

}  // namespace
