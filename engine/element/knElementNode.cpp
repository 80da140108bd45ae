/*
 * Instantiates a library item as a tree of nodes, advances it in fixed frame steps and draws it as
 * textured quads. Create looks up the name and Bind builds the node; for a timeline item Bind also
 * makes layers, keyframes and children, calling itself again through BindChild, so the tree grows
 * recursively. Update turns elapsed seconds into Step calls, while Draw hands a matrix and a
 * colour through the layers. The nodes keep plain pointers into the library's records, so these
 * must not move while the tree exists.
 */
#include "element/knElementNode.h"

#include <limits>

#include "element/knLibrary.h"
#include "graphics/knGraphics.h"

// Works on each byte alone: 0x80 with 0x80 gives 16384 / 255 = 64 (0x40), and 0xFF leaves the
// other byte unchanged. No product exceeds 255, so nothing spills into the next byte.
uint32_t knColorModulateBytes(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = a >> shift & 0xFFu;
        const uint32_t y = b >> shift & 0xFFu;
        result |= (x * y / 255u) << shift;
    }
    return result;
}

bool knElementNode::Create(const std::string& name, const knLibrary& library) {
    Clear();
    const int32_t item = library.FindItem(name);
    if (item < 0 || library.IsRefused(item)) return false;
    Bind(library, item);
    return true;
}

void knElementNode::Clear() {
    m_children.reset();
    m_frames.reset();
    m_layers.reset();
    m_layerCount = m_frameCount = m_childCount = 0;
    m_library = nullptr;
    m_item = nullptr;
    m_element = nullptr;
    m_entry = nullptr;
    m_image = nullptr;
    m_colour = kColourWhite;
    m_playMode = kLoop;
    m_frame = 0;
    m_time = 0.0f;
    m_interval = 0.0f;
    m_playing = false;
}

// Expects an empty node: an image item sets no arrays or counts, so those of an earlier timeline
// would survive. Create clears first, and children arrive newly made.
void knElementNode::Bind(const knLibrary& library, int32_t item) {
    m_library = &library;
    m_item = &library.GetItem(item);
    const knItemRecord& record = *m_item;
    if (record.image != 0) {
        m_image = library.GetImage(record.index);
    } else {
        // The library has checked that the totals match the sums, so the
        // slices below stay inside the arrays.
        m_layerCount = record.layerCount;
        m_frameCount = record.frameTotal;
        m_childCount = record.entryTotal;
        // One flat array per kind; layers and keyframes hold raw pointers to their slices, so the
        // arrays must never be reallocated on their own. With layers of 2 and 3 keyframes, the
        // slices start at 0 and 2.
        if (m_layerCount != 0) m_layers = std::make_unique<knLayer[]>(static_cast<size_t>(m_layerCount));
        if (m_frameCount != 0) m_frames = std::make_unique<knFrame[]>(static_cast<size_t>(m_frameCount));
        if (m_childCount != 0)
            m_children = std::make_unique<knElementNode[]>(static_cast<size_t>(m_childCount));
        int32_t nextFrame = 0;
        int32_t nextChild = 0;
        for (int32_t l = 0; l < m_layerCount; ++l) {
            const knLayerRecord& layerRecord = library.GetLayer(record.firstLayer + l);
            knLayer& layer = m_layers[l];
            layer.frameCount = layerRecord.frameCount;
            layer.frames = m_frames.get() + nextFrame;
            layer.entryTotal = 0;
            for (int32_t f = 0; f < layer.frameCount; ++f) {
                const knFrameRecord& frameRecord = library.GetFrame(layerRecord.firstFrame + f);
                knFrame& keyframe = layer.frames[f];
                keyframe.start = frameRecord.start;
                keyframe.entryCount = frameRecord.entryCount;
                keyframe.children = m_children.get() + nextChild;
                for (int32_t e = 0; e < keyframe.entryCount; ++e) {
                    keyframe.children[e].BindChild(library, library.GetIndex(frameRecord.firstEntry + e));
                }
                layer.entryTotal += keyframe.entryCount;
                nextChild += keyframe.entryCount;
            }
            nextFrame += layer.frameCount;
            layer.playMode = kLoop;
            layer.length = record.length;
            layer.current = 0;
            layer.frame = 0;
        }
    }
    m_colour = kColourWhite;
    m_playMode = kLoop;
    m_frame = 0;
    m_time = 0.0f;
    const float rate = library.GetFrameRate();
    // Without a positive rate the interval is infinite, so no finite time reaches it and Update
    // takes no step.
    m_interval = rate > 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();
    m_playing = false;
}

void knElementNode::BindChild(const knLibrary& library, const knIndexRecord& entry) {
    m_entry = &entry;
    m_element = entry.element >= 0 && entry.element < library.GetElementCount()
                    ? &library.GetElement(entry.element)
                    : nullptr;
    // A bad or refused item leaves this child empty but still in its slot, so the slices of later
    // keyframes keep their positions.
    if (entry.item < 0 || entry.item >= library.GetItemCount() || library.IsRefused(entry.item)) return;
    Bind(library, entry.item);
    // Mode and start frame come after Bind, which resets both to looping and frame 0.
    SetPlayMode(m_element != nullptr ? m_element->playMode : kLoop);
    Seek(m_element != nullptr ? m_element->startFrame : 0);
}

