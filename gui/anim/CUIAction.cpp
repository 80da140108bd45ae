/*
 * Runs the GUI's tweens by turning time into progress and progress into element properties. Step
 * adds up the elapsed time of an interval and calls Update with a value from 0 to 1, from which a
 * property action computes its value afresh. Composites and eases pass a remapped progress to
 * their inner actions' Update, so as a rule only the outermost action counts time;
 * CUIRepeatForever steps its inner action instead. StartWithTarget must come before Update, since
 * it sets the target and rewinds. Stop keeps the inner actions for another start, while Release
 * lets go of them as well.
 */
#include "anim/CUIAction.h"

#include <algorithm>
#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "util/CRandom.h"
#include "widgets/CLabel.h"

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

uint8_t Byte(uint32_t value, int index) { return static_cast<uint8_t>(value >> (index * 8)); }

// Does not validate: a stray continuation byte becomes a character of its own, and a sequence cut
// off by the end of the text yields what was read. The bytes E2 82 AC give 0x02, then 0x82, then
// 0x20AC.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = lead;
        if (lead >= 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(code);
    }
    return out;
}

// The count is in characters, not bytes, so a cut never splits a multi-byte sequence; a count past
// the end gives the whole text.
std::string EncodeUtf8(const std::u32string& text, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Takes the owner's pointer by reference and clears it, because a released action may be handed
// out again and must not be reached through its former owner.
void ReleaseInner(CUIAction*& inner) {
    if (inner != nullptr) inner->Release();
    inner = nullptr;
}

// Goes down through nested composites, as their RefersTo calls this again for their own inner
// actions.
bool Refers(const CUIAction* inner, const CElement* element) {
    return inner != nullptr && (inner->target == element || inner->RefersTo(element));
}

float Bounce(float x) {
    const double d = x;
    if (d < 1.0 / 2.75) return 7.5625f * x * x;
    if (d < 2.0 / 2.75) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (d < 2.5 / 2.75) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

}  // namespace

// ---- Easing functions ----

namespace UIEase {

float SineIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float SineOut(float t) { return std::sin(t * kPi / 2.0f); }
float SineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }
float CubicIn(float t) { return t * t * t; }
float CubicOut(float t) {
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}
float CubicInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;

// Leaves the 0..1 range on purpose of its shape: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158),
// about -0.088, so the tween first backs away from its goal.
float BackIn(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float BackOut(float t) {
    const float u = t - 1.0f;
    return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
float BackInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
    const float v = u - 2.0f;
    return 0.5f * v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 1.0f;
}

// The falling bounce played backwards and upside down; the in-out form below squeezes one of each
// into half the time and half the height.
float BounceIn(float t) { return 1.0f - Bounce(1.0f - t); }
float BounceOut(float t) { return Bounce(t); }
float BounceInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - Bounce(1.0f - 2.0f * t));
    return 0.5f * Bounce(2.0f * t - 1.0f) + 0.5f;
}

float ElasticIn(float t, float p) {
    // The ends are returned as they are, because the damped wave still has a size of up to 2^-10
    // at its quiet end and the tween would start or stop slightly off.
    if (t == 0.0f || t == 1.0f) return t;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - p / 4.0f) * 2.0f * kPi / p);
}
float ElasticOut(float t, float p) {
    if (t == 0.0f || t == 1.0f) return t;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p) + 1.0f;
}
float ElasticInOut(float t, float p) {
    if (t == 0.0f || t == 1.0f) return t;
    const float u = 2.0f * t - 1.0f;
    // The period is a divisor in the wave, so zero is replaced before it is used.
    if (p == 0.0f) p = 0.45f;
    const float wave = std::sin((u - p / 4.0f) * 2.0f * kPi / p);
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * wave;
    return 0.5f * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
}

// With a rate of 2, t = 0.5 gives 0.25 here, about 0.707 in RateOut and 0.5 in RateInOut.
float RateIn(float t, float rate) { return std::pow(t, rate); }
float RateOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float RateInOut(float t, float rate) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

}  // namespace UIEase

// ---- Base classes ----

