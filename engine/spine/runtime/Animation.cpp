/*
 * Evaluates keyframed animations and mixes the results into a skeleton's bones and slots.
 * Animation::Apply wraps the time of a looping animation and passes it to each timeline in stored
 * order. A timeline finds the frame in force with FindFrame, curve timelines then interpolate
 * through ValueAt, and the result is mixed in by alpha from either the setup pose or the current
 * one. MixToSetup leads the other way, from the current pose back towards setup. Events are not
 * mixed but collected for the caller when their time is passed.
 */
#include "spine/runtime/Animation.h"

#include <algorithm>
#include <cmath>

#include "spine/runtime/Skeleton.h"
#include "spine/runtime/SkeletonData.h"

namespace spine {

// A new event starts with the values of its definition; only the time is its own.
Event::Event(float eventTime, const EventData& eventData)
    : data(eventData),
      time(eventTime),
      intValue(eventData.intValue),
      floatValue(eventData.floatValue),
      stringValue(eventData.stringValue),
      volume(eventData.volume),
      balance(eventData.balance) {}

// ---------------------------------------------------------------------------
// Timeline and curves

int Timeline::FindFrame(float time) const {
    // Gives the last frame at or before time, or -1 before the first frame or without frames. With
    // times 0, 0.5 and 1, a time of 0.5 finds index 2 as the first later one and returns 1. The
    // binary search needs frames added in rising time.
    const auto after = std::upper_bound(m_times.begin(), m_times.end(), time);
    return static_cast<int>(after - m_times.begin()) - 1;
}

// Keeps four arrays in step: each frame adds one time, one curve kind, m_channels values and four
// curve numbers per channel. ValueAt computes its offsets from this layout, so values must hold
// m_channels numbers.
void CurveTimeline::AddFrame(float time, const float* values) {
    m_times.push_back(time);
    m_values.insert(m_values.end(), values, values + m_channels);
    m_curves.push_back(kLinear);
    m_bezier.resize(m_bezier.size() + static_cast<size_t>(4 * m_channels), 0.0f);
}

void CurveTimeline::SetStepped() {
    // A curve kind belongs to the stretch from its frame to the next, so this must be called right
    // after AddFrame for that frame.
    if (!m_curves.empty()) m_curves.back() = kStepped;
}

void CurveTimeline::SetBezier(int channel, float cx1, float cy1, float cx2, float cy2) {
    if (m_curves.empty() || channel < 0 || channel >= m_channels) return;
    // The kind holds for the whole frame, not one channel. Each channel therefore needs its own
    // call, as points not given stay 0.
    m_curves.back() = kBezier;
    // Counts back from the end to the last frame's block. With 2 channels and 3 frames there are
    // 24 numbers, and channel 1 starts at 24 - 4 = 20.
    float* points = &m_bezier[m_bezier.size() - static_cast<size_t>(4 * (m_channels - channel))];
    // Control points are absolute times and values, not fractions of the stretch: ValueAt uses
    // them directly beside the frames' own.
    points[0] = cx1;
    points[1] = cy1;
    points[2] = cx2;
    points[3] = cy2;
}

namespace {

// Cubic Bezier in one coordinate: s = 0 gives p0 and s = 1 gives p3.
float CubicAt(float p0, float p1, float p2, float p3, float s) {
    const float r = 1.0f - s;
    return r * r * r * p0 + 3.0f * r * r * s * p1 + 3.0f * r * s * s * p2 + s * s * s * p3;
}

}  // namespace

// Expects a frame of 0 or more; callers handle the -1 of FindFrame themselves.
float CurveTimeline::ValueAt(int frame, int channel, float time) const {
    const size_t base = static_cast<size_t>(frame * m_channels + channel);
    const float v0 = m_values[base];
    // The last frame has no successor, so its value holds from there on, as it does for a stepped
    // frame.
    if (frame + 1 >= GetFrameCount() || m_curves[static_cast<size_t>(frame)] == kStepped) return v0;
    const float v1 = m_values[base + static_cast<size_t>(m_channels)];
    const float t0 = m_times[static_cast<size_t>(frame)];
    const float t1 = m_times[static_cast<size_t>(frame + 1)];
    // Guards the division below against two frames at the same time.
    if (t1 <= t0) return v1;
    // With 10 at time 0 and 30 at time 2, time 0.5 gives 10 + 20 * 0.5 / 2 = 15.
    if (m_curves[static_cast<size_t>(frame)] == kLinear) return v0 + (v1 - v0) * (time - t0) / (t1 - t0);

    // Find the curve parameter whose time is `time` (the time coordinate rises
    // along the curve), then take the value there.
    const float* points = &m_bezier[static_cast<size_t>(4 * (frame * m_channels + channel))];
    float lo = 0.0f;
    float hi = 1.0f;
    // Halves the range 20 times, which narrows the parameter to about a millionth. This finds the
    // right spot only while the time coordinate keeps rising, so the control times should lie
    // between t0 and t1.
    for (int i = 0; i < 20; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (CubicAt(t0, points[0], points[2], t1, mid) < time) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return CubicAt(v0, points[1], points[3], v1, 0.5f * (lo + hi));
}

namespace {

// Where a property goes: from the setup pose or from the current pose.
float Blend(float setup, float current, float target, float alpha, bool fromSetup) {
    // With setup 10, current 30, target 20 and alpha 0.5, the result is 15 from the setup pose and
    // 25 from the current one.
    const float start = fromSetup ? setup : current;
    return start + (target - start) * alpha;
}

// The turn from a to b the short way round, in degrees.
float ShortTurn(float from, float to) {
    // The remainder keeps its sign and lies within a full turn, so one correction is enough: from
    // 10 to 350 is 340, which becomes -20.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    return turn;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bone timelines

RotateTimeline::RotateTimeline(int boneIndex) : CurveTimeline(1), m_boneIndex(boneIndex) {
    // Built from the property and the bone, so that KeysAnyOf can match timelines of different
    // animations.
    m_propertyIds[0] = MakePropertyId(Property::Rotate, boneIndex);
    m_propertyCount = 1;
}

void RotateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                           bool fromSetup) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    if (!bone.active) return;
    const int frame = FindFrame(time);
    const float setup = bone.data.rotation;
    // Keys hold offsets from the setup rotation. Before the first key the target is the setup
    // rotation itself.
    const float target = frame < 0 ? setup : setup + ValueAt(frame, 0, time);
    if (fromSetup) {
        // Keeps the keyed offset whole, even beyond half a turn: an offset of 270 at alpha 0.5
        // turns by 135. The short way would turn back by 45.
        bone.rotation = setup + (target - setup) * alpha;
    } else {
        // The current rotation may be any number of turns away, so the mix goes the short way:
        // from 350 towards 10 at alpha 0.5 gives 360, not 180.
        bone.rotation += ShortTurn(bone.rotation, target) * alpha;
    }
}

void RotateTimeline::MixToSetup(Skeleton& skeleton, float alpha) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    // Moves the given share of the way back; alpha 1 arrives at the setup angle, possibly a full
    // turn apart in number.
    bone.rotation += ShortTurn(bone.rotation, bone.data.rotation) * alpha;
}

TranslateTimeline::TranslateTimeline(int boneIndex) : CurveTimeline(2), m_boneIndex(boneIndex) {
    m_propertyIds[0] = MakePropertyId(Property::Translate, boneIndex);
    m_propertyCount = 1;
}

void TranslateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                              bool fromSetup) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    if (!bone.active) return;
    const int frame = FindFrame(time);
    // Keys are offsets from the setup position, so 0 stands for the setup pose before the first
    // key.
    const float dx = frame < 0 ? 0.0f : ValueAt(frame, 0, time);
    const float dy = frame < 0 ? 0.0f : ValueAt(frame, 1, time);
    bone.x = Blend(bone.data.x, bone.x, bone.data.x + dx, alpha, fromSetup);
    bone.y = Blend(bone.data.y, bone.y, bone.data.y + dy, alpha, fromSetup);
}

