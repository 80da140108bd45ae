/*
 * Loads GUI animation clips from binary files and keeps them for the life of a cache. A load by
 * name looks in the cache first; on a miss it builds a clip object, reads the whole file into
 * memory and parses it with a bounds-checked reader into groups of tracks of keys, followed by
 * timed events. Parsing is tolerant: a truncated clip keeps what was read before the cut and still
 * counts as loaded. Key and event positions are divided by the clip length, so the length has to
 * be read before them.
 */
#include "anim/CUIAnimData.h"

#include <cstring>

#include "base/knLog.h"
#include "file/knFileUtils.h"

namespace {

// Not owned: the constructor of the cache sets it and the destructor clears it, so it is null
// while no cache exists.
CUIAnimDataCache* g_cache = nullptr;

// The position in this table is the number stored in a track's property, so reordering names
// changes what loaded tracks mean. There must be kAnimPropertyCount names, since a missing one
// would be a null pointer in the string comparison of PropertyIndex.
constexpr const char* kPropertyNames[kAnimPropertyCount] = {
    "visible", "pos",    "angle",   "scale",   "alpha", "ani",     "clip",    "size",         "width",
    "height",  "anchor", "h-align", "v-align", "skew",  "radianX", "radianY", "radianCenter",
};

// Bytes of a key's value by value type; -1 for an unknown type.
int ValueSize(int32_t valueType) {
    // Indexed by value type; the bound 7 below has to follow the number of entries. For example,
    // type 3 takes 8 bytes and type 7 gives -1.
    constexpr int kSizes[] = {1, 4, 4, 8, 12, 4, 16};
    return valueType >= 0 && valueType < 7 ? kSizes[valueType] : -1;
}

// Little-endian reads that never pass the end; a read that does not fit
// fails and leaves the reader at the end.
class CClipReader {
    // The buffer is borrowed and must outlive the reader.
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;

public:
    CClipReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Cannot wrap below zero, because m_pos never exceeds m_size. Comparing n with this, instead
    // of adding n to m_pos, keeps a huge length from overflowing the check.
    size_t Left() const { return m_size - m_pos; }
    bool Bytes(void* out, size_t n) {
        if (Left() < n) {
            m_pos = m_size;
            return false;
        }
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    // Built by shifts, so the result does not depend on the host's byte order: 00 00 80 3F gives
    // 0x3F800000. On failure out keeps its old value, which is how defaults survive a short file.
    bool U32(uint32_t& out) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool I32(int32_t& out) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& out) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not
        // 1065353216.0.
        std::memcpy(&out, &u, 4);
        return true;
    }
    bool U8(uint8_t& out) { return Bytes(&out, 1); }
    // A count that cannot be read is 0.
    uint32_t Count() {
        uint32_t n = 0;
        return U32(n) ? n : 0;
    }
    // A string running past the end reads as empty (and ends the data).
    bool Str(std::string& out) {
        out.clear();
        uint32_t n = 0;
        if (!U32(n)) return false;
        if (Left() < n) {
            m_pos = m_size;
            return false;
        }
        out.assign(reinterpret_cast<const char*>(m_data + m_pos),
                   std::min<size_t>(n, CUIAnimData::kMaxString));
        // Skips the full stored length even when the text was cut to kMaxString, so the next field
        // is read from the right place.
        m_pos += n;
        return true;
    }
};

// Position 0.5 in a clip of length 2 gives 0.25. A length of zero or nearly zero gives 0 instead
// of a division by zero; positions beyond the length are not clamped and give more than 1.
float Normalised(float position, float length) { return length > 0.00001f ? position / length : 0.0f; }

// One key; null when the data ends inside it or its value type is unknown
// (then nothing more of it is read).
std::unique_ptr<SUIAnimKey> ReadKey(CClipReader& reader, float length, bool& ended) {
    auto key = std::make_unique<SUIAnimKey>();
    int32_t valueType = 1;
    if (!reader.F32(key->position) || !reader.I32(key->curve) || !reader.I32(valueType)) {
        ended = true;
        return nullptr;
    }
    const int size = ValueSize(valueType);
    if (size < 0) return nullptr;
    key->time = Normalised(key->position, length);
    key->valueType = static_cast<uint8_t>(valueType);
    // These curve kinds store four control floats between the key's header and its value, so they
    // have to be consumed before the value is read. With fewer than 16 bytes left, the key falls
    // back to linear and the value is tried directly.
    if (key->curve == kCurveSpiral || key->curve == kCurveNone || key->curve == kCurveBezier) {
        if (reader.Left() < 16) {
            key->curve = kCurveLinear;
        } else {
            reader.F32(key->x1);
            reader.F32(key->y1);
            reader.F32(key->x2);
            reader.F32(key->y2);
            // A Bezier on the diagonal is linear.
            if (key->x1 == key->y1 && key->x2 == key->y2) key->curve = kCurveLinear;
        }
    }
    if (!reader.Bytes(key->value, static_cast<size_t>(size))) {
        ended = true;
        return nullptr;
    }
    key->valueSize = static_cast<uint8_t>(size);
    return key;
}

}  // namespace

int32_t SUIAnimKey::GetInt() const {
    // A one-byte value is not widened; it reads as 0.
    if (valueSize < 4) return 0;
    int32_t v = 0;
    std::memcpy(&v, value, 4);
    return v;
}

float SUIAnimKey::GetFloat(int index) const {
    // The whole float must lie inside the stored value: with 12 bytes, index 2 ends at 12 and is
    // read, while index 3 would end at 16 and gives 0.
    if (index < 0 || static_cast<size_t>(index + 1) * 4 > valueSize) return 0.0f;
    float v = 0.0f;
    std::memcpy(&v, value + index * 4, 4);
    return v;
}

