/*
 * Plays keyframe clips on a tree of GUI elements. The player keeps a state for each loaded clip
 * and a set of the states now running; its Update hands the time step to those states. A state
 * moves its play head, writes the sampled values to the elements its groups are bound to, and then
 * fires the events between the old and new head. Start, Pause, Resume and Stop keep the flags and
 * call hooks, in which states join or leave the running set; the player stops once that set runs
 * empty. Clip data may be shared, but time, cycle counts and bindings belong to the state.
 */
#include "anim/CUI_ANIM.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "spine/SkeletonDrawable.h"
#include "widgets/CAnimation.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// Clips shorter than this are treated as having no duration, so the play head is never divided by
// a length near zero.
constexpr float kShortClip = 0.0001f;
// A damaged clip (a huge speed) could cross this many cycles in one update;
// the events of at most this many skipped cycles fire.
constexpr int32_t kMaxSkippedCycles = 64;

// Whole cycles of a play-head position; 0 for NaN, capped far below overflow.
int32_t WholeCycles(float position) {
    // Written as a negated test because each comparison with NaN is false; NaN, zero and negative
    // positions all end here.
    if (!(position > 0.0f)) return 0;
    // Casting a float outside the int32_t range is undefined, so the cap comes before the cast.
    return position >= 1.0e9f ? 1000000000 : static_cast<int32_t>(position);
}
constexpr float kPi = 3.14159265358979f;

// Empty pieces are kept, so positions stay aligned: "a;;b" gives "a", "" and "b". Empty text gives
// one empty piece rather than none, which Fire has to allow for.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Properties that step from key to key. Their value is read straight from the key and is not
// blended with the next one.
bool IsHeld(uint32_t property) {
    return property == kAnimVisible || property == kAnimAni || property == kAnimClip ||
           property == kAnimHAlign || property == kAnimVAlign;
}

// How many floats of a key's value the property uses. Held properties give 0, so the loops that
// read, blend and check floats skip them.
int FloatCount(uint32_t property) {
    switch (property) {
        case kAnimPos:
            return 4;
        case kAnimScale:
        case kAnimSize:
        case kAnimAnchor:
        case kAnimSkew:
            return 2;
        case kAnimRadianCenter:
            return 3;
        default:
            return IsHeld(property) ? 0 : 1;
    }
}

// An "ani" key's command for a skeleton widget with a drawable.
void ApplySkeletonCommand(CSkeletonAnimation* skeleton, int32_t command) {
    const spine::SkeletonDrawable* drawable = skeleton->GetDrawable();
    if (drawable == nullptr) return;
    switch (command) {
        case 0:
            skeleton->Pause();
            break;
        case 1:
            skeleton->Play();
            break;
        case 2:
            // Sampling applies the same key again at each update, so a skeleton that is already
            // running must not be rewound here. The negated test also takes a NaN time scale as
            // not running.
            if (!(drawable->timeScale > 0.0f)) {
                skeleton->Rewind();
                skeleton->Play();
            }
            break;
        case 3:
            skeleton->SetLoop(true);
            break;
        case 4:
            skeleton->SetLoop(false);
            break;
        default:
            break;
    }
}

// An "ani" key's command for an animation or skeleton widget.
void ApplyAniCommand(CElement* element, int32_t command) {
    // The type name decides the static_cast, so the test has to come first; elements of other
    // types ignore the command.
    if (element->GetTypeName() == "SkeletonAnimation") {
        ApplySkeletonCommand(static_cast<CSkeletonAnimation*>(element), command);
        return;
    }
    if (element->GetTypeName() != "Animation") return;
    auto* animation = static_cast<CAnimation*>(element);
    if (!animation->HasPlayer()) return;
    switch (command) {
        case 0:
            animation->SetPlaying(false);
            break;
        case 1:
            animation->SetPlaying(true);
            break;
        case 2:
            // As with skeletons, the key comes again at each sample, and only an animation that is
            // not playing is restarted.
            if (!animation->IsPlaying()) {
                animation->Replay();
                animation->SetPlaying(true);
            }
            break;
        case 3:
            // The flag is the inverse of the skeleton's loop flag: command 3 loops and command 4
            // plays once for both kinds of widget.
            animation->SetOnce(false);
            break;
        case 4:
            animation->SetOnce(true);
            break;
        default:
            break;
    }
}