void TranslateTimeline::MixToSetup(Skeleton& skeleton, float alpha) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    bone.x += (bone.data.x - bone.x) * alpha;
    bone.y += (bone.data.y - bone.y) * alpha;
}

ScaleTimeline::ScaleTimeline(int boneIndex) : CurveTimeline(2), m_boneIndex(boneIndex) {
    m_propertyIds[0] = MakePropertyId(Property::Scale, boneIndex);
    m_propertyCount = 1;
}

void ScaleTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          bool fromSetup) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    if (!bone.active) return;
    const int frame = FindFrame(time);
    // Keys are factors of the setup scale, so the neutral value is 1, not 0. A setup scale of 2
    // with a key of 1.5 gives 3.
    const float sx = frame < 0 ? 1.0f : ValueAt(frame, 0, time);
    const float sy = frame < 0 ? 1.0f : ValueAt(frame, 1, time);
    bone.scaleX = Blend(bone.data.scaleX, bone.scaleX, bone.data.scaleX * sx, alpha, fromSetup);
    bone.scaleY = Blend(bone.data.scaleY, bone.scaleY, bone.data.scaleY * sy, alpha, fromSetup);
}

void ScaleTimeline::MixToSetup(Skeleton& skeleton, float alpha) {
    Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
    bone.scaleX += (bone.data.scaleX - bone.scaleX) * alpha;
    bone.scaleY += (bone.data.scaleY - bone.scaleY) * alpha;
}

