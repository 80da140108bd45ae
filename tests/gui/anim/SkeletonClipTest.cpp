/*
 * Checks that a clip on a parent element can steer a skeleton widget below it, once through keys
 * of an "ani" track and once through event commands. Each case builds a new panel with Skeleton,
 * compiles and starts a clip with Play, then steps the panel by 0 and by 0.6 so that whatever sits
 * at 0.5 has taken effect. The results are read from the widget, which holds the stored speed and
 * the loop flag, and from its drawable, which holds the speed in force.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIClip.h"
#include "anim/CUI_ANIM.h"
#include "gui/WidgetTestSupport.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// Clips that drive a skeleton widget of the demo bundle through its "ani"
// keys and the event commands.
class SkeletonClipTest : public WidgetTest {
protected:
    // Owns the clips that the animation states are given by raw pointer. Entries pile up over the
    // cases of a test and are freed with the fixture, after TearDown has deleted the elements.
    std::vector<std::unique_ptr<CUIAnimData>> m_clips;

    void SetUp() override {
        WidgetTest::SetUp();
        // TearDown destroys the cache after each test, so this has to run before the next test
        // builds a skeleton.
        spine::SkeletonCache::AllowRecreateForTests();
    }
    void TearDown() override {
        // The widgets go first, since they show skeletons that come from the cache destroyed on
        // the next line.
        m_manager->DeleteAllChildren(true);
        spine::SkeletonCache::destroy();
        WidgetTest::TearDown();
    }

    // A panel holding the skeleton "sk", already running at its stored speed 1.
    CSkeletonAnimation* Skeleton(CElement*& root) {
        root = Build(R"(<Element id="root"><SkeletonAnimation id="sk" resource_mt="false"
            atlas="animation/flag.atlas" skeleton="animation/flag.json" animation="Wait"/></Element>)");
        auto* skeleton = static_cast<CSkeletonAnimation*>(root->FindElement("sk"));
        EXPECT_NE(skeleton->GetDrawable(), nullptr);
        return skeleton;
    }

    // Plays the clip of that text on the element's player.
    void Play(CElement* root, const std::string& text) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(uiclip::Compile(text, bytes, error)) << error;
        m_clips.push_back(std::make_unique<CUIAnimData>("clip"));
        m_clips.back()->Parse(bytes.data(), bytes.size());
        // Puts the clip into the player by hand under the name "clip", without the bundle. The
        // state, the name list and AddClip must all be in place before PlayState.
        CUI_ANIM* player = root->GetOrCreateAnimPlayer();
        player->states["clip"] = std::make_unique<UI_ANIM::CUIAnimState>(player, root, m_clips.back().get());
        player->clipNames = {"clip"};
        player->AddClip("clip");
        ASSERT_NE(player->PlayState("", -1.0f), nullptr);
    }
};

// The last number of a key is the command. As the cases show, 0 pauses, 1 resumes, 2 rewinds and
// resumes but does nothing to a running skeleton, 3 turns the loop on and 4 turns it off.
TEST_F(SkeletonClipTest, AniKeysPauseResumeRewindAndLoopTheSkeleton) {
    struct SCase {
        const char* name;
        const char* keys;  // "ani" keys at 0 and 0.5
        bool rewound;
        float speed;
        bool loop;
    };
    const SCase cases[] = {
        {"pause", "key 0 0 2 0\n", false, 0.0f, true},
        {"pause, then resume", "key 0 0 2 0\nkey 0.5 0 2 1\n", false, 1.0f, true},
        {"rewind while running: nothing", "key 0 0 2 2\n", false, 1.0f, true},
        {"pause, then rewind and resume", "key 0 0 2 0\nkey 0.5 0 2 2\n", true, 1.0f, true},
        {"loop off", "key 0 0 2 4\n", false, 1.0f, false},
        {"loop off, then on", "key 0 0 2 4\nkey 0.5 0 2 3\n", false, 1.0f, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* root = nullptr;
        CSkeletonAnimation* skeleton = Skeleton(root);
        ASSERT_NE(skeleton->GetDrawable(), nullptr);
        // Moves the skeleton off time 0 first; otherwise a rewind could not be told from no
        // rewind.
        skeleton->Update(0.3f);
        ASSERT_GT(skeleton->GetDrawable()->getAnimationTime(), 0.0f);
        Play(root, std::string("length 1\ngroup sk\ntrack ani\n") + c.keys);
        root->Update(0.0f);
        root->Update(0.6f);
        EXPECT_FLOAT_EQ(skeleton->GetDrawable()->timeScale, c.speed);
        EXPECT_EQ(skeleton->IsLoop(), c.loop);
        if (c.rewound) {
            // Checked only where the outcome is fixed: a rewound skeleton is back below 0.3, and a
            // paused one still stands at 0.3 although 0.6 has passed.
            EXPECT_LT(skeleton->GetDrawable()->getAnimationTime(), 0.3f);
        } else if (c.speed == 0.0f) {
            EXPECT_NEAR(skeleton->GetDrawable()->getAnimationTime(), 0.3f, 1e-4f);
        }
        m_manager->DeleteAllChildren(true);
    }
}

// Semicolons separate commands, and their arguments are split the same way and matched by
// position; commas split the arguments of one command. "StopAni;ResetAni sk;sk,0.5" thus stops sk,
// then resets it at speed 0.5.
TEST_F(SkeletonClipTest, EventCommandsSetTheSkeletonsSpeedAndLoop) {
    struct SCase {
        const char* event;
        // The widget's own speed, as opposed to the drawable's. StopAni sets just the drawable's
        // to 0 and leaves this at 1, which is how a later PlayAni without a number gets back to 1.
        float stored;
        float speed;
        bool loop;
    };
    const SCase cases[] = {
        {"event 0.5 StopAni sk", 1.0f, 0.0f, true},
        {"event 0.5 StopAni;PlayAni sk;sk", 1.0f, 1.0f, true},
        {"event 0.5 PlayAni sk,2", 2.0f, 2.0f, true},
        {"event 0.5 StopAni;ResetAni sk;sk,0.5", 0.5f, 0.5f, true},
        {"event 0.5 SetAniLoop sk,0", 1.0f, 1.0f, false},
        {"event 0.5 SetAniLoop sk", 1.0f, 1.0f, true},  // no loop value: nothing
        {"event 0.5 StopAni nobody", 1.0f, 1.0f, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.event);
        CElement* root = nullptr;
        CSkeletonAnimation* skeleton = Skeleton(root);
        ASSERT_NE(skeleton->GetDrawable(), nullptr);
        // The alpha track is constant and only gives the clip something to play; the event line
        // does the work.
        Play(root, std::string("length 1\ngroup\ntrack alpha\nkey 0 1 1 1\n") + c.event + "\n");
        root->Update(0.0f);
        root->Update(0.6f);
        EXPECT_FLOAT_EQ(skeleton->GetSpeed(), c.stored);
        EXPECT_FLOAT_EQ(skeleton->GetDrawable()->timeScale, c.speed);
        EXPECT_EQ(skeleton->IsLoop(), c.loop);
        m_manager->DeleteAllChildren(true);
    }
}

}  // namespace
