/*
 * Tests the spine runtime without a device or textures: atlas text and skeleton JSON are parsed
 * from strings, animated and compared with values worked out by hand. An Atlas feeds a
 * SkeletonJson reader, whose SkeletonData is then shared by the Skeleton and the AnimationState
 * built on it. A pose comes from Update, which moves time, then Apply, which writes the bones'
 * local values, then UpdateWorldTransform, which world vertices depend on. The y direction is a
 * static setting shared by all skeletons. Later tests feed in damaged input and measure clipped
 * areas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationState.h"
#include "spine/runtime/AnimationStateData.h"
#include "spine/runtime/Atlas.h"
#include "spine/runtime/Attachment.h"
#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonClipping.h"
#include "spine/runtime/SkeletonData.h"
#include "spine/runtime/SkeletonJson.h"
#include "spine/runtime/Skin.h"

using namespace spine;

namespace {

// One page 64 x 32 with a 10 x 4 image at (16, 8).
constexpr const char* kAtlas = R"(
p.png
size: 64,32
filter: Linear,Linear
box
  bounds: 16,8,10,4
)";

// Two bones: the arm hangs off the root at x 10, turned 90 degrees, and
// shows a 10 x 4 box whose left edge sits on the bone.
constexpr const char* kTwoBones = R"({
"bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10, "rotation": 90 } ],
"slots": [ { "name": "hand", "bone": "arm", "attachment": "box" } ],
"skins": [ { "name": "default", "attachments": { "hand": { "box": { "x": 5, "width": 10, "height": 4 } } } } ],
"events": { "tick": { "int": 7 } },
"animations": {
  "turn": { "bones": { "arm": {
      "rotate": [ {}, { "time": 1, "value": -90 } ],
      "translate": [ {}, { "time": 1, "x": 20 } ] } } },
  "A": { "bones": { "arm": { "rotate": [ { "value": -90 } ], "translate": [ { "x": 10 } ] } } },
  "B": { "bones": { "arm": { "translate": [ { "x": 30 } ] } } },
  "ticks": { "bones": { "arm": { "rotate": [ {}, { "time": 1 } ] } },
             "events": [ { "time": 0, "name": "tick" }, { "time": 0.5, "name": "tick", "int": 8 } ] }
}
})";

// Reads the two-bone skeleton afresh for each test. Tests make their own Skeleton and
// AnimationState from m_data, which must outlive them.
class SkeletonRuntimeTest : public ::testing::Test {
protected:
    // Declared before the data, so it is destroyed after it and outlives whatever was read with
    // its help.
    std::unique_ptr<Atlas> m_atlas;
    std::unique_ptr<SkeletonData> m_data;

    void SetUp() override {
        // The setting is static and outlives a fixture, so it is set here as well as in TearDown;
        // a test that turns y down must not affect the next one.
        Bone::SetYDown(false);
        m_atlas = std::make_unique<Atlas>(kAtlas, static_cast<int>(std::strlen(kAtlas)), "", nullptr);
        SkeletonJson reader(m_atlas.get());
        m_data = reader.ReadSkeletonData(kTwoBones, std::strlen(kTwoBones));
        // An ASSERT in SetUp keeps the test body from running on data that could not be read.
        ASSERT_TRUE(reader.GetError().empty()) << reader.GetError();
    }
    void TearDown() override { Bone::SetYDown(false); }

    // The hand's four corners (bottom left, top left, top right, bottom right).
    std::vector<float> Corners(const Skeleton& skeleton) const {
        // The corners come from the bone's world transform, so the caller must have run
        // UpdateWorldTransform after the last change. The cast is unchecked and relies on this
        // slot holding nothing but the region "box".
        const Slot& slot = *skeleton.FindSlot("hand");
        auto* box = static_cast<RegionAttachment*>(slot.GetAttachment());
        std::vector<float> corners(8);
        box->ComputeWorldVertices(slot.bone, corners.data());
        return corners;
    }
};

void ExpectFloats(const std::vector<float>& actual, const std::vector<float>& expected,
                  float tolerance = 1e-4f) {
    // Stops the helper on a size mismatch, since the loop indexes both vectors by the length of
    // the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

}  // namespace

TEST_F(SkeletonRuntimeTest, TwoBoneRegionGivesWorldVerticesAndUVsAfterKnownTime) {
    Skeleton skeleton(*m_data);
    AnimationStateData stateData(*m_data);
    AnimationState state(stateData);
    state.SetAnimation(0, "turn", false);
    state.Update(0.5f);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();

    // Halfway: turned 45 degrees, moved to x 20.
    const Bone& arm = *skeleton.FindBone("arm");
    EXPECT_NEAR(arm.rotation, 45.0f, 1e-4f);
    EXPECT_NEAR(arm.x, 20.0f, 1e-4f);
    // In bone space the box spans x 0 to 10 and y -2 to 2. Its bottom left (0, -2), turned 45
    // degrees, becomes (1.414, -1.414), and the bone at (20, 0) moves that to (21.414, -1.414).
    ExpectFloats(Corners(skeleton), {21.414214f, -1.414214f, 18.585786f, 1.414214f, 25.656854f, 8.485281f,
                                     28.485281f, 5.656854f});

    const auto* box = static_cast<RegionAttachment*>(skeleton.FindSlot("hand")->GetAttachment());
    const std::vector<float> uvs(box->uvs, box->uvs + 8);
    // u runs from 16 / 64 = 0.25 to 26 / 64 = 0.40625 and v from 8 / 32 = 0.25 to 12 / 32 = 0.375.
    // v grows down the page, so the bottom corners take the larger one.
    ExpectFloats(uvs, {0.25f, 0.375f, 0.25f, 0.25f, 0.40625f, 0.25f, 0.40625f, 0.375f});

    // Held at the end once past it.
    state.Update(2.0f);
    // At 2.5 seconds the last keys hold: 90 - 90 = 0 degrees and x 10 + 20 = 30. Keyed values are
    // offsets from the setup pose. These are local values, so no world transform is needed.
    state.Apply(skeleton);
    EXPECT_NEAR(arm.rotation, 0.0f, 1e-4f);
    EXPECT_NEAR(arm.x, 30.0f, 1e-4f);
}

TEST_F(SkeletonRuntimeTest, DownwardYMirrorsEveryHeight) {
    Skeleton up(*m_data);
    up.UpdateWorldTransform();
    const std::vector<float> upCorners = Corners(up);

    // Set before the second skeleton is built and posed, while m_data was read with y up. The same
    // data must therefore serve both directions.
    Bone::SetYDown(true);
    Skeleton down(*m_data);
    down.UpdateWorldTransform();
    const std::vector<float> downCorners = Corners(down);
    // Corners alternate x and y, so the step of 2 visits one point at a time: x stays and y
    // changes sign. The top right corner (8, 10), for example, becomes (8, -10).
    for (size_t i = 0; i < 8; i += 2) {
        EXPECT_NEAR(downCorners[i], upCorners[i], 1e-4f);
        EXPECT_NEAR(downCorners[i + 1], -upCorners[i + 1], 1e-4f);
    }
    // A negative horizontal scale mirrors the other way.
    down.scaleX = -1.0f;
    // The new scale reaches the corners only through a fresh world transform.
    down.UpdateWorldTransform();
    const std::vector<float> mirrored = Corners(down);
    for (size_t i = 0; i < 8; i += 2) EXPECT_NEAR(mirrored[i], -upCorners[i], 1e-4f);
}

TEST_F(SkeletonRuntimeTest, MixingCrossFadesOverTheMixDuration) {
    Skeleton skeleton(*m_data);
    AnimationStateData stateData(*m_data);
    // The mix is set for the change from A to B only; going back from B to A falls to the default.
    ASSERT_TRUE(stateData.SetMix("A", "B", 0.4f));
    AnimationState state(stateData);
    const Bone& arm = *skeleton.FindBone("arm");

    state.SetAnimation(0, "A", true);
    state.Update(0.0f);
    state.Apply(skeleton);
    // A offsets the setup by 10 in x and -90 degrees: 10 + 10 = 20 and 90 - 90 = 0.
    EXPECT_NEAR(arm.x, 20.0f, 1e-4f);
    EXPECT_NEAR(arm.rotation, 0.0f, 1e-4f);

    state.SetAnimation(0, "B", true);
    // x goes from A's 20 to B's 40; the rotation only A keys goes back to the setup 90.
    struct Step {
        float delta;
        float x;
        float rotation;
    };
    // The weight of B is elapsed time / 0.4. After 0.1 it is 0.25, giving x 20 + 0.25 x 20 = 25
    // and rotation 0.25 x 90 = 22.5. The last step reaches 0.5, past the end, and must stop at
    // full weight instead of overshooting.
    const Step steps[] = {{0.1f, 25.0f, 22.5f}, {0.1f, 30.0f, 45.0f}, {0.3f, 40.0f, 90.0f}};
    for (const Step& step : steps) {
        state.Update(step.delta);
        state.Apply(skeleton);
        EXPECT_NEAR(arm.x, step.x, 1e-3f) << "after " << step.delta;
        EXPECT_NEAR(arm.rotation, step.rotation, 1e-3f) << "after " << step.delta;
    }
    // The fade is over: A is gone and B holds the pose.
    state.Update(0.1f);
    state.Apply(skeleton);
    // The finished entry has to be unlinked, or it would go on being mixed in and kept alive.
    EXPECT_EQ(state.GetCurrent(0)->mixingFrom, nullptr);
    EXPECT_NEAR(arm.x, 40.0f, 1e-4f);
    EXPECT_NEAR(arm.rotation, 90.0f, 1e-4f);

    // A change without a mix time uses the default one.
    stateData.defaultMix = 0.0f;
    // With a default of 0 the change is immediate: a step of zero already shows A's x in full,
    // with no trace of B's 40.
    state.SetAnimation(0, "A", true);
    state.Update(0.0f);
    state.Apply(skeleton);
    EXPECT_NEAR(arm.x, 20.0f, 1e-4f);
}

TEST_F(SkeletonRuntimeTest, EventsFireOncePerPassAcrossTheLoop) {
    Skeleton skeleton(*m_data);
    AnimationStateData stateData(*m_data);
    AnimationState state(stateData);
    std::vector<int> ticks;
    int completes = 0;
    // The int belongs to the event that fired: 7 comes from the event's definition, 8 from the key
    // that overrides it. The pointer is read only for keyed events.
    state.SetListener([&](AnimationState&, EventType type, TrackEntry*, Event* event) {
        if (type == EventType::Event) ticks.push_back(event->intValue);
        if (type == EventType::Complete) ++completes;
    });
    state.SetAnimation(0, "ticks", true);
    const float steps[] = {0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};  // times 0, .3, .6, .9, .2 (wrapped), .5
    for (float step : steps) {
        state.Update(step);
        state.Apply(skeleton);
    }
    // The key at 0 fires on the very first apply and the one at 0.5 when .6 is reached. Wrapping
    // at 1.2 completes the pass and fires the key at 0 again, then landing on 0.5 fires the
    // second. No key may be lost or doubled at the loop's edge.
    EXPECT_EQ(ticks, (std::vector<int>{7, 8, 7, 8}));
    EXPECT_EQ(completes, 1);
}

TEST_F(SkeletonRuntimeTest, EmptyAnimationWithoutMixReturnsToSetupPose) {
    Skeleton skeleton(*m_data);
    AnimationStateData stateData(*m_data);
    // A non-zero default makes a wrongly started fade visible: after an update of zero, B would
    // still be hidden behind the earlier pose.
    stateData.defaultMix = 0.5f;
    AnimationState state(stateData);
    state.SetAnimation(0, "A", true);
    state.Update(0.0f);
    state.Apply(skeleton);
    state.SetEmptyAnimations(0.0f);
    // A request before the empty animation has shown takes its place, fade included.
    state.SetAnimation(0, "B", true);
    state.Update(0.0f);
    state.Apply(skeleton);
    const Bone& arm = *skeleton.FindBone("arm");
    // B is at full weight at once: x is 10 + 30 = 40. The rotation, which B does not key, is back
    // at the setup's 90, so nothing of A is left over.
    EXPECT_NEAR(arm.x, 40.0f, 1e-4f);
    EXPECT_NEAR(arm.rotation, 90.0f, 1e-4f);
}

TEST(SkeletonAtlasTest, PagesRegionsAndTheirKeys) {
    // The text starts with an empty line and a blank line separates the two pages. It mixes the
    // short keys (bounds, offsets) with the longer ones (xy, size, orig, offset), and both must
    // fill the same region fields.
    constexpr const char* text = R"(
first.png
size: 100,50
format: RGBA4444
filter: Nearest,Linear
repeat: xy
pma: true
a
  bounds: 10,5,20,10
  offsets: 2,3,24,16
turned
  bounds: 50,0,10,20
  rotate: 90
old
  xy: 1, 2
  size: 3, 4
  orig: 5, 6
  offset: 1, 1
  index: 3

second.png
size: 32,32
b
  bounds: 0,0,32,32
)";
    Atlas atlas(text, static_cast<int>(std::strlen(text)), "spine", nullptr);
    ASSERT_EQ(atlas.GetPages().size(), 2u);
    const AtlasPage& first = *atlas.GetPages()[0];
    // The directory given to the constructor is put in front of the page's name with a slash.
    EXPECT_EQ(first.texturePath, "spine/first.png");
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.format, "RGBA4444");
    EXPECT_EQ(first.minFilter, TextureFilter::Nearest);
    EXPECT_EQ(first.magFilter, TextureFilter::Linear);
    EXPECT_EQ(first.uWrap, TextureWrap::Repeat);
    EXPECT_EQ(first.vWrap, TextureWrap::Repeat);
    EXPECT_TRUE(first.pma);
    // This page has no repeat line, so it must fall back to clamping and not inherit the first
    // page's setting.
    EXPECT_EQ(atlas.GetPages()[1]->uWrap, TextureWrap::ClampToEdge);

    const AtlasRegion* a = atlas.FindRegion("a");
    ASSERT_NE(a, nullptr);
    // Texture coordinates are pixels over page size: u 10 / 100, v 5 / 50, u2 (10 + 20) / 100 and
    // v2 (5 + 10) / 50. The offsets line holds x and y offset, then original width and height.
    EXPECT_FLOAT_EQ(a->u, 0.1f);
    EXPECT_FLOAT_EQ(a->v, 0.1f);
    EXPECT_FLOAT_EQ(a->u2, 0.3f);
    EXPECT_FLOAT_EQ(a->v2, 0.3f);
    EXPECT_EQ(a->originalWidth, 24);
    EXPECT_FLOAT_EQ(a->offsetY, 3.0f);

    // A turned image takes its height across the page.
    const AtlasRegion* turned = atlas.FindRegion("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->degrees, 90);
    // The bounds keep the unturned size of 10 x 20, while the page area is 20 wide and 10 high: u2
    // = (50 + 20) / 100 and v2 = 10 / 50.
    EXPECT_FLOAT_EQ(turned->u2, 0.7f);
    EXPECT_FLOAT_EQ(turned->v2, 0.2f);

    const AtlasRegion* old = atlas.FindRegion("old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->x, 1);
    EXPECT_EQ(old->height, 4);
    EXPECT_EQ(old->originalHeight, 6);
    EXPECT_EQ(old->index, 3);
    // A region belongs to the page whose block it stands in.
    EXPECT_EQ(atlas.FindRegion("b")->page, atlas.GetPages()[1].get());
    EXPECT_EQ(atlas.FindRegion("missing"), nullptr);
}

TEST(SkeletonAtlasTest, DamagedTextGivesWhatCanBeRead) {
    const char* const texts[] = {"", "\n\n\n", "page.png\nsize: x,y\nregion\n  bounds: 1,2\n", ":::\n::\n"};
    for (const char* text : texts) {
        Atlas atlas(text, static_cast<int>(std::strlen(text)), "", nullptr);
        for (const auto& region : atlas.GetRegions()) {
            // The third text has a page size that is not a number and bounds cut short. Dividing
            // by such a size must not leave infinities or NaN in the coordinates. For texts
            // without regions, getting through the constructor is the check.
            EXPECT_TRUE(std::isfinite(region->u) && std::isfinite(region->v2)) << text;
        }
    }
}

TEST(SkeletonJsonTest, DamagedSkeletonFilesGiveEmptyDataAndAReason) {
    struct Case {
        const char* what;
        const char* json;
    };
    // Weighted vertices are listed as a bone count, then bone index, x, y and weight for each
    // bone. With three vertices, a list of other than six numbers is read this way. The first such
    // case names bone 5 where only bone 0 exists; the second ends before its first weight.
    const Case cases[] = {
        {"not JSON", "{ bones: "},
        {"not an object", "[1, 2]"},
        {"unknown parent", R"({"bones": [{"name": "a", "parent": "nobody"}]})"},
        {"slot without bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})"},
        {"weighted bone out of range",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "clipping", "vertexCount": 3,
             "vertices": [1, 5, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1]}}}}]})"},
        {"short weighted list",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "clipping", "vertexCount": 3,
             "vertices": [1, 0, 0, 0]}}}}]})"},
        {"keys out of order",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0}]}}}}})"},
        {"unknown event",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "nope"}]}}})"},
    };
    for (const Case& c : cases) {
        SkeletonJson reader(nullptr);
        std::unique_ptr<SkeletonData> data = reader.ReadSkeletonData(c.json, std::strlen(c.json));
        // Even a failed read returns an object, so callers learn of the failure from GetError, not
        // from a null pointer. Bones read before the fault must not survive in it.
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_FALSE(reader.GetError().empty()) << c.what;
        EXPECT_TRUE(data->bones.empty() && data->animations.empty()) << c.what;
    }
}

TEST(SkeletonJsonTest, MeshWithTriangleOutOfRangeIsRefused) {
    constexpr const char* atlasText = "p.png\nsize: 8,8\nm\n  bounds: 0,0,8,8\n";
    // The mesh needs a region of its own name. Without one it would be skipped as an attachment
    // and its triangles would not put the reader into error.
    Atlas atlas(atlasText, static_cast<int>(std::strlen(atlasText)), "", nullptr);
    constexpr const char* json = R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh",
        "uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 8, 0, 8, 8], "triangles": [0, 1, 3]}}}}]})";
    SkeletonJson reader(&atlas);
    std::unique_ptr<SkeletonData> data = reader.ReadSkeletonData(json, std::strlen(json));
    EXPECT_FALSE(reader.GetError().empty());
    // Three vertices allow the indices 0 to 2, so the 3 would read past the end when drawn. The
    // whole file is refused, not only the mesh.
    EXPECT_TRUE(data->skins.empty());
}

TEST(SkeletonJsonTest, MissingRegionSkipsOnlyThatAttachment) {
    constexpr const char* json =
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}],
        "skins": [{"name": "default", "attachments": {"s": {"x": {}, "y": {"type": "point"}}}}]})";
    SkeletonJson reader(nullptr);
    std::unique_ptr<SkeletonData> data = reader.ReadSkeletonData(json, std::strlen(json));
    // A missing image is not an error, unlike broken structure: the rest of the skeleton loads.
    // The slot's setup attachment "x" then finds nothing and leaves the slot empty.
    EXPECT_TRUE(reader.GetError().empty());
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_EQ(data->defaultSkin->GetAttachment(0, "x"), nullptr);
    Skeleton skeleton(*data);
    EXPECT_EQ(skeleton.FindSlot("s")->GetAttachment(), nullptr);
}

namespace {

// A clip polygon on a root bone at the origin, and a quad to clip.
float ClippedArea(const std::vector<float>& polygon) {
    // Goes through the JSON reader so that the polygon takes the same path as one from a file. The
    // result is the summed area of the triangles left of the quad.
    std::string vertices;
    for (float v : polygon) vertices += (vertices.empty() ? "" : ",") + std::to_string(v);
    const std::string json = R"({"bones": [{"name": "root"}], "slots": [{"name": "clip", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"clip": {"c": {"type": "clipping", "vertexCount": )" +
                             std::to_string(polygon.size() / 2) + R"(, "vertices": [)" + vertices + "]}}}}]}";
    SkeletonJson reader(nullptr);
    std::unique_ptr<SkeletonData> data = reader.ReadSkeletonData(json.data(), json.size());
    // Checks here are EXPECT and not ASSERT, because an ASSERT returns without a value and so
    // needs a void function.
    EXPECT_TRUE(reader.GetError().empty()) << reader.GetError();
    Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();
    Slot& slot = *skeleton.FindSlot("clip");
    // The slot names no setup attachment, so the polygon is fetched from the default skin by slot
    // index and name. The cast holds because "c" is the only entry and is of the clipping type.
    auto* clip = static_cast<ClippingAttachment*>(skeleton.GetAttachment(0, "c"));
    SkeletonClipping clipping;
    EXPECT_GT(clipping.ClipStart(skeleton, slot, clip), 0);

    // The quad (0, 0) - (10, 10) with texture coordinates equal to position / 10.
    const float quad[8] = {0, 0, 0, 10, 10, 10, 10, 0};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    clipping.ClipTriangles(quad, triangles, 2, uvs);
    const auto& out = clipping.GetClippedVertices();
    const auto& outUVs = clipping.GetClippedUVs();
    const auto& outTriangles = clipping.GetClippedTriangles();
    // Coordinates at new corners are interpolated. As they equal position / 10 at the quad's own
    // corners, the same must hold at each point the clipping creates.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(outUVs[i], out[i] / 10.0f, 1e-4f);
    float area = 0.0f;
    for (size_t t = 0; t < outTriangles.size(); t += 3) {
        const float* a = &out[2 * outTriangles[t]];
        const float* b = &out[2 * outTriangles[t + 1]];
        const float* c = &out[2 * outTriangles[t + 2]];
        // Half the cross product of two edges is the triangle's area; fabs makes it independent of
        // the winding. Areas are added up without regard to overlap, so pieces that covered the
        // same spot twice would give too large a sum.
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2.0f;
    }
    clipping.ClipEnd();
    EXPECT_FALSE(clipping.IsClipping());
    return area;
}

}  // namespace

TEST(SkeletonClippingTest, ClippedTrianglesCoverTheOverlapOnly) {
    struct Case {
        const char* what;
        std::vector<float> polygon;
        float area;
    };
    // The expected areas: 6 x 6 / 2 = 18 for the triangle, 5 x 5 = 25 for the square's overlap,
    // 100 - 25 = 75 for the L. The square is wound the other way round from the rest, so both
    // windings are covered, and the L shows that a concave polygon is not filled out to its hull.
    const Case cases[] = {
        {"triangle inside", {2, 2, 8, 2, 2, 8}, 18.0f},
        {"clockwise square over an edge", {5, 5, 5, 15, 15, 15, 15, 5}, 25.0f},
        // An L: the 10 x 10 square less its top right 5 x 5 quarter.
        {"concave L", {0, 0, 10, 0, 10, 5, 5, 5, 5, 10, 0, 10}, 75.0f},
        {"outside", {20, 20, 30, 20, 20, 30}, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ClippedArea(c.polygon), c.area, 1e-3f) << c.what;
}