// Numeric properties take their value from v, held ones from the key itself. Callers check v with
// Finite first; nothing is checked again here.
void Apply(CElement* element, uint32_t property, const float v[4], const SUIAnimKey& held) {
    switch (property) {
        case kAnimVisible:
            element->SetVisible(held.GetBool());
            break;
        case kAnimPos:
            element->SetMargin({v[0], v[1], v[2], v[3]});
            break;
        case kAnimAngle:
            // Keys hold degrees and the element takes radians: 90 becomes about 1.571.
            element->SetRotation(v[0] * kPi / 180.0f);
            break;
        case kAnimScale:
            element->SetScaleXY(v[0], v[1]);
            break;
        case kAnimAlpha:
            element->SetAlpha(v[0]);
            break;
        case kAnimAni:
            ApplyAniCommand(element, held.GetInt());
            break;
        case kAnimClip:
            element->SetClipped(held.GetBool());
            break;
        case kAnimSize:
            element->SetWidth(v[0]);
            element->SetHeight(v[1]);
            element->SetLayoutDirty();
            break;
        case kAnimWidth:
            element->SetWidth(v[0]);
            break;
        case kAnimHeight:
            element->SetHeight(v[0]);
            break;
        case kAnimAnchor:
            element->SetAnchor(v[0], v[1]);
            break;
        case kAnimHAlign:
            element->SetHAlign(held.GetInt());
            break;
        case kAnimVAlign:
            element->SetVAlign(held.GetInt());
            break;
        case kAnimSkew:
            element->SetSkew(v[0], v[1]);
            break;
        case kAnimRadianX:
            // The two tilt axes have separate tracks but one setter, so the other axis is read
            // back to keep its value.
            element->SetTilt(v[0], element->GetTiltY());
            break;
        case kAnimRadianY:
            element->SetTilt(element->GetTiltX(), v[0]);
            break;
        case kAnimRadianCenter:
            element->Set3DCenter(v[0], v[1], v[2]);
            break;
        default:
            break;
    }
}

// Whether the values a property takes are numbers (a damaged clip may hold NaN
// or infinities, which no element setter accepts).
bool Finite(uint32_t property, const float v[4]) {
    for (int i = 0; i < FloatCount(property); ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// Applies one key as it stands, without blending. It serves held properties, hold curves and the
// stretch from the last key on.
void ApplyKey(CElement* element, uint32_t property, const SUIAnimKey& key) {
    float v[4] = {};
    for (int i = 0; i < FloatCount(property); ++i) v[i] = key.GetFloat(i);
    if (Finite(property, v)) Apply(element, property, v, key);
}

}  // namespace

namespace UI_ANIM {

// ---- Playable ----

void CUIAnimPlayable::Start() {
    // Starting something paused resumes it, and starting something already running does nothing.
    // The flag is set before the hook, so a Start made from within the hook does not begin a
    // second time.
    if (!playing) {
        playing = true;
        OnStart();
    } else if (paused) {
        paused = false;
        OnResume();
    }
}

void CUIAnimPlayable::Pause() {
    if (playing && !paused) {
        paused = true;
        OnPause();
    }
}

void CUIAnimPlayable::Resume() {
    if (playing && paused) {
        paused = false;
        OnResume();
    }
}

void CUIAnimPlayable::Stop() {
    if (!playing) return;
    // The order matters. With playing cleared first, a nested Stop returns at once, as when the
    // player stops its last state and RemovePlaying calls the player's Stop again. The paused flag
    // is cleared last because a state's OnStop still reads it.
    playing = false;
    OnStop();
    paused = false;
}

// ---- State ----

CUIAnimState::CUIAnimState(CUI_ANIM* owner, CElement* element, CUIAnimData* shared)
    : m_owner(owner), m_element(element), m_sharedData(shared), m_data(shared) {
    if (IsSynced()) syncStart = ClockStart();
    // Binds without rewinding, so making a state does not change any element; values are first
    // written when it starts or seeks.
    Bind(false);
}

CUIAnimState::~CUIAnimState() {
    // Leaves no dangling pointer in the player's running set.
    if (m_owner != nullptr) m_owner->RemovePlaying(this);
}

std::string CUIAnimState::GetName() const { return m_data != nullptr ? m_data->name : std::string(); }

// Only looping clips follow the clock; a clip that plays once keeps its own time even with the
// flag set.
bool CUIAnimState::IsSynced() const {
    return m_data != nullptr && m_data->syncToClock && m_data->loopMode != 0;
}

float CUIAnimState::ClockStart() const {
    const float length = m_data->length;
    const float clipSpeed = std::fabs(m_data->speed);
    if (length <= 0.0f || clipSpeed <= 0.0f) return 0.0f;
    const float clock = static_cast<float>(CGuiManager::GetClock());
    // The clock time at which the current cycle began. With length 4, speed 2 and clock 7, 14 / 4
    // = 3.5 cycles have passed, so the third ended at 4 * 3 / 2 = 6. The play head is then (7 - 6)
    // * 2 = 2, half way through.
    return length * std::trunc(clock * clipSpeed / length) / clipSpeed;
}

void CUIAnimState::OnStart() {
    // Rewind writes the values of time 0 at once, so the element already shows them while the
    // start delay runs.
    Rewind();
    delay = startDelay;
    m_owner->AddPlaying(this);
    m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimStart(this); });
}

