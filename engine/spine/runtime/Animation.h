#pragma once

#include <memory>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class EventData;
class Skeleton;

// One firing of an event, with its values.
class Event {
public:
    const EventData& data;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    String stringValue;
    float volume = 1.0f;
    float balance = 0.0f;

    Event(float eventTime, const EventData& eventData);
};

// What a timeline keys, so that mixing can tell animations apart.
enum class Property { Rotate = 0, Translate, Scale, Color, DarkColor, Attachment, Event };

inline int MakePropertyId(Property property, int index) { return static_cast<int>(property) << 24 | index; }

// Keys of one property over time.
class Timeline {
protected:
    std::vector<float> m_times;
    int m_propertyIds[2] = {};
    int m_propertyCount = 0;

    // The last key at or before time; -1 before the first key.
    int FindFrame(float time) const;

public:
    virtual ~Timeline() = default;

    // Poses the skeleton at time. With fromSetup the result is the setup pose
    // moved towards the keyed value by alpha, otherwise the current pose.
    // Events between lastTime (excluded) and time go to events when it is set.
    virtual void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events,
                       float alpha, bool fromSetup) = 0;
    // Moves the keyed property towards the setup pose by alpha.
    virtual void MixToSetup(Skeleton& skeleton, float alpha) = 0;

    int GetPropertyCount() const { return m_propertyCount; }
    int GetPropertyId(int i) const { return m_propertyIds[i]; }
    int GetFrameCount() const { return static_cast<int>(m_times.size()); }
    float GetDuration() const { return m_times.empty() ? 0.0f : m_times.back(); }
};

// Keys with values and interpolation: linear, stepped or a Bezier curve per
// value whose control points are given in (time, value) units.
class CurveTimeline : public Timeline {
public:
    enum CurveType : uint8_t { kLinear = 0, kStepped = 1, kBezier = 2 };

protected:
    int m_channels = 1;
    std::vector<float> m_values;    // m_channels per frame
    std::vector<uint8_t> m_curves;  // per frame: how it moves to the next one
    std::vector<float> m_bezier;    // 4 per channel per frame

    explicit CurveTimeline(int channels) : m_channels(channels) {}
    // The interpolated value of one channel; time at or after the first key.
    float ValueAt(int frame, int channel, float time) const;

public:
    void AddFrame(float time, const float* values);
    // For the frame last added.
    void SetStepped();
    void SetBezier(int channel, float cx1, float cy1, float cx2, float cy2);
};

// Bone rotation in degrees, added to the setup rotation.
class RotateTimeline : public CurveTimeline {
    int m_boneIndex = 0;

public:
    explicit RotateTimeline(int boneIndex);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton& skeleton, float alpha) override;
};

// Bone position, added to the setup position.
class TranslateTimeline : public CurveTimeline {
    int m_boneIndex = 0;

public:
    explicit TranslateTimeline(int boneIndex);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton& skeleton, float alpha) override;
};

// Bone scale, multiplying the setup scale.
class ScaleTimeline : public CurveTimeline {
    int m_boneIndex = 0;

public:
    explicit ScaleTimeline(int boneIndex);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton& skeleton, float alpha) override;
};

// Slot colour. Which channels are keyed: rgba, rgb or alpha, and with the
// two-colour forms also the dark colour's rgb (channels: r, g, b, a, dr, dg, db).
class ColorTimeline : public CurveTimeline {
public:
    enum Kind { kRgba, kRgb, kAlpha, kRgba2, kRgb2 };

private:
    int m_slotIndex = 0;
    Kind m_kind = kRgba;

public:
    ColorTimeline(int slotIndex, Kind kind);
    // The number of values a key of this kind holds.
    static int ChannelCount(Kind kind);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton& skeleton, float alpha) override;
};

// The slot's attachment by name (empty: none).
class AttachmentTimeline : public Timeline {
    int m_slotIndex = 0;
    std::vector<String> m_names;

public:
    explicit AttachmentTimeline(int slotIndex);
    void AddFrame(float time, const String& attachmentName);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton& skeleton, float alpha) override;
};

// Events at their times.
class EventTimeline : public Timeline {
    std::vector<std::unique_ptr<Event>> m_events;

public:
    EventTimeline();
    // Keys must be added in time order.
    void AddEvent(std::unique_ptr<Event> event);
    void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float alpha,
               bool fromSetup) override;
    void MixToSetup(Skeleton&, float) override {}
};

// A named set of timelines.
class Animation {
    String m_name;
    float m_duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> m_timelines;
    std::vector<int> m_propertyIds;  // sorted

public:
    Animation(const String& name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const String& GetName() const { return m_name; }
    float GetDuration() const { return m_duration; }
    const std::vector<std::unique_ptr<Timeline>>& GetTimelines() const { return m_timelines; }
    bool HasProperty(int propertyId) const;
    // True when the animation keys any property of the timeline.
    bool KeysAnyOf(const Timeline& timeline) const;

    // Poses the skeleton at time; with loop, times wrap at the duration.
    void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
               float alpha, bool fromSetup) const;
};

}  // namespace spine
