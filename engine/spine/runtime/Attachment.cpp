/*
 * Turns attachments into what a renderer draws: positions in world space and texture coordinates
 * on the atlas page. The UpdateRegion methods do the part that depends on packing and must run
 * again when the region or the attachment's own size or transform changes. The
 * ComputeWorldVertices methods do the part that depends on the pose; they read the bones' world
 * transforms, so Skeleton::UpdateWorldTransform has to come first.
 */
#include "spine/runtime/Attachment.h"

#include <algorithm>
#include <cmath>

#include "spine/runtime/Atlas.h"
#include "spine/runtime/Skeleton.h"

namespace spine {

// With an empty bones list all vertices follow the slot's own bone; otherwise the slot plays no
// part and the bone numbers index the skeleton's list.
void VertexAttachment::ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot,
                                            float* worldVertices) const {
    const int count = worldVerticesLength / 2;
    if (bones.empty()) {
        const Bone& bone = slot.bone;
        for (int i = 0; i < count; ++i) {
            const float vx = vertices[static_cast<size_t>(2 * i)];
            const float vy = vertices[static_cast<size_t>(2 * i + 1)];
            worldVertices[2 * i] = vx * bone.a + vy * bone.b + bone.worldX;
            worldVertices[2 * i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    const auto& skeletonBones = skeleton.GetBones();
    // Vertices may have different numbers of bones, so both positions are carried along instead of
    // being worked out from i. With bones {2, 4, 7, 1, 4}, vertex 0 uses bones 4 and 7 and six
    // floats, vertex 1 uses bone 4 and the next three.
    size_t v = 0;
    size_t b = 0;
    for (int i = 0; i < count; ++i) {
        float wx = 0.0f;
        float wy = 0.0f;
        const int n = bones[b++];
        for (int k = 0; k < n; ++k) {
            const Bone& bone = *skeletonBones[static_cast<size_t>(bones[b++])];
            const float vx = vertices[v];
            const float vy = vertices[v + 1];
            const float weight = vertices[v + 2];
            v += 3;
            // x and y are local to this one bone, so each bone gives its own world position and
            // the weights blend them. The weights are not normalised here and should add up to 1.
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        worldVertices[2 * i] = wx;
        worldVertices[2 * i + 1] = wy;
    }
}

void RegionAttachment::UpdateRegion() {
    float packedWidth = width;
    float packedHeight = height;
    float originalWidth = width;
    float originalHeight = height;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (region != nullptr && region->originalWidth > 0 && region->originalHeight > 0) {
        packedWidth = static_cast<float>(region->width);
        packedHeight = static_cast<float>(region->height);
        originalWidth = static_cast<float>(region->originalWidth);
        originalHeight = static_cast<float>(region->originalHeight);
        offsetX = region->offsetX;
        offsetY = region->offsetY;
    }
    // Attachment units per image pixel. With width 100, originalWidth 200 and scaleX 1 this is
    // 0.5; an offsetX of 20 and a packed width of 120 then give x1 = -50 + 10 = -40 and x2 = -40 +
    // 60 = 20.
    const float regionScaleX = originalWidth != 0.0f ? width / originalWidth * scaleX : 0.0f;
    const float regionScaleY = originalHeight != 0.0f ? height / originalHeight * scaleY : 0.0f;
    const float x1 = -width / 2.0f * scaleX + offsetX * regionScaleX;
    const float y1 = -height / 2.0f * scaleY + offsetY * regionScaleY;
    const float x2 = x1 + packedWidth * regionScaleX;
    const float y2 = y1 + packedHeight * regionScaleY;
    const float cosine = std::cos(rotation * kDegRad);
    const float sine = std::sin(rotation * kDegRad);
    const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[2 * i];
        const float cy = corners[2 * i + 1];
        // The corners are still centred on zero, so the rotation turns the image about its own
        // centre before x and y move it.
        offsets[2 * i] = cx * cosine - cy * sine + x;
        offsets[2 * i + 1] = cx * sine + cy * cosine + y;
    }

    float u = 0.0f, v = 0.0f, u2 = 1.0f, v2 = 1.0f;
    if (region != nullptr) {
        u = region->u;
        v = region->v;
        u2 = region->u2;
        v2 = region->v2;
    }
    if (region != nullptr && region->degrees == 90) {
        // Stored turned a quarter clockwise: the image's left edge is the packed top.
        const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
        std::copy(std::begin(turned), std::end(turned), uvs);
    } else {
        // v grows down the page, so the two bottom corners take v2.
        const float upright[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(std::begin(upright), std::end(upright), uvs);
    }
}

// Only the bone is applied here. Until UpdateRegion has run, offsets are all zero and the four
// corners fall on the bone's origin.
void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* worldVertices) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = offsets[2 * i];
        const float oy = offsets[2 * i + 1];
        worldVertices[2 * i] = ox * bone.a + oy * bone.b + bone.worldX;
        worldVertices[2 * i + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
}

void MeshAttachment::UpdateRegion() {
    uvs.resize(regionUVs.size());
    const size_t count = regionUVs.size() / 2;
    if (region == nullptr) {
        uvs = regionUVs;
        return;
    }
    const AtlasRegion& r = *region;
    if (r.degrees == 90) {
        for (size_t i = 0; i < count; ++i) {
            // The axes change places: the image's top left (0, 0) lands on u2, v and its bottom
            // left (0, 1) on u, v, the same turn as in RegionAttachment.
            uvs[2 * i] = r.u + (1.0f - regionUVs[2 * i + 1]) * (r.u2 - r.u);
            uvs[2 * i + 1] = r.v + regionUVs[2 * i] * (r.v2 - r.v);
        }
        return;
    }
    const int pageWidth = r.page != nullptr ? r.page->width : 0;
    const int pageHeight = r.page != nullptr ? r.page->height : 0;
    // The pixel route below divides by the page size and spans the original size, so without them
    // the coordinates are spread over the packed area instead.
    if (pageWidth <= 0 || pageHeight <= 0 || r.originalWidth <= 0 || r.originalHeight <= 0) {
        for (size_t i = 0; i < count; ++i) {
            uvs[2 * i] = r.u + regionUVs[2 * i] * (r.u2 - r.u);
            uvs[2 * i + 1] = r.v + regionUVs[2 * i + 1] * (r.v2 - r.v);
        }
        return;
    }
    // The coordinates span the original image, whose top left lies before the
    // packed area by the stripped whitespace (offsets count from the bottom).
    const float left = static_cast<float>(r.x) - r.offsetX;
    // With y 100, originalHeight 64, height 50 and offsetY 4, 10 rows were stripped above the
    // image, so the original starts at 90.
    const float top = static_cast<float>(r.y) - (static_cast<float>(r.originalHeight - r.height) - r.offsetY);
    const float pw = static_cast<float>(pageWidth);
    const float ph = static_cast<float>(pageHeight);
    for (size_t i = 0; i < count; ++i) {
        uvs[2 * i] = (left + regionUVs[2 * i] * static_cast<float>(r.originalWidth)) / pw;
        uvs[2 * i + 1] = (top + regionUVs[2 * i + 1] * static_cast<float>(r.originalHeight)) / ph;
    }
}

}  // namespace spine