void CUIAnimState::OnPause() {
    m_owner->RemovePlaying(this);
    m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimPause(this); });
}

void CUIAnimState::OnResume() {
    m_owner->AddPlaying(this);
    m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimResume(this); });
}

void CUIAnimState::OnStop() {
    // A paused state already left the running set in OnPause.
    if (!paused) m_owner->RemovePlaying(this);
    m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimStop(this); });
}

void CUIAnimState::Bind(bool rewind) {
    // A group without a name drives the state's own element. An element that is not found stays
    // null, and Sample looks for it again. Bindings point into the groups of m_data, so this must
    // run each time m_data changes.
    m_bindings.clear();
    if (m_data != nullptr) {
        for (const auto& group : m_data->groups) {
            CElement* bound =
                group->elementName.empty() ? m_element : m_element->FindElement(group->elementName);
            m_bindings.push_back({m_element, bound, group.get()});
        }
    }
    if (rewind) Rewind();
}

void CUIAnimState::SetPrivateCopy(bool on) {
    if (on == m_privateCopy) return;
    m_privateCopy = on;
    if (on && m_data == m_sharedData && m_sharedData != nullptr) {
        m_copy = m_sharedData->Clone();
        m_data = m_copy.get();
        Bind(false);
    } else if (!on && m_copy) {
        m_data = m_sharedData;
        // Rebinding comes before the copy is freed, since the bindings still point into its
        // groups.
        Bind(false);
        m_copy.reset();
    }
}

void CUIAnimState::Rewind() {
    // The next update then shows the head where it stands instead of moving it first.
    started = false;
    if (m_data == nullptr) return;
    if (IsSynced()) {
        syncStart = ClockStart();
    } else {
        time = 0.0f;
    }
    // -1 loops without end, 1 plays once. ComputePlayHead also handles higher counts.
    loopCount = m_data->loopMode != 0 ? -1 : 1;
    // The sign of the speed goes into the direction and time itself only grows: a speed of -2
    // gives speed 2 and direction -1.
    speed = std::fabs(m_data->speed);
    direction = m_data->speed < 0.0f ? -1 : 1;
    prevDirection = direction;
    sampleTime = sampleUnits = cyclePosition = 0.0f;
    prevSampleTime = prevSampleUnits = prevCyclePosition = 0.0f;
    cyclesDone = prevCyclesDone = 0;
    finished = prevFinished = false;
    SampleAll(0.0f);
}

// Keeps the last head so that FireEvents can tell which events lie between it and the new one. It
// must run before the head is changed.
void CUIAnimState::SavePrevious() {
    prevSampleTime = sampleTime;
    prevSampleUnits = sampleUnits;
    prevCyclePosition = cyclePosition;
    prevDirection = direction;
    prevFinished = finished;
    prevCyclesDone = cyclesDone;
}