void knElementNode::SetPlayMode(int32_t mode) {
    m_playMode = mode;
    for (int32_t l = 0; l < m_layerCount; ++l) m_layers[l].playMode = mode;
}

void knElementNode::Play() {
    m_playing = true;
    for (int32_t i = 0; i < m_childCount; ++i) m_children[i].Play();
}

void knElementNode::Stop() {
    m_playing = false;
    for (int32_t i = 0; i < m_childCount; ++i) m_children[i].Stop();
}

// Leaves the playing flag and the accumulated time alone, so a node that ran out in kOnce needs
// Play as well to move again.
void knElementNode::Rewind() {
    for (int32_t i = 0; i < m_childCount; ++i) m_children[i].Rewind();
    Seek(m_element != nullptr ? m_element->startFrame : 0);
}

void knElementNode::Seek(int32_t s) {
    m_frame = s;
    for (int32_t l = 0; l < m_layerCount; ++l) m_layers[l].Seek(s);
}

bool knElementNode::Update(float dt) {
    if (!m_playing || m_item == nullptr || m_item->image != 0 || m_playMode == kStopped) return false;
    m_time += dt;
    bool ended = false;
    int steps = 0;
    // The remainder carries over to the next call: at an interval of 0.25, a dt of 0.6 gives two
    // steps and leaves 0.1.
    while (m_time >= m_interval) {
        if (++steps > kMaxStepsPerUpdate) {
            m_time = 0.0f;
            break;
        }
        // Step stands on the left of the || so that it still runs once ended is true.
        ended = Step() || ended;
        m_time -= m_interval;
    }
    return ended;
}

bool knElementNode::Step() {
    if (!m_playing || m_item == nullptr || m_item->image != 0 || m_playMode == kStopped) return false;
    for (int32_t l = 0; l < m_layerCount; ++l) m_layers[l].Step();
    // A file may start at the largest frame: the timeline ends there.
    if (m_frame < INT32_MAX) ++m_frame;
    if (m_frame < m_item->length) return false;
    // Clears only this node's flag; unlike Stop, it does not reach the children. With length 10,
    // the step from frame 9 ends the timeline and the counter returns to 0.
    if (m_playMode == kOnce) m_playing = false;
    m_frame = 0;
    return true;
}

void knElementNode::Draw(const knMtx32& matrix, float z) { DrawWith(matrix, m_colour, z); }

void knElementNode::DrawWith(const knMtx32& matrix, uint32_t colour, float z) {
    if (m_item == nullptr) return;
    knMtx32 placed = matrix;
    uint32_t tint = colour;
    if (m_element != nullptr) {
        const knElementRecord& p = *m_element;
        const knMtx32& m = matrix;
        // The element's own placement applies first, then the parent's matrix: an element tx of 10
        // under a parent scaled by 2 and moved by 5 lands at 25.
        placed.a = p.a * m.a + p.b * m.c;
        placed.b = p.a * m.b + p.b * m.d;
        placed.c = p.c * m.a + p.d * m.c;
        placed.d = p.c * m.b + p.d * m.d;
        placed.tx = p.tx * m.a + p.ty * m.c + m.tx;
        placed.ty = p.tx * m.b + p.ty * m.d + m.ty;
        // A node without an element skips this and uses the passed colour as is, which is how the
        // colour given by Draw reaches a root.
        tint = knColorModulateBytes(colour, p.colour);
        if (m_item->image != 0) tint = knColorModulateBytes(tint, m_colour);
    }
    if (m_item->image != 0) {
        DrawImage(placed, tint, z);
        return;
    }
    // The first layer ends on top.
    for (int32_t l = m_layerCount - 1; l >= 0; --l) m_layers[l].Draw(placed, tint, z);
}

void knElementNode::DrawImage(const knMtx32& matrix, uint32_t colour, float z) {
    knElementImage* image = m_image;
    if (image == nullptr || image->texture == nullptr) return;
    // The quad comes from the library, not from this node, so positions and z are rewritten on
    // every draw. Colours are rewritten only on a change; code that sets vertex colours elsewhere
    // must update image->colour too.
    if (image->colour != colour) {
        for (knVertex& vertex : image->vertices) vertex.colour = colour;
        image->colour = colour;
    }
    // Corners relative to the origin point: width 40 with originX 10 spans x from -10 to 30 before
    // the transform.
    const float xs[4] = {-image->originX, image->width - image->originX, image->width - image->originX,
                         -image->originX};
    const float ys[4] = {-image->originY, -image->originY, image->height - image->originY,
                         image->height - image->originY};
    for (int k = 0; k < 4; ++k) {
        matrix.Transform(xs[k], ys[k], image->vertices[k].x, image->vertices[k].y);
        image->vertices[k].z = z;
    }
    knGraphics* device = knGraphics::GetInstance();
    device->UseShader(image->program);
    device->SetTexture(image->texture);
    device->SetBlendMode(2);
    device->AddQuad(image->vertices);
}
