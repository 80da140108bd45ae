#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CElement;
class CLabel;

// A tween action: bound to a target element, stepped every frame by the GUI
// action manager, it changes one property of the target or combines other
// actions. Every action, inner or outer, is owned by the manager; an action
// never owns the actions it refers to. Main thread only.
class CUIAction {
public:
    enum : int32_t { kCreated = 0, kRunning = 1, kStopped = 2, kReleased = 3 };
    // A duration of 0 is stored as this.
    static constexpr float kMinDuration = 1.1920929e-7f;

    int32_t typeId = 0;
    int32_t state = kCreated;
    float duration = 0.0f;
    CElement* target = nullptr;

    virtual ~CUIAction() = default;

    virtual void StartWithTarget(CElement* element) { target = element; }
    virtual bool IsDone() const { return true; }
    virtual void Stop();
    // Composites release and forget their inner actions first.
    virtual void Release();
    // How a creator starts an action.
    virtual void Run(CElement* element);
    virtual void Update(float /*t*/) {}
    virtual void Step(float /*dt*/) {}

    // Seconds since the start; 0 for actions without a duration.
    virtual float GetElapsed() const { return 0.0f; }
    virtual bool IsInstant() const { return false; }
    // Whether the action reaches the element through a target of its own
    // (a forced target) or through one of its inner actions.
    virtual bool RefersTo(const CElement* /*element*/) const { return false; }

    static float ClampDuration(float d) { return d == 0.0f ? kMinDuration : d; }
    // Sets the duration (0 becomes kMinDuration) and the fresh-start fields.
    void Prepare(float d);
};

// Type 0: the empty filler; always done.
class CUIActionExtra : public CUIAction {};

// The base of the actions that act once.
class CUIActionInstant : public CUIAction {
public:
    bool done = false;
    bool show = false;

    bool IsDone() const override { return done; }
    void Run(CElement* element) override;
    void Step(float dt) override;
    bool IsInstant() const override { return true; }
};

// The base of the actions with a duration.
class CUIActionInterval : public CUIAction {
public:
    float elapsed = 0.0f;
    bool firstTick = true;
    bool done = false;
    bool decay = true;

    void StartWithTarget(CElement* element) override;
    bool IsDone() const override { return done; }
    void Step(float dt) override;
    float GetElapsed() const override { return elapsed; }
};

// ---- Property actions ----

class CUIMove : public CUIActionInterval {
public:
    float fromX = 0.0f, fromY = 0.0f, curX = 0.0f, curY = 0.0f, toX = 0.0f, toY = 0.0f;
    float deltaX = 0.0f, deltaY = 0.0f;
    bool lockX = false, lockY = false;
    void Update(float t) override;
};

class CUIWidth : public CUIActionInterval {
public:
    float from = 0.0f, cur = 0.0f, to = 0.0f, delta = 0.0f;
    void Update(float t) override;
};

class CUIHeight : public CUIActionInterval {
public:
    float from = 0.0f, cur = 0.0f, to = 0.0f, delta = 0.0f;
    void Update(float t) override;
};

class CUIParabolicMove : public CUIActionInterval {
public:
    float fromX = 0.0f, fromY = 0.0f, curX = 0.0f, curY = 0.0f, toX = 0.0f, toY = 0.0f;
    float deltaX = 0.0f, deltaY = 0.0f;
    // Vertical acceleration (design units per second squared) and the term
    // (toY - fromY) - g d^2 / 2 that makes the curve end at toY.
    float gravity = 0.0f, vertical = 0.0f;
    void Update(float t) override;
};

class CUIFade : public CUIActionInterval {
public:
    int32_t from = 0, cur = 0, to = 0, delta = 0;
    bool hideAtZero = false;
    void Update(float t) override;
};

class CUIDiscolor : public CUIActionInterval {
public:
    uint32_t from = 0, cur = 0, to = 0;
    int32_t deltaR = 0, deltaG = 0, deltaB = 0, deltaA = 0;
    bool recursive = false;
    void Update(float t) override;
};

class CUIScale : public CUIActionInterval {
public:
    float fromX = 0.0f, fromY = 0.0f, curX = 0.0f, curY = 0.0f, toX = 0.0f, toY = 0.0f;
    float deltaX = 0.0f, deltaY = 0.0f;
    void Update(float t) override;
};

// Scales the target and its direct children together, keeping the corner
// or edge the mode names in place.
class CUIScaleTree : public CUIActionInterval {
public:
    uint32_t mode = 0;
    float from = 0.0f, to = 0.0f, delta = 0.0f;
    void Update(float t) override;
};

class CUIRotate : public CUIActionInterval {
public:
    float from = 0.0f, cur = 0.0f, to = 0.0f, delta = 0.0f;
    void Update(float t) override;
};