// ---------------------------------------------------------------------------
// Slot timelines

namespace {

struct ColorChannels {
    bool rgb;
    bool alpha;
    bool dark;
    int count;
};

// Indexed directly by Kind, so the rows must keep the order of that enum. Each count must equal
// the channels its flags switch on: 3 for rgb, 1 for alpha, 3 for dark.
constexpr ColorChannels kColorKinds[] = {
    {true, true, false, 4},   // rgba
    {true, false, false, 3},  // rgb
    {false, true, false, 1},  // alpha
    {true, true, true, 7},    // rgba2
    {true, false, true, 6},   // rgb2
};

}  // namespace

ColorTimeline::ColorTimeline(int slotIndex, Kind kind)
    : CurveTimeline(ChannelCount(kind)), m_slotIndex(slotIndex), m_kind(kind) {
    m_propertyIds[m_propertyCount++] = MakePropertyId(Property::Color, slotIndex);
    // Kinds with a dark colour key two properties, and KeysAnyOf matches on either one.
    if (kColorKinds[kind].dark)
        m_propertyIds[m_propertyCount++] = MakePropertyId(Property::DarkColor, slotIndex);
}

int ColorTimeline::ChannelCount(Kind kind) { return kColorKinds[kind].count; }

void ColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                          bool fromSetup) {
    Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
    if (!slot.bone.active) return;
    const ColorChannels& kind = kColorKinds[m_kind];
    const int frame = FindFrame(time);
    const Color& setup = slot.data.color;
    const Color& setupDark = slot.data.darkColor;
    int channel = 0;
    // Reads the channels one after another, so the blocks below must run in the stored order: rgb,
    // alpha, dark. The dark red is channel 4 for rgba2 and 3 for rgb2. Before the first key each
    // call returns the setup value.
    auto next = [&](float setupValue) { return frame < 0 ? setupValue : ValueAt(frame, channel++, time); };
    if (kind.rgb) {
        // Separate declarations run from left to right, which the counting in next relies on; as
        // arguments of one call their order would not be fixed.
        const float r = next(setup.r), g = next(setup.g), b = next(setup.b);
        slot.color.r = Blend(setup.r, slot.color.r, r, alpha, fromSetup);
        slot.color.g = Blend(setup.g, slot.color.g, g, alpha, fromSetup);
        slot.color.b = Blend(setup.b, slot.color.b, b, alpha, fromSetup);
    }
    if (kind.alpha) {
        const float a = next(setup.a);
        slot.color.a = Blend(setup.a, slot.color.a, a, alpha, fromSetup);
    }
    if (kind.dark) {
        const float r = next(setupDark.r), g = next(setupDark.g), b = next(setupDark.b);
        slot.darkColor.r = Blend(setupDark.r, slot.darkColor.r, r, alpha, fromSetup);
        slot.darkColor.g = Blend(setupDark.g, slot.darkColor.g, g, alpha, fromSetup);
        slot.darkColor.b = Blend(setupDark.b, slot.darkColor.b, b, alpha, fromSetup);
    }
    // Clamped after mixing, since a Bezier curve can run past the values of its keys.
    slot.color.Clamp();
    slot.darkColor.Clamp();
}

void ColorTimeline::MixToSetup(Skeleton& skeleton, float alpha) {
    Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
    const ColorChannels& kind = kColorKinds[m_kind];
    const Color& setup = slot.data.color;
    if (kind.rgb) {
        slot.color.r += (setup.r - slot.color.r) * alpha;
        slot.color.g += (setup.g - slot.color.g) * alpha;
        slot.color.b += (setup.b - slot.color.b) * alpha;
    }
    if (kind.alpha) slot.color.a += (setup.a - slot.color.a) * alpha;
    if (kind.dark) {
        const Color& dark = slot.data.darkColor;
        slot.darkColor.r += (dark.r - slot.darkColor.r) * alpha;
        slot.darkColor.g += (dark.g - slot.darkColor.g) * alpha;
        slot.darkColor.b += (dark.b - slot.darkColor.b) * alpha;
    }
}

