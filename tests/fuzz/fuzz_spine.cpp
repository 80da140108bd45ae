// Reads arbitrary bytes as a skeleton atlas and as a JSON skeleton file, then
// poses every animation and computes every attachment's vertices, clipped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/knLog.h"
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

namespace {

// Parses the input twice, first as an atlas whose regions are looked up by name, then as a JSON
// skeleton whose attachments are resolved through this small fixed atlas. Pose then runs each skin
// with each animation and computes the vertices in draw order. Region a is upright and b is
// rotated, so a skeleton that uses those names can meet both layouts.
constexpr const char* kAtlas =
    "p.png\nsize: 64,64\na\n  bounds: 0,0,16,16\nb\n  bounds: 16,0,8,8\n  rotate: 90\n";

void Pose(spine::SkeletonData& data) {
    spine::Skeleton skeleton(data);
    spine::AnimationStateData stateData(data);
    stateData.defaultMix = 0.1f;
    spine::AnimationState state(stateData);
    spine::SkeletonClipping clipping;
    std::vector<float> world;
    const float quadUVs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (const auto& skin : data.skins) {
        skeleton.SetSkin(skin.get());
        // Follows the skin change, so that the setup pose picks its attachments from the new skin.
        skeleton.SetSlotsToSetupPose();
        for (const auto& animation : data.animations) {
            state.SetAnimation(0, animation.get(), true);
            // The steps add up: the track is at 0, 0.05, 0.45 and 2.15. With the 0.1 mix, a change
            // of animation is thus seen at its start, halfway and after its end.
            for (float step : {0.0f, 0.05f, 0.4f, 1.7f}) {
                state.Update(step);
                state.Apply(skeleton);
                // World transforms come after Apply, which changes local values; the vertices
                // below are computed from them.
                skeleton.UpdateWorldTransform();
            }
            for (spine::Slot* slot : skeleton.GetDrawOrder()) {
                spine::Attachment* attachment = slot->GetAttachment();
                if (attachment == nullptr) continue;
                if (attachment->GetType() == spine::AttachmentType::Region) {
                    world.resize(8);
                    static_cast<spine::RegionAttachment*>(attachment)
                        ->ComputeWorldVertices(slot->bone, world.data());
                    if (clipping.IsClipping()) clipping.ClipTriangles(world.data(), quad, 2, quadUVs);
                } else if (attachment->GetType() == spine::AttachmentType::Mesh) {
                    auto* mesh = static_cast<spine::MeshAttachment*>(attachment);
                    world.resize(static_cast<size_t>(mesh->worldVerticesLength));
                    mesh->ComputeWorldVertices(skeleton, *slot, world.data());
                    if (clipping.IsClipping()) {
                        clipping.ClipTriangles(world.data(), mesh->triangles.data(),
                                               static_cast<int>(mesh->triangles.size() / 3),
                                               mesh->uvs.data());
                    }
                } else {
                    // Whatever is neither region nor mesh is cast to a clipping attachment, so a
                    // further type would need its own branch before this one.
                    clipping.ClipStart(skeleton, *slot, static_cast<spine::ClippingAttachment*>(attachment));
                }
                clipping.ClipEnd(*slot);
            }
            // Ends a clip that no slot in the draw order closed, so that it cannot carry over to
            // the next animation.
            clipping.ClipEnd();
        }
    }
    state.SetEmptyAnimations(0.0f);
    state.Update(0.1f);
    state.Apply(skeleton);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text has no terminator; both readers depend on the size passed with it.
    const char* text = reinterpret_cast<const char*>(data);
    {
        spine::Atlas atlas(text, static_cast<int>(size), "dir", nullptr);
        for (const auto& region : atlas.GetRegions()) (void)atlas.FindRegion(region->name);
    }
    spine::Atlas atlas(kAtlas, static_cast<int>(std::strlen(kAtlas)), "", nullptr);
    spine::SkeletonJson reader(&atlas);
    std::unique_ptr<spine::SkeletonData> skeleton = reader.ReadSkeletonData(text, size);
    Pose(*skeleton);
    return 0;
}