void CUIAnimState::Update(float dt) {
    if (m_data == nullptr) return;
    const bool shown = m_element->IsVisible() && m_element->IsParentVisible();
    // A hidden clip stands still, its start delay included. A synced clip takes its time from the
    // clock, so it jumps to the current place when shown again.
    if (!shown && m_data->pauseWhenHidden) return;
    if (delay > 0.0f) {
        delay -= dt;
        // The update that uses up the delay goes on to show the first frame. What is left of dt is
        // not added: with a delay of 0.05 and dt 0.1, the clip still begins at time 0.
        if (delay > 0.0f) return;
    }
    if (started) {
        if (!IsSynced()) time += dt * speed;
    } else {
        started = true;
    }
    ComputePlayHead();
    SampleAll(sampleTime);
    FireEvents();
    if (finished) {
        // Stopping first means receivers get OnAnimStop before OnAnimFinished, and a receiver that
        // starts the state again from OnAnimFinished is not stopped afterwards.
        Stop();
        m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimFinished(this); });
    }
}

void CUIAnimState::ComputePlayHead() {
    SavePrevious();
    const float length = m_data->length;
    const int32_t clipSign = m_data->speed < 0.0f ? -1 : 1;
    if (IsSynced()) time = (static_cast<float>(CGuiManager::GetClock()) - syncStart) * speed;
    if (loopCount == 1) {
        // A clip without duration counts as finished at its first update. Backward clips sample
        // from the end: length 2, speed -1 and time 0.5 give f = 0.25, so sampleTime is 0.75 and
        // sampleUnits 1.5.
        const float f = length < kShortClip ? 1.0f : time / length;
        if (f >= 1.0f) {
            sampleTime = clipSign > 0 ? 1.0f : 0.0f;
            sampleUnits = clipSign > 0 ? length : 0.0f;
            finished = true;
        } else {
            sampleTime = clipSign > 0 ? f : 1.0f - f;
            sampleUnits = clipSign > 0 ? time : length - time;
        }
        return;
    }
    const bool pingPong = m_data->loopMode == 2;
    const auto directionOf = [&](int32_t cycle) {
        // In ping-pong mode odd cycles run against the clip's own direction.
        return pingPong && (cycle % 2) != 0 ? -clipSign : clipSign;
    };
    if (length < kShortClip) {
        // No time base: every update is one whole cycle, resting at its end.
        cyclesDone = prevCyclesDone < 1000000000 ? prevCyclesDone + 1 : prevCyclesDone;
        cyclePosition = static_cast<float>(cyclesDone);
        time = 0.0f;
        if (loopCount > 0 && cyclesDone >= loopCount) {
            cyclesDone = loopCount - 1;
            finished = true;
        }
        direction = directionOf(cyclesDone);
        sampleTime = direction > 0 ? 1.0f : 0.0f;
        sampleUnits = direction > 0 ? length : 0.0f;
        return;
    }
    // time holds only the part inside the current cycle; the whole cycles are in the count. With 3
    // cycles done, length 2 and time 2.5, the position is 4.25: 4 cycles are done and time is cut
    // to 0.5 below.
    cyclePosition = static_cast<float>(prevCyclesDone) + time / length;
    if (loopCount > 0 && cyclePosition >= static_cast<float>(loopCount)) {
        finished = true;
        // The count stays on the last cycle so that its direction decides where the clip rests.
        // Two ping-pong loops of a forward clip end in cycle 1, which runs backward, so the head
        // rests at 0.
        cyclesDone = loopCount - 1;
        direction = directionOf(loopCount - 1);
        sampleTime = direction > 0 ? 1.0f : 0.0f;
        sampleUnits = direction > 0 ? length : 0.0f;
        return;
    }
    cyclesDone = WholeCycles(cyclePosition);
    if (time >= length) {
        time -= std::trunc(time / length) * length;
        // Moves the base to the start of the current cycle. Otherwise the next update would
        // measure the finished cycles again and count them twice.
        if (IsSynced()) syncStart = ClockStart();
    }
    direction = directionOf(cyclesDone);
    sampleUnits = direction > 0 ? time : length - time;
    sampleTime = sampleUnits / length;
}

