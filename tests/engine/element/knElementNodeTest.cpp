/*
 * Checks the timeline logic of element nodes: seeking, stepping, looping, play modes and how these
 * reach child nodes. A test describes its items, Base adds two common ones in front, Load turns
 * the description into a parsed library, and the fixture's node is created from it. Base therefore
 * has to run before Load, and Load before Create. No atlas is loaded, so the checks read frames,
 * layers and return values instead of pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "element/knElementNode.h"
#include "element/knLibrary.h"
#include "engine/element/ElementBytes.h"

using namespace elementtest;

namespace {

// Length and layers stay at their defaults, since an image has no timeline of its own.
Item Image(const std::string& name) {
    Item item;
    item.name = name;
    item.image = true;
    return item;
}

// The outer vector lists layers, the middle one the keyframes of a layer, and each Frame holds its
// start and its (element, item) entries.
Item Container(const std::string& name, int32_t length, std::vector<std::vector<Frame>> layers) {
    Item item;
    item.name = name;
    item.length = length;
    item.layers = std::move(layers);
    return item;
}

// Eight frames a second: intervals of 0.125 s add up exactly.
class knElementNodeTest : public ::testing::Test {
protected:
    Library m_description;
    // Declared before the node so that it is destroyed after it: members go in reverse order, and
    // the node is created from this library.
    std::unique_ptr<knLibrary> m_library;
    knElementNode m_node;

    void SetUp() override { m_description.fps = 8.0f; }

    // Replaces the library held so far, so a node created from an earlier call must not be used
    // afterwards. The parse check is an EXPECT because the fatal ASSERT form cannot be used in a
    // function that returns a value.
    const knLibrary& Load() {
        const Bytes bytes = m_description.Build();
        m_library = std::make_unique<knLibrary>();
        EXPECT_TRUE(m_library->Parse(bytes.Copy(), bytes.data.size(), "test"));
        return *m_library;
    }

    // Item 0 "img", item 1 "inner" (a looping container of 100 frames),
    // then the items given.
    void Base(std::vector<Item> more) {
        // The 100 frames of "inner" outlast the few steps of these tests, so its frame number
        // simply counts the steps it received unless a test starts it near the end.
        m_description.items = {Image("img"), Container("inner", 100, {{Frame{0, {{0, 0}}}}})};
        // The given items start at index 2, the number to use when one of them refers to another.
        for (Item& item : more) m_description.items.push_back(std::move(item));
        // Elements set by the test beforehand are kept. Otherwise a single default element makes
        // index 0 a valid placement.
        if (m_description.elements.empty()) m_description.elements.resize(1);
    }
};

}  // namespace

TEST_F(knElementNodeTest, SeekingPicksTheLastKeyframeStartedByThen) {
    // Keyframes start at 0, 5 and 9. Frame 7 lies past 5 but before 9 and so picks index 1, while
    // 4 still belongs to index 0.
    Base({Container("c", 20, {{Frame{0, {}}, Frame{5, {}}, Frame{9, {}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    struct Case {
        int32_t frame;
        // The last case goes below the first keyframe: index 0 is chosen, yet the frame number
        // stays -3 and is not clamped.
        int32_t keyframe;
    } cases[] = {{7, 1}, {4, 0}, {5, 1}, {0, 0}, {9, 2}, {19, 2}, {-3, 0}};
    for (const Case& c : cases) {
        m_node.Seek(c.frame);
        EXPECT_EQ(m_node.GetFrame(), c.frame);
        EXPECT_EQ(m_node.GetLayer(0)->current, c.keyframe) << c.frame;
        EXPECT_EQ(m_node.GetLayer(0)->frame, c.frame);
    }
}

TEST_F(knElementNodeTest, ChildrenTakeTheirPlacementsModeAndStartFrame) {
    Element element;
    element.start = 3;
    element.mode = 2;
    m_description.elements = {element};
    // Both entries place item 1, "inner", but only element 0 exists, so the second entry has an
    // index out of range.
    Base({Container("c", 10, {{Frame{0, {{0, 1}, {7, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    EXPECT_EQ(m_node.GetElement(), nullptr);  // the root
    const knElementNode* child = m_node.GetChild(0);
    EXPECT_EQ(child->GetPlayMode(), 2);
    EXPECT_EQ(child->GetLayer(0)->playMode, 2);
    EXPECT_EQ(child->GetFrame(), 3);
    // A bad element index leaves the child without placement: mode 0, frame 0.
    const knElementNode* bare = m_node.GetChild(1);
    EXPECT_FALSE(bare->IsEmpty());
    EXPECT_EQ(bare->GetElement(), nullptr);
    EXPECT_EQ(bare->GetPlayMode(), 0);
    EXPECT_EQ(bare->GetFrame(), 0);
}

TEST_F(knElementNodeTest, LoopingContainerWrapsAndRewindsItsChildren) {
    Element element;
    element.start = 3;
    m_description.elements = {element};
    Base({Container("c", 10, {{Frame{0, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.Play();
    const knElementNode* inner = m_node.GetChild(0);
    // Nine steps take the container to its last frame, 9, and the child from its start of 3 to 12.
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(m_node.Step()) << i;
    EXPECT_EQ(m_node.GetFrame(), 9);
    EXPECT_EQ(inner->GetFrame(), 12);
    EXPECT_TRUE(m_node.Step());  // frame 10 ends the timeline
    EXPECT_EQ(m_node.GetFrame(), 0);
    EXPECT_EQ(m_node.GetLayer(0)->current, 0);
    EXPECT_EQ(m_node.GetLayer(0)->frame, 0);
    EXPECT_EQ(inner->GetFrame(), 3);  // rewound to its start
    EXPECT_TRUE(m_node.IsPlaying());
}

// Adding one to INT32_MAX is undefined for signed integers, so a step must compare with the length
// before it increments.
TEST_F(knElementNodeTest, StartAtTheLargestFrameEndsTheTimelineInsteadOfOverflowing) {
    Element element;
    element.start = INT32_MAX;
    m_description.elements = {element};
    Base({Container("c", 10, {{Frame{0, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.Play();
    const knElementNode* inner = m_node.GetChild(0);
    ASSERT_EQ(inner->GetFrame(), INT32_MAX);
    // The outer node is only at frame 1 of 10. The child's ending is not passed up through the
    // return value.
    EXPECT_FALSE(m_node.Step());
    // Past its 100 frames: the inner timeline ends and starts over.
    EXPECT_EQ(inner->GetFrame(), 0);
    EXPECT_EQ(inner->GetLayer(0)->frame, 0);
    EXPECT_EQ(inner->GetLayer(0)->current, 0);
}

TEST_F(knElementNodeTest, AKeyframeChangeRewindsTheNewKeyframesChildren) {
    // Children are numbered across keyframes: child 0 belongs to the keyframe at 0 and child 1 to
    // the one at 4, though both show "inner".
    Base({Container("c", 10, {{Frame{0, {{0, 1}}}, Frame{4, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.Play();
    const knElementNode* first = m_node.GetChild(0);
    const knElementNode* second = m_node.GetChild(1);
    for (int i = 0; i < 3; ++i) m_node.Step();
    EXPECT_EQ(first->GetFrame(), 3);
    EXPECT_EQ(second->GetFrame(), 0);
    // The step that switches keyframes only rewinds the new children; they begin to move with the
    // step after it.
    m_node.Step();  // frame 4: the second keyframe shows
    EXPECT_EQ(m_node.GetLayer(0)->current, 1);
    EXPECT_EQ(first->GetFrame(), 3);
    m_node.Step();
    EXPECT_EQ(second->GetFrame(), 1);
    EXPECT_EQ(first->GetFrame(), 3);  // children of hidden keyframes rest
}

TEST_F(knElementNodeTest, PlayOnceReportsTheEndOnceAndStops) {
    Base({Container("c", 10, {{Frame{0, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.SetPlayMode(knElementNode::kOnce);
    EXPECT_EQ(m_node.GetLayer(0)->playMode, 1);
    EXPECT_EQ(m_node.GetChild(0)->GetPlayMode(), 0);  // not the children
    m_node.Play();
    int ends = 0;
    // One update is exactly one step here. The tenth reports the end, and the other twenty must
    // return false because the node has stopped.
    for (int i = 0; i < 30; ++i) ends += m_node.Update(0.125f) ? 1 : 0;
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m_node.IsPlaying());
    EXPECT_EQ(m_node.GetFrame(), 0);
    // Rewind does not restart it; Play does.
    m_node.Rewind();
    EXPECT_FALSE(m_node.Update(0.125f));
    m_node.Play();
    EXPECT_FALSE(m_node.Update(0.125f));
    EXPECT_EQ(m_node.GetFrame(), 1);
}

TEST_F(knElementNodeTest, LongUpdatesTakeWholeStepsAndKeepTheRest) {
    Base({Container("c", 100, {{Frame{0, {}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    // Not playing: nothing moves.
    EXPECT_FALSE(m_node.Update(1.0f));
    EXPECT_EQ(m_node.GetFrame(), 0);
    m_node.Play();
    // The second passed in before Play must not have been saved up, or 8 more steps would come out
    // here. Of 0.4375 s, three steps use 0.375 and 0.0625 is left over, which the next update
    // completes to one more step.
    EXPECT_FALSE(m_node.Update(3.5f * 0.125f));
    EXPECT_EQ(m_node.GetFrame(), 3);
    EXPECT_FLOAT_EQ(m_node.GetTime(), 0.0625f);
    EXPECT_FALSE(m_node.Update(0.0625f));
    EXPECT_EQ(m_node.GetFrame(), 4);
    EXPECT_FLOAT_EQ(m_node.GetTime(), 0.0f);
    // Mode 2 holds.
    m_node.SetPlayMode(knElementNode::kStopped);
    // A full second would be 8 steps, so an unchanged frame shows that the mode blocks them even
    // though Play was called.
    EXPECT_FALSE(m_node.Update(1.0f));
    EXPECT_EQ(m_node.GetFrame(), 4);
}

// The step interval is the inverse of the rate and has no finite value at zero. With only three
// frames, stepping through 1000 seconds would report an end, so the false result matters as much
// as the frame.
TEST_F(knElementNodeTest, AFrameRateOfZeroNeverSteps) {
    m_description.fps = 0.0f;
    Base({Container("c", 3, {{Frame{0, {}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.Play();
    EXPECT_FALSE(m_node.Update(1000.0f));
    EXPECT_EQ(m_node.GetFrame(), 0);
}

TEST_F(knElementNodeTest, PlayModeOneHoldsTheLastKeyframe) {
    Base({Container("c", 10, {{Frame{0, {{0, 1}}}, Frame{2, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.SetPlayMode(knElementNode::kOnce);
    m_node.Play();
    // Keyframe 1 is the last one and comes with step 2. The four steps after it change neither the
    // layer's frame nor its children.
    for (int i = 0; i < 6; ++i) m_node.Step();
    const knLayer* layer = m_node.GetLayer(0);
    EXPECT_EQ(layer->current, 1);
    EXPECT_EQ(layer->frame, 2);                    // held since the last keyframe came
    EXPECT_EQ(m_node.GetChild(1)->GetFrame(), 0);  // its children are not stepped
}

TEST_F(knElementNodeTest, LayersWithoutKeyframesAndEmptyNodesAreHarmless) {
    Base({Container("c", 3, {{}, {Frame{0, {{0, 1}}}}})});
    ASSERT_TRUE(m_node.Create("c", Load()));
    m_node.Play();
    // Ten steps over a length of 3 pass the end three times, so the layer without keyframes also
    // goes through the rewind.
    for (int i = 0; i < 10; ++i) m_node.Step();
    m_node.Draw(knMtx32{}, 0.0f);
    EXPECT_EQ(m_node.GetLayer(0)->frameCount, 0);

    knElementNode empty;
    // A failed Create leaves the node empty, and the calls below must then do nothing.
    EXPECT_FALSE(empty.Create("missing", *m_library));
    empty.Play();
    EXPECT_FALSE(empty.Update(1.0f));
    empty.Rewind();
    empty.Draw(knMtx32{}, 0.0f);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(knElementNodeTest, StopAndPlayReachEveryDescendant) {
    // "mid" becomes item 2 and "top" item 3, giving the chain top, mid, inner. The check on the
    // innermost node shows that the calls go deeper than direct children.
    Base({Container("mid", 5, {{Frame{0, {{0, 1}}}}}), Container("top", 5, {{Frame{0, {{0, 2}}}}})});
    ASSERT_TRUE(m_node.Create("top", Load()));
    const knElementNode* inner = m_node.GetChild(0)->GetChild(0);
    m_node.Play();
    EXPECT_TRUE(inner->IsPlaying());
    m_node.Stop();
    EXPECT_FALSE(inner->IsPlaying());
    EXPECT_FALSE(m_node.GetChild(0)->IsPlaying());
}

TEST(knColorModulateBytesTest, MultipliesEachByteRoundingDown) {
    // Dividing by 255 makes 0xFF neutral. Shifting by 8 bits instead would turn 0x7F into 0x7E, as
    // 255 * 127 / 256 is 126.5.
    EXPECT_EQ(knColorModulateBytes(0xFFFFFFFFu, 0x7F102030u), 0x7F102030u);
    EXPECT_EQ(knColorModulateBytes(0x80808080u, 0x80808080u), 0x40404040u);  // 128 * 128 / 255 = 64.25
    // Every byte pairs 0 with 255, so a value leaking from a neighbouring byte would show up as
    // nonzero.
    EXPECT_EQ(knColorModulateBytes(0x00FF00FFu, 0xFF00FF00u), 0u);
}
