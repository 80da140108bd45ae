/*
 * Drives a crowd control, CSkeletonAnimationGroup, over a small skeleton generated for each test.
 * The group lays 400 members on a grid, and each member points at one of the few shared instances
 * held by an animation, so the tests read a member and find its animation through AnimationOf.
 * Random choices become checkable by seeding the generator, letting the group draw, then seeding
 * again and replaying the same draws. The fixture writes the files, warms the skeleton cache
 * before a group is built, and tears down in the reverse order: elements, drawable, cache, base
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "TestPaths.h"
#include "controls/CSkeletonAnimationGroup.h"
#include "gui/controls/ControlsTestSupport.h"
#include "spine/SkeletonCache.h"
#include "spine/SkeletonDrawable.h"
#include "util/CRandom.h"

namespace {

// The demo flag with animations of the lengths the cases need.
std::string CrowdSkeleton() {
    // Everything from the "animations" key to the end of the file is cut off and replaced, so the
    // bones and skins before it stay. The key must be present: otherwise find gives npos, the
    // whole text is kept, and the block is appended after a complete document.
    std::ifstream in(testsupport::SourceDir() + "/content/animation/flag.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const size_t at = json.find("\"animations\"");
    json = json.substr(0, at);
    // Two rotate keys on the bone "cloth" are enough: the time of the last one sets how long the
    // animation runs.
    auto animation = [](const char* name, float length) {
        return std::string("\"") + name +
               "\": { \"bones\": { \"cloth\": { \"rotate\": [ {}, { \"time\": " + std::to_string(length) +
               ", \"value\": -3 } ] } } }";
    };
    json += "\"animations\": {" + animation("Wait", 1.0f) + "," + animation("Wait1", 0.4f) + "," +
            animation("Wait2", 0.45f) + "," + animation("Attack", 0.6f) + "," + animation("Attack1", 0.6f) +
            "," + animation("Focus", 0.4f) + "}}";
    return json;
}

// Fixture that owns a crowd folder in the test bundle and keeps the skeleton cache alive for just
// one test.
class CrowdTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // TearDown destroys the cache after each test, so the next test has to be allowed to
        // create it again.
        spine::SkeletonCache::AllowRecreateForTests();
        std::filesystem::create_directories(m_bundle / "crowd");
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before CreateDrawable reads it.
        std::ofstream(m_bundle / "crowd" / "crowd.json") << CrowdSkeleton();
        // copy_file throws when the target exists, so the crowd folder must not already hold these
        // two files.
        std::filesystem::copy_file(m_bundle / "animation" / "flag.atlas", m_bundle / "crowd" / "crowd.atlas");
        std::filesystem::copy_file(m_bundle / "animation" / "props.png", m_bundle / "crowd" / "props.png");
        // The atlas is in the cache before the group asks, so its load completes at once.
        m_warm.reset(spine::SkeletonCache::instance()->CreateDrawable("crowd/crowd.json", "crowd/crowd.atlas",
                                                                      false, nullptr, "", false, 1.0f));
        ASSERT_NE(m_warm, nullptr);
    }
    void TearDown() override {
        // The group and its drawable users go first, then the warm drawable, and only then the
        // cache that created it.
        m_manager->DeleteAllChildren(true);
        m_warm.reset();
        spine::SkeletonCache::destroy();
        ControlsTest::TearDown();
    }
    // Gives null when "g" is not a skeleton animation group, so callers assert on the result.
    // Extra attributes are pasted into the group's tag.
    CSkeletonAnimationGroup* BuildCrowd(const std::string& attributes = "") {
        CElement* form = BuildControl(
            "<Form id=\"f\"><SkeletonAnimationGroup id=\"g\" skeleton=\"crowd/crowd.json\" "
            "atlas=\"crowd/crowd.atlas\""
            " width=\"40\" height=\"40\" " +
            attributes + "/></Form>");
        return dynamic_cast<CSkeletonAnimationGroup*>(form->FindElement("g"));
    }
    // Looks an animation up by name, with null for an unknown one. The pointer stays owned by the
    // group.
    static const CSkeletonAnimationGroup::SAnimation* Named(const CSkeletonAnimationGroup& group,
                                                            const char* name) {
        for (const auto& animation : group.GetAnimations())
            if (animation->name == name) return animation.get();
        return nullptr;
    }
    std::unique_ptr<spine::SkeletonDrawable> m_warm;
};

TEST_F(CrowdTest, MembersLieOnTheGridAndInstancesCoverEachLoop) {
    CSkeletonAnimationGroup* group = BuildCrowd();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsSkeletonLoaded());
    EXPECT_FALSE(group->IsBinarySkeleton());
    const auto& members = group->GetMembers();
    ASSERT_EQ(members.size(), 400u);
    // 400 members are 20 by 20 at a step of 15: from -150 the twentieth lies at -150 + 19 * 15 =
    // 135. The x coordinate runs fastest, so neighbours in the list differ by one step in x.
    EXPECT_FLOAT_EQ(members.front().x, -150.0f);
    EXPECT_FLOAT_EQ(members.front().y, -150.0f);
    EXPECT_FLOAT_EQ(members.back().x, 135.0f);
    EXPECT_FLOAT_EQ(members.back().y, 135.0f);
    EXPECT_FLOAT_EQ(members[1].x - members[0].x, 15.0f);
    struct SCase {
        const char* name;
        size_t instances;
    };
    // Longer loops get more instances: 0.4 s needs one, 0.45 s already two, and 1 s three.
    for (const SCase& c : {SCase{"Wait", 3}, SCase{"Wait1", 1}, SCase{"Wait2", 2}}) {
        const CSkeletonAnimationGroup::SAnimation* animation = Named(*group, c.name);
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_EQ(animation->instances.size(), c.instances) << c.name;
    }
    const auto& wait = Named(*group, "Wait")->instances;
    // The three instances of the 1 s loop start a third of it apart, so members on different
    // instances are out of step.
    EXPECT_NEAR(wait[1]->time, 0.3333f, 1e-3f);
    EXPECT_NEAR(wait[2]->time, 0.6666f, 1e-3f);
    // A load already cached completes before the members exist: none has an instance yet.
    for (const auto& member : members) EXPECT_EQ(member.instance, nullptr);
}

TEST_F(CrowdTest, AWeightedDrawPicksTheAnimationOfEachMember) {
    CSkeletonAnimationGroup* group = BuildCrowd();
    ASSERT_NE(group, nullptr);
    struct SCase {
        int set;
        // Bands are in rising order and the first bound above the draw wins: in set 1 a draw of 92
        // fails 90, passes 95 and gives "Wait1".
        std::vector<std::pair<int, const char*>> bands;  // upper draw bound, animation
    };
    const SCase cases[] = {
        {1, {{90, "Wait"}, {95, "Wait1"}, {100, "Wait2"}}},
        {4, {{90, "Attack"}, {100, "Attack1"}}},
    };
    for (const SCase& c : cases) {
        // Going through set 2 makes both cases enter their set from a different one.
        group->SetAnimationSet(2);
        SeedRandom(7);
        group->SetAnimationSet(c.set);
        // The same seed repeats the group's numbers. This works only while the group takes exactly
        // one draw below 100 for each member, in list order, and nothing else draws in between.
        SeedRandom(7);
        for (const auto& member : group->GetMembers()) {
            const int r = RandBelow(100);
            const char* expected = nullptr;
            for (const auto& band : c.bands) {
                if (r < band.first) {
                    expected = band.second;
                    break;
                }
            }
            const CSkeletonAnimationGroup::SAnimation* shown = group->AnimationOf(member);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->name, expected) << "draw " << r;
            // Whatever animation is drawn, the member starts on its first instance.
            EXPECT_EQ(member.instance, shown->instances.front().get());
        }
    }
}

TEST_F(CrowdTest, OnlyTheWaitingSetSwitchesAndRestsAWholeNumberOfSeconds) {
    CSkeletonAnimationGroup* group = BuildCrowd();
    ASSERT_NE(group, nullptr);
    // The attack set keeps every member on its first instance.
    group->SetAnimationSet(4);
    std::vector<const void*> before;
    for (const auto& member : group->GetMembers()) before.push_back(member.instance);
    // Three seconds in all, five times the 0.6 s length of the attack animations, so a switch at
    // the end of a loop would show.
    for (int i = 0; i < 30; ++i) Frame(0.1f);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(group->GetMembers()[i].instance, before[i]);

    group->SetAnimationSet(2);
    group->SetAnimationSet(1);
    std::set<std::string> seen;
    bool rested = false;
    std::vector<float> previous;
    // Timers are noted before the first frame, so a change of sign in that frame is caught too.
    for (const auto& member : group->GetMembers()) previous.push_back(member.timer);
    for (int i = 0; i < 40; ++i) {
        Frame(0.05f);
        for (size_t m = 0; m < group->GetMembers().size(); ++m) {
            const auto& member = group->GetMembers()[m];
            if (const auto* animation = group->AnimationOf(member)) seen.insert(animation->name);
            // A timer that goes from positive to zero or below marks the frame in which a rest was
            // set. It is checked in that same frame, while it still holds the whole number it was
            // given.
            if (previous[m] > 0.0f && member.timer <= 0.0f) {
                rested = true;
                // A rest begins at minus 5 to 30 whole seconds, back on "Wait".
                EXPECT_FLOAT_EQ(member.timer, std::round(member.timer));
                EXPECT_LE(member.timer, -5.0f);
                EXPECT_GE(member.timer, -30.0f);
                EXPECT_EQ(group->AnimationOf(member)->name, "Wait");
            }
            previous[m] = member.timer;
        }
    }
    EXPECT_TRUE(rested);
    EXPECT_EQ(seen.count("Wait"), 1u);
}

TEST_F(CrowdTest, AHiddenParentStillRendersButAHiddenGroupDoesNot) {
    CSkeletonAnimationGroup* group = BuildCrowd();
    ASSERT_NE(group, nullptr);
    group->SetAnimationSet(2);
    Frame();
    const auto& instance = group->GetAnimations().front()->instances.front();
    ASSERT_NE(instance->renderTexture, nullptr) << "a 40 x 40 group renders its instances";
    // The time is copied, because the instance reference follows the live object and would change
    // with the next frame.
    const float time = instance->time;
    group->GetParent()->SetVisible(false);
    Frame(0.1f);
    // The clock of the instance runs on although the parent is hidden; below, hiding the group
    // itself stops it.
    EXPECT_GT(instance->time, time);
    group->GetParent()->SetVisible(true);
    group->SetVisible(false);
    const float held = instance->time;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(instance->time, held);
}

TEST_F(CrowdTest, ASkeletonNameWithoutADotLoadsNothingAndIsReady) {
    CElement* form =
        BuildControl("<Form id=\"f\"><SkeletonAnimationGroup id=\"g\" skeleton=\"crowd\"/></Form>");
    auto* group = dynamic_cast<CSkeletonAnimationGroup*>(form->FindElement("g"));
    ASSERT_NE(group, nullptr);
    // The grid does not depend on a skeleton: all members exist even though no animation was
    // loaded, and the group counts as ready so nobody waits for it.
    EXPECT_EQ(group->GetMembers().size(), 400u);
    EXPECT_FALSE(group->IsSkeletonLoaded());
    EXPECT_TRUE(group->IsReady());
    EXPECT_TRUE(group->GetAnimations().empty());
}

}  // namespace