// Jumps to a time given in clip units; the sign is ignored. The next update shows this place
// without moving on, and a later Seek measures its events from here.
void CUIAnimState::Seek(float to, bool silent) {
    if (m_data == nullptr) return;
    started = false;
    time = std::fabs(to);
    sampleTime = m_data->length < kShortClip ? 1.0f : time / m_data->length;
    sampleUnits = time;
    direction = 1;
    SampleAll(sampleTime);
    if (!silent) FireEvents();
    SavePrevious();
}

void CUIAnimState::SampleAll(float t) {
    for (SBinding& binding : m_bindings) Sample(binding, t);
}

void CUIAnimState::Sample(SBinding& binding, float t) {
    if (binding.bound == nullptr) {
        const std::string& name = binding.group->elementName;
        // An element added after binding is picked up here, but its tracks are applied only from
        // the next sample on.
        binding.bound = name.empty() ? binding.root : binding.root->FindElement(name);
        return;
    }
    CElement* element = binding.bound;
    for (const auto& track : binding.group->tracks) {
        const auto& keys = track->keys;
        if (keys.empty()) continue;
        const SUIAnimKey& lastKey = *keys.back();
        if (t >= lastKey.time) {
            // From the last key on its value is held, unless its curve is kCurveNone, which leaves
            // the property to others.
            if (lastKey.curve != kCurveNone) ApplyKey(element, track->property, lastKey);
            continue;
        }
        // A key without a time (damaged data) leaves no segment to sample.
        if (keys.size() < 2 || !(t >= keys.front()->time)) continue;
        // Finds the last key at or before t that still has a successor. Of keys with the same time
        // the later one wins: with keys at 0, 0.5, 0.5 and 1, t = 0.5 gives j = 2, so the value
        // jumps there.
        size_t j = 0;
        while (j + 2 < keys.size() && keys[j + 1]->time <= t) ++j;
        const SUIAnimKey& a = *keys[j];
        const SUIAnimKey& b = *keys[j + 1];
        const float span = b.time - a.time;
        // Two keys at the same time would divide by zero, so the segment counts as complete.
        float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        if (IsHeld(track->property) || a.curve == kCurveHold) {
            ApplyKey(element, track->property, a);
            continue;
        }
        if (a.curve == kCurveNone) continue;
        if (a.curve == kCurveBezier) {
            f = BezierEase(a.x1, a.y1, a.x2, a.y2, f);
        } else if (a.curve != kCurveLinear && a.curve != kCurveSpiral) {
            f = EaseValue(a.curve, f);
        }
        float v[4] = {};
        for (int i = 0; i < FloatCount(track->property); ++i) {
            // A plain blend between the two keys: 10 and 20 at f = 0.25 give 12.5. Spiral curves
            // also blend linearly here and get their offset below.
            v[i] = a.GetFloat(i) * (1.0f - f) + b.GetFloat(i) * f;
        }
        if (!Finite(track->property, v)) continue;
        Apply(element, track->property, v, a);
        if (a.curve == kCurveSpiral) {
            // A spiral key uses x2 as its number of turns and x1, y1 as radii, all cut to whole
            // numbers; the radius grows with f. With x1 = 40, x2 = 2 and f = 0.25, theta is pi and
            // dx is -10.
            const float theta = f * std::trunc(a.x2) * 2.0f * kPi;
            const float dx = std::cos(theta) * std::trunc(a.x1) * f;
            const float dy = std::sin(theta) * std::trunc(a.y1) * f;
            if (!std::isfinite(dx) || !std::isfinite(dy)) continue;
            SGuiEdges margin = element->GetMargin();
            // Opposite edges change by opposite amounts, which moves the element without changing
            // the sum of its margins.
            margin.left += dx;
            margin.top += dy;
            margin.right -= dx;
            margin.bottom -= dy;
            element->SetMargin(margin);
        }
    }
}

