// Texture atlases: the synchronous library and the worker-thread atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "engine/image/ImageTestSupport.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knAtlasLibrary.h"
#include "image/knImage.h"
#include "image/knTextureRes.h"
#include "texture/knTextureData.h"

namespace {

// Writes a small set of atlas descriptions for each test, chosen so that names and textures
// collide in known ways or a load fails. The device is a member, so its texture cache starts anew
// with each test.
class knAtlasLibraryTest : public ::testing::Test {
protected:
    const kn::LogLevel m_logLevel = kn::GetLogLevel();
    imagetest::TempBundle m_bundle;
    imagetest::CapsDevice m_device;

    void SetUp() override {
        kn::SetLogLevel(kn::LogLevel::Error);
        knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_device.CreateDefaultShaders();
        knTextureData::RebuildExtensionList();
        m_bundle.Write("tex.png", imagetest::EncodeRgbaPng(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)));
        m_bundle.Write("tex2.png", imagetest::EncodeRgbaPng(8, 8, std::vector<uint32_t>(64, 0xFF000000u)));
        // x appears twice with different sizes, so a test can tell which record was kept. d has no
        // geometry at all and shows the defaults.
        m_bundle.Write("one.xml",
                       "<Atlas><Texture name=\"tex.png\"/><Images>"
                       "<Image name=\"x\" x=\"0\" y=\"0\" w=\"4\" h=\"4\" refx=\"2\" refy=\"1\"/>"
                       "<Image name=\"x\" x=\"9\" y=\"9\" w=\"9\" h=\"9\"/>"
                       "<Image name=\"d\"/>"
                       "</Images></Atlas>");
        // Repeats x with w = 2 where the first atlas has 4, and adds z, a name found in no other
        // atlas here.
        m_bundle.Write("two.xml",
                       "<Atlas><Texture name=\"tex2.png\"/><Images>"
                       "<Image name=\"x\" x=\"8\" y=\"8\" w=\"2\" h=\"2\"/><Image name=\"z\" x=\"1\" y=\"2\" "
                       "w=\"3\" h=\"4\"/>"
                       "</Images></Atlas>");
        // Names the same texture as one.xml, for the tests on sharing.
        m_bundle.Write(
            "same.xml",
            "<Atlas><Texture name=\"tex.png\"/><Images><Image name=\"w\" w=\"5\" h=\"5\"/></Images></Atlas>");
        // The image list itself is well formed, so a failed load is down to the texture.
        m_bundle.Write("broken.xml",
                       "<Atlas><Texture name=\"missing.png\"/><Images><Image name=\"q\"/></Images></Atlas>");
        m_bundle.Write("long.xml", "<Atlas><Texture name=\"" + std::string(256, 'a') +
                                       "\"/><Images><Image name=\"q\"/></Images></Atlas>");
    }

    void TearDown() override {
        // Finishes requests a test left pending while the device is still installed.
        imagetest::RunResourceStep();
        knGraphics::SetInstance(nullptr);
        kn::SetLogLevel(m_logLevel);
    }

    int CachedRefs(const std::string& file) {
        // The probe's own reference is taken off again: a texture held once reads 2 and gives 1.
        // One that is not cached is loaded by the probe itself and gives 0.
        knRefPtr<knTexture> probe = m_device.LoadTexture(file, true);
        const int count = probe->GetRefCount() - 1;
        probe = nullptr;
        return count;
    }
};

TEST_F(knAtlasLibraryTest, FirstRecordOfANameWinsAcrossAtlases) {
    knAtlasLibrary library;
    ASSERT_TRUE(library.Load("one.xml", false, 2.0f));
    ASSERT_TRUE(library.Load("two.xml", false, 2.0f));
    EXPECT_EQ(library.GetCount(), 2);
    const knAtlasImage* x = library.FindImage("x");
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(x->w, 4.0f) << "the first atlas's, and its first record";
    EXPECT_FLOAT_EQ(x->refX, 2.0f);
    EXPECT_FLOAT_EQ(x->scale, 0.5f) << "1 / the load scale";
    const knAtlasImage* z = library.FindImage("z");
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z->texture, x->texture);
    const knAtlasImage* d = library.FindImage("d");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->w, 1.0f) << "w and h default to 1";
    EXPECT_FLOAT_EQ(d->x, 0.0f);

    // A sprite of the record: 4 texture units of a 16-pixel png (32 units).
    knImage sprite(*x, kExtNatural);
    // The scale applies to the size and not to the texture coordinate: 4 x 0.5 = 2 units wide,
    // while u stays 4 / 32 = 0.125.
    EXPECT_FLOAT_EQ(sprite.GetSrcW(), 2.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[1].u, 4.0f / 32.0f);
    library.Clear();
}

TEST_F(knAtlasLibraryTest, ClearForgetsTheRecordsAndGivesTheTexturesBack) {
    knAtlasLibrary library;
    ASSERT_TRUE(library.Load("one.xml", true, 1.0f));
    // The second argument of Load reaches the texture as its mipmap flag.
    EXPECT_TRUE(library.FindImage("x")->texture->IsMipmap());
    EXPECT_EQ(CachedRefs("tex.png"), 1);
    library.Clear();
    EXPECT_EQ(library.FindImage("x"), nullptr);
    EXPECT_EQ(library.FindImage("d"), nullptr);
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_EQ(CachedRefs("tex.png"), 0);
}

