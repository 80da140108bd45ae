/*
 * Turns a timeline file into linked record arrays and answers lookups by name, index and image
 * slot. Parse decodes the chunks, then links the records by running sums, then walks the item
 * graph to refuse what cannot be instantiated; each step relies on what the one before has filled
 * and checked. A failure in reading or linking empties the library again. The file's buffer is
 * kept after parsing, because names are read out of it on demand. BindImages comes after a
 * successful Parse, which sizes the image table it fills.
 */
#include "element/knLibrary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "graphics/knGraphics.h"
#include "graphics/knTexture.h"
#include "image/knAtlasLibrary.h"

static_assert(std::endian::native == std::endian::little,
              "the timeline file is read in place as little-endian");

namespace {

// Copies the value out because an offset in the file need not be aligned for T. There is no range
// check here: the caller must already know that offset + sizeof(T) lies within the buffer.
template <class T>
T Read(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// Where a chunk's records start and how many there are.
struct Chunk {
    uint32_t tag = 0;
    size_t offset = 0;
    size_t size = 0;
    // -1 means the chunk has not been found. The field is 64-bit so that every unsigned 32-bit
    // count from the file stays non-negative and distinct from that mark.
    int64_t count = -1;
};

// Version 3 keeps an opacity 0..1 where version 4 has a colour.
uint32_t OpacityColour(float opacity) {
    // Out-of-range or NaN opacities would make the conversion undefined.
    const float clamped = opacity >= 0.0f ? std::min(opacity, 1.0f) : 0.0f;
    // The opacity becomes the top byte over white, rounded down: 0.5 gives 127.5, then 127, and so
    // 0x7FFFFFFF.
    return static_cast<uint32_t>(static_cast<int>(clamped * 255.0f)) << 24 | 0x00FFFFFFu;
}

}  // namespace

bool knLibrary::LoadFile(const std::string& file) {
    int size = 0;
    unsigned char* bytes = knFileUtils::GetInstance()->ReadBinaryFile(file, &size);
    if (bytes == nullptr) {
        KN_LOG_WARNING("Element library %s: cannot be read", file.c_str());
        return false;
    }
    return Parse(std::unique_ptr<uint8_t[]>(bytes), static_cast<size_t>(size), file.c_str());
}

// Parse calls this first, so a library can be parsed again, and on later failures, so no
// half-filled arrays remain. Images bound earlier are destroyed too, which ends the life of
// pointers that GetImage gave out.
void knLibrary::Reset() {
    m_names.clear();
    m_buffer.reset();
    m_size = 0;
    m_items.clear();
    m_layers.clear();
    m_frames.clear();
    m_index.clear();
    m_elements.clear();
    m_stringsOffset = 0;
    m_stringsSize = 0;
    m_version = 0;
    m_frameRate = 0.0f;
    m_refused.clear();
    m_images.clear();
}

bool knLibrary::Parse(std::unique_ptr<uint8_t[]> buffer, size_t size, const char* label) {
    Reset();
    if (buffer == nullptr || size < kHeaderSize) {
        KN_LOG_WARNING("Element library %s: %zu bytes, too short for a header", label, size);
        return false;
    }
    m_buffer = std::move(buffer);
    m_size = size;
    // The 20 header bytes hold the magic at 0, the version at 4, the first chunk's offset at 12,
    // the chunk count at 14 and the frame rate at 16. The size check above covers all of these
    // reads.
    const uint32_t magic = Read<uint32_t>(m_buffer.get(), 0);
    const uint32_t version = Read<uint32_t>(m_buffer.get(), 4);
    if (magic != kMagic || (version != 3 && version != 4)) {
        KN_LOG_WARNING("Element library %s: bad magic 0x%08x or version %u", label, magic, version);
        Reset();
        return false;
    }
    // Must be set before ReadChunks, which picks the meaning of a placement's colour field by it.
    m_version = version;
    if (!ReadChunks(label) || !LinkItems(label)) {
        Reset();
        return false;
    }
    const float rate = Read<float>(m_buffer.get(), 16);
    m_frameRate = rate;
    if (!std::isfinite(rate) || rate < 0.0f) {
        KN_LOG_WARNING("Element library %s: frame rate %g taken as 0", label, static_cast<double>(rate));
        m_frameRate = 0.0f;
    } else if (rate > kMaxFrameRate) {
        KN_LOG_WARNING("Element library %s: frame rate %g lowered to %g", label, static_cast<double>(rate),
                       static_cast<double>(kMaxFrameRate));
        m_frameRate = kMaxFrameRate;
    }
    RefuseUnboundedItems(label);
    // One empty slot per item. LinkItems has checked every item's table slot against the same
    // count, so BindImages can index this table directly.
    m_images.resize(m_items.size());
    return true;
}

bool knLibrary::ReadChunks(const char* label) {
    const uint8_t* bytes = m_buffer.get();
    const uint16_t first = Read<uint16_t>(bytes, 12);
    const uint16_t chunkCount = Read<uint16_t>(bytes, 14);
    if (chunkCount == 0) {
        KN_LOG_WARNING("Element library %s: no chunks", label);
        return false;
    }
    struct KindRow {
        uint32_t tag;
        size_t recordSize;
        const char* name;
    };
    // The order of the rows matters: the decoding below picks chunks by position, 0 for items up
    // to 5 for strings. A record size of 0 marks the strings, which are bytes and not counted
    // records, and skips the count check.
    static constexpr KindRow kKinds[] = {
        {kTagItems, kItemSize, "items"},          {kTagLayers, kLayerSize, "layers"},
        {kTagFrames, kFrameSize, "keyframes"},    {kTagIndex, kIndexSize, "index entries"},
        {kTagElements, kElementSize, "elements"}, {kTagStrings, 0, "strings"},
    };
    constexpr size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
    Chunk found[kKindCount];
    // One walk finds the first chunk of every tag, as many steps as the
    // header counts; a chunk running past the end ends the walk.
    size_t offset = first;
    // The first offset comes straight from the file. This condition guards it and every later one,
    // so a whole chunk header is in the buffer before its fields are read.
    for (int step = 0; step < chunkCount && offset + kChunkHeaderSize <= m_size; ++step) {
        const uint32_t tag = Read<uint32_t>(bytes, offset);
        const uint32_t chunkSize = Read<uint32_t>(bytes, offset + 4);
        for (size_t k = 0; k < kKindCount; ++k) {
            if (kKinds[k].tag != tag || found[k].count >= 0) continue;
            found[k] = Chunk{tag, offset, chunkSize, Read<uint32_t>(bytes, offset + 8)};
        }
        // A size of 0 would leave the offset where it is, and the remaining steps would read the
        // same chunk again. Sizes include the chunk's own header, as the next header is looked for
        // at offset + size.
        if (chunkSize == 0) break;
        offset += chunkSize;
    }
    for (size_t k = 0; k < kKindCount; ++k) {
        const KindRow& kind = kKinds[k];
        const Chunk& chunk = found[k];
        // Only an absent chunk fails here; one that is present with a count of 0 passes and gives
        // an empty array.
        if (chunk.count < 0) {
            KN_LOG_WARNING("Element library %s: no %s chunk", label, kind.name);
            return false;
        }
        if (kind.recordSize == 0) continue;
        // Counts are signed 32-bit in the reader's records.
        const uint64_t end = chunk.offset + kChunkHeaderSize + uint64_t(chunk.count) * kind.recordSize;
        if (chunk.count > std::numeric_limits<int32_t>::max() || end > m_size) {
            KN_LOG_WARNING("Element library %s: %lld %s at %zu run past the end (%zu bytes)", label,
                           static_cast<long long>(chunk.count), kind.name, chunk.offset, m_size);
            return false;
        }
    }
    // Records are decoded once into arrays of their own.
    const auto records = [&](size_t k) { return bytes + found[k].offset + kChunkHeaderSize; };
    const auto count = [&](size_t k) { return static_cast<size_t>(found[k].count); };
    m_items.resize(count(0));
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The end check above covers count * record size bytes, so the fixed offsets in these
        // loops stay inside the buffer. Bytes 16 to 23 of an item, and those from 44 on, are not
        // decoded.
        const uint8_t* r = records(0) + i * kItemSize;
        knItemRecord& item = m_items[i];
        item.index = Read<int32_t>(r, 0);
        item.name = Read<uint32_t>(r, 4);
        item.anchorX = Read<float>(r, 8);
        item.anchorY = Read<float>(r, 12);
        item.image = Read<uint32_t>(r, 24);
        item.length = Read<int32_t>(r, 28);
        item.layerCount = Read<int32_t>(r, 32);
        item.frameTotal = Read<int32_t>(r, 36);
        item.entryTotal = Read<int32_t>(r, 40);
    }
    m_layers.resize(count(1));
    for (size_t i = 0; i < m_layers.size(); ++i)
        m_layers[i].frameCount = Read<int32_t>(records(1) + i * kLayerSize, 0);
    m_frames.resize(count(2));
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const uint8_t* r = records(2) + i * kFrameSize;
        m_frames[i].start = Read<uint16_t>(r, 0);
        m_frames[i].entryCount = Read<uint16_t>(r, 2);
    }
    m_index.resize(count(3));
    for (size_t i = 0; i < m_index.size(); ++i) {
        const uint8_t* r = records(3) + i * kIndexSize;
        m_index[i].element = Read<int32_t>(r, 0);
        m_index[i].item = Read<int32_t>(r, 4);
    }
    m_elements.resize(count(4));
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const uint8_t* r = records(4) + i * kElementSize;
        knElementRecord& element = m_elements[i];
        element.a = Read<float>(r, 0);
        element.b = Read<float>(r, 4);
        element.c = Read<float>(r, 8);
        element.d = Read<float>(r, 12);
        element.tx = Read<float>(r, 16);
        element.ty = Read<float>(r, 20);
        // Both versions keep four bytes at offset 24, so the fields after it are at the same place
        // in either.
        element.colour = m_version == 3 ? OpacityColour(Read<float>(r, 24)) : Read<uint32_t>(r, 24);
        element.startFrame = Read<int32_t>(r, 28);
        element.playMode = Read<int32_t>(r, 32);
    }
    // The names run from offset 12 of their chunk to its end (or the file's).
    const Chunk& strings = found[5];
    // Both ends are held to the file size. For a chunk at 1000 with size 112 in a file of 1100
    // bytes, the names start at 1012, the end of 1112 is cut to 1100, and 88 bytes remain.
    m_stringsOffset = std::min(strings.offset + 12, m_size);
    const uint64_t stringsEnd = std::min<uint64_t>(strings.offset + uint64_t(strings.size), m_size);
    m_stringsSize = stringsEnd > m_stringsOffset ? static_cast<size_t>(stringsEnd - m_stringsOffset) : 0;
    return true;
}

