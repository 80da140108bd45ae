/*
 * Runs the per-track playback: entries advance in Update, pose the skeleton in Apply, and report
 * what happened through a queue. Call Update before Apply for each frame, because Update moves the
 * times stored by the last Apply into the "last" fields from which events and completion are
 * worked out. An entry that is replaced stays linked through mixingFrom until a full-weight pose
 * marks the fade as done, and the next Update then ends it. Listener calls and the deletion of
 * ended entries both happen in Drain, after the tracks are consistent again.
 */
#include "spine/runtime/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "spine/runtime/Animation.h"
#include "spine/runtime/AnimationStateData.h"
#include "spine/runtime/SkeletonData.h"

namespace spine {

// With start 1, end 3 and trackTime 5, a loop gives fmod(5, 2) + 1 = 2, while a single play gives
// min(6, 3) = 3. A loop without length stays at its start, which keeps zero out of fmod.
float TrackEntry::GetAnimationTime() const {
    const float duration = animationEnd - animationStart;
    if (loop) return duration <= 0.0f ? animationStart : std::fmod(trackTime, duration) + animationStart;
    return std::min(trackTime + animationStart, animationEnd);
}

bool TrackEntry::IsComplete() const { return !loop && trackTime >= animationEnd - animationStart; }

// One shared instance, since Update recognises a fading-out track by comparing this address.
Animation* AnimationState::GetEmptyAnimation() {
    static Animation empty("<empty>", {}, 0.0f);
    return &empty;
}

AnimationState::AnimationState(AnimationStateData& data) : m_data(data) {}

// Frees the tracks' chains and the entries still waiting in m_ended without telling the listener.
// The two sets don't overlap, because EndChain cuts the links of what it ends.
AnimationState::~AnimationState() {
    for (TrackEntry* entry : m_tracks) {
        while (entry != nullptr) {
            TrackEntry* from = entry->mixingFrom;
            delete entry;
            entry = from;
        }
    }
    for (TrackEntry* entry : m_ended) delete entry;
}

TrackEntry* AnimationState::NewEntry(int trackIndex, Animation* animation, bool loop) {
    auto* entry = new TrackEntry();
    entry->animation = animation;
    entry->trackIndex = trackIndex;
    entry->loop = loop;
    entry->animationEnd = animation->GetDuration();
    return entry;
}

// Entries are queued and parked here, not deleted, so that the listener can still read them when
// End is delivered. A null entry does nothing.
void AnimationState::EndChain(TrackEntry* entry) {
    while (entry != nullptr) {
        TrackEntry* from = entry->mixingFrom;
        entry->mixingFrom = nullptr;
        m_queue.push_back({EventType::End, entry, nullptr});
        m_ended.push_back(entry);
        entry = from;
    }
}

// Takes an entry fresh from NewEntry. Growing the list leaves null in the skipped tracks, which
// the loops over tracks must allow for.
void AnimationState::SetCurrent(int trackIndex, TrackEntry* entry) {
    if (trackIndex >= static_cast<int>(m_tracks.size())) m_tracks.resize(static_cast<size_t>(trackIndex) + 1);
    TrackEntry* current = m_tracks[static_cast<size_t>(trackIndex)];
    if (current != nullptr) {
        if (!current->applied) {
            // Never shown: the new entry takes its place, fade included.
            entry->mixingFrom = current->mixingFrom;
            entry->mixTime = current->mixTime;
            entry->mixDuration = current->mixDuration;
            // Cut the link first, or EndChain would also end the older entries that the new entry
            // now fades from.
            current->mixingFrom = nullptr;
            EndChain(current);
        } else {
            entry->mixingFrom = current;
            entry->mixTime = 0.0f;
            entry->mixDuration = m_data.GetMix(current->animation, entry->animation);
            m_queue.push_back({EventType::Interrupt, current, nullptr});
        }
    }
    m_tracks[static_cast<size_t>(trackIndex)] = entry;
    m_queue.push_back({EventType::Start, entry, nullptr});
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, Animation* animation, bool loop) {
    if (animation == nullptr || trackIndex < 0) return nullptr;
    TrackEntry* entry = NewEntry(trackIndex, animation, loop);
    SetCurrent(trackIndex, entry);
    Drain();
    return entry;
}

// An unknown name arrives as null in the other overload, which leaves the track as it was.
TrackEntry* AnimationState::SetAnimation(int trackIndex, const String& animationName, bool loop) {
    return SetAnimation(trackIndex, m_data.GetSkeletonData().FindAnimation(animationName), loop);
}

TrackEntry* AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
    if (trackIndex < 0) return nullptr;
    TrackEntry* entry = NewEntry(trackIndex, GetEmptyAnimation(), false);
    SetCurrent(trackIndex, entry);
    // Set after SetCurrent, which writes the looked-up mix time, and before Drain, so that
    // listeners see the requested duration.
    entry->mixDuration = mixDuration;
    Drain();
    return entry;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        if (m_tracks[i] != nullptr) SetEmptyAnimation(static_cast<int>(i), mixDuration);
    }
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
    return trackIndex >= 0 && trackIndex < static_cast<int>(m_tracks.size())
               ? m_tracks[static_cast<size_t>(trackIndex)]
               : nullptr;
}

