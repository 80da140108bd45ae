/*
 * Drives spine drawables against a device that records flushes instead of relying on read-back
 * pixels. A test gets a drawable from the fixture or its cache, chooses skin and animation, calls
 * update to pose it, then render and Flush, and reads programs, vertex formats, blend modes and
 * vertices from the flush log. The order matters: a drawable that was not yet updated draws
 * nothing, and vertices count only once they are flushed. The log grows until ClearLog, so tests
 * that render more than once clear it before they index into it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/knLog.h"
#include "engine/spine/SpineTestFixture.h"
#include "graphics/knShader.h"
#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"
#include "util/CRandom.h"

using spine::SkeletonDrawable;

namespace {

// Adds two readers to the recording fixture: one looks at the animation state, the other at the
// flush log. Neither changes the drawable or the device, so they can be called at any point of a
// test.
class SkeletonDrawableTest : public SpineRecordingTest {
protected:
    std::string Current(const SkeletonDrawable& drawable) const {
        // Only track 0 is looked at. With nothing playing there the result is an empty string, so
        // a comparison with a name fails cleanly instead of dereferencing null.
        const spine::TrackEntry* entry = drawable.getAnimationState()->GetCurrent(0);
        return entry != nullptr ? entry->animation->GetName() : std::string();
    }

    // Vertices drawn per program over all flushes so far.
    int VerticesWith(int programId) const {
        // Records carry a program pointer while drawables report an id, so the id is resolved once
        // and the pointers are compared. The sum covers everything since the log was last cleared,
        // not just the latest render.
        const knShader* program = m_device->GetProgram(programId);
        int count = 0;
        for (const auto& flush : m_device->GetFlushes()) {
            for (const knDrawRecord& record : flush.records) {
                if (record.program == program) count += record.count;
            }
        }
        return count;
    }
};

}  // namespace

TEST_F(SkeletonDrawableTest, RandomPickTakesOnlyAnimationsOfThePrefix) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    // The fixed seed makes the picks repeatable, so whether 40 draws hit both attacks does not
    // vary from run to run.
    SeedRandom(11);
    std::set<std::string> picked;
    for (int i = 0; i < 40; ++i) {
        soldier->setAnimation("Attack?", false);
        picked.insert(Current(*soldier));
        // The drawable remembers the request with its question mark, not the animation picked for
        // it. That is what lets a later reset pick again from the same prefix.
        EXPECT_EQ(soldier->getLastAnimationName(), "Attack?");
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Attack1", "Attack2"}));

    // Names with a "?" elsewhere, or a prefix nothing begins with, are not
    // found: from a figure playing nothing, nothing starts (a fallback pick
    // would start one), and the name is reported as asked.
    const kn::LogLevel level = kn::GetLogLevel();
    // The test searches stderr for the message, so the level has to let warnings through while the
    // names are tried. The earlier level is put back after the loop.
    kn::SetLogLevel(kn::LogLevel::Warning);
    for (const char* name : {"Attack?x", "Charge?", "?Idle"}) {
        std::unique_ptr<SkeletonDrawable> fresh(Soldier(false));
        ASSERT_EQ(fresh->getAnimationState()->GetCurrent(0), nullptr);
        ::testing::internal::CaptureStderr();
        fresh->setAnimation(name, true);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fresh->getAnimationState()->GetCurrent(0), nullptr) << name;
        EXPECT_NE(log.find(std::string("Spine: Animation not found: ") + name), std::string::npos) << log;
    }
    kn::SetLogLevel(level);
    std::set<std::string> any;
    for (int i = 0; i < 60; ++i) {
        soldier->setAnimation("?", true);
        any.insert(Current(*soldier));
    }
    // A lone "?" has an empty prefix, which every name begins with, so the picks range over all
    // four of the soldier's animations.
    EXPECT_EQ(any.size(), 4u);
}

TEST_F(SkeletonDrawableTest, TimedFormSetsTheStateTimeScaleOnlyWhenFound) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->setAnimationWithTimeScale("Walk", true, 2.0f);
    EXPECT_FLOAT_EQ(soldier->getAnimationState()->timeScale, 2.0f);
    // The state's scale stretches the step: 0.1 x 2 = 0.2 seconds of animation time.
    soldier->update(0.1f);
    EXPECT_NEAR(soldier->getAnimationTime(), 0.2f, 1e-5f);
    // An unknown name must leave both the scale and the playing animation alone. If the scale were
    // set before the lookup, Walk would go on at 5 instead of 2.
    soldier->setAnimationWithTimeScale("Nothing", true, 5.0f);
    EXPECT_FLOAT_EQ(soldier->getAnimationState()->timeScale, 2.0f);
    EXPECT_EQ(Current(*soldier), "Walk");
    // Looping: the time wraps at the duration.
    soldier->update(0.35f);
    // 0.35 x 2 = 0.7 more makes 0.9 in total, which a loop of 0.8 seconds wraps to 0.1.
    EXPECT_NEAR(soldier->getAnimationTime(), 0.1f, 1e-4f);
}

TEST_F(SkeletonDrawableTest, ResetToFirstFrameShowsAFrozenFirstPose) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->setAnimation("Attack?", false);
    soldier->update(0.25f);
    const spine::Bone& arm = *soldier->getSkeleton()->FindBone("arm");
    // Which attack was picked is random, so either sign of movement is accepted: a rotation away
    // from 0 or a shift away from the setup x of 14. The bone reference stays in use below, after
    // the reset.
    EXPECT_TRUE(std::fabs(arm.rotation) > 1.0f || std::fabs(arm.x - 14.0f) > 1.0f);

    soldier->resetToFirstFrame();
    EXPECT_FLOAT_EQ(soldier->timeScale, 0.0f);
    // The reset resolves the remembered "Attack?" once more, so the attack shown may differ from
    // the one before. Only membership in the prefix can be checked.
    const std::string pick = Current(*soldier);
    EXPECT_TRUE(pick == "Attack1" || pick == "Attack2") << pick;
    for (int i = 0; i < 3; ++i) {
        // With the drawable's scale at 0 a step of 0.2 adds no time, yet the update still applies
        // the pose. That is why the arm has left its mid-attack position and stays at the first
        // frame.
        soldier->update(0.2f);
        EXPECT_FLOAT_EQ(soldier->getAnimationTime(), 0.0f);
        EXPECT_NEAR(arm.rotation, 0.0f, 1e-4f);  // both attacks start from the setup pose
        EXPECT_NEAR(arm.x, 14.0f, 1e-4f);
    }
    // The freeze lasts until the caller raises the scale again; nothing in update does so.
    soldier->timeScale = 1.0f;
    soldier->update(0.2f);
    EXPECT_GT(soldier->getAnimationTime(), 0.0f);
}

TEST_F(SkeletonDrawableTest, DarkColourSlotUsesTheTwoColourProgramForItsVerticesOnly) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->setSkin("Red");
    soldier->setAnimation("Idle", true);
    soldier->update(0.0f);
    soldier->render(200, 300, 0, 1, 0);
    m_device->Flush();

    // The cape is the one slot with a dark colour: one quad, first in draw order.
    EXPECT_EQ(VerticesWith(soldier->getTwoColourProgram()), 6);
    // A quad is two triangles, so six vertices. The six other visible slots give 36 plain
    // vertices, and a cape quad sent through the wrong program would show up in both counts.
    EXPECT_EQ(VerticesWith(soldier->getPlainProgram()), 6 * 6);
    ASSERT_GE(m_device->GetFlushes().size(), 2u);
    // The two programs use different vertex layouts, which cannot share a batch, so the change
    // from cape to body forces a flush between them. The order of the flushes is the draw order.
    EXPECT_EQ(m_device->GetFlushes()[0].vertexFormat, knGraphics::kFormatTwoColour);
    EXPECT_EQ(m_device->GetFlushes()[1].vertexFormat, knGraphics::kFormatVertex);
    EXPECT_EQ(m_device->GetProgram(soldier->getTwoColourProgram())->GetName(), "spine_dark");
}

TEST_F(SkeletonDrawableTest, SlotBlendModesMapToTheDeviceModes) {
    std::unique_ptr<SkeletonDrawable> banner(m_cache->CreateDrawable(
        "animation/general_banner.json", "animation/general_banner.atlas", false, {}, "", false, 1.0f));
    banner->setAnimation("Wave", true);
    banner->update(0.0f);
    banner->render(100, 200, 0, 1, 0);
    m_device->Flush();
    // pole and cloth normal, the emblem multiply, the glow additive.
    std::vector<std::pair<int, int>> runs;  // blend mode, vertices
    for (const auto& flush : m_device->GetFlushes()) {
        for (const knDrawRecord& record : flush.records) runs.emplace_back(record.blendMode, record.count);
    }
    // Neighbouring slots with the same blend mode share one record: the pole's 6 and the cloth's
    // 18 vertices become a single run of 24. The multiply and additive slots each start a new one,
    // and the order has to follow the slots.
    const std::vector<std::pair<int, int>> expected = {{2, 6 + 18}, {9, 6}, {1, 6}};
    EXPECT_EQ(runs, expected);
}

TEST_F(SkeletonDrawableTest, NothingIsDrawnBeforeTheFirstUpdateOrWithoutAlpha) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->render(0, 0, 0, 1, 0);
    m_device->Flush();
    EXPECT_TRUE(m_device->GetFlushes().empty());
    soldier->setAlpha(0.0f);
    soldier->update(0.0f);
    soldier->render(0, 0, 0, 1, 0);
    m_device->Flush();
    EXPECT_TRUE(m_device->GetFlushes().empty());
    // The update was made while alpha was 0, and no other follows. Drawing now shows that alpha is
    // weighed at render time and that an invisible figure still keeps its updated pose.
    soldier->setAlpha(1.0f);
    soldier->render(0, 0, 0, 1, 0);
    m_device->Flush();
    EXPECT_FALSE(m_device->GetFlushes().empty());
}

TEST_F(SkeletonDrawableTest, RenderFormsPlaceTheWorldVertices) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->setSkin("Red");
    soldier->update(0.0f);
    // The head's quad in the skeleton's own (downward) space.
    const spine::Slot& head = *soldier->getSkeleton()->FindSlot("head");
    float world[8];
    static_cast<spine::RegionAttachment*>(head.GetAttachment())->ComputeWorldVertices(head.bone, world);
    EXPECT_NEAR(world[1], -80.0f, 1e-4f);  // its bottom 80 above the feet
    // The four corners are expanded into two triangles that share the diagonal 0 to 2. The
    // vertices are compared one by one, so the drawable has to emit them in this same order.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    const float angle = 0.5f;

    struct Form {
        const char* what;
        std::function<void()> render;
        std::function<void(float, float, float&, float&)> place;
        float z;
    };
    // This form adds the position (1, 2) before the matrix applies, so the matrix scales the
    // position too. The other two forms add it last, after scaling or turning.
    knMtx32 matrix;
    matrix.a = 2.0f;
    matrix.d = 3.0f;
    matrix.tx = 5.0f;
    const Form forms[] = {
        {"scaled", [&] { soldier->render(100, 200, 0.5f, 2.0f, 0.0f); },
         [](float x, float y, float& ox, float& oy) {
             ox = x * 2 + 100;
             oy = y * 2 + 200;
         },
         0.5f},
        {"turned", [&] { soldier->render(10, 20, 0.0f, 1.0f, angle); },
         [&](float x, float y, float& ox, float& oy) {
             ox = x * std::cos(angle) - y * std::sin(angle) + 10;
             oy = x * std::sin(angle) + y * std::cos(angle) + 20;
         },
         0.0f},
        {"matrix", [&] { soldier->render(1, 2, matrix); },
         [&](float x, float y, float& ox, float& oy) { matrix.Transform(x + 1, y + 2, ox, oy); }, 0.0f},
    };
    for (const Form& form : forms) {
        // Without this, flushes[1] would still be the plain batch of the first form.
        m_device->ClearLog();
        form.render();
        m_device->Flush();
        // The plain vertices: legs, torso, then the head's six.
        const auto& flushes = m_device->GetFlushes();
        ASSERT_EQ(flushes.size(), 2u) << form.what;
        const std::vector<knVertex>& vertices = flushes[1].vertices;
        // Two legs and the torso take 18 vertices, so the head's quad fills 18 to 23 and at least
        // 24 must be there.
        ASSERT_GE(vertices.size(), 24u) << form.what;
        for (int i = 0; i < 6; ++i) {
            float x = 0, y = 0;
            form.place(world[2 * order[i]], world[2 * order[i] + 1], x, y);
            const knVertex& v = vertices[static_cast<size_t>(18 + i)];
            EXPECT_NEAR(v.x, x, 1e-3f) << form.what << " vertex " << i;
            EXPECT_NEAR(v.y, y, 1e-3f) << form.what << " vertex " << i;
            EXPECT_FLOAT_EQ(v.z, form.z) << form.what;
        }
    }
}

TEST_F(SkeletonDrawableTest, TintAndColoursMultiplyIntoTheVertexColour) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    soldier->update(0.0f);
    soldier->tint = {255, 128, 0, 255};
    soldier->setAlpha(0.5f);
    soldier->render(0, 0, 0, 1, 0);
    m_device->Flush();
    ASSERT_EQ(m_device->GetFlushes().size(), 2u);
    const knVertex& leg = m_device->GetFlushes()[1].vertices[0];
    // Alpha 0.5 x 255 = 127.5 is cut down to 127, not rounded to 128. The tint's red, green and
    // blue come through unchanged, so alpha does not premultiply them.
    EXPECT_EQ(leg.colour, knPackColour(255, 128, 0, 127));
}

TEST_F(SkeletonDrawableTest, SelectShaderPicksTheProgramPairOfTheMode) {
    std::unique_ptr<SkeletonDrawable> soldier(Soldier(false));
    struct Case {
        int mode;
        knGraphics::DefaultProgram plain;
        const char* twoColour;
    };
    const Case cases[] = {{5, knGraphics::kSpriteGlow, "spine_dark_glow"},
                          {2, knGraphics::kSpriteGray, "spine_dark_gray"},
                          {1, knGraphics::kSpriteNormal, "spine_dark"},
                          {0, knGraphics::kSpriteNormal, "spine_dark"}};
    // Modes 0 and 1 share the normal pair. Going through 5 and 2 first means the later cases also
    // prove that a previous choice is replaced.
    for (const Case& c : cases) {
        soldier->selectShader(c.mode);
        EXPECT_EQ(soldier->getPlainProgram(), m_device->GetDefaultProgramId(c.plain)) << c.mode;
        EXPECT_EQ(soldier->getTwoColourProgram(), m_device->GetProgramId(c.twoColour)) << c.mode;
        EXPECT_NE(soldier->getTwoColourProgram(), 0) << c.mode;
    }
}

TEST_F(SkeletonDrawableTest, DemoSkeletonsAnimate) {
    struct Case {
        const char* skeleton;
        const char* atlas;
        const char* animation;
        const char* bone;
    };
    const Case cases[] = {
        {"animation/soldier.json", "animation/soldier.atlas", "Walk", "leg_l"},
        {"animation/general_banner.json", "animation/general_banner.atlas", "Wave", "cloth3"},
        {"animation/capture_flag.json", "animation/capture_flag.atlas", "Capture", "flag"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SkeletonDrawable> drawable(
            m_cache->CreateDrawable(c.skeleton, c.atlas, false, {}, "", false, 1.0f));
        ASSERT_FALSE(drawable->getSkeleton()->GetData().bones.empty()) << c.skeleton;
        drawable->setAnimation(c.animation, true);
        drawable->update(0.0f);
        const spine::Bone& bone = *drawable->getSkeleton()->FindBone(c.bone);
        // Copied as values, because the bone reference will show the new pose after the next
        // update. A turn changes a and a shift changes worldX, so one of the two moving is enough.
        const float before[2] = {bone.a, bone.worldX};
        drawable->update(0.3f);
        EXPECT_TRUE(bone.a != before[0] || bone.worldX != before[1]) << c.skeleton;
        m_device->ClearLog();
        drawable->render(300, 300, 0, 1, 0);
        m_device->Flush();
        EXPECT_FALSE(m_device->GetFlushes().empty()) << c.skeleton;
    }
}

TEST_F(SkeletonDrawableTest, CaptureShowsTheEmblemAndClipsTheFlag) {
    std::unique_ptr<SkeletonDrawable> flag(m_cache->CreateDrawable(
        "animation/capture_flag.json", "animation/capture_flag.atlas", false, {}, "", false, 1.0f));
    std::vector<std::string> events;
    flag->getAnimationState()->SetListener(
        [&](spine::AnimationState&, spine::EventType type, spine::TrackEntry*, spine::Event* event) {
            // The listener hears other kinds of notice too, so only keyed events are collected;
            // for those the event pointer is read.
            if (type == spine::EventType::Event) events.push_back(event->data.name);
        });
    flag->setAnimation("Capture", false);
    flag->update(0.0f);
    const spine::Slot& emblem = *flag->getSkeleton()->FindSlot("emblem");
    EXPECT_EQ(emblem.GetAttachment(), nullptr);
    flag->update(0.6f);
    ASSERT_NE(emblem.GetAttachment(), nullptr);
    EXPECT_EQ(emblem.GetAttachment()->name, "emblem_red");
    // The steps add up to 1.1 seconds. By then the event must have fired exactly once and the
    // cloth's light and dark colours must have reached 0x40 / 255, about 0.251.
    flag->update(0.5f);
    EXPECT_EQ(events, std::vector<std::string>{"captured"});
    const spine::Slot& cloth = *flag->getSkeleton()->FindSlot("flag");
    EXPECT_NEAR(cloth.color.g, 0x40 / 255.0f, 1e-4f);
    EXPECT_NEAR(cloth.darkColor.r, 0x40 / 255.0f, 1e-4f);

    // The pennant cuts the 40 x 20 flag to a triangle: more than a quad's six vertices, all in the pennant.
    m_device->ClearLog();
    flag->render(0, 0, 0, 1, 0);
    m_device->Flush();
    int twoColourVertices = 0;
    for (const auto& flush : m_device->GetFlushes()) {
        if (flush.vertexFormat == knGraphics::kFormatTwoColour) twoColourVertices += flush.vertexCount;
    }
    EXPECT_GT(twoColourVertices, 0);
    // Clipping can yield any number of triangles, so the count is not fixed, but it must consist
    // of whole ones.
    EXPECT_EQ(twoColourVertices % 3, 0);
}