std::string CUIAnimData::PathOf(const std::string& clipName) {
    std::string path = "ui_anim/" + clipName;
    // "fade" becomes "ui_anim/fade.bin", while "fade.dat" keeps its own extension.
    if (path.find('.') == std::string::npos) path += ".bin";
    return path;
}

int CUIAnimData::PropertyIndex(const std::string& property) {
    for (int i = 0; i < static_cast<int>(kAnimPropertyCount); ++i) {
        if (property == kPropertyNames[i]) return i;
    }
    return -1;
}

bool CUIAnimData::ReadFile() {
    int size = 0;
    // Takes ownership of the returned buffer, which is freed on return; the parsed clip holds
    // copies only.
    std::unique_ptr<unsigned char[]> bytes(knFileUtils::GetInstance()->ReadBinaryFile(PathOf(name), &size));
    if (bytes == nullptr) return false;
    Parse(bytes.get(), static_cast<size_t>(size));
    return true;
}

void CUIAnimData::Parse(const uint8_t* data, size_t size) {
    CClipReader reader(data, size);
    // Data too short for the version number is taken as a lone pauseWhenHidden byte; empty data
    // leaves the fields as they were.
    if (size < 4) {
        if (size > 0) pauseWhenHidden = data[0] != 0;
        return;
    }
    uint32_t version = 0;
    reader.U32(version);
    reader.F32(length);
    reader.U32(reserved);
    reader.F32(speed);
    reader.U32(loopMode);
    uint8_t flag = 1;
    if (reader.U8(flag)) pauseWhenHidden = flag != 0;
    // Older clips lack this byte; reading it for them would swallow the first byte of the group
    // count.
    if (version >= kSyncVersion) {
        flag = 0;
        if (reader.U8(flag)) syncToClock = flag != 0;
    }

    const uint32_t groupCount = reader.Count();
    // The count comes from the file, so the check for remaining bytes ends the loop early when the
    // count is larger than the data.
    for (uint32_t g = 0; g < groupCount && reader.Left() > 0; ++g) {
        auto group = std::make_unique<SUIAnimGroup>();
        if (!reader.Str(group->elementName)) break;
        const uint32_t trackCount = reader.Count();
        bool ended = false;
        for (uint32_t t = 0; t < trackCount && !ended && reader.Left() > 0; ++t) {
            auto track = std::make_unique<SUIAnimTrack>();
            std::string property;
            if (!reader.Str(property)) break;
            const int index = PropertyIndex(property);
            const uint32_t keyCount = reader.Count();
            for (uint32_t k = 0; k < keyCount && !ended && reader.Left() > 0; ++k) {
                std::unique_ptr<SUIAnimKey> key = ReadKey(reader, length, ended);
                if (key) track->keys.push_back(std::move(key));
            }
            if (index < 0) {
                // Its keys are read past, so the rest of the clip still loads.
                KN_LOG_WARNING("GUI: ui_anim %s: track of unknown property \"%s\" skipped", name.c_str(),
                               property.c_str());
                continue;
            }
            track->property = static_cast<uint32_t>(index);
            group->tracks.push_back(std::move(track));
        }
        groups.push_back(std::move(group));
        // The group cut short is kept with the tracks and keys read so far; no bytes remain for
        // events.
        if (ended) return;
    }

    const uint32_t eventCount = reader.Count();
    for (uint32_t e = 0; e < eventCount && reader.Left() > 0; ++e) {
        SUIAnimEvent event;
        if (!reader.F32(event.position) || !reader.Str(event.commands) || !reader.Str(event.arguments)) break;
        event.time = Normalised(event.position, length);
        events.push_back(std::move(event));
    }
}

// Groups, tracks and keys are held by unique_ptr, so they are duplicated level by level; changing
// a key of the copy leaves the source alone.
std::unique_ptr<CUIAnimData> CUIAnimData::Clone() const {
    auto copy = std::make_unique<CUIAnimData>(name);
    copy->length = length;
    copy->reserved = reserved;
    copy->speed = speed;
    copy->loopMode = loopMode;
    for (const auto& group : groups) {
        auto g = std::make_unique<SUIAnimGroup>();
        g->elementName = group->elementName;
        for (const auto& track : group->tracks) {
            auto t = std::make_unique<SUIAnimTrack>();
            t->property = track->property;
            for (const auto& key : track->keys) t->keys.push_back(std::make_unique<SUIAnimKey>(*key));
            g->tracks.push_back(std::move(t));
        }
        copy->groups.push_back(std::move(g));
    }
    copy->events = events;
    return copy;
}

CUIAnimDataCache::CUIAnimDataCache() { g_cache = this; }

CUIAnimDataCache::~CUIAnimDataCache() {
    // A later cache may have replaced this one as the instance, and then its pointer must stay.
    if (g_cache == this) g_cache = nullptr;
}

CUIAnimDataCache* CUIAnimDataCache::GetInstance() { return g_cache; }

CUIAnimData* CUIAnimDataCache::Load(const std::string& name) {
    auto found = m_clips.find(name);
    if (found != m_clips.end()) return found->second.get();
    auto data = std::make_unique<CUIAnimData>(name);
    // A failed read is not remembered, so the next call for the same name tries the file again.
    if (!data->ReadFile()) return nullptr;
    // Taken before the move empties data. The cache keeps ownership, and callers asking for the
    // same name share one object.
    CUIAnimData* loaded = data.get();
    m_clips.emplace(name, std::move(data));
    return loaded;
}