// The file stores only counts; layers, keyframes and index entries follow one another in item
// order. Running sums turn the counts into first positions: items with 2 and 3 layers get first
// layers 0 and 2. The sums are 64-bit and are checked before they advance, so a count from the
// file cannot overflow them or lead past an array. Records left over at the end are accepted.
bool knLibrary::LinkItems(const char* label) {
    const int64_t layerTotal = static_cast<int64_t>(m_layers.size());
    const int64_t frameTotal = static_cast<int64_t>(m_frames.size());
    const int64_t entryTotal = static_cast<int64_t>(m_index.size());
    int64_t layerSum = 0;
    int64_t frameSum = 0;
    int64_t entrySum = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        knItemRecord& item = m_items[i];
        std::string name;
        // ReadName also fills the local name, which is entered in the name map once the whole item
        // has passed.
        if (item.index < 0 || static_cast<size_t>(item.index) >= m_items.size() ||
            !ReadName(item.name, name)) {
            KN_LOG_WARNING(
                "Element library %s: item %zu has table slot %d or name offset %u outside the file", label, i,
                item.index, item.name);
            return false;
        }
        if (item.layerCount < 0 || layerSum + item.layerCount > layerTotal) {
            KN_LOG_WARNING("Element library %s: item %zu needs %d layers past the %lld there are", label, i,
                           item.layerCount, static_cast<long long>(layerTotal));
            return false;
        }
        item.firstLayer = static_cast<int32_t>(layerSum);
        item.firstEntry = static_cast<int32_t>(entrySum);
        // The sums as they stand before this item, so that the differences after its layers are
        // the item's own totals.
        const int64_t itemFrames = frameSum;
        const int64_t itemEntries = entrySum;
        for (int32_t l = 0; l < item.layerCount; ++l) {
            knLayerRecord& layer = m_layers[static_cast<size_t>(layerSum++)];
            if (layer.frameCount < 0 || frameSum + layer.frameCount > frameTotal) {
                KN_LOG_WARNING("Element library %s: item %zu needs keyframes past the %lld there are", label,
                               i, static_cast<long long>(frameTotal));
                return false;
            }
            layer.firstFrame = static_cast<int32_t>(frameSum);
            for (int32_t f = 0; f < layer.frameCount; ++f) {
                knFrameRecord& frame = m_frames[static_cast<size_t>(frameSum++)];
                if (entrySum + frame.entryCount > entryTotal) {
                    KN_LOG_WARNING("Element library %s: item %zu needs index entries past the %lld there are",
                                   label, i, static_cast<long long>(entryTotal));
                    return false;
                }
                frame.firstEntry = static_cast<int32_t>(entrySum);
                entrySum += frame.entryCount;
            }
        }
        // The node arrays are sized by these totals and sliced by the sums.
        if (item.frameTotal != frameSum - itemFrames || item.entryTotal != entrySum - itemEntries) {
            KN_LOG_WARNING(
                "Element library %s: item %zu totals %d/%d differ from its %lld keyframes and %lld "
                "entries",
                label, i, item.frameTotal, item.entryTotal, static_cast<long long>(frameSum - itemFrames),
                static_cast<long long>(entrySum - itemEntries));
            return false;
        }
        m_names[name] = static_cast<int32_t>(i);
    }
    return true;
}

