#pragma once

#include <cstdint>
#include <vector>

namespace spine {

class ClippingAttachment;
class Skeleton;
class Slot;
class SlotData;

// Clips the triangles of the slots covered by a clipping attachment against
// its polygon. The polygon is cut into triangles first, so it may be concave.
class SkeletonClipping {
    ClippingAttachment* m_clip = nullptr;
    const SlotData* m_endSlot = nullptr;
    std::vector<float> m_clipTriangles;  // 6 floats each, counter-clockwise
    std::vector<float> m_clippedVertices;
    std::vector<float> m_clippedUVs;
    std::vector<uint16_t> m_clippedTriangles;
    // Scratch.
    std::vector<float> m_polygon;
    std::vector<float> m_work;

    // Cuts the polygon in m_polygon into counter-clockwise triangles.
    void Triangulate();

public:
    // Starts clipping with the slot's clipping attachment; 0 when it has no
    // usable polygon (clipping stays off).
    int ClipStart(const Skeleton& skeleton, Slot& slot, ClippingAttachment* clip);
    // Ends clipping when the slot is the clip's end slot.
    void ClipEnd(const Slot& slot);
    void ClipEnd();
    bool IsClipping() const { return m_clip != nullptr; }

    // Clips triangles (indices into vertices, x y pairs; uvs alongside) and
    // keeps the result in the clipped lists.
    void ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleCount, const float* uvs);

    const std::vector<float>& GetClippedVertices() const { return m_clippedVertices; }
    const std::vector<float>& GetClippedUVs() const { return m_clippedUVs; }
    const std::vector<uint16_t>& GetClippedTriangles() const { return m_clippedTriangles; }
};

}  // namespace spine