void CUIAnimState::FireRange(float from, float to) {
    const auto& events = m_data->events;
    // The start is left out and the end counts, so an event exactly at the head does not fire
    // again at the next update: going from 0.2 to 0.5 fires an event at 0.5 but not one at 0.2.
    // Backward runs mirror this and walk the list from its end. Equal bounds fire nothing.
    if (to > from) {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].time > from && events[i].time <= to) Fire(events[i]);
        }
    } else {
        for (size_t i = events.size(); i-- > 0;) {
            if (events[i].time >= to && events[i].time < from) Fire(events[i]);
        }
    }
}

void CUIAnimState::FireAll() {
    for (size_t i = 0; i < m_data->events.size(); ++i) Fire(m_data->events[i]);
}

void CUIAnimState::FireEvents() {
    if (m_data->events.empty() || cyclesDone < prevCyclesDone) return;
    if (cyclesDone == prevCyclesDone) {
        FireRange(prevSampleTime, sampleTime);
        return;
    }
    const int32_t crossed = cyclesDone - prevCyclesDone;
    // Finishes the old cycle, fires the full cycles in between, then the new one up to the head.
    // The bounds 2 and -1 lie outside 0 to 1, so events at either end are included. A forward loop
    // going from 0.9 to 0.1 fires those after 0.9, then those up to 0.1.
    FireRange(prevSampleTime, prevDirection > 0 ? 2.0f : -1.0f);
    for (int32_t i = 1; i < std::min(crossed, kMaxSkippedCycles); ++i) FireAll();
    int32_t newDirection = prevDirection;
    // An odd number of crossed cycles turns a ping-pong clip round; an even number leaves it as it
    // was.
    if (m_data->loopMode == 2 && (crossed % 2) != 0) newDirection = -newDirection;
    FireRange(newDirection > 0 ? -1.0f : 2.0f, sampleTime);
}

void CUIAnimState::Fire(const SUIAnimEvent& event) {
    // Commands and argument groups pair up by index. "PlayClip;RaiseSound" with
    // "button,open;click" plays clip "open" on element "button", then the sound "click".
    const std::vector<std::string> commands = Split(event.commands, ';');
    const std::vector<std::string> groups = Split(event.arguments, ';');
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        std::vector<std::string> args =
            i < groups.size() ? Split(groups[i], ',') : std::vector<std::string>();
        if (!args.empty() && args.back().empty() && args.size() == 1) args.clear();
        // Each command needs a first argument: a file for music and sound, otherwise the name of
        // an element below the state's own.
        if (args.empty() || args[0].empty()) continue;
        const std::string second = args.size() > 1 ? args[1] : std::string();
        if (command == "RaiseMusic") {
            CKernel::PlayMusicFile(args[0], !second.empty() && std::atoi(second.c_str()) != 0);
            continue;
        }
        if (command == "RaiseSound") {
            CKernel::PlaySoundFile(args[0]);
            continue;
        }
        CElement* target = m_element->FindElement(args[0]);
        if (target == nullptr) continue;
        if (command == "PlayClip") {
            target->PlayAnim(second);
        } else if (command == "StopClip") {
            target->StopAnim(second);
        } else if (target->GetTypeName() == "SkeletonAnimation") {
            auto* skeleton = static_cast<CSkeletonAnimation*>(target);
            const bool hasSpeed = !second.empty();
            if (command == "PlayAni" || command == "ResetAni") {
                if (command == "ResetAni") skeleton->Rewind();
                // Without a second argument the skeleton keeps its current speed.
                if (hasSpeed) skeleton->SetSpeed(static_cast<float>(std::atof(second.c_str())));
                skeleton->Play();
            } else if (command == "StopAni") {
                skeleton->Pause();
            } else if (command == "SetAniLoop" && args.size() > 1) {
                skeleton->SetLoop(std::atoi(second.c_str()) != 0);
            }
        } else if (target->GetTypeName() == "Animation") {
            auto* animation = static_cast<CAnimation*>(target);
            if (command == "PlayAni") {
                animation->SetPlaying(true);
            } else if (command == "StopAni") {
                animation->SetPlaying(false);
            } else if (command == "ResetAni") {
                animation->Replay();
                animation->SetPlaying(true);
            } else if (command == "SetAniLoop" && args.size() > 1) {
                animation->SetOnce(std::atoi(second.c_str()) == 0);
            }
        }
    }
    // Receivers hear of the event after its commands ran, even if all of them were skipped.
    m_owner->Notify([&](VCUIAnimEventReceive* receiver) { receiver->OnAnimEvent(this, event); });
}