void CUIAction::Stop() {
    target = nullptr;
    state = kStopped;
}

void CUIAction::Release() {
    target = nullptr;
    state = kReleased;
}

void CUIAction::Run(CElement* element) {
    StartWithTarget(element);
    state = kRunning;
}

// Brings a recycled action back to its unstarted state. The timing and done fields live in the two
// derived branches, hence the casts.
void CUIAction::Prepare(float d) {
    duration = ClampDuration(d);
    state = kCreated;
    if (auto* interval = dynamic_cast<CUIActionInterval*>(this)) {
        interval->elapsed = 0.0f;
        interval->firstTick = true;
    } else if (auto* instant = dynamic_cast<CUIActionInstant*>(this)) {
        instant->done = false;
    }
}

void CUIActionInstant::Run(CElement* element) {
    // The done flag is cleared after the start, so an instant that has already fired can fire
    // again on a new run.
    CUIAction::Run(element);
    done = false;
}

// An instant has no duration, so the first step already delivers full progress whatever dt is.
void CUIActionInstant::Step(float /*dt*/) { Update(1.0f); }

void CUIActionInterval::StartWithTarget(CElement* element) {
    CUIAction::StartWithTarget(element);
    elapsed = 0.0f;
    firstTick = true;
}

void CUIActionInterval::Step(float dt) {
    // The first step after a start ignores dt and shows progress 0, so a long frame cannot skip
    // the beginning. With a duration of 1 and a dt of 0.25 the steps show 0, 0.25, 0.5, 0.75 and
    // 1.
    if (firstTick) {
        firstTick = false;
        elapsed = 0.0f;
    } else {
        elapsed += dt;
    }
    // The lower bound keeps the division defined for a zero duration. Only the progress is
    // clamped; elapsed may run past the duration, and CUIRepeatForever reads that excess.
    Update(Clamp01(elapsed / std::max(duration, kMinDuration)));
    // Tested after Update, because CUIDynamicLabel moves elapsed forward inside it.
    done = elapsed >= duration;
}

// ---- Property actions ----

void CUIMove::Update(float t) {
    if (target == nullptr) return;
    // A locked axis is not written at all, so another action or the layout can move it meanwhile.
    if (!lockX) {
        curX = fromX + t * deltaX;
        target->SetX(curX);
    }
    if (!lockY) {
        curY = fromY + t * deltaY;
        target->SetY(curY);
    }
}

void CUIWidth::Update(float t) {
    if (target == nullptr) return;
    cur = from + t * delta;
    target->SetWidth(cur);
}

void CUIHeight::Update(float t) {
    if (target == nullptr) return;
    cur = from + t * delta;
    target->SetHeight(cur);
}

void CUIParabolicMove::Update(float t) {
    if (target == nullptr) return;
    curX = fromX + t * deltaX;
    // The vertical part is the distance covered over the whole duration, while gravity works on
    // real time, duration * t. With vertical -100, gravity 50 and duration 2, y is off by -25 at
    // half way and by +100 - 100 * 0 - 100 = 0 at the end.
    curY = fromY + t * vertical + 0.5f * gravity * duration * duration * t * t;
    target->SetX(curX);
    target->SetY(curY);
}

void CUIFade::Update(float t) {
    if (target == nullptr) return;
    // The cast cuts toward zero: from 255 with a delta of -255, t = 0.5 gives 255 - 127 = 128.
    cur = from + static_cast<int32_t>(t * static_cast<float>(delta));
    target->SetAlpha(static_cast<float>(cur) / 255.0f);
    if (hideAtZero) {
        if (cur < 1) {
            target->Hide();
        } else {
            target->Show();
        }
    }
}

void CUIDiscolor::Update(float t) {
    if (target == nullptr) return;
    const int32_t deltas[4] = {deltaR, deltaG, deltaB, deltaA};
    uint32_t colour = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t value = Byte(from, i) + static_cast<int32_t>(t * static_cast<float>(deltas[i]));
        // The mask wraps instead of clamping, so start plus delta has to stay within 0..255 for
        // each channel: 200 + 100 would come out as 44.
        colour |= (static_cast<uint32_t>(value) & 0xFFu) << (i * 8);
    }
    cur = colour;
    SetElementColor(target, cur, recursive);
}