AttachmentTimeline::AttachmentTimeline(int slotIndex) : m_slotIndex(slotIndex) {
    m_propertyIds[0] = MakePropertyId(Property::Attachment, slotIndex);
    m_propertyCount = 1;
}

void AttachmentTimeline::AddFrame(float time, const String& attachmentName) {
    m_times.push_back(time);
    m_names.push_back(attachmentName);
}

namespace {

void ShowAttachment(Skeleton& skeleton, Slot& slot, const String& name) {
    // An empty name hides the slot's attachment. Other names are looked up through the skeleton
    // for this slot.
    slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slot.data.index, name));
}

}  // namespace

void AttachmentTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event*>*, float alpha,
                               bool) {
    Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
    // An attachment cannot be half shown, so any alpha above 0 switches it completely and 0 leaves
    // the slot as it is.
    if (!slot.bone.active || alpha <= 0.0f) return;
    const int frame = FindFrame(time);
    ShowAttachment(skeleton, slot,
                   frame < 0 ? slot.data.attachmentName : m_names[static_cast<size_t>(frame)]);
}

void AttachmentTimeline::MixToSetup(Skeleton& skeleton, float alpha) {
    if (alpha <= 0.0f) return;
    Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
    ShowAttachment(skeleton, slot, slot.data.attachmentName);
}

EventTimeline::EventTimeline() {
    m_propertyIds[0] = MakePropertyId(Property::Event, 0);
    m_propertyCount = 1;
}

void EventTimeline::AddEvent(std::unique_ptr<Event> event) {
    // The time is read before the move, which leaves the pointer empty.
    m_times.push_back(event->time);
    m_events.push_back(std::move(event));
}

void EventTimeline::Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event*>* events, float,
                          bool) {
    if (events == nullptr || m_events.empty()) return;
    if (lastTime > time) {
        // Wrapped round a loop: the rest of the last pass, then the new one from the start.
        Apply(skeleton, lastTime, 3.4e38f, events, 0.0f, false);
        // Below 0, so an event at time 0 is collected in the new pass.
        lastTime = -1.0f;
    }
    for (const auto& event : m_events) {
        // The start is excluded and the end included, so an event exactly on the border of two
        // updates fires once. The pointers handed out still belong to this timeline.
        if (event->time > lastTime && event->time <= time) events->push_back(event.get());
    }
}

// ---------------------------------------------------------------------------
// Animation

Animation::Animation(const String& name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : m_name(name), m_duration(duration), m_timelines(std::move(timelines)) {
    // Reads the member, because the parameter has been moved from.
    for (const auto& timeline : m_timelines) {
        for (int i = 0; i < timeline->GetPropertyCount(); ++i)
            m_propertyIds.push_back(timeline->GetPropertyId(i));
    }
    // HasProperty searches by halves and needs sorted ids; sorting also brings duplicates together
    // for unique to remove.
    std::sort(m_propertyIds.begin(), m_propertyIds.end());
    m_propertyIds.erase(std::unique(m_propertyIds.begin(), m_propertyIds.end()), m_propertyIds.end());
}

Animation::~Animation() = default;

bool Animation::HasProperty(int propertyId) const {
    return std::binary_search(m_propertyIds.begin(), m_propertyIds.end(), propertyId);
}

bool Animation::KeysAnyOf(const Timeline& timeline) const {
    for (int i = 0; i < timeline.GetPropertyCount(); ++i) {
        if (HasProperty(timeline.GetPropertyId(i))) return true;
    }
    return false;
}

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event*>* events,
                      float alpha, bool fromSetup) const {
    // A duration of 0 is left out because fmod by 0 gives no number.
    if (loop && m_duration > 0.0f) {
        // With a duration of 2, a step from 3.9 to 4.5 becomes 1.9 to 0.5. The last time being the
        // larger one is how EventTimeline recognises the wrap.
        time = std::fmod(time, m_duration);
        // A negative last time passes unchanged, so events at time 0 still fire on the first
        // update.
        if (lastTime > 0.0f) lastTime = std::fmod(lastTime, m_duration);
    }
    for (const auto& timeline : m_timelines)
        timeline->Apply(skeleton, lastTime, time, events, alpha, fromSetup);
}

}  // namespace spine
