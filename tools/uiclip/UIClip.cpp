/*
 * Turns a line-based text description of a clip into a little-endian byte stream. Compile first
 * reads all of the text into groups, tracks, keys and events, then writes them out through
 * CWriter, so settings take effect wherever they stand in the text. Nesting follows order: a track
 * joins the latest group and a key the latest track. Nothing is sorted, so keys and events keep
 * their text order.
 */
#include "UIClip.h"

#include <cstring>
#include <sstream>

namespace uiclip {

namespace {

struct SKey {
    float position = 0.0f;
    int32_t curve = 1;
    int32_t valueType = 1;
    // Filled only for curves 25 to 27, with exactly four numbers; empty for other curves.
    std::vector<float> params;
    std::vector<float> values;
};

struct STrack {
    std::string property;
    std::vector<SKey> keys;
};

struct SGroup {
    std::string name;
    std::vector<STrack> tracks;
};

struct SEvent {
    float position = 0.0f;
    std::string commands;
    std::string arguments;
};

class CWriter {
public:
    // Borrowed, so the vector must outlive the writer; writes append to it.
    std::vector<uint8_t>& out;
    void U32(uint32_t v) {
        // Shifting puts the lowest byte first whatever the host's byte order: 10002 (0x2712)
        // becomes 12 27 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t u = 0;
        // Copies the bits unchanged; a cast would convert the number, turning 1.0 into 1 instead
        // of 0x3F800000.
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    void U8(uint8_t v) { out.push_back(v); }
    void Str(const std::string& s) {
        // The length counts bytes and no terminator follows, so an empty string is just four zero
        // bytes.
        U32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
};

// Writes the value of a key as its type lays it out; unknown types write nothing.
void WriteValue(CWriter& w, const SKey& key) {
    // Values left off the key's line read as zero, so a type always fills its full width.
    const auto value = [&key](size_t i) { return i < key.values.size() ? key.values[i] : 0.0f; };
    switch (key.valueType) {
        case 0: w.U8(value(0) != 0.0f ? 1 : 0); break;
        case 1: w.F32(value(0)); break;
        case 2:
        case 5: w.I32(static_cast<int32_t>(value(0))); break;
        case 3:
        case 4:
        case 6:
            // Type 3 writes two floats, type 4 three and type 6 four. A type 4 key given only "1
            // 2" writes 1, 2, 0; surplus values are dropped.
            for (int i = 0; i < (key.valueType == 3 ? 2 : key.valueType == 4 ? 3 : 4); ++i)
                w.F32(value(static_cast<size_t>(i)));
            break;
        default: break;
    }
}

}  // namespace

// Returns false with a message in error at the first bad line. The output is cleared only once
// parsing has succeeded, so a failure leaves its old contents alone.
bool Compile(const std::string& text, std::vector<uint8_t>& out, std::string& error) {
    uint32_t version = 10002;
    float length = 1.0f;
    float speed = 1.0f;
    uint32_t loop = 0;
    uint32_t pauseWhenHidden = 1;
    uint32_t sync = 0;
    std::vector<SGroup> groups;
    std::vector<SEvent> events;

    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        // A hash starts a comment only as the first non-blank character; later in a line it is
        // ordinary text.
        if (hash != std::string::npos && line.find_first_not_of(" \t") == hash) continue;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        // Returns false so that callers can report and leave in one statement. The line number
        // starts at 1 and counts blank and comment lines too.
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (word == "version") {
            if (!(in >> version)) return fail("version needs a number");
        } else if (word == "length") {
            if (!(in >> length)) return fail("length needs a number");
        } else if (word == "speed") {
            if (!(in >> speed)) return fail("speed needs a number");
        } else if (word == "loop") {
            if (!(in >> loop)) return fail("loop needs a number");
        } else if (word == "pauseWhenHidden") {
            if (!(in >> pauseWhenHidden)) return fail("pauseWhenHidden needs 0 or 1");
        } else if (word == "sync") {
            if (!(in >> sync)) return fail("sync needs 0 or 1");
        } else if (word == "group") {
            SGroup group;
            in >> group.name;
            groups.push_back(group);
        } else if (word == "track") {
            if (groups.empty()) return fail("track before any group");
            STrack track;
            if (!(in >> track.property)) return fail("track needs a property");
            groups.back().tracks.push_back(track);
        } else if (word == "key") {
            // A new group starts without tracks, so a key straight after a group line fails even
            // if an earlier group had tracks.
            if (groups.empty() || groups.back().tracks.empty()) return fail("key before any track");
            SKey key;
            if (!(in >> key.position >> key.curve >> key.valueType)) return fail("key needs position curve type");
            // These curves take the first four numbers after the type as parameters. "key 0.5 25 1
            // 0.1 0.2 0.3 0.4 9" gives four parameters and the single value 9.
            const bool withParams = key.curve >= 25 && key.curve <= 27;
            std::vector<float> numbers;
            float v = 0.0f;
            while (in >> v) numbers.push_back(v);
            size_t first = 0;
            if (withParams) {
                if (numbers.size() < 4) return fail("curves 25 to 27 need four parameters");
                key.params.assign(numbers.begin(), numbers.begin() + 4);
                first = 4;
            }
            key.values.assign(numbers.begin() + static_cast<std::ptrdiff_t>(first), numbers.end());
            groups.back().tracks.back().keys.push_back(key);
        } else if (word == "event") {
            SEvent event;
            if (!(in >> event.position >> event.commands)) return fail("event needs position and commands");
            in >> event.arguments;
            events.push_back(event);
        } else {
            return fail("unknown statement");
        }
    }

    out.clear();
    CWriter w{out};
    w.U32(version);
    w.F32(length);
    w.U32(10);
    w.F32(speed);
    w.U32(loop);
    w.U8(static_cast<uint8_t>(pauseWhenHidden));
    // The byte exists only from version 10002 on; with 10001 the group count follows the previous
    // byte directly.
    if (version >= 10002) w.U8(static_cast<uint8_t>(sync));
    w.U32(static_cast<uint32_t>(groups.size()));
    for (const SGroup& group : groups) {
        w.Str(group.name);
        w.U32(static_cast<uint32_t>(group.tracks.size()));
        for (const STrack& track : group.tracks) {
            w.Str(track.property);
            w.U32(static_cast<uint32_t>(track.keys.size()));
            for (const SKey& key : track.keys) {
                w.F32(key.position);
                w.I32(key.curve);
                w.I32(key.valueType);
                // The key is already counted, so its position, curve and type are still written,
                // but no parameters or value follow.
                if (key.valueType < 0 || key.valueType > 6) continue;
                for (float p : key.params) w.F32(p);
                WriteValue(w, key);
            }
        }
    }
    w.U32(static_cast<uint32_t>(events.size()));
    for (const SEvent& event : events) {
        w.F32(event.position);
        w.Str(event.commands);
        w.Str(event.arguments);
    }
    return true;
}

}  // namespace uiclip