void CUIScale::Update(float t) {
    if (target == nullptr) return;
    curX = fromX + t * deltaX;
    curY = fromY + t * deltaY;
    target->SetScaleXY(curX, curY);
}

void CUIScaleTree::Update(float t) {
    if (target == nullptr) return;
    const float s = from + t * delta;
    // The scale is read back from the element, so ds is the change since the previous update and
    // the moves below add up over the tween.
    const float s0 = target->GetRequestedScale().x;
    const float ds = s - s0;
    const float w = target->GetWidth();
    const float h = target->GetHeight();
    float dx = 0.0f;
    float dy = 0.0f;
    // Each mode shifts the element against its growth to hold another point in place. In mode 3 a
    // 100 wide element going from 1 to 1.25 moves 25 to the left; modes 4 and 5 use half the
    // growth on one axis to stay centred there.
    switch (mode) {
        case 1:
            dy = -h * ds;
            break;
        case 2:
            dx = -w * ds;
            break;
        case 3:
            dx = -w * ds;
            dy = -h * ds;
            break;
        case 4:
            dx = -0.5f * w * ds;
            dy = -h * ds;
            break;
        case 5:
            dy = -0.5f * h * ds;
            break;
        default:
            break;
    }
    target->SetScaleXY(s, s);
    for (const auto& child : target->GetChildren()) {
        child->SetScaleXY(s, s);
        SGuiEdges margin = child->GetMargin();
        // Margins follow the ratio of new to old scale, so 10 becomes 15 from 1 to 1.5. From a
        // scale of zero there is no ratio and they stay as they are.
        if (s0 != 0.0f) {
            margin.left = margin.left / s0 * s;
            margin.top = margin.top / s0 * s;
        }
        child->SetMargin(margin);
    }
    target->MoveBy(dx, dy);
}

void CUIRotate::Update(float t) {
    if (target == nullptr) return;
    cur = from + t * delta;
    target->SetRotation(cur);
}

void CUIShake::Update(float t) {
    if (target == nullptr) return;
    if (t < 1.0f) {
        const float r1 = static_cast<float>(RandBelow(1000)) * 0.001f;
        const float r2 = static_cast<float>(RandBelow(1000)) * 0.001f;
        const float factor = decay ? 1.0f - t : 1.0f;
        // With a range of 20 and a minimum of -10, a draw of 0.75 shifts by 5; with decay that is
        // 2.5 at half way.
        curX = originX + (r1 * rangeX + offsetMinX) * factor;
        curY = originY + (r2 * rangeY + offsetMinY) * factor;
    } else {
        // The last update restores the origin exactly, so no random offset is left behind.
        curX = originX;
        curY = originY;
    }
    target->SetX(curX);
    target->SetY(curY);
}

// ---- Composites ----

void CUITargeted::StartWithTarget(CElement* element) {
    CUIActionInterval::StartWithTarget(element);
    // The inner action runs on the forced target, not on the element this action was started on.
    if (inner != nullptr) inner->StartWithTarget(forcedTarget);
}

void CUITargeted::Update(float t) {
    if (inner != nullptr) inner->Update(t);
}

void CUITargeted::Stop() {
    if (inner != nullptr) inner->Stop();
    CUIAction::Stop();
}

void CUITargeted::Release() {
    ReleaseInner(inner);
    forcedTarget = nullptr;
    CUIAction::Release();
}

bool CUITargeted::RefersTo(const CElement* element) const {
    // The forced target counts too, so stopping the actions of that element also finds this one.
    return forcedTarget == element || Refers(inner, element);
}

void CUIRepeat::StartWithTarget(CElement* element) {
    count = 0;
    // Progress at which the first play ends: an inner action of 1 in a total of 4 gives 0.25.
    next = inner != nullptr ? inner->duration / duration : 1.0f;
    CUIActionInterval::StartWithTarget(element);
    if (inner != nullptr) inner->StartWithTarget(element);
}

