#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "anim/CUIAnimData.h"

class CElement;
class CUI_ANIM;

namespace UI_ANIM {

// The numbered easing curves shared by clips, map layers and screens; t
// unchanged for an id without a curve.
float EaseValue(int32_t curve, float t);
// The cubic Bezier ease through (x1, y1) and (x2, y2), ends (0, 0) and (1, 1).
float BezierEase(float x1, float y1, float x2, float y2, float t);

// The playing and paused flags, changed only through the four operations.
class CUIAnimPlayable {
public:
    bool playing = false;
    bool paused = false;

    virtual ~CUIAnimPlayable() = default;
    virtual void OnStart() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnStop() {}

    void Start();
    void Pause();
    void Resume();
    void Stop();
};

class VCUIAnimState;

// What screens implement to hear a player.
class VCUIAnimEventReceive {
public:
    virtual ~VCUIAnimEventReceive() = default;
    virtual void OnAnimStart(VCUIAnimState* /*state*/) {}
    virtual void OnAnimPause(VCUIAnimState* /*state*/) {}
    virtual void OnAnimResume(VCUIAnimState* /*state*/) {}
    virtual void OnAnimStop(VCUIAnimState* /*state*/) {}
    virtual void OnAnimFinished(VCUIAnimState* state) = 0;
    virtual void OnAnimEvent(VCUIAnimState* /*state*/, const SUIAnimEvent& /*event*/) {}
};

// One clip as one player plays it.
class VCUIAnimState : public CUIAnimPlayable {
public:
    virtual CUIAnimData* GetData() const = 0;
    virtual CElement* GetElement() const = 0;
    virtual std::string GetName() const = 0;
    virtual void Bind(bool rewind) = 0;
    virtual bool IsQuery() const { return false; }
    virtual void SetPrivateCopy(bool on) = 0;
    virtual void Update(float dt) = 0;
    virtual void Seek(float time, bool silent) = 0;
    virtual float GetTime() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void SetLoopCount(int32_t count) = 0;
    virtual void SetPositionKey(const std::string& group, int32_t keyIndex, const float values[4]) = 0;
};

class CUIAnimState : public VCUIAnimState {
public:
    struct SBinding {
        CElement* root = nullptr;
        CElement* bound = nullptr;
        SUIAnimGroup* group = nullptr;
    };

private:
    CUI_ANIM* m_owner = nullptr;
    CElement* m_element = nullptr;
    CUIAnimData* m_sharedData = nullptr;
    CUIAnimData* m_data = nullptr;
    std::unique_ptr<CUIAnimData> m_copy;
    std::vector<SBinding> m_bindings;
    bool m_privateCopy = false;

    void Rewind();
    bool IsSynced() const;
    float ClockStart() const;
    // Sets the sample position and the cycle counters from the play head.
    void ComputePlayHead();
    void SampleAll(float t);
    void Sample(SBinding& binding, float t);
    void FireEvents();
    void FireRange(float from, float to);
    void FireAll();
    void Fire(const SUIAnimEvent& event);
    void SavePrevious();

public:
    int32_t loopCount = 1;
    bool started = false;
    float startDelay = 0.0f;
    float delay = 0.0f;
    float time = 0.0f;
    float syncStart = 0.0f;
    float speed = 1.0f;
    float sampleTime = 0.0f;
    float sampleUnits = 0.0f;
    float cyclePosition = 0.0f;
    int32_t direction = 1;
    bool finished = true;
    int32_t cyclesDone = 0;
    float prevSampleTime = 0.0f;
    float prevSampleUnits = 0.0f;
    float prevCyclePosition = 0.0f;
    int32_t prevDirection = 1;
    bool prevFinished = true;
    int32_t prevCyclesDone = 0;

    CUIAnimState(CUI_ANIM* owner, CElement* element, CUIAnimData* shared);
    ~CUIAnimState() override;

    void OnStart() override;
    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

    CUIAnimData* GetData() const override { return m_data; }
    CElement* GetElement() const override { return m_element; }
    std::string GetName() const override;
    void Bind(bool rewind) override;
    void SetPrivateCopy(bool on) override;
    void Update(float dt) override;
    void Seek(float time, bool silent) override;
    float GetTime() const override { return sampleUnits; }
    bool IsEmpty() const override { return m_data == nullptr; }
    void SetLoopCount(int32_t count) override { loopCount = count; }
    void SetPositionKey(const std::string& group, int32_t keyIndex, const float values[4]) override;
    const SBinding* FindBinding(const std::string& group) const;
    // Unbinds the groups bound to the element or to one below it.
    void ForgetBelow(const CElement* removed);
};

}  // namespace UI_ANIM

// The UI animation player of one element: one state per clip of its list,
// the states now playing, and the screens that listen. Owned by its element.
class CUI_ANIM : public UI_ANIM::CUIAnimPlayable {
    CElement* m_element = nullptr;
    std::string m_defaultClip;

    std::vector<UI_ANIM::CUIAnimState*> PlayingCopy() const {
        return {playingStates.begin(), playingStates.end()};
    }

public:
    std::vector<std::string> clipNames;
    bool playOnLoad = false;
    bool used = false;
    std::map<std::string, std::unique_ptr<UI_ANIM::CUIAnimState>> states;
    std::set<UI_ANIM::CUIAnimState*> playingStates;
    std::set<UI_ANIM::VCUIAnimEventReceive*> receivers;

    explicit CUI_ANIM(CElement* element) : m_element(element) {}
    ~CUI_ANIM() override;

    void OnPause() override;
    void OnResume() override;
    void OnStop() override;

    CElement* GetElement() const { return m_element; }
    const std::string& GetDefaultClip() const { return m_defaultClip; }

    void SetClips(const std::vector<std::string>& names);
    bool AddClip(const std::string& name);
    void AutoPlay();
    UI_ANIM::CUIAnimState* FindState(const std::string& name);
    UI_ANIM::CUIAnimState* Play(const std::string& name, float startTime);
    // Play, then every other playing state stops.
    UI_ANIM::CUIAnimState* PlayState(const std::string& name, float startTime);
    void StopState(const std::string& name);
    void Update(float dt);
    void AddEventReceiver(UI_ANIM::VCUIAnimEventReceive* receiver) { receivers.insert(receiver); }
    void RemoveEventReceiver(UI_ANIM::VCUIAnimEventReceive* receiver) { receivers.erase(receiver); }
    void BindAll(bool rewind);
    // Unbinds every state from the element and what lies below it (it
    // leaves the tree); they look for the names again when they sample.
    void ForgetBelow(const CElement* removed);
    void SetPositionKey(const std::string& clip, const std::string& group, int32_t keyIndex,
                        const float values[4]);

    // The playing set, as the states keep it.
    void AddPlaying(UI_ANIM::CUIAnimState* state) { playingStates.insert(state); }
    void RemovePlaying(UI_ANIM::CUIAnimState* state);
    // Calls every receiver, on a copy of the set; one that an earlier call
    // removed is skipped.
    template <class F>
    void Notify(F call) {
        const std::vector<UI_ANIM::VCUIAnimEventReceive*> copy(receivers.begin(), receivers.end());
        for (UI_ANIM::VCUIAnimEventReceive* receiver : copy) {
            if (receivers.count(receiver) != 0) call(receiver);
        }
    }
};
