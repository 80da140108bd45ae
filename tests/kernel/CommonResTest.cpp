/*
 * Checks the shared resource entity against a small atlas and textures written into the test
 * bundle. The fixture makes the kernel without starting it, so each test decides when loading
 * happens. The tests cover lookup, sharing and release of atlas images, the choice of a mini image
 * by camera zoom, and the common textures with the sprites built on them. Absent files are
 * expected: loading goes on and leaves null in their place.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/knTexture.h"
#include "image/knImage.h"
#include "kernel/SystemTestSupport.h"
#include "particle/knParticleLibrary.h"
#include "resource/ResourceSystemMT.h"
#include "systems/CCommonRes.h"

namespace {

// The entity "Resource" with a fake camera, over a bundle holding a small
// battle atlas with a normal and a "[mini]" image.
class CommonResTest : public SystemTest {
protected:
    // The bundle files, the fakes and the camera come before MakeKernel, so they are in place when
    // the kernel is made. Nothing is loaded here; a test has to call a load method itself.
    void SetUp() override {
        SystemTest::SetUp();
        WriteBundlePng("battleres_hd.png", 32, 32, 0xFF00FF00u);
        WriteBundleFile("battleres_hd.xml", R"(<Atlas><Texture name="battleres_hd.png"/><Images>
            <Image name="flag.png" x="0" y="0" w="32" h="32" refx="16" refy="16"/>
            <Image name="[mini]flag.png" x="32" y="0" w="16" h="16" refx="8" refy="8"/>
            <Image name="tower.png" x="0" y="32" w="32" h="32"/>
            </Images></Atlas>)");
        FakeAll({"Resource"});
        FakeCamera();
        MakeKernel();
    }

    // Null when the kernel's resource entity is of another type, which the first test rules out
    // with ASSERT_NE; the others use the result unchecked.
    CCommonRes* Res() const { return dynamic_cast<CCommonRes*>(m_kernel->GetResource()); }
};

TEST_F(CommonResTest, NothingIsLoadedUntilAskedAndImagesAreShared) {
    ASSERT_NE(Res(), nullptr);
    EXPECT_EQ(Res()->GetImage("flag.png"), nullptr);
    EXPECT_TRUE(Res()->LoadAtlases());
    // The seven other atlases are missing: loading goes on without them.
    EXPECT_EQ(Res()->GetAtlases().GetCount(), 1);
    knImage* flag = Res()->GetImage("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(Res()->GetImage("flag.png"), flag);
    // Two lookups of one name share one sprite, so the count is 1. The failed lookup below must
    // not add an entry either.
    EXPECT_EQ(Res()->GetSpriteCount(), 1);
    EXPECT_EQ(Res()->GetImage("nowhere.png"), nullptr);
    EXPECT_EQ(Res()->GetSpriteCount(), 1);
}

TEST_F(CommonResTest, AtlasesLoadOnceWhicheverWayComesFirst) {
    Res()->LoadAtlases();
    Res()->LoadAtlasesMT();
    // The synchronous load came first, so the threaded call starts nothing and its own set stays
    // null. The third call must not load again, or the count would exceed 1.
    EXPECT_EQ(Res()->GetAtlasesMT(), nullptr);
    Res()->LoadAtlases();
    EXPECT_EQ(Res()->GetAtlases().GetCount(), 1);

    Res()->ReleaseAll();
    EXPECT_EQ(Res()->GetAtlases().GetCount(), 0);
    EXPECT_EQ(Res()->GetSpriteCount(), 0);
    // No loader runs before the kernel starts: nothing is on its way and the
    // synchronous load still may run. The loader is process-wide, so make sure
    // it is gone whichever tests ran before.
    ResourceSystemMT::Shutdown();
    Res()->LoadAtlasesMT();
    EXPECT_EQ(Res()->GetAtlasesMT(), nullptr);
    Res()->LoadAtlases();
    EXPECT_EQ(Res()->GetAtlases().GetCount(), 1);
}

struct SZoomCase {
    float zoom;
    const char* name;
    const char* expected;
    float scale;
};

TEST_F(CommonResTest, MiniImagesServeTheZoomedOutMap) {
    Res()->LoadAtlases();
    // Zoom 1.0 still takes the mini image, 1.2 no longer does. The mini flag is 16 wide against
    // 32, so scale 2.0 brings it back to the normal size. The tower has no mini image and keeps
    // its own at scale 1.0 even when zoomed out.
    const SZoomCase cases[] = {
        {0.8f, "flag.png", "[mini]flag.png", 2.0f},
        {1.0f, "flag.png", "[mini]flag.png", 2.0f},
        {1.2f, "flag.png", "flag.png", 1.0f},
        {0.8f, "tower.png", "tower.png", 1.0f},
    };
    for (const SZoomCase& row : cases) {
        Camera()->m_zoom = row.zoom;
        float scale = 1.0f;
        knImage* image = Res()->GetImageForZoom(row.name, scale);
        ASSERT_NE(image, nullptr) << row.name;
        EXPECT_EQ(image->GetName(), row.expected) << "zoom " << row.zoom;
        EXPECT_FLOAT_EQ(scale, row.scale) << "zoom " << row.zoom;
    }
}

TEST_F(CommonResTest, CommonTexturesComeFromTheCacheWithTheirSprites) {
    for (const char* name : CCommonRes::kTextureNames) WriteBundlePng(name, 8, 8, 0xFFFFFFFFu);
    Res()->LoadCommonTextures();
    for (int i = 0; i < CCommonRes::kTextureCount; ++i) {
        knTexture* texture = Res()->GetTexture(static_cast<CCommonRes::ETexture>(i));
        ASSERT_NE(texture, nullptr) << CCommonRes::kTextureNames[i];
        EXPECT_TRUE(texture->IsCached());
        // Asking the device for the same name must give the same pointer, which shows that the
        // entity holds the cached texture and not a second copy.
        EXPECT_EQ(m_device.LoadTexture(CCommonRes::kTextureNames[i], true), texture);
    }
    ASSERT_NE(Res()->GetBlankSprite(), nullptr);
    // The top byte is alpha: 127 of 255, about half opaque.
    EXPECT_EQ(Res()->GetBlankSprite()->GetVertices()[0].colour >> 24, 127u);
    knImage* shade = Res()->GetShadeSprite();
    ASSERT_NE(shade, nullptr);
    // A PNG is drawn at twice its pixel size: 16 x 16, anchored at 8, 8.
    EXPECT_FLOAT_EQ(shade->GetHotX(), 8.0f);
    EXPECT_FLOAT_EQ(shade->GetHotY(), 8.0f);
    for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(shade->GetVertices()[corner].colour, 0x7f000000u);

    Res()->ReleaseAll();
    EXPECT_EQ(Res()->GetTexture(CCommonRes::kBlank), nullptr);
    EXPECT_EQ(Res()->GetShadeSprite(), nullptr);
}

TEST_F(CommonResTest, AMissingTextureStaysNullWithoutItsSprite) {
    WriteBundlePng("blank.png", 8, 8, 0xFFFFFFFFu);
    Res()->LoadCommonTextures();
    EXPECT_NE(Res()->GetTexture(CCommonRes::kBlank), nullptr);
    EXPECT_NE(Res()->GetBlankSprite(), nullptr);
    EXPECT_EQ(Res()->GetTexture(CCommonRes::kImageShade), nullptr);
    EXPECT_EQ(Res()->GetShadeSprite(), nullptr);
    // Exit lets it all go.
    ShutdownKernel();
}

}  // namespace