TEST_F(knAtlasLibraryTest, AtlasesSharingATextureHoldItOnce) {
    knAtlasLibrary library;
    ASSERT_TRUE(library.Load("one.xml", false, 1.0f));
    ASSERT_TRUE(library.Load("same.xml", false, 1.0f));
    EXPECT_EQ(library.GetTextureCount(), 1);
    // The library holds one reference for the shared texture, not one for each atlas, so a single
    // Clear brings the count to 0.
    EXPECT_EQ(CachedRefs("tex.png"), 1);
    library.Clear();
    EXPECT_EQ(CachedRefs("tex.png"), 0) << "nothing left behind in the cache";
}

TEST_F(knAtlasLibraryTest, AtlasesThatCannotBeLoadedAddNothing) {
    knAtlasLibrary library;
    EXPECT_FALSE(library.Load("broken.xml", false, 1.0f)) << "missing texture";
    EXPECT_FALSE(library.Load("nobody.xml", false, 1.0f)) << "missing description";
    EXPECT_FALSE(library.Load("long.xml", false, 1.0f)) << "a texture name of 256 bytes";
    // broken.xml and long.xml both list q, so its absence shows that a failed load leaves no
    // records behind.
    EXPECT_EQ(library.FindImage("q"), nullptr);
    EXPECT_EQ(library.GetImageCount(), 0);
    EXPECT_EQ(library.GetCount(), 0);
}

TEST_F(knAtlasLibraryTest, WorkerAtlasArrivesWithItsImages_MT) {
    knTextureRes atlas;
    // Both requests are made before a step runs, so two loads that need the same texture are under
    // way together.
    EXPECT_EQ(atlas.LoadResMT("one.xml", 2.0f, true), 1);
    EXPECT_EQ(atlas.LoadResMT("same.xml", 2.0f, false), 1);
    EXPECT_TRUE(atlas.IsLoading());
    EXPECT_EQ(atlas.GetRequestedFiles().count("one.xml"), 1u);
    EXPECT_EQ(atlas.FindImage("x"), nullptr) << "nothing before the completion";

    // One step is enough for both atlases: their descriptions are read and their texture is made
    // by the time it returns.
    imagetest::RunResourceStep();
    const knAtlasImage* x = atlas.FindImage("x");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->texture, nullptr);
    EXPECT_FLOAT_EQ(x->w, 4.0f) << "the first record of the name";
    EXPECT_FLOAT_EQ(x->scale, 0.5f);
    // A 16-pixel png counts as 32 logical units, the same doubling as in the synchronous test.
    EXPECT_EQ(x->texture->GetLogicalWidth(), 32) << "the png rule holds for worker loads";
    ASSERT_NE(atlas.FindImage("w"), nullptr);
    EXPECT_EQ(atlas.FindImage("w")->texture, x->texture);
    EXPECT_EQ(atlas.GetTextureCount(), 1) << "both atlases share the texture";
    EXPECT_EQ(CachedRefs("tex.png"), 1);
}

TEST_F(knAtlasLibraryTest, WorkerAtlasGoneBeforeItsCompletionIsLeftAlone_MT) {
    // Held by pointer so that the atlas can be destroyed between the request and the step that
    // would complete it.
    auto atlas = std::make_unique<knTextureRes>();
    atlas->LoadResMT("one.xml", 1.0f, false);
    atlas.reset();
    imagetest::RunResourceStep();
    EXPECT_EQ(CachedRefs("tex.png"), 0) << "no texture was made for nobody";

    knTextureRes refused;
    // Here the return values say nothing about the outcome; a worker load that fails shows itself
    // after the step, as an atlas with no images and no textures.
    refused.LoadResMT("long.xml", 1.0f, false);
    refused.LoadResMT("broken.xml", 1.0f, false);
    imagetest::RunResourceStep();
    EXPECT_EQ(refused.GetImageCount(), 0);
    EXPECT_EQ(refused.GetTextureCount(), 0);
}

TEST_F(knAtlasLibraryTest, ImagesAddedByHandCarryTheAtlasScale) {
    knTextureRes atlas;
    knRefPtr<knTexture> texture = m_device.LoadTexture("tex2.png", true);
    atlas.AddTexture(texture);
    atlas.AddImage("hand", texture.Get(), 1, 2, 3, 4, 0, 0);
    // Records added by hand follow the same rule as loaded ones: the second hand is ignored, so x
    // stays 1 and not 9.
    atlas.AddImage("hand", texture.Get(), 9, 9, 9, 9, 0, 0);
    const knAtlasImage* hand = atlas.FindImage("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->x, 1.0f);
    // No load has given this atlas a scale, so its images get 1.
    EXPECT_FLOAT_EQ(hand->scale, 1.0f);
}

}  // namespace