// Writes into the clip the state is using. Unless SetPrivateCopy(true) was called before, that is
// the shared clip, and its other players see the change too. The new value shows at the next
// sample.
void CUIAnimState::SetPositionKey(const std::string& group, int32_t keyIndex, const float values[4]) {
    for (SBinding& binding : m_bindings) {
        if (binding.group->elementName != group) continue;
        for (auto& track : binding.group->tracks) {
            if (track->property != kAnimPos || track->keys.empty()) continue;
            const size_t count = track->keys.size();
            // A negative or too large index means the last key: with 3 keys, both -1 and 7 pick
            // index 2.
            const size_t index = keyIndex < 0 || static_cast<size_t>(keyIndex) >= count
                                     ? count - 1
                                     : static_cast<size_t>(keyIndex);
            SUIAnimKey& key = *track->keys[index];
            std::memcpy(key.value, values, 16);
            key.valueSize = 16;
        }
    }
}

// Drops bindings to the removed element and to those beneath it; Sample looks them up again later.
// It walks up the parents, so it must be called while the elements and their parent links still
// exist.
void CUIAnimState::ForgetBelow(const CElement* removed) {
    for (SBinding& binding : m_bindings) {
        for (const CElement* e = binding.bound; e != nullptr; e = e->GetParent()) {
            if (e == removed) {
                binding.bound = nullptr;
                break;
            }
        }
    }
}

// The pointer is good only until the next Bind, which clears the list.
const CUIAnimState::SBinding* CUIAnimState::FindBinding(const std::string& group) const {
    for (const SBinding& binding : m_bindings) {
        if (binding.group->elementName == group) return &binding;
    }
    return nullptr;
}

}  // namespace UI_ANIM

// ---- Player ----

using UI_ANIM::CUIAnimState;

CUI_ANIM::~CUI_ANIM() {
    // The running set goes first: each state's destructor calls RemovePlaying, which then finds
    // nothing to erase and does not call Stop on a player being destroyed.
    playingStates.clear();
    receivers.clear();
    states.clear();
}

void CUI_ANIM::OnPause() {
    // Works on a copy because each Pause takes the state out of the running set.
    for (CUIAnimState* state : PlayingCopy()) state->Pause();
}

void CUI_ANIM::OnResume() {
    // Goes through all states, since paused ones are no longer in the running set.
    for (auto& [name, state] : states) {
        if (state->paused) state->Resume();
    }
}

void CUI_ANIM::OnStop() {
    // States paused on their own have left the set, so they are not stopped here.
    for (CUIAnimState* state : PlayingCopy()) state->Stop();
}

void CUI_ANIM::RemovePlaying(CUIAnimState* state) {
    // Only a state that really was in the set can end the player, so removing one twice does no
    // harm.
    if (playingStates.erase(state) != 0 && playingStates.empty()) Stop();
}

