#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The properties a clip track drives, by index.
enum EUIAnimProperty : uint32_t {
    kAnimVisible = 0,
    kAnimPos,
    kAnimAngle,
    kAnimScale,
    kAnimAlpha,
    kAnimAni,
    kAnimClip,
    kAnimSize,
    kAnimWidth,
    kAnimHeight,
    kAnimAnchor,
    kAnimHAlign,
    kAnimVAlign,
    kAnimSkew,
    kAnimRadianX,
    kAnimRadianY,
    kAnimRadianCenter,
    kAnimPropertyCount
};

// Key curves with a meaning of their own; 2 to 24 name eases of the shared
// curve table, anything else is linear.
enum : int32_t {
    kCurveHold = 0,
    kCurveLinear = 1,
    kCurveSpiral = 25,
    kCurveNone = 26,
    kCurveBezier = 27,
};

struct SUIAnimKey {
    float position = 0.0f;
    // position / length.
    float time = 0.0f;
    int32_t curve = kCurveLinear;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    uint8_t valueType = 1;
    // How many of the value bytes the file gave.
    uint8_t valueSize = 0;
    uint8_t value[16] = {};

    // The value read as the property needs it; parts the key does not hold read 0.
    bool GetBool() const { return valueSize >= 1 && value[0] != 0; }
    int32_t GetInt() const;
    float GetFloat(int index) const;
};

struct SUIAnimTrack {
    uint32_t property = kAnimVisible;
    std::vector<std::unique_ptr<SUIAnimKey>> keys;
};

struct SUIAnimGroup {
    std::string elementName;
    std::vector<std::unique_ptr<SUIAnimTrack>> tracks;
};

struct SUIAnimEvent {
    float position = 0.0f;
    float time = 0.0f;
    std::string commands;
    std::string arguments;
};

// One UI animation clip: keyframe tracks of named elements and timed events,
// read from "ui_anim/<name>" (".bin" added to a name without a dot). Shared
// by every player of the clip through the cache.
class CUIAnimData {
public:
    static constexpr uint32_t kSyncVersion = 10002;
    // Strings longer than this are cut (the rest is skipped).
    static constexpr size_t kMaxString = 1023;

    std::string name;
    float length = 0.0f;
    uint32_t reserved = 10;
    float speed = 1.0f;
    uint32_t loopMode = 0;
    bool pauseWhenHidden = true;
    bool syncToClock = false;
    std::vector<std::unique_ptr<SUIAnimGroup>> groups;
    std::vector<SUIAnimEvent> events;

    CUIAnimData() = default;
    explicit CUIAnimData(std::string clipName) : name(std::move(clipName)) {}

    // The bundle path of a clip name.
    static std::string PathOf(const std::string& clipName);
    // False when the file cannot be read; true otherwise, whatever it holds.
    bool ReadFile();
    // Fills the clip from the bytes; reads stop at the end of the data.
    void Parse(const uint8_t* data, size_t size);
    // The property index of a track name, or -1 for an unknown name.
    static int PropertyIndex(const std::string& property);
    // A deep copy (the private copy of a state).
    std::unique_ptr<CUIAnimData> Clone() const;
};

// The loaded clips by name; one per GUI manager. Making it fills the shared
// curve table.
class CUIAnimDataCache {
    std::map<std::string, std::unique_ptr<CUIAnimData>> m_clips;

public:
    CUIAnimDataCache();
    ~CUIAnimDataCache();
    CUIAnimDataCache(const CUIAnimDataCache&) = delete;
    CUIAnimDataCache& operator=(const CUIAnimDataCache&) = delete;

    // The cache of the GUI manager, or null while there is none.
    static CUIAnimDataCache* GetInstance();

    // The cached clip, else the clip read now; null (nothing cached) when
    // its file cannot be read.
    CUIAnimData* Load(const std::string& name);
    size_t GetCount() const { return m_clips.size(); }
};