void CUIRepeat::Update(float t) {
    if (inner == nullptr) return;
    if (t < next) {
        // Total progress becomes progress within one play: 4 times at t = 0.125 gives 0.5.
        inner->Update(std::fmod(static_cast<float>(times) * t, 1.0f));
        return;
    }
    if (t == next) return;
    const float part = inner->duration / duration;
    // One frame may cross several plays, so each pass finishes one and starts the next until the
    // border in next has caught up with t.
    while (count < times) {
        inner->Update(1.0f);
        ++count;
        inner->Stop();
        // Needed after Stop, which has cleared the inner action's target.
        inner->StartWithTarget(target);
        next += part;
        if (t >= 1.0f && count < times) ++count;
        if (count == times) {
            inner->Update(1.0f);
            inner->Stop();
        } else {
            inner->Update(t - (next - part));
        }
        if (next >= t) break;
    }
}

void CUIRepeat::Stop() {
    if (inner != nullptr) inner->Stop();
    CUIAction::Stop();
}

void CUIRepeat::Release() {
    ReleaseInner(inner);
    CUIAction::Release();
}

bool CUIRepeat::RefersTo(const CElement* element) const { return Refers(inner, element); }

void CUIRepeatForever::StartWithTarget(CElement* element) {
    CUIActionInterval::StartWithTarget(element);
    if (inner != nullptr) inner->StartWithTarget(element);
}

void CUIRepeatForever::Step(float dt) {
    if (inner == nullptr) return;
    inner->Step(dt);
    if (!inner->IsDone()) return;
    const float overshoot = inner->GetElapsed() - inner->duration;
    inner->StartWithTarget(target);
    // The restarted action ignores the dt of its first step, so a zero step uses that up before
    // the time left over is given. A play of 1 that reached 1.25 thus continues at 0.25, and the
    // loop does not drift.
    inner->Step(0.0f);
    inner->Step(overshoot);
}

void CUIRepeatForever::Stop() {
    if (inner != nullptr) inner->Stop();
    CUIAction::Stop();
}

void CUIRepeatForever::Release() {
    ReleaseInner(inner);
    CUIAction::Release();
}

bool CUIRepeatForever::RefersTo(const CElement* element) const { return Refers(inner, element); }

bool CUIDynamicLabel::InitWithDuration(CLabel* target, float seconds) {
    Prepare(seconds);
    label = target;
    text = label != nullptr ? label->GetStringValue() : std::string();
    // The label is blanked to match lastShown = 0; its full text lives on only in this action,
    // which reveals it bit by bit.
    if (label != nullptr) label->SetString("");
    text32 = DecodeUtf8(text);
    length = static_cast<int32_t>(text32.size());
    shown = 0;
    lastShown = 0;
    return true;
}

bool CUIDynamicLabel::InitWithSpeed(CLabel* target, float charactersPerSecond) {
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds.
    if (!(charactersPerSecond > 0.0f)) return false;
    // Run first with no duration, since the length is known only after decoding; 20 characters at
    // 10 per second then give 2 seconds.
    InitWithDuration(target, 0.0f);
    Prepare(static_cast<float>(length) / charactersPerSecond);
    return true;
}

void CUIDynamicLabel::Update(float t) {
    shown = static_cast<int32_t>(static_cast<float>(length) * t);
    if (length < 1 || shown == lastShown) return;
    std::string visible = EncodeUtf8(text32, static_cast<size_t>(shown));
    // Keeps a half-revealed bracket tag from showing. In "ab[xy]cd" a cut after 3 characters ends
    // in an open bracket, so it grows to 6 and shows "ab[xy]".
    while (!visible.empty()) {
        const auto opens = std::count(visible.begin(), visible.end(), '[');
        const auto closes = std::count(visible.begin(), visible.end(), ']');
        if (opens <= closes) break;
        const size_t bracket = visible.rfind('[');
        const size_t hash = visible.rfind('#');
        // A tag that already has a # with something between it and the bracket is closed
        // provisionally instead, so its content can appear character by character.
        if (hash != std::string::npos && hash >= bracket + 2) {
            visible += "]";
            break;
        }
        if (shown >= length) break;
        ++shown;
        visible = EncodeUtf8(text32, static_cast<size_t>(shown));
        // Characters revealed ahead of time are charged to the clock, so the text does not pause
        // afterwards to let the progress catch up.
        elapsed = std::min(elapsed + duration / static_cast<float>(length), duration);
    }
    if (label != nullptr) label->SetString(visible);
    lastShown = shown;
}

