/*
 * Keeps a list of typed values as back-to-back records in one byte buffer, with a vector of
 * offsets to find them by index. The static Add functions reserve a zeroed record through AddItem
 * and then write the value into it; getters and setters go through Record, which checks index and
 * type, so a mismatch reads as a default and writes nothing. Attach takes over stored bytes and
 * rebuilds the offsets by walking the records. Growth, Attach and a lengthening SetString can move
 * or shift records, so pointers handed out earlier hold only until the next such call.
 */
#include "util/CVarSet.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/knLog.h"

// Numbers are copied between memory and the buffer in native byte order, so the stored form is
// right only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "the stored form of CVarSet is little-endian");

namespace {

// One row per type code steers both adding and loading. Bool and pointer items live only in
// memory: Attach stops at them, so a buffer that holds one loads only up to that record.
struct SItemKind {
    int type;
    bool hasData;   // string and data records carry data bytes behind the header
    bool loadable;  // Attach accepts the code
};

constexpr SItemKind kItemKinds[] = {
    {IVarSet::kTypeInt, false, true},    {IVarSet::kTypeFloat, false, true},
    {IVarSet::kTypeString, true, true},  {IVarSet::kTypeData, true, true},
    {IVarSet::kTypeBool, false, false},  {IVarSet::kTypePointer, false, false},
    {IVarSet::kTypeRecord, false, true},
};

const SItemKind* FindKind(int type) {
    for (const SItemKind& kind : kItemKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

// An unknown code counts as having no data, so AddItem gives it a bare 16-byte record.
bool HasData(int type) {
    const SItemKind* kind = FindKind(type);
    return kind != nullptr && kind->hasData;
}

// Growth stops here so that sizes and offsets stay within int.
constexpr int kMaxCapacity = 1 << 30;
// The largest value the 16-bit size field can hold.
constexpr int kMaxRecordSize = 0xffff;

// What GetData returns when there is nothing to point at, so callers get a readable block of the
// usual reserve size instead of null.
const unsigned char kEmptyDatum[CVarSet::kReservedDataSize] = {};

// The header is read with memcpy because a record may start at any byte: a loaded string of size 5
// takes 21 bytes and puts the next record at an odd offset.
int ReadType(const unsigned char* record) {
    std::uint16_t type;
    std::memcpy(&type, record, sizeof(type));
    return type;
}

int ReadSize(const unsigned char* record) {
    std::uint16_t size;
    std::memcpy(&size, record + 2, sizeof(size));
    return size;
}

// Both numbers are cut to 16 bits here, so callers must bring the size into 0..65535 first.
void WriteHeader(unsigned char* record, int type, int size) {
    const auto type16 = static_cast<std::uint16_t>(type);
    const auto size16 = static_cast<std::uint16_t>(size);
    std::memcpy(record, &type16, sizeof(type16));
    std::memcpy(record + 2, &size16, sizeof(size16));
}

// T fixes how many of the 8 value bytes are read, so it must match the type with which the setter
// and the Add function wrote the value.
template <class T>
T ReadValue(const unsigned char* record) {
    T value;
    std::memcpy(&value, record + CVarSet::kValueOffset, sizeof(value));
    return value;
}

template <class T>
void WriteValue(unsigned char* record, T value) {
    std::memcpy(record + CVarSet::kValueOffset, &value, sizeof(value));
}

}  // namespace

const unsigned char* CVarSet::Record(int index, int type) const {
    const unsigned char* record = GetItem(index);
    if (record == nullptr || ReadType(record) != type) return nullptr;
    return record;
}

unsigned char* CVarSet::Record(int index, int type) {
    unsigned char* record = GetItem(index);
    if (record == nullptr || ReadType(record) != type) return nullptr;
    return record;
}

// Doubles the buffer, for example from 1024 to 2048 bytes. On false nothing has changed and the
// old buffer stays in use. On success any raw record pointer is stale, so callers take theirs
// afterwards.
bool CVarSet::Grow() {
    if (m_capacity > kMaxCapacity / 2) {
        KN_LOG_ERROR("CVarSet: buffer cannot grow beyond %d bytes", m_capacity);
        return false;
    }
    const int capacity = m_capacity * 2;
    auto heap = std::make_unique<unsigned char[]>(capacity);
    // The copy must come before m_heap is replaced, since m_buffer may point into the block that
    // the assignment frees.
    std::memcpy(heap.get(), m_buffer, m_used);
    m_heap = std::move(heap);
    m_buffer = m_heap.get();
    m_capacity = capacity;
    // The index holds offsets, so it survives the move unchanged.
    return true;
}

int CVarSet::GetInt(int index) const {
    const unsigned char* record = Record(index, kTypeInt);
    return record != nullptr ? ReadValue<std::int32_t>(record) : 0;
}

float CVarSet::GetFloat(int index) const {
    const unsigned char* record = Record(index, kTypeFloat);
    return record != nullptr ? ReadValue<float>(record) : 0.0f;
}

// The result points into the buffer and is not a copy.
const char* CVarSet::GetString(int index) const {
    const unsigned char* record = Record(index, kTypeString);
    if (record == nullptr) return "";
    const int size = ReadSize(record);
    const unsigned char* text = record + kHeaderSize;
    // A loaded record may hold no terminator within its bytes.
    if (size == 0 || std::memchr(text, 0, size) == nullptr) return "";
    return reinterpret_cast<const char*>(text);
}

const unsigned char* CVarSet::GetData(int index) const {
    const unsigned char* record = Record(index, kTypeData);
    if (record == nullptr || ReadSize(record) == 0) return kEmptyDatum;
    return record + kHeaderSize;
}

// Unlike the other getters, the fallback is not zero: a bad index or another type reads as true.
// GetType tells such a case from a stored true.
bool CVarSet::GetBool(int index) const {
    const unsigned char* record = Record(index, kTypeBool);
    return record != nullptr ? ReadValue<std::uint8_t>(record) != 0 : true;
}

void* CVarSet::GetPointer(int index) const {
    const unsigned char* record = Record(index, kTypePointer);
    return record != nullptr ? ReadValue<void*>(record) : nullptr;
}

void CVarSet::SetInt(int index, int value) {
    if (unsigned char* record = Record(index, kTypeInt)) WriteValue<std::int32_t>(record, value);
}

void CVarSet::SetFloat(int index, float value) {
    if (unsigned char* record = Record(index, kTypeFloat)) WriteValue(record, value);
}

// Overwrites the text in place if it fits with its terminator; otherwise widens this record and
// shifts all later ones. If the buffer cannot grow, the old text stays.
void CVarSet::SetString(int index, const char* text) {
    if (Record(index, kTypeString) == nullptr) return;
    if (text == nullptr) text = "";
    const std::size_t length = std::strlen(text);
    // An offset is kept rather than a pointer because Grow may move the buffer.
    int offset = m_index[index];
    int size = ReadSize(m_buffer + offset);

    if (length + 1 > static_cast<std::size_t>(size)) {
        // The reserve grows by the text's length (enough for the terminator of
        // an empty reserve too), bounded by what the 16-bit size can hold.
        const std::size_t wanted = std::max(length, length + 1 - size);
        const int grow = static_cast<int>(std::min<std::size_t>(wanted, kMaxRecordSize - size));
        while (m_used + grow >= m_capacity) {
            if (!Grow()) return;
        }
        const int tail = offset + kHeaderSize + size;
        // The old and new places of the tail overlap, hence memmove.
        std::memmove(m_buffer + tail + grow, m_buffer + tail, m_used - tail);
        std::memset(m_buffer + tail, 0, grow);
        // Records behind this one have moved by the same distance, so their offsets must follow or
        // later lookups would land inside the wrong record.
        for (std::size_t i = index + 1; i < m_index.size(); ++i) m_index[i] += grow;
        m_used += grow;
        size += grow;
        WriteHeader(m_buffer + offset, kTypeString, size);
    }
    if (size == 0) return;
    // One byte is held back for the terminator. Text is cut only once the size has reached 65535,
    // which leaves 65534 characters.
    const std::size_t kept = std::min<std::size_t>(length, size - 1);
    unsigned char* data = m_buffer + offset + kHeaderSize;
    std::memcpy(data, text, kept);
    data[kept] = 0;
}

void CVarSet::SetData(int /*index*/, const void* /*data*/, int /*size*/) {}

void CVarSet::SetBool(int index, bool value) {
    if (unsigned char* record = Record(index, kTypeBool)) WriteValue<std::uint8_t>(record, value ? 1 : 0);
}

void CVarSet::SetPointer(int index, void* value) {
    if (unsigned char* record = Record(index, kTypePointer)) WriteValue(record, value);
}

// The buffer and its capacity are kept for reuse; AddItem zeroes each record it hands out again.
void CVarSet::Clear() {
    m_index.clear();
    m_used = 0;
}

int CVarSet::GetCount() const { return static_cast<int>(m_index.size()); }

int CVarSet::GetType(int index) const {
    const unsigned char* record = GetItem(index);
    return record != nullptr ? ReadType(record) : -1;
}

const unsigned char* CVarSet::GetBuffer() const { return m_buffer; }

int CVarSet::GetSize() const { return m_used; }

// Appends a zeroed record and returns its start, or null when the buffer cannot grow. For string
// and data types the requested size is ignored and 256 bytes are reserved, so the record takes
// 272.
unsigned char* CVarSet::AddItem(int type, int size) {
    const bool hasData = HasData(type);
    const int length = hasData ? kHeaderSize + kReservedDataSize : kHeaderSize;
    // The buffer never fills to its last byte.
    while (m_used + length >= m_capacity) {
        if (!Grow()) return nullptr;
    }
    unsigned char* record = m_buffer + m_used;
    // Zeroing keeps the unused bytes, the value bytes of string and data
    // records and any stale bytes of a cleared set out of the stored form.
    std::memset(record, 0, length);
    WriteHeader(record, type, hasData ? kReservedDataSize : std::clamp(size, 0, kMaxRecordSize));
    m_index.push_back(m_used);
    m_used += length;
    return record;
}

unsigned char* CVarSet::GetItem(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_buffer + m_index[index];
}

const unsigned char* CVarSet::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_buffer + m_index[index];
}

// Clearing comes first, so assigning a set to itself must return before it or the contents would
// be lost. Strings pass through AddString and keep up to 255 characters. Skipped items leave no
// gap, so later items get lower indices than in the source.
void CVarSet::Assign(const IVarSet& source) {
    if (&source == this) return;
    Clear();
    const int count = source.GetCount();
    for (int i = 0; i < count; ++i) {
        switch (source.GetType(i)) {
            case kTypeInt:
            case kTypeRecord:
                AddInt(*this, source.GetInt(i));
                break;
            case kTypeFloat:
                AddFloat(*this, source.GetFloat(i));
                break;
            case kTypeString:
                AddString(*this, source.GetString(i));
                break;
            case kTypeBool:
                AddBool(*this, source.GetBool(i));
                break;
            case kTypePointer:
                AddPointer(*this, source.GetPointer(i));
                break;
            default:
                break;
        }
    }
}

int CVarSet::Attach(const void* bytes, int length) {
    Clear();
    if (length < 0 || (bytes == nullptr && length > 0)) {
        KN_LOG_WARNING("CVarSet: no bytes to load (length %d)", length);
        return -1;
    }
    if (length > kMaxCapacity) {
        KN_LOG_WARNING("CVarSet: stored list of %d bytes is too long", length);
        return -1;
    }
    // The old buffer is released only after the copy: the bytes may be our own.
    if (length <= kInlineCapacity) {
        // The source may overlap m_inline, so this has to be memmove.
        if (length > 0) std::memmove(m_inline, bytes, length);
        m_heap.reset();
        m_buffer = m_inline;
        m_capacity = kInlineCapacity;
    } else {
        auto heap = std::make_unique<unsigned char[]>(length);
        std::memcpy(heap.get(), bytes, length);
        m_heap = std::move(heap);
        m_buffer = m_heap.get();
        // There is no spare room, so the next AddItem grows the buffer at once.
        m_capacity = length;
    }
    m_used = length;

    int position = 0;
    while (position < length) {
        // A whole header must remain before its type and size may be read. Each accepted record
        // moves the position on by 16 bytes or more, so the loop ends.
        if (length - position < kHeaderSize) {
            KN_LOG_WARNING("CVarSet: record at byte %d is cut short", position);
            return -1;
        }
        unsigned char* record = m_buffer + position;
        const int type = ReadType(record);
        const SItemKind* kind = FindKind(type);
        if (kind == nullptr || !kind->loadable) {
            KN_LOG_WARNING("CVarSet: record at byte %d has type %d, which cannot be loaded", position, type);
            return -1;
        }
        int recordLength = kHeaderSize;
        if (kind->hasData) {
            recordLength += ReadSize(record);
            // Comparing with the bytes that remain avoids adding an untested size to the position.
            if (length - position < recordLength) {
                KN_LOG_WARNING("CVarSet: record at byte %d runs past the end", position);
                return -1;
            }
            // The stored address bytes mean nothing here.
            std::memset(record + kValueOffset, 0, 8);
        }
        // A record is indexed only after passing every check, which is why those before a fault
        // can still be read.
        m_index.push_back(position);
        position += recordLength;
    }
    return GetCount();
}

IVarSet& CVarSet::AddString(IVarSet& set, const char* text) {
    if (text == nullptr) text = "";
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(kMaxAddedTextLength)) {
        KN_LOG_WARNING("CVarSet: text of %zu characters cut to %d", length, kMaxAddedTextLength);
        length = kMaxAddedTextLength;
    }
    // The Add functions write at fixed offsets, so AddItem of any IVarSet must return a record
    // with this same 16-byte header. The cut above keeps text and terminator within the 256
    // reserved bytes.
    unsigned char* record = set.AddItem(kTypeString, static_cast<int>(length) + 1);
    if (record != nullptr) {
        std::memcpy(record + kHeaderSize, text, length);
        record[kHeaderSize + length] = 0;
    }
    return set;
}

// The set is returned so that calls can be chained. If AddItem fails the item is left out, which
// shows only in the count.
IVarSet& CVarSet::AddInt(IVarSet& set, int value) {
    if (unsigned char* record = set.AddItem(kTypeInt, 4)) WriteValue<std::int32_t>(record, value);
    return set;
}

IVarSet& CVarSet::AddFloat(IVarSet& set, float value) {
    if (unsigned char* record = set.AddItem(kTypeFloat, 4)) WriteValue(record, value);
    return set;
}

IVarSet& CVarSet::AddBool(IVarSet& set, bool value) {
    if (unsigned char* record = set.AddItem(kTypeBool, 1)) WriteValue<std::uint8_t>(record, value ? 1 : 0);
    return set;
}

// Only the address is stored; the set neither owns nor frees the target.
IVarSet& CVarSet::AddPointer(IVarSet& set, void* value) {
    if (unsigned char* record = set.AddItem(kTypePointer, 8)) WriteValue(record, value);
    return set;
}
