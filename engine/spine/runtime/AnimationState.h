#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "spine/runtime/SpineTypes.h"

namespace spine {

class Animation;
class AnimationState;
class AnimationStateData;
class Event;
class Skeleton;

// One animation playing on a track. Entries belong to the animation state
// and are freed once they end.
class TrackEntry {
public:
    Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float trackTime = 0.0f;
    float animationStart = 0.0f;
    float animationEnd = 0.0f;
    float timeScale = 1.0f;
    float alpha = 1.0f;
    // The cross-fade from the entry it replaced.
    float mixTime = 0.0f;
    float mixDuration = 0.0f;
    TrackEntry* mixingFrom = nullptr;

    // Animation times of the previous and the current application, for events.
    float animationLast = -1.0f;
    float nextAnimationLast = -1.0f;
    float trackLast = -1.0f;
    float nextTrackLast = -1.0f;
    bool applied = false;
    bool mixDone = false;

    // The time within the animation: wrapped for a loop, held at the end otherwise.
    float GetAnimationTime() const;
    bool IsComplete() const;
};

enum class EventType { Start, Interrupt, End, Complete, Event };

// Plays animations on tracks over a skeleton: each track shows one entry and
// cross-fades from the entry it replaced over the mix duration. Track 0
// poses from the setup pose; higher tracks are laid over it by their alpha.
class AnimationState {
public:
    using Listener =
        std::function<void(AnimationState& state, EventType type, TrackEntry* entry, Event* event)>;

private:
    struct Queued {
        EventType type;
        TrackEntry* entry;
        Event* event;
    };

    AnimationStateData& m_data;
    std::vector<TrackEntry*> m_tracks;
    std::vector<Queued> m_queue;
    std::vector<TrackEntry*> m_ended;  // freed once the queue has been told
    std::vector<Event*> m_events;
    Listener m_listener;
    bool m_draining = false;

    TrackEntry* NewEntry(int trackIndex, Animation* animation, bool loop);
    // Puts the entry on its track in place of the current one.
    void SetCurrent(int trackIndex, TrackEntry* entry);
    void ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha, bool fromSetup, bool fireEvents);
    void UpdateEntry(TrackEntry& entry, float delta);
    // Ends the entry and every entry it was mixing from.
    void EndChain(TrackEntry* entry);
    void Drain();

public:
    float timeScale = 1.0f;

    explicit AnimationState(AnimationStateData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& GetData() const { return m_data; }
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    void Update(float delta);
    void Apply(Skeleton& skeleton);

    TrackEntry* SetAnimation(int trackIndex, Animation* animation, bool loop);
    // Null when the skeleton data has no animation of that name.
    TrackEntry* SetAnimation(int trackIndex, const String& animationName, bool loop);
    // Fades the track out to the setup pose over mixDuration.
    TrackEntry* SetEmptyAnimation(int trackIndex, float mixDuration);
    void SetEmptyAnimations(float mixDuration);
    TrackEntry* GetCurrent(int trackIndex) const;
    void ClearTracks();
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }

    // The animation without timelines that empty tracks play.
    static Animation* GetEmptyAnimation();
};

}  // namespace spine