bool CUIDynamicLabel::RefersTo(const CElement* element) const {
    return label != nullptr && static_cast<const CElement*>(label) == element;
}

void CUIDynamicLabel::Release() {
    label = nullptr;
    CUIAction::Release();
}

void CUISequence::StartWithTarget(CElement* element) {
    CUIActionInterval::StartWithTarget(element);
    // The first action's share of the total: 1 followed by 3 gives 0.25, and t = 0.625 is then
    // half way through the second.
    split = first != nullptr ? first->duration / duration : 1.0f;
    last = -1;
    if (first != nullptr) first->StartWithTarget(element);
    if (second != nullptr) second->StartWithTarget(element);
}

void CUISequence::Update(float t) {
    int32_t found = 0;
    float local = 0.0f;
    if (t < split) {
        local = split != 0.0f ? t / split : 1.0f;
        // Progress can fall back below the split, for example under a bouncing ease, so the second
        // action is rewound before the first takes over again.
        if (last == 1 && second != nullptr) {
            second->Update(0.0f);
            second->Stop();
        }
    } else {
        found = 1;
        local = split != 1.0f ? (t - split) / (1.0f - split) : 1.0f;
        // The first action gets its final value even when a long frame jumps over its end, or over
        // all of it; in that case it is started here first.
        if (first != nullptr && (last == -1 || last == 0)) {
            if (last == -1) first->StartWithTarget(target);
            first->Update(1.0f);
            first->Stop();
        }
    }
    CUIAction* action = found == 0 ? first : second;
    if (action == nullptr) return;
    // Keeps a finished part, such as a callback at the end, from firing again on later updates.
    if (found == last && action->IsDone()) return;
    if (found != last) action->StartWithTarget(target);
    action->Update(local);
    last = found;
}

bool CUISequence::IsDone() const {
    // An instant at the end takes no time, so the elapsed time alone does not prove that it has
    // fired.
    if (second != nullptr && second->IsInstant()) return done && second->IsDone();
    return done;
}

void CUISequence::Stop() {
    // Only the part reached last is stopped; before the first update there is none.
    CUIAction* current = last == 0 ? first : last == 1 ? second : nullptr;
    if (current != nullptr) current->Stop();
    CUIAction::Stop();
}

void CUISequence::Release() {
    ReleaseInner(first);
    ReleaseInner(second);
    split = 1.0f;
    last = -1;
    CUIAction::Release();
}

bool CUISequence::RefersTo(const CElement* element) const {
    return Refers(first, element) || Refers(second, element);
}

void CUISpawn::StartWithTarget(CElement* element) {
    CUIActionInterval::StartWithTarget(element);
    if (first != nullptr) first->StartWithTarget(element);
    if (second != nullptr) second->StartWithTarget(element);
}

void CUISpawn::Update(float t) {
    // Both parts get the same progress, so each is stretched to the length of the spawn;
    // CreateSpawn evens out the lengths beforehand.
    if (first != nullptr) first->Update(t);
    if (second != nullptr) second->Update(t);
}

void CUISpawn::Stop() {
    if (first != nullptr) first->Stop();
    if (second != nullptr) second->Stop();
    CUIAction::Stop();
}

void CUISpawn::Release() {
    ReleaseInner(first);
    ReleaseInner(second);
    CUIAction::Release();
}

bool CUISpawn::RefersTo(const CElement* element) const {
    return Refers(first, element) || Refers(second, element);
}

// ---- Eases ----

void CUIActionEase::StartWithTarget(CElement* element) {
    CUIActionInterval::StartWithTarget(element);
    if (inner != nullptr) inner->StartWithTarget(element);
}

