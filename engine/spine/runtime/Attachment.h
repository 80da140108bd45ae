#pragma once

#include <cstdint>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class AtlasRegion;
class Bone;
class Skeleton;
class Slot;
class SlotData;

enum class AttachmentType { Region, Mesh, Clipping };

// Something a slot can show.
class Attachment {
public:
    String name;

    explicit Attachment(const String& attachmentName) : name(attachmentName) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    virtual AttachmentType GetType() const = 0;
};

// An attachment made of vertices, either in its bone's space (two floats a
// vertex) or weighted over several bones: then `bones` holds, per vertex,
// the bone count followed by the bone indices, and `vertices` holds x, y,
// weight for each of those bones.
class VertexAttachment : public Attachment {
public:
    std::vector<int> bones;
    std::vector<float> vertices;
    // Two floats per vertex.
    int worldVerticesLength = 0;

    using Attachment::Attachment;

    // Writes worldVerticesLength floats (x, y pairs) for the slot's pose.
    void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* worldVertices) const;
};

// A textured rectangle placed in its bone's space.
class RegionAttachment : public Attachment {
public:
    String path;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    Color color;
    AtlasRegion* region = nullptr;
    // Corners in bone space (bottom left, top left, top right, bottom right)
    // and their texture coordinates, made by UpdateRegion.
    float offsets[8] = {};
    float uvs[8] = {};

    using Attachment::Attachment;
    AttachmentType GetType() const override { return AttachmentType::Region; }

    // Places the corners from the region's packing and the attachment's transform.
    void UpdateRegion();
    // Four corners (x, y pairs) in world space.
    void ComputeWorldVertices(const Bone& bone, float* worldVertices) const;
};

// A textured triangle mesh.
class MeshAttachment : public VertexAttachment {
public:
    String path;
    Color color;
    AtlasRegion* region = nullptr;
    // 0..1 across the original image, and on the page after UpdateRegion.
    std::vector<float> regionUVs;
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    int hullLength = 0;
    float width = 0.0f;
    float height = 0.0f;

    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::Mesh; }

    void UpdateRegion();
};

// A polygon that clips the slots from its own up to the end slot.
class ClippingAttachment : public VertexAttachment {
public:
    SlotData* endSlot = nullptr;
    Color color;

    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::Clipping; }
};

}  // namespace spine
