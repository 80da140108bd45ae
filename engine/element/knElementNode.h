#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "element/knLayer.h"
#include "graphics/knMtx32.h"
#include "graphics/knVertex.h"

class knLibrary;
struct knElementImage;
struct knElementRecord;
struct knIndexRecord;
struct knItemRecord;

// The instance of one item of an element library: a tree of nodes that
// advances by elapsed time at the library's frame rate and draws itself as
// quads. The nodes do not hold the library; their owner keeps it alive.
class knElementNode {
public:
    enum PlayMode : int32_t { kLoop = 0, kOnce = 1, kStopped = 2 };
    // One Update takes at most this many steps; the rest of a longer dt is
    // dropped.
    static constexpr int kMaxStepsPerUpdate = 10000;

private:
    const knLibrary* m_library = nullptr;
    const knItemRecord* m_item = nullptr;
    // Null for the root, and for a child whose element index is bad.
    const knElementRecord* m_element = nullptr;
    const knIndexRecord* m_entry = nullptr;
    std::unique_ptr<knLayer[]> m_layers;
    std::unique_ptr<knFrame[]> m_frames;
    std::unique_ptr<knElementNode[]> m_children;
    int32_t m_layerCount = 0;
    int32_t m_frameCount = 0;
    int32_t m_childCount = 0;
    knElementImage* m_image = nullptr;
    uint32_t m_colour = kColourWhite;
    int32_t m_playMode = kLoop;
    int32_t m_frame = 0;
    float m_time = 0.0f;
    float m_interval = 0.0f;
    bool m_playing = false;

    void Bind(const knLibrary& library, int32_t item);
    void BindChild(const knLibrary& library, const knIndexRecord& entry);
    void DrawImage(const knMtx32& matrix, uint32_t colour, float z);

public:
    knElementNode() = default;
    ~knElementNode() = default;
    knElementNode(const knElementNode&) = delete;
    knElementNode& operator=(const knElementNode&) = delete;

    // Binds the empty node to the named item. False, leaving the node empty
    // (it draws and updates nothing), for an unknown or refused name.
    bool Create(const std::string& name, const knLibrary& library);
    // Frees the tree; the node is empty again.
    void Clear();

    // The node's mode and its layers' (not its children's).
    void SetPlayMode(int32_t mode);
    int32_t GetPlayMode() const { return m_playMode; }
    // Set or clear the playing flag of the node and every descendant.
    void Play();
    void Stop();
    // Rewinds every descendant, then seeks to the start frame.
    void Rewind();
    // Frame counter and every layer to frame s.
    void Seek(int32_t s);
    // Advances by dt seconds; true when the timeline came to its end.
    bool Update(float dt);
    // One frame on; true at the timeline's end.
    bool Step();
    // Draws the tree with the node's own colour.
    void Draw(const knMtx32& matrix, float z);
    void DrawWith(const knMtx32& matrix, uint32_t colour, float z);

    uint32_t GetColor() const { return m_colour; }
    void SetColor(uint32_t colour) { m_colour = colour; }

    bool IsEmpty() const { return m_item == nullptr; }
    bool IsPlaying() const { return m_playing; }
    int32_t GetFrame() const { return m_frame; }
    float GetTime() const { return m_time; }
    float GetInterval() const { return m_interval; }
    const knItemRecord* GetItem() const { return m_item; }
    const knElementRecord* GetElement() const { return m_element; }
    int32_t GetLayerCount() const { return m_layerCount; }
    const knLayer* GetLayer(int32_t i) const { return i >= 0 && i < m_layerCount ? &m_layers[i] : nullptr; }
    int32_t GetChildCount() const { return m_childCount; }
    knElementNode* GetChild(int32_t i) const { return i >= 0 && i < m_childCount ? &m_children[i] : nullptr; }
};

// Multiplies two packed colours byte by byte: floor(a x b / 255).
uint32_t knColorModulateBytes(uint32_t a, uint32_t b);