// Walks the items depth first and finishes an item after its children, so their heights and sizes
// are known by then. An explicit stack replaces recursion, so deep nesting in a file cannot
// exhaust the call stack. An item is new, open while it is on the stack, or done; each is opened
// once, however many entries refer to it.
void knLibrary::RefuseUnboundedItems(const char* label) {
    const size_t count = m_items.size();
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(count, kNew);
    std::vector<int32_t> height(count, 0);
    std::vector<uint64_t> nodes(count, 0);
    m_refused.assign(count, 0);
    // Children of an item: the items of its index entries. Image items
    // have none, whatever layers they carry.
    const auto entries = [&](size_t item, int32_t& first, int32_t& end) {
        const knItemRecord& record = m_items[item];
        first = record.firstEntry;
        end = record.image != 0 ? first : first + record.entryTotal;
    };
    struct Visit {
        size_t item;
        int32_t next;
        int32_t end;
    };
    std::vector<Visit> stack;
    for (size_t root = 0; root < count; ++root) {
        if (state[root] != kNew) continue;
        Visit top{root, 0, 0};
        entries(root, top.next, top.end);
        state[root] = kOpen;
        stack.push_back(top);
        while (!stack.empty()) {
            Visit& visit = stack.back();
            const size_t item = visit.item;
            if (visit.next < visit.end) {
                // The position moves on before a child is pushed, so the walk resumes at the
                // following entry when that child is done.
                const int32_t child = m_index[static_cast<size_t>(visit.next++)].item;
                if (child < 0 || static_cast<size_t>(child) >= count) continue;
                const size_t c = static_cast<size_t>(child);
                // An open child is this item itself or one of its ancestors on the stack. If A
                // holds B and B holds A, B is refused here, and A is refused later because it
                // holds the refused B.
                if (state[c] == kOpen) {
                    m_refused[item] = 1;  // a cycle through this item
                } else if (state[c] == kNew) {
                    Visit next{c, 0, 0};
                    entries(c, next.next, next.end);
                    state[c] = kOpen;
                    stack.push_back(next);  // invalidates `visit`
                }
                continue;
            }
            // All children are done: the item's height and instance size.
            int32_t deepest = 0;
            // Starts at 1 for the item's own node. A child used by several entries is added once
            // for each, since every use is a separate instance.
            uint64_t total = 1;
            int32_t first = 0;
            int32_t end = 0;
            entries(item, first, end);
            for (int32_t e = first; e < end; ++e) {
                const int32_t child = m_index[static_cast<size_t>(e)].item;
                if (child < 0 || static_cast<size_t>(child) >= count) {
                    total += 1;  // an empty node
                    continue;
                }
                const size_t c = static_cast<size_t>(child);
                // Refusal spreads upwards: one refused child refuses its parent as well. The state
                // check covers children that are still open, whose height and size are not known
                // yet.
                if (m_refused[c] != 0 || state[c] != kDone) {
                    m_refused[item] = 1;
                    continue;
                }
                deepest = std::max(deepest, height[c]);
                // Capped at one above the limit, which still counts as too many but keeps the sums
                // from overflowing. Where each item holds the previous one twice, the sizes run 1,
                // 3, 7 and so on: the sixteenth has 65535 nodes and passes, while the seventeenth
                // is held at 65537 and refused.
                total = std::min(total + nodes[c], kMaxInstanceNodes + 1);
            }
            // An item without valid children has height 1, so a chain of 128 items passes and one
            // of 129 is refused at its top.
            height[item] = deepest + 1;
            nodes[item] = total;
            if (height[item] > kMaxDepth || total > kMaxInstanceNodes) m_refused[item] = 1;
            state[item] = kDone;
            stack.pop_back();
        }
    }
    int refused = 0;
    size_t first = count;
    for (size_t i = 0; i < count; ++i) {
        if (m_refused[i] == 0) continue;
        if (refused++ == 0) first = i;
    }
    if (refused > 0) {
        KN_LOG_WARNING(
            "Element library %s: %d items refused: they contain themselves or nest too deep or too wide "
            "(the first: %s)",
            label, refused, GetItemName(static_cast<int32_t>(first)).c_str());
    }
}

