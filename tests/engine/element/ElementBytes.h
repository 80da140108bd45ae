/*
 * Builds an in-memory timeline file from plain descriptions, so a test can state a library as data
 * and hand the bytes to the parser. A test fills a Library with items and elements, whose entries
 * refer to each other by index, and Build writes a 20-byte header followed by six chunks in a
 * fixed order. The returned Bytes remembers where the chunks start, so a test can overwrite single
 * fields before it copies the buffer out. No index or range is checked on the way, which lets a
 * test write broken references on purpose.
 */
#pragma once

// Builds element-library timeline files byte by byte for the tests, laid out
// the way the format gives them (independently of the reader and the tool).

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace elementtest {

// One keyframe of a layer. It shows from its start frame until the next keyframe of the same layer
// begins, and the node tests list keyframes in ascending start order.
struct Frame {
    uint16_t start = 0;
    // (element index, item index) per entry.
    std::vector<std::pair<int32_t, int32_t>> entries;
};

// Either an image, found in the atlas by name, or a container with a length in frames and its own
// layers. Entries name an item by its position in Library::items, so inserting an item renumbers
// the ones behind it.
struct Item {
    std::string name;
    bool image = false;
    int32_t length = 0;
    std::vector<std::vector<Frame>> layers;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

// One placement. With m = {a, b, c, d, tx, ty} a point maps to x' = a*x + c*y + tx and y' = b*x +
// d*y + ty, and the default is the identity.
struct Element {
    float m[6] = {1, 0, 0, 1, 0, 0};
    uint32_t colour = 0xFFFFFFFFu;  // version 4
    float opacity = 1.0f;           // version 3
    int32_t start = 0;
    int32_t mode = 0;
};

struct Bytes {
    std::vector<uint8_t> data;
    // Chunk offsets by tag.
    std::map<uint32_t, size_t> chunks;

    // The Put functions overwrite bytes that Build already wrote and never grow the buffer, so the
    // offset plus the value's size must lie within data. They copy in host byte order, which
    // agrees with Build's low-byte-first output on little-endian machines.
    void Put32(size_t at, uint32_t value) { std::memcpy(&data[at], &value, 4); }
    void PutFloat(size_t at, float value) { std::memcpy(&data[at], &value, 4); }
    void Put16(size_t at, uint16_t value) { std::memcpy(&data[at], &value, 2); }
    // Offset of record i of a chunk.
    size_t Record(uint32_t tag, size_t size, size_t i) const { return chunks.at(tag) + 16 + size * i; }
    // The parser takes ownership of its buffer, so it gets a fresh copy and this object stays
    // usable for its size or for another copy.
    std::unique_ptr<uint8_t[]> Copy() const {
        auto copy = std::make_unique<uint8_t[]>(data.size());
        std::memcpy(copy.get(), data.data(), data.size());
        return copy;
    }
};

// Build writes these tags low byte first like other 32-bit values. They also serve as keys of
// Bytes::chunks.
constexpr uint32_t kItems = 0x49544D42;
constexpr uint32_t kLayers = 0x4C415942;
constexpr uint32_t kFrames = 0x46524D42;
constexpr uint32_t kIndex = 0x49445842;
constexpr uint32_t kElements = 0x454C4542;
constexpr uint32_t kStrings = 0x53545242;

struct Library {
    uint32_t version = 4;
    float fps = 10.0f;
    std::vector<Item> items;
    std::vector<Element> elements;

    // Chunk sizes are announced before the records are written and are not patched afterwards. A
    // field added to a record therefore needs its byte count changed in the matching chunk call
    // too.
    Bytes Build() const {
        Bytes out;
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto f32 = [&u32](float v) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            u32(bits);
        };
        auto u16 = [&out](uint16_t v) {
            out.data.push_back(static_cast<uint8_t>(v));
            out.data.push_back(static_cast<uint8_t>(v >> 8));
        };
        u32(0x454C4942);
        u32(version);
        u32(0);
        u16(20);
        u16(6);
        f32(fps);
        // Notes the offset of the tag itself, then writes the 16-byte chunk header that
        // Bytes::Record skips. The stored size includes that header: two layers of 8 bytes give
        // 32.
        auto chunk = [&](uint32_t tag, uint32_t count, size_t recordBytes) {
            out.chunks[tag] = out.data.size();
            u32(tag);
            u32(static_cast<uint32_t>(16 + recordBytes));
            u32(count);
            u32(0);
        };
        // Names are joined with a terminating zero each, and an item stores the offset of its
        // name: "img" and "inner" get 0 and 4.
        std::string strings;
        std::vector<uint32_t> names;
        for (const Item& item : items) {
            names.push_back(static_cast<uint32_t>(strings.size()));
            strings += item.name;
            strings += '\0';
        }
        // Fourteen 4-byte fields make up the 56 bytes of an item record.
        chunk(kItems, static_cast<uint32_t>(items.size()), 56 * items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            int32_t frames = 0;
            int32_t entries = 0;
            for (const auto& layer : item.layers) {
                frames += static_cast<int32_t>(layer.size());
                for (const Frame& frame : layer) entries += static_cast<int32_t>(frame.entries.size());
            }
            u32(static_cast<uint32_t>(i));
            u32(names[i]);
            f32(item.anchorX);
            f32(item.anchorY);
            u32(0);
            u32(0);
            u32(item.image ? 1 : 0);
            u32(static_cast<uint32_t>(item.length));
            u32(static_cast<uint32_t>(item.layers.size()));
            u32(static_cast<uint32_t>(frames));
            u32(static_cast<uint32_t>(entries));
            u32(0xDEAD);  // first layer: computed by the reader
            u32(0);
            u32(0);
        }
        // Flattens layers and keyframes in item order. The three chunks below follow this one
        // order, so a reader can find the first record of an owner by adding up the counts before
        // it. The pointers stay valid because Build does not change the items.
        std::vector<const std::vector<Frame>*> layers;
        std::vector<const Frame*> frames;
        for (const Item& item : items) {
            for (const auto& layer : item.layers) {
                layers.push_back(&layer);
                for (const Frame& frame : layer) frames.push_back(&frame);
            }
        }
        chunk(kLayers, static_cast<uint32_t>(layers.size()), 8 * layers.size());
        for (const auto* layer : layers) {
            u32(static_cast<uint32_t>(layer->size()));
            u32(0xBEEF);
        }
        size_t entryCount = 0;
        chunk(kFrames, static_cast<uint32_t>(frames.size()), 8 * frames.size());
        for (const Frame* frame : frames) {
            u16(frame->start);
            u16(static_cast<uint16_t>(frame->entries.size()));
            u32(0xBEEF);
            entryCount += frame->entries.size();
        }
        chunk(kIndex, static_cast<uint32_t>(entryCount), 8 * entryCount);
        for (const Frame* frame : frames) {
            for (const auto& entry : frame->entries) {
                u32(static_cast<uint32_t>(entry.first));
                u32(static_cast<uint32_t>(entry.second));
            }
        }
        chunk(kElements, static_cast<uint32_t>(elements.size()), 44 * elements.size());
        for (const Element& element : elements) {
            for (float v : element.m) f32(v);
            // The field after the matrix depends on the version, but both forms take 4 bytes, so
            // the record stays at 44.
            if (version == 3) {
                f32(element.opacity);
            } else {
                u32(element.colour);
            }
            u32(static_cast<uint32_t>(element.start));
            u32(static_cast<uint32_t>(element.mode));
            u32(0);
            u32(0);
        }
        // The names start at offset 12 of their chunk.
        out.chunks[kStrings] = out.data.size();
        u32(kStrings);
        u32(static_cast<uint32_t>(12 + strings.size()));
        u32(static_cast<uint32_t>(items.size()));
        out.data.insert(out.data.end(), strings.begin(), strings.end());
        return out;
    }
};

}  // namespace elementtest
