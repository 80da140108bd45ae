#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "element/knElementImage.h"

class knAtlasLibrary;

// One item of an element library: an image, or a container of layers.
struct knItemRecord {
    // Its slot in the image table.
    int32_t index = 0;
    // Byte offset of its name in the string block.
    uint32_t name = 0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    uint32_t image = 0;
    // Timeline length in frames.
    int32_t length = 0;
    int32_t layerCount = 0;
    // Keyframes of all its layers and index entries of all its keyframes.
    int32_t frameTotal = 0;
    int32_t entryTotal = 0;
    // Computed at load: the item's first layer, first index entry.
    int32_t firstLayer = 0;
    int32_t firstEntry = 0;
};

struct knLayerRecord {
    int32_t frameCount = 0;
    int32_t firstFrame = 0;  // computed at load
};

struct knFrameRecord {
    uint16_t start = 0;
    uint16_t entryCount = 0;
    int32_t firstEntry = 0;  // computed at load
};

struct knIndexRecord {
    int32_t element = 0;
    int32_t item = 0;
};

// The placement of a child item in a keyframe.
struct knElementRecord {
    // x' = a x + c y + tx, y' = b x + d y + ty.
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    int32_t startFrame = 0;
    // 0 loop, 1 play once, 2 stopped.
    int32_t playMode = 0;
};

// The timeline file of an element library: magic "BILE", version 3 or 4,
// and six chunks (items, layers, keyframes, index entries, placements,
// names). Every count, offset and index is checked against the file; an
// item that contains itself, or nests too deep or too wide to instantiate,
// is refused and leaves the nodes made of it empty.
class knLibrary {
public:
    static constexpr uint32_t kMagic = 0x454C4942;  // "BILE"
    static constexpr uint32_t kTagItems = 0x49544D42;
    static constexpr uint32_t kTagLayers = 0x4C415942;
    static constexpr uint32_t kTagFrames = 0x46524D42;
    static constexpr uint32_t kTagIndex = 0x49445842;
    static constexpr uint32_t kTagElements = 0x454C4542;
    static constexpr uint32_t kTagStrings = 0x53545242;
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kChunkHeaderSize = 16;
    static constexpr size_t kItemSize = 56;
    static constexpr size_t kLayerSize = 8;
    static constexpr size_t kFrameSize = 8;
    static constexpr size_t kIndexSize = 8;
    static constexpr size_t kElementSize = 44;
    // Items nested deeper than this are refused: nodes recurse once a level.
    static constexpr int kMaxDepth = 128;
    // Items whose instance would have more nodes than this are refused.
    static constexpr uint64_t kMaxInstanceNodes = 1u << 16;
    // Frame rates above this are lowered to it; below 0 or not finite, 0.
    static constexpr float kMaxFrameRate = 1000.0f;

private:
    std::map<std::string, int32_t> m_names;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_size = 0;
    std::vector<knItemRecord> m_items;
    std::vector<knLayerRecord> m_layers;
    std::vector<knFrameRecord> m_frames;
    std::vector<knIndexRecord> m_index;
    std::vector<knElementRecord> m_elements;
    size_t m_stringsOffset = 0;
    size_t m_stringsSize = 0;
    uint32_t m_version = 0;
    float m_frameRate = 0.0f;
    std::vector<uint8_t> m_refused;
    std::vector<std::unique_ptr<knElementImage>> m_images;

    void Reset();
    bool ReadChunks(const char* label);
    bool LinkItems(const char* label);
    // Marks the items that reach a cycle, nest deeper than kMaxDepth or
    // would instantiate more than kMaxInstanceNodes nodes.
    void RefuseUnboundedItems(const char* label);
    bool ReadName(uint32_t offset, std::string& name) const;

public:
    knLibrary() = default;
    virtual ~knLibrary() = default;
    knLibrary(const knLibrary&) = delete;
    knLibrary& operator=(const knLibrary&) = delete;

    // Reads the whole file through knFileUtils and parses it.
    bool LoadFile(const std::string& file);
    // Parses a whole timeline file, keeping the buffer. False (the library
    // left empty) for a bad magic or version, no chunks, a missing chunk or
    // any count, offset or index outside the file. The label names log lines.
    bool Parse(std::unique_ptr<uint8_t[]> buffer, size_t size, const char* label = "(buffer)");
    // Cuts the quad of every image item ("<name>.png" in the atlas); an
    // image the atlas lacks leaves its item without one.
    void BindImages(const knAtlasLibrary& atlas);

    // The item of the name (a later item of a name wins), or -1.
    int32_t FindItem(const std::string& name) const;
    // The item's name from the string block.
    std::string GetItemName(int32_t item) const;
    bool IsRefused(int32_t item) const;
    knElementImage* GetImage(int32_t slot) const;

    uint32_t GetVersion() const { return m_version; }
    float GetFrameRate() const { return m_frameRate; }
    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
    int32_t GetLayerCount() const { return static_cast<int32_t>(m_layers.size()); }
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
    int32_t GetIndexCount() const { return static_cast<int32_t>(m_index.size()); }
    int32_t GetElementCount() const { return static_cast<int32_t>(m_elements.size()); }
    const knItemRecord& GetItem(int32_t i) const { return m_items[static_cast<size_t>(i)]; }
    const knLayerRecord& GetLayer(int32_t i) const { return m_layers[static_cast<size_t>(i)]; }
    const knFrameRecord& GetFrame(int32_t i) const { return m_frames[static_cast<size_t>(i)]; }
    const knIndexRecord& GetIndex(int32_t i) const { return m_index[static_cast<size_t>(i)]; }
    const knElementRecord& GetElement(int32_t i) const { return m_elements[static_cast<size_t>(i)]; }
};