void CUIActionEase::Update(float t) {
    // The eased value may leave 0..1 or run backwards, so inner actions must cope with both.
    if (inner != nullptr) inner->Update(Ease(t));
}

void CUIActionEase::Stop() {
    if (inner != nullptr) inner->Stop();
    CUIAction::Stop();
}

void CUIActionEase::Release() {
    ReleaseInner(inner);
    CUIAction::Release();
}

bool CUIActionEase::RefersTo(const CElement* element) const { return Refers(inner, element); }

float CUIEaseIn::Ease(float t) const { return UIEase::RateIn(t, rate); }
float CUIEaseOut::Ease(float t) const { return UIEase::RateOut(t, rate); }
float CUIEaseInOut::Ease(float t) const { return UIEase::RateInOut(t, rate); }
float CUIEaseSineIn::Ease(float t) const { return UIEase::SineIn(t); }
float CUIEaseSineOut::Ease(float t) const { return UIEase::SineOut(t); }
float CUIEaseSineInOut::Ease(float t) const { return UIEase::SineInOut(t); }
float CUIEaseBackIn::Ease(float t) const { return UIEase::BackIn(t); }
float CUIEaseBackOut::Ease(float t) const { return UIEase::BackOut(t); }
float CUIEaseBackInOut::Ease(float t) const { return UIEase::BackInOut(t); }
float CUIEaseBounceIn::Ease(float t) const { return UIEase::BounceIn(t); }
float CUIEaseBounceOut::Ease(float t) const { return UIEase::BounceOut(t); }
float CUIEaseBounceInOut::Ease(float t) const { return UIEase::BounceInOut(t); }
float CUIEaseCubicIn::Ease(float t) const { return UIEase::CubicIn(t); }
float CUIEaseCubicOut::Ease(float t) const { return UIEase::CubicOut(t); }
float CUIEaseCubicInOut::Ease(float t) const { return UIEase::CubicInOut(t); }
float CUIEaseElasticIn::Ease(float t) const { return UIEase::ElasticIn(t, period); }
float CUIEaseElasticOut::Ease(float t) const { return UIEase::ElasticOut(t, period); }
float CUIEaseElasticInOut::Ease(float t) const { return UIEase::ElasticInOut(t, period); }

// ---- Instants and callbacks ----

void CUICallFunc::Update(float /*t*/) {
    // Set before the call, as the callback may stop, release or restart this action and its
    // changes must not be overwritten afterwards.
    done = true;
    Invoke();
}

void CUICallFunc::Release() {
    // Frees whatever the callback has captured, instead of keeping it alive while the action waits
    // for reuse.
    callback = nullptr;
    CUIAction::Release();
}

void CUICallFunc::Invoke() const {
    // A copy: the callback may stop this action, which drops the stored one.
    if (!callback) return;
    const std::function<void()> call = callback;
    call();
}

void CUICallFuncInterval::Update(float t) { Invoke(t); }

void CUICallFuncInterval::Release() {
    callback = nullptr;
    CUIAction::Release();
}

void CUICallFuncInterval::Invoke(float t) const {
    if (!callback) return;
    const std::function<void(float)> call = callback;
    call(t);
}

void CUIPlaySound::Update(float /*t*/) {
    done = true;
    CKernel::PlaySoundFile(sound);
}

void CUIVisible::Update(float /*t*/) {
    // Counts as done even without a target, so a sequence ending in this action can still finish.
    done = true;
    if (target == nullptr) return;
    if (show) {
        target->Show();
    } else {
        target->Hide();
    }
}

void SetElementColor(CElement* element, uint32_t rgba, bool recursive) {
    if (element == nullptr) return;
    if (recursive) {
        for (const auto& child : element->GetChildren()) SetElementColor(child.get(), rgba, true);
    }
    // The cast relies on the type name alone, so only a CLabel may report "Label". Its text colour
    // is set in place of the element colour.
    if (element->GetTypeName() == "Label") {
        static_cast<CLabel*>(element)->SetTextColor(rgba);
    } else {
        element->SetColor(rgba);
    }
}