void AnimationState::ClearTracks() {
    for (TrackEntry*& entry : m_tracks) {
        EndChain(entry);
        entry = nullptr;
    }
    // Emptied before Drain, so that an animation started by a listener during the End calls is
    // kept.
    m_tracks.clear();
    Drain();
}

// Runs down the whole chain, so older entries keep moving while they fade. The fade itself
// advances by delta without the entry's own timeScale.
void AnimationState::UpdateEntry(TrackEntry& entry, float delta) {
    entry.animationLast = entry.nextAnimationLast;
    entry.trackLast = entry.nextTrackLast;
    entry.trackTime += delta * entry.timeScale;
    if (entry.mixingFrom == nullptr) return;
    UpdateEntry(*entry.mixingFrom, delta);
    // The fade is over once a full-weight pose has been applied.
    if (entry.mixDone) {
        EndChain(entry.mixingFrom);
        entry.mixingFrom = nullptr;
        return;
    }
    entry.mixTime += delta;
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (TrackEntry*& entry : m_tracks) {
        if (entry == nullptr) continue;
        UpdateEntry(*entry, delta);
        // An empty animation that has faded out frees its track.
        if (entry->animation == GetEmptyAnimation() && entry->mixingFrom == nullptr && entry->applied) {
            EndChain(entry);
            entry = nullptr;
        }
    }
    // Listeners run after the loop because they may set animations, which can resize m_tracks and
    // invalidate the reference held there.
    Drain();
}

// Poses the oldest entry first and lays each newer one over it. Older entries get fireEvents
// false, so they report neither events nor Complete while fading out.
void AnimationState::ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha, bool fromSetup,
                                bool fireEvents) {
    const float time = entry.GetAnimationTime();
    std::vector<Event*>* events = fireEvents ? &m_events : nullptr;
    m_events.clear();
    if (entry.mixingFrom != nullptr) {
        ApplyEntry(*entry.mixingFrom, skeleton, alpha, fromSetup, false);
        // A mixTime of 0.1 over a mixDuration of 0.4 gives 0.25; with alpha 0.8 the newer
        // animation is then applied at 0.2. No duration means full weight at once.
        const float mix =
            entry.mixDuration <= 0.0f ? 1.0f : std::min(1.0f, entry.mixTime / entry.mixDuration);
        // What only the older animations key fades back to the setup pose.
        for (TrackEntry* from = entry.mixingFrom; from != nullptr; from = from->mixingFrom) {
            for (const auto& timeline : from->animation->GetTimelines()) {
                if (!entry.animation->KeysAnyOf(*timeline)) timeline->MixToSetup(skeleton, alpha * mix);
            }
        }
        // fromSetup is false here, as starting from the setup pose would discard what the older
        // entries have just posed.
        entry.animation->Apply(skeleton, entry.animationLast, time, entry.loop, events, alpha * mix, false);
        if (mix >= 1.0f) entry.mixDone = true;
    } else {
        entry.animation->Apply(skeleton, entry.animationLast, time, entry.loop, events, alpha, fromSetup);
    }

    if (fireEvents) {
        for (Event* event : m_events) m_queue.push_back({EventType::Event, &entry, event});
        const float duration = entry.animationEnd - entry.animationStart;
        // trackLast is still -1 at the first application, which therefore reports no Complete. For
        // a loop of length 2, going from 1.9 to 2.1 raises the floor from 0 to 1 and reports one;
        // passing several ends in one step also gives just one.
        if (entry.trackLast >= 0.0f) {
            const bool complete = entry.loop ? duration > 0.0f && std::floor(entry.trackLast / duration) <
                                                                      std::floor(entry.trackTime / duration)
                                             : entry.trackLast < duration && entry.trackTime >= duration;
            if (complete) m_queue.push_back({EventType::Complete, &entry, nullptr});
        }
    }
    entry.nextAnimationLast = time;
    entry.nextTrackLast = entry.trackTime;
    entry.applied = true;
}

// Track 0 ignores its entry's alpha and poses at full weight from the setup pose. Higher tracks
// follow in index order, so later ones lie on top.
void AnimationState::Apply(Skeleton& skeleton) {
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        TrackEntry* entry = m_tracks[i];
        if (entry == nullptr) continue;
        ApplyEntry(*entry, skeleton, i == 0 ? 1.0f : entry->alpha, i == 0, true);
    }
    Drain();
}

// A listener may call back into this state: the nested Drain returns at once, and the outer loop
// delivers what was added, since it reads the size anew on each pass. Ended entries are deleted
// after the last call, so a listener must not keep their pointers.
void AnimationState::Drain() {
    if (m_draining) return;
    m_draining = true;
    for (size_t i = 0; i < m_queue.size(); ++i) {
        // Copied, because the listener can grow m_queue and move its elements.
        const Queued queued = m_queue[i];
        if (m_listener) m_listener(*this, queued.type, queued.entry, queued.event);
    }
    m_queue.clear();
    for (TrackEntry* entry : m_ended) delete entry;
    m_ended.clear();
    m_draining = false;
}

}  // namespace spine
