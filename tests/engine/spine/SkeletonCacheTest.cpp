/*
 * Checks how drawables get skeleton data and atlases from the shared cache, in one call or through
 * the loader, and that these are given back when the drawables go. An asynchronous request waits
 * while its files are read and then while the page texture arrives; Step moves it on by a stage,
 * Pump to the end. An entry lasts as long as its last user, which the tests follow through the
 * cache's counters and the texture's reference count. The final test runs the worker on a thread
 * of its own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "engine/spine/SpineTestFixture.h"
#include "graphics/knTexture.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/AnimationStateData.h"
#include "spine/runtime/Atlas.h"
#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/Skin.h"
#include "xml/CXmlDocument.h"
#include "xml/CXmlNode.h"

using spine::SkeletonCache;
using spine::SkeletonDrawable;

namespace {

// Looks at the first page only and needs a drawable whose data is loaded. The pointer is borrowed:
// it adds no reference, so it is good only while an atlas or a knRefPtr holds the texture.
knTexture* PageTexture(const SkeletonDrawable& drawable) {
    return static_cast<knTexture*>(
        drawable.getSkeletonData()->atlas->atlas->GetPages()[0]->GetRendererObject());
}

class SkeletonCacheTest : public SpineRecordingTest {};

}  // namespace

TEST_F(SkeletonCacheTest, SynchronousDrawablesShareDataAndAtlasAndReleaseThemInOrder) {
    SkeletonDrawable* completed = nullptr;
    std::unique_ptr<SkeletonDrawable> first(Soldier(false, [&](SkeletonDrawable* d) { completed = d; }));
    EXPECT_EQ(completed, first.get());  // before the return
    ASSERT_TRUE(first->isReady());
    ASSERT_EQ(first->getSkeleton()->GetData().animations.size(), 4u);

    std::unique_ptr<SkeletonDrawable> second(Soldier(false));
    EXPECT_EQ(first->getSkeletonData(), second->getSkeletonData());
    EXPECT_EQ(m_cache->GetSkeletonDataCount(), 1);
    EXPECT_EQ(m_cache->GetAtlasCount(), 1);

    ASSERT_NE(PageTexture(*first), nullptr);
    knRefPtr<knTexture> texture(PageTexture(*first));  // watch it outlive the atlas
    EXPECT_EQ(texture->GetWidth(), 128);
    // One reference belongs to the atlas page and one to the local knRefPtr, which lets the
    // texture be inspected after the atlas has gone.
    EXPECT_EQ(texture->GetRefCount(), 2);

    // The second drawable still uses both entries, so nothing is freed yet. Only its own reset
    // below brings the two counts to 0.
    first.reset();
    EXPECT_EQ(m_cache->GetSkeletonDataCount(), 1);
    EXPECT_EQ(m_cache->GetAtlasCount(), 1);
    second.reset();
    EXPECT_EQ(m_cache->GetSkeletonDataCount(), 0);
    EXPECT_EQ(m_cache->GetAtlasCount(), 0);
    EXPECT_EQ(texture->GetRefCount(), 1);  // the atlas gave its page back
    texture = nullptr;
}

TEST_F(SkeletonCacheTest, CacheNameKeysTheSharedData) {
    std::unique_ptr<SkeletonDrawable> a(m_cache->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "big", false, 2.0f));
    std::unique_ptr<SkeletonDrawable> b(m_cache->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "", false, 1.0f));
    // Asks for scale 1 but finds the entry "big" that was read at scale 2, and gets that data
    // unchanged. Callers that need different scales of one file therefore need different cache
    // names.
    std::unique_ptr<SkeletonDrawable> c(m_cache->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "big", false, 1.0f));
    EXPECT_NE(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(a->getSkeletonData(), c->getSkeletonData());
    // The scale applies when the data is first read.
    EXPECT_FLOAT_EQ(a->getSkeleton()->GetData().FindBone("hip")->y, 80.0f);
    EXPECT_FLOAT_EQ(b->getSkeleton()->GetData().FindBone("hip")->y, 40.0f);
    EXPECT_EQ(m_cache->GetAtlasCount(), 1);
}

TEST_F(SkeletonCacheTest, AsynchronousRequestsJoinOneParse) {
    std::vector<SkeletonDrawable*> completed;
    std::unique_ptr<SkeletonDrawable> a(Soldier(true, [&](SkeletonDrawable* d) { completed.push_back(d); }));
    std::unique_ptr<SkeletonDrawable> b(Soldier(true, [&](SkeletonDrawable* d) { completed.push_back(d); }));
    EXPECT_FALSE(a->isReady());
    // Both drawables wait for the same load, so there is one request but two waiting entries. Each
    // still gets its own completion call.
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(m_cache->GetWaitingCount(), 2);

    Step();  // parsed; the page texture is asked for
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(m_cache->GetPendingAtlasCount(), 1);
    Step();  // the texture arrives
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_TRUE(a->isReady() && b->isReady());
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_EQ(m_cache->GetAtlasCount(), 1);
    EXPECT_EQ(m_cache->GetWaitingCount(), 0);
    EXPECT_EQ(Requests(), 0);
    EXPECT_NE(PageTexture(*a), nullptr);

    // The atlas is cached now: a further request completes at once.
    bool now = false;
    // Completion can run before CreateDrawable returns, even when asynchronous loading was asked
    // for. A callback therefore must not use the variable that receives the drawable, as c is not
    // set yet.
    std::unique_ptr<SkeletonDrawable> c(Soldier(true, [&](SkeletonDrawable*) { now = true; }));
    EXPECT_TRUE(now);
    EXPECT_TRUE(c->isReady());
}

TEST_F(SkeletonCacheTest, SettingsMadeBeforeAnAsynchronousLoadApplyAtItsFirstFrame) {
    std::unique_ptr<SkeletonDrawable> drawable(Soldier(true));
    // None of these setters has a skeleton to act on yet, so the drawable has to remember the
    // values until its data arrives.
    drawable->setSkin("Blue");
    drawable->setScaleX(-1.0f);
    drawable->setScaleY(2.0f);
    drawable->setAnimation("Walk", true);
    drawable->setDefaultMix(0.3f);
    drawable->setAlpha(0.5f);
    drawable->update(0.1f);  // nothing to advance yet
    EXPECT_FLOAT_EQ(drawable->getAnimationTime(), 0.0f);
    Pump();
    ASSERT_TRUE(drawable->isReady());
    // A step of zero length gives the drawable its first frame without moving the animation time,
    // so the settings are seen before the walk changes anything through elapsed time.
    drawable->update(0.0f);

    const spine::Skeleton& skeleton = *drawable->getSkeleton();
    ASSERT_NE(skeleton.GetSkin(), nullptr);
    EXPECT_EQ(skeleton.GetSkin()->name, "Blue");
    // The skin pointer alone would not show that the slots were refilled. The slot's attachment
    // must be the one of the blue skin, which the path tells.
    auto* torso = static_cast<spine::RegionAttachment*>(skeleton.FindSlot("torso")->GetAttachment());
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->path, "torso_blue");
    EXPECT_FLOAT_EQ(skeleton.scaleX, -1.0f);
    EXPECT_FLOAT_EQ(skeleton.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(skeleton.color.a, 0.5f);
    const spine::TrackEntry* entry = drawable->getAnimationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation->GetName(), "Walk");
    EXPECT_TRUE(entry->loop);
    EXPECT_FLOAT_EQ(drawable->getAnimationState()->GetData().defaultMix, 0.3f);
    EXPECT_TRUE(drawable->isUpdated());
}

TEST_F(SkeletonCacheTest, DrawableDestroyedBeforeCompletionIsNeverCalledAndCancelsItsLoad) {
    // Destroyed while the atlas waits for the worker, and while its page
    // texture is on its way.
    for (int steps : {0, 1}) {
        SCOPED_TRACE(steps);
        bool called = false;
        // Held by a plain pointer so that it can be deleted at a chosen stage. One request is open
        // in both rounds: the files with 0 steps, the page texture with 1.
        auto* drawable = Soldier(true, [&](SkeletonDrawable*) { called = true; });
        for (int i = 0; i < steps; ++i) Step();
        EXPECT_EQ(Requests(), 1);
        delete drawable;
        EXPECT_EQ(Requests(), 0);
        EXPECT_EQ(m_cache->GetWaitingCount(), 0);
        EXPECT_EQ(m_cache->GetPendingAtlasCount(), 0);
        // Gives a result that is still on its way the chance to arrive. It must neither reach the
        // deleted drawable nor leave an atlas that nobody uses in the cache.
        Pump();
        EXPECT_FALSE(called);
        EXPECT_EQ(m_cache->GetAtlasCount(), 0);
    }
}

TEST_F(SkeletonCacheTest, OneOfTwoWaitingDrawablesGoingKeepsTheLoadForTheOther) {
    bool firstCalled = false;
    bool secondCalled = false;
    auto* first = Soldier(true, [&](SkeletonDrawable*) { firstCalled = true; });
    std::unique_ptr<SkeletonDrawable> second(Soldier(true, [&](SkeletonDrawable*) { secondCalled = true; }));
    Step();
    delete first;
    // The request belongs to all who wait for it, so it is cancelled only when the last of them
    // goes.
    EXPECT_EQ(Requests(), 1);
    Pump();
    EXPECT_FALSE(firstCalled);
    EXPECT_TRUE(secondCalled);
    EXPECT_TRUE(second->isReady());
}

TEST_F(SkeletonCacheTest, CachedPageTexturesFinishInsideTheAtlasDispatch) {
    knRefPtr<knTexture> cached = m_device->LoadTexture("animation/soldier.png", true);
    ASSERT_NE(cached, nullptr);
    bool called = false;
    std::unique_ptr<SkeletonDrawable> drawable(Soldier(true, [&](SkeletonDrawable*) { called = true; }));
    // Without the cached texture a second Step would be needed, as in the joined load above. Here
    // the atlas finds its page at once and the drawable completes within the same call.
    Step();  // one parse; the texture comes from the cache at once
    EXPECT_TRUE(called);
    EXPECT_EQ(PageTexture(*drawable), cached);
    EXPECT_EQ(cached->GetRefCount(), 2);
    drawable.reset();
    EXPECT_EQ(cached->GetRefCount(), 1);
    cached = nullptr;
}

TEST_F(SkeletonCacheTest, TwoAtlasesOfOnePageShareItsTexture) {
    int completions = 0;
    auto done = [&](SkeletonDrawable*) { ++completions; };
    std::unique_ptr<SkeletonDrawable> banner(m_cache->CreateDrawable(
        "animation/general_banner.json", "animation/general_banner.atlas", false, done, "", true, 1.0f));
    std::unique_ptr<SkeletonDrawable> flag(m_cache->CreateDrawable(
        "animation/capture_flag.json", "animation/capture_flag.atlas", false, done, "", true, 1.0f));
    // The two requests are for the two sets of files. After the first Step both atlases want the
    // same image, and the two wishes join into one request.
    EXPECT_EQ(Requests(), 2);
    Step();
    EXPECT_EQ(Requests(), 1);  // both atlases wait for the one texture
    EXPECT_EQ(completions, 0);
    Step();
    EXPECT_EQ(completions, 2);
    knTexture* texture = PageTexture(*banner);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(PageTexture(*flag), texture);
    // The pointer is borrowed, so both references come from the atlases. When the banner goes, the
    // flag's atlas keeps the texture alive and the pointer can still be read.
    EXPECT_EQ(texture->GetRefCount(), 2);  // one per page
    banner.reset();
    EXPECT_EQ(texture->GetRefCount(), 1);
}

// A failed load still ends in a ready drawable, with data that has no bones. Callers can thus set
// an animation, update and render without a check, and nothing is drawn.
TEST_F(SkeletonCacheTest, MissingFilesGiveAnEmptyReadyDrawable) {
    for (bool async : {false, true}) {
        std::unique_ptr<SkeletonDrawable> drawable(
            m_cache->CreateDrawable("spine/none.json", "spine/none.atlas", false, {}, "", async, 1.0f));
        Pump();
        ASSERT_TRUE(drawable->isReady());
        EXPECT_TRUE(drawable->getSkeleton()->GetData().bones.empty());
        drawable->setAnimation("Idle", true);
        drawable->update(0.1f);
        drawable->render(0, 0, 0, 1, 0);
        m_device->Flush();
        EXPECT_TRUE(m_device->GetFlushes().empty());
    }
}

// The definition rows name bundle files only: a figure copied out of the
// bundle and named by its absolute path, or a name that climbs, reads nothing.
TEST_F(SkeletonCacheTest, NamesOutsideTheBundleGiveAnEmptyDrawable) {
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/mf_skel_out_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path outside = pattern;
    // All three files are copied, so a load from there would succeed if the name were let through.
    // Empty data then means a refused name and not a missing file.
    for (const char* file : {"soldier.json", "soldier.atlas", "soldier.png"})
        fs::copy_file(fs::path(testsupport::SourceDir() + "/content/animation") / file, outside / file);
    const std::string skel = (outside / "soldier.json").string();
    const std::string atlas = (outside / "soldier.atlas").string();
    // The second case pairs an outside skeleton with a good atlas, so the skeleton name is tested
    // by itself. The third resolves to a file inside the bundle and is still refused, because the
    // name climbs.
    const struct {
        std::string skel;
        std::string atlas;
    } cases[] = {
        {skel, atlas},
        {skel, "animation/soldier.atlas"},
        {"animation/../animation/soldier.json", "animation/soldier.atlas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skel + " " + c.atlas);
        std::unique_ptr<SkeletonDrawable> drawable(
            m_cache->CreateDrawable(c.skel, c.atlas, false, {}, "", false, 1.0f));
        ASSERT_TRUE(drawable->isReady());
        EXPECT_TRUE(drawable->getSkeleton()->GetData().bones.empty());
    }
    // The same names inside the bundle load.
    std::unique_ptr<SkeletonDrawable> inside(m_cache->CreateDrawable(
        "animation/soldier.json", "animation/soldier.atlas", false, {}, "", false, 1.0f));
    EXPECT_FALSE(inside->getSkeleton()->GetData().bones.empty());
    fs::remove_all(outside);
}

TEST_F(SkeletonCacheTest, BinaryNamesReadTheJsonFileOfTheirStem) {
    // The binary flag is set and the name ends in .bin, but the data comes from
    // animation/soldier.json. Finding an animation by name shows that real data was read.
    std::unique_ptr<SkeletonDrawable> soldier(m_cache->CreateDrawable(
        "animation/soldier.bin", "animation/soldier.atlas", true, {}, "", false, 1.0f));
    ASSERT_TRUE(soldier->isReady());
    EXPECT_NE(soldier->getSkeleton()->GetData().FindAnimation("Attack1"), nullptr);
    // No JSON file of that stem: the binary reader, which gives empty data.
    std::unique_ptr<SkeletonDrawable> missing(m_cache->CreateDrawable(
        "animation/nothing.bin", "animation/soldier.atlas", true, {}, "", false, 1.0f));
    ASSERT_TRUE(missing->isReady());
    EXPECT_TRUE(missing->getSkeleton()->GetData().bones.empty());
}

TEST_F(SkeletonCacheTest, DestroyedCacheStaysGone) {
    SkeletonCache::destroy();
    // After destroy() instance() does not build a new cache, so code that runs during shutdown has
    // to expect null from it.
    EXPECT_EQ(SkeletonCache::instance(), nullptr);
    EXPECT_EQ(SkeletonCache::PeekInstance(), nullptr);
}

TEST_F(SkeletonCacheTest, EveryDefinedSkeletonLoadsByTheNamesTheGameBuilds) {
    // The definitions are read here as plain XML, straight from the content folder.
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFile("config/def_skels.xml"));
    const CXmlNode root = document.FindChild(CXmlNode(), "skeletons");
    int rows = 0;
    int figures = 0;
    for (CXmlNode item = document.FindChild(root, "skeleton"); !item.IsNull();
         item = document.NextElement(item)) {
        ++rows;
        const std::string name = item.GetAttrString("name", "");
        const std::string atlas = std::string("animation/") + item.GetAttrString("atlas", "") + ".atlas";
        const std::string skin = item.GetAttrString("skin", "");
        // A row may leave a column empty, which is skipped below: the 48 rows give 55 figures, not
        // 96.
        for (const char* column : {"skel", "skel-r"}) {
            const std::string stem = item.GetAttrString(column, "");
            if (stem.empty()) continue;
            // As the map and the widgets build it.
            const std::string skel = "animation/" + stem + ".bin";
            // Each figure is loaded both ways. The cache names differ, so the asynchronous round
            // has a key of its own and cannot take skeleton data from the synchronous one.
            for (bool async : {false, true}) {
                SCOPED_TRACE(name + " " + skel + (async ? " async" : " sync"));
                std::unique_ptr<SkeletonDrawable> drawable(
                    m_cache->CreateDrawable(skel, atlas, true, {}, async ? "async" : "", async, 1.0f));
                // The skin is set before Pump on purpose: the synchronous drawable already has its
                // skeleton here, the asynchronous one has to apply the name later.
                if (!skin.empty()) drawable->setSkin(skin);
                Pump();
                ASSERT_TRUE(drawable->isReady());
                const spine::SkeletonData& data = drawable->getSkeleton()->GetData();
                EXPECT_FALSE(data.bones.empty());
                EXPECT_FALSE(data.animations.empty());
                // The troops and the flag loop "Wait" between their other states.
                if (name.rfind("troop_", 0) == 0 || name == "flag") {
                    EXPECT_NE(data.FindAnimation("Wait"), nullptr);
                }
                // The result titles and the collected set's light play "Cast" once
                // and loop "Wait".
                if (name == "effect_ui13" || name == "effect_ui14" || name == "effect_ui30" ||
                    name == "effect_set_light") {
                    EXPECT_NE(data.FindAnimation("Cast"), nullptr);
                    EXPECT_NE(data.FindAnimation("Wait"), nullptr);
                }
                // The map plays a command's effect as "Cast", once.
                if (name == "effect_ui20" || name == "effect_assign_general" || name == "effect_skill19" ||
                    name == "hurt_effect") {
                    EXPECT_NE(data.FindAnimation("Cast"), nullptr);
                }
                if (!skin.empty()) {
                    EXPECT_NE(drawable->getSkeleton()->GetSkin(), nullptr);
                }
                EXPECT_NE(PageTexture(*drawable), nullptr);
            }
            ++figures;
        }
    }
    // Fixed totals keep the test from passing when the loop finds no rows. They have to be changed
    // together with the definitions.
    EXPECT_EQ(rows, 48);
    EXPECT_EQ(figures, 55);
}

TEST_F(SkeletonCacheTest, AsynchronousLoadWithTheWorkerOnItsOwnThreadMT) {
    // Made on the main thread before the worker runs, as at the game's start-up.
    ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
    std::atomic<bool> running{true};
    std::thread worker([&] {
        while (running.load()) {
            loader->UpdateMT(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // This is a plain int, so the callbacks must run on this thread, from the Update call in the
    // loop below, and not on the worker.
    int completions = 0;
    std::vector<std::unique_ptr<SkeletonDrawable>> drawables;
    const char* const files[][2] = {{"animation/soldier.json", "animation/soldier.atlas"},
                                    {"animation/general_banner.json", "animation/general_banner.atlas"},
                                    {"animation/capture_flag.json", "animation/capture_flag.atlas"}};
    for (const auto& file : files) {
        drawables.emplace_back(m_cache->CreateDrawable(
            file[0], file[1], false, [&](SkeletonDrawable*) { ++completions; }, "", true, 1.0f));
    }
    // The deadline only bounds a hang: a loaded machine loads them late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (completions < 3 && std::chrono::steady_clock::now() < deadline) {
        ResourceSystemMT::GetInstance()->Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker leaves its loop only after this store, so it has to come before join. No ASSERT
    // may stand between the thread's start and join: returning early would destroy a joinable
    // std::thread, which terminates the program.
    running.store(false);
    worker.join();
    EXPECT_EQ(completions, 3);
    for (const auto& drawable : drawables) EXPECT_TRUE(drawable->isReady());
}