// The terminating zero must lie within the string block, otherwise reading the name would run past
// it. The subtraction below cannot wrap because the offset is checked first. On failure the name
// is left as it was.
bool knLibrary::ReadName(uint32_t offset, std::string& name) const {
    if (offset >= m_stringsSize) return false;
    const char* start = reinterpret_cast<const char*>(m_buffer.get() + m_stringsOffset + offset);
    const size_t room = m_stringsSize - offset;
    const void* end = std::memchr(start, 0, room);
    if (end == nullptr) return false;
    name.assign(start, static_cast<const char*>(end));
    return true;
}

// Can be called again with another atlas: each item's slot is emptied before it is filled, so no
// image from the earlier binding remains there.
void knLibrary::BindImages(const knAtlasLibrary& atlas) {
    const int32_t program = knGraphics::GetInstance()->GetDefaultProgramId(knGraphics::kSpriteNormal);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const knItemRecord& item = m_items[i];
        // The table is indexed by the item's own slot number, not by its position. When two items
        // name the same slot the later one decides it, even if that leaves it empty.
        std::unique_ptr<knElementImage>& slot = m_images[static_cast<size_t>(item.index)];
        slot.reset();
        if (item.image == 0) continue;
        const knAtlasImage* record = atlas.FindImage(GetItemName(static_cast<int32_t>(i)) + ".png");
        if (record == nullptr) continue;
        auto image = std::make_unique<knElementImage>();
        image->texture = record->texture;
        image->program = program;
        image->width = record->w;
        image->height = record->h;
        // A missing texture or one without a size divides by 1, which avoids a division by zero in
        // the coordinates below.
        const float textureW = record->texture != nullptr && record->texture->GetWidth() > 0
                                   ? static_cast<float>(record->texture->GetWidth())
                                   : 1.0f;
        const float textureH = record->texture != nullptr && record->texture->GetHeight() > 0
                                   ? static_cast<float>(record->texture->GetHeight())
                                   : 1.0f;
        // Atlas pixels become fractions of the texture: an image at x 64 and 32 wide in a texture
        // 256 wide runs from 0.25 to 0.375.
        const float s0 = record->x / textureW;
        const float t0 = record->y / textureH;
        const float s1 = (record->x + record->w) / textureW;
        const float t1 = (record->y + record->h) / textureH;
        // The corners go round the quad: (s0, t0), (s1, t0), (s1, t1), (s0, t1). The vertex
        // positions are left at zero here.
        const float us[4] = {s0, s1, s1, s0};
        const float vs[4] = {t0, t0, t1, t1};
        for (int k = 0; k < 4; ++k) {
            image->vertices[k] = knVertex{0.0f, 0.0f, 0.0f, kColourWhite, us[k], vs[k]};
        }
        image->colour = kColourWhite;
        // The atlas record's scale is 1 / the scale the atlas was loaded with.
        image->originX = record->refX * record->scale - item.anchorX;
        image->originY = record->refY * record->scale - item.anchorY;
        slot = std::move(image);
    }
}

int32_t knLibrary::FindItem(const std::string& name) const {
    const auto found = m_names.find(name);
    return found != m_names.end() ? found->second : -1;
}

// An index outside the items gives an empty string, so the -1 of a failed FindItem can be passed
// in.
std::string knLibrary::GetItemName(int32_t item) const {
    std::string name;
    if (item >= 0 && static_cast<size_t>(item) < m_items.size())
        ReadName(m_items[static_cast<size_t>(item)].name, name);
    return name;
}

// An index outside the table counts as refused, which includes the -1 from FindItem and every
// index while the library is empty.
bool knLibrary::IsRefused(int32_t item) const {
    return item < 0 || static_cast<size_t>(item) >= m_refused.size() ||
           m_refused[static_cast<size_t>(item)] != 0;
}

// Takes the item's table slot, not its position. The library keeps ownership; the pointer holds
// until the slot is bound again or the library is reset or destroyed. Null also means that the
// slot has no image bound.
knElementImage* knLibrary::GetImage(int32_t slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= m_images.size()) return nullptr;
    return m_images[static_cast<size_t>(slot)].get();
}