void CUI_ANIM::SetClips(const std::vector<std::string>& names) {
    clipNames = names;
    // States of clips that stay in the list are kept, along with their play heads.
    for (auto it = states.begin(); it != states.end();) {
        if (std::find(clipNames.begin(), clipNames.end(), it->first) == clipNames.end()) {
            it = states.erase(it);
        } else {
            ++it;
        }
    }
    CUIAnimDataCache* cache = CUIAnimDataCache::GetInstance();
    // Runs from the back so that erasing a clip that cannot be loaded does not shift the entries
    // still to be visited. A name listed twice gets only one state.
    for (size_t i = clipNames.size(); i-- > 0;) {
        const std::string name = clipNames[i];
        if (states.count(name) != 0) continue;
        CUIAnimData* data = cache != nullptr ? cache->Load(name) : nullptr;
        if (data != nullptr) {
            states[name] = std::make_unique<CUIAnimState>(this, m_element, data);
        } else {
            clipNames.erase(clipNames.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool CUI_ANIM::AddClip(const std::string& name) {
    // An empty name clears the default clip and tells whether there was one. A name already listed
    // just becomes the default, and its state goes on undisturbed.
    if (name.empty()) {
        const bool had = !m_defaultClip.empty();
        m_defaultClip.clear();
        return had;
    }
    if (std::find(clipNames.begin(), clipNames.end(), name) != clipNames.end()) {
        m_defaultClip = name;
        return true;
    }
    CUIAnimDataCache* cache = CUIAnimDataCache::GetInstance();
    CUIAnimData* data = cache != nullptr ? cache->Load(name) : nullptr;
    // A failed load returns before anything is changed.
    if (data == nullptr) return false;
    states[name] = std::make_unique<CUIAnimState>(this, m_element, data);
    clipNames.push_back(name);
    m_defaultClip = name;
    return true;
}

void CUI_ANIM::AutoPlay() {
    if (!playOnLoad || m_defaultClip.empty() || playing) return;
    auto found = states.find(m_defaultClip);
    if (found == states.end() || found->second->IsEmpty()) return;
    found->second->Start();
    Start();
}

CUIAnimState* CUI_ANIM::FindState(const std::string& name) {
    used = true;
    auto found = states.find(name.empty() ? m_defaultClip : name);
    return found != states.end() ? found->second.get() : nullptr;
}

CUIAnimState* CUI_ANIM::Play(const std::string& name, float startTime) {
    used = true;
    const std::string& clip = name.empty() ? m_defaultClip : name;
    if (clip.empty()) return nullptr;
    auto found = states.find(clip);
    if (found == states.end()) return nullptr;
    CUIAnimState* state = found->second.get();
    // A paused state goes on from where it was and startTime is ignored; a running one is stopped
    // and starts over.
    if (playing && state->playing) {
        if (state->paused) {
            state->Resume();
            if (paused) Resume();
            return state;
        }
        state->Stop();
    }
    if (state->IsEmpty()) return state;
    state->Start();
    // Seeks only after Start, because Start rewinds. Events up to the start time fire as well.
    if (startTime > 0.0f) state->Seek(startTime, false);
    // Stopping the old run may have emptied the set and stopped the player; if it is still
    // running, this does nothing.
    Start();
    return state;
}

CUIAnimState* CUI_ANIM::PlayState(const std::string& name, float startTime) {
    CUIAnimState* state = Play(name, startTime);
    // The others stop after the new state has started, so the set does not run empty in between
    // and stop the player. The count test skips states that left the set while earlier ones were
    // being stopped. If the clip is unknown, all running states stop.
    for (CUIAnimState* other : PlayingCopy()) {
        if (other != state && playingStates.count(other) != 0) other->Stop();
    }
    return state;
}

void CUI_ANIM::StopState(const std::string& name) {
    if (!used) return;
    // Here an empty name means the whole player, not the default clip as in Play and FindState.
    if (name.empty()) {
        Stop();
        return;
    }
    auto found = states.find(name);
    if (found != states.end() && found->second->playing) found->second->Stop();
}

void CUI_ANIM::Update(float dt) {
    for (CUIAnimState* state : PlayingCopy()) {
        // An earlier state's events may have stopped or dropped this one.
        if (playingStates.count(state) == 0) continue;
        if (state->playing && !state->paused) state->Update(dt);
    }
}

void CUI_ANIM::BindAll(bool rewind) {
    for (auto& [name, state] : states) state->Bind(rewind);
}

void CUI_ANIM::ForgetBelow(const CElement* removed) {
    for (auto& [name, state] : states) state->ForgetBelow(removed);
}

void CUI_ANIM::SetPositionKey(const std::string& clip, const std::string& group, int32_t keyIndex,
                              const float values[4]) {
    auto found = states.find(clip.empty() ? m_defaultClip : clip);
    if (found != states.end()) found->second->SetPositionKey(group, keyIndex, values);
}