// Random offsets round the origin within the ranges, fading with progress
// when decay is set; ends exactly at the origin.
class CUIShake : public CUIActionInterval {
public:
    float originX = 0.0f, originY = 0.0f, curX = 0.0f, curY = 0.0f, rangeX = 0.0f, rangeY = 0.0f;
    float offsetMinX = 0.0f, offsetMaxX = 0.0f, offsetMaxY = 0.0f, offsetMinY = 0.0f;
    void Update(float t) override;
};

class CUIDelay : public CUIActionInterval {};

// ---- Composites ----

class CUITargeted : public CUIActionInterval {
public:
    CElement* forcedTarget = nullptr;
    CUIAction* inner = nullptr;
    void StartWithTarget(CElement* element) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

class CUIRepeat : public CUIActionInterval {
public:
    uint32_t times = 0;
    uint32_t count = 0;
    float next = 0.0f;
    CUIAction* inner = nullptr;
    void StartWithTarget(CElement* element) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

class CUIRepeatForever : public CUIActionInterval {
public:
    CUIAction* inner = nullptr;
    void StartWithTarget(CElement* element) override;
    bool IsDone() const override { return false; }
    void Step(float dt) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

// Types out the label's text, revealing a coloured run's header at once.
class CUIDynamicLabel : public CUIActionInterval {
public:
    CLabel* label = nullptr;
    std::string text;
    int32_t length = 0;
    int32_t shown = 0;
    int32_t lastShown = 0;
    std::u32string text32;

    bool InitWithDuration(CLabel* target, float seconds);
    // False (nothing changed) for a speed that is not above 0.
    bool InitWithSpeed(CLabel* target, float charactersPerSecond);
    void Update(float t) override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

class CUISequence : public CUIActionInterval {
public:
    CUIAction* first = nullptr;
    CUIAction* second = nullptr;
    float split = 1.0f;
    int32_t last = -1;
    void StartWithTarget(CElement* element) override;
    void Update(float t) override;
    bool IsDone() const override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

class CUISpawn : public CUIActionInterval {
public:
    CUIAction* first = nullptr;
    CUIAction* second = nullptr;
    void StartWithTarget(CElement* element) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
};

// ---- Eases ----

class CUIActionEase : public CUIActionInterval {
protected:
    virtual float Ease(float t) const { return t; }

public:
    CUIAction* inner = nullptr;
    void StartWithTarget(CElement* element) override;
    void Update(float t) override;
    void Stop() override;
    void Release() override;
    bool RefersTo(const CElement* element) const override;
    CUIAction* GetInner() const { return inner; }
};

class CUIActionEaseRate : public CUIActionEase {
public:
    float rate = 1.0f;
};

class CUIEaseIn : public CUIActionEaseRate {
protected:
    float Ease(float t) const override;
};
class CUIEaseOut : public CUIActionEaseRate {
protected:
    float Ease(float t) const override;
};
class CUIEaseInOut : public CUIActionEaseRate {
protected:
    float Ease(float t) const override;
};

class CUIEaseSineIn : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseSineOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseSineInOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBackIn : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBackOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBackInOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBounceIn : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBounceOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseBounceInOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseCubicIn : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseCubicOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};
class CUIEaseCubicInOut : public CUIActionEase {
protected:
    float Ease(float t) const override;
};

class CUIEaseElastic : public CUIActionEase {
public:
    float period = 0.3f;
};
class CUIEaseElasticIn : public CUIEaseElastic {
protected:
    float Ease(float t) const override;
};
class CUIEaseElasticOut : public CUIEaseElastic {
protected:
    float Ease(float t) const override;
};
class CUIEaseElasticInOut : public CUIEaseElastic {
protected:
    float Ease(float t) const override;
};

// ---- Instants and callbacks ----

class CUICallFunc : public CUIActionInstant {
public:
    std::function<void()> callback;
    void Update(float t) override;
    void Release() override;
    void Invoke() const;
};

class CUICallFuncInterval : public CUIActionInterval {
public:
    std::function<void(float)> callback;
    void Update(float t) override;
    void Release() override;
    void Invoke(float t) const;
};

class CUIPlaySound : public CUIActionInstant {
public:
    std::string sound;
    void Update(float t) override;
};

class CUIVisible : public CUIActionInstant {
public:
    void Update(float t) override;
};

// The easing functions of the ease actions (t in 0..1).
namespace UIEase {
float SineIn(float t);
float SineOut(float t);
float SineInOut(float t);
float CubicIn(float t);
float CubicOut(float t);
float CubicInOut(float t);
float BackIn(float t);
float BackOut(float t);
float BackInOut(float t);
float BounceIn(float t);
float BounceOut(float t);
float BounceInOut(float t);
float ElasticIn(float t, float period);
float ElasticOut(float t, float period);
float ElasticInOut(float t, float period);
float RateIn(float t, float rate);
float RateOut(float t, float rate);
float RateInOut(float t, float rate);
}  // namespace UIEase

// Colours an element, and first its whole subtree when recursive; labels
// take the colour as their text colour. Nothing for a null element.
void SetElementColor(CElement* element, uint32_t rgba, bool recursive);
