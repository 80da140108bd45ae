#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "IEntity.h"

// The named millisecond timers of the game (system "TimerSystem"). Timers
// are stepped once per frame in the order they were added; time spent in the
// background does not count.
class CTimerSystem : public IEntity {
public:
    using Callback = std::function<void(CKernel* kernel, const std::string& name, IEntity* owner)>;
    // Milliseconds of the engine clock.
    using Clock = std::function<int64_t()>;

private:
    struct STimer {
        std::string name;
        Callback callback;
        IEntity* owner = nullptr;
        int interval = 0;
        int64_t remaining = 0;
        bool active = true;
        // Above 0 counts down; 0 or below repeats for ever.
        int repeat = 0;
        // Killed during a pass; removed at its end.
        bool killed = false;
    };

    std::list<STimer> m_timers;
    int64_t m_lastTick = 0;
    bool m_paused = false;
    bool m_inPass = false;
    bool m_killPending = false;
    Clock m_clock;

    int64_t Now() const;
    void Kill(STimer& timer);

public:
    CTimerSystem();
    ~CTimerSystem() override = default;

    // Starts counting from now.
    bool Init(CKernel* kernel) override;
    // Every timer goes.
    bool Exit(CKernel* kernel) override;
    // The timer pass: every active timer that is due fires once.
    void OnUpdate(CKernel* kernel, float dt) override;

    // False when a timer of the name exists. A negative repeat count repeats
    // for ever; so does 0.
    bool AddTimer(const std::string& name, int interval, Callback callback, IEntity* owner, int repeat,
                  bool active = true);
    // False when no timer has the name. From inside a timer callback the
    // timer still fires if it is due in this pass and goes at its end.
    bool KillTimer(const std::string& name);
    // Removes every timer of the owner (a scene that goes away).
    void KillTimersOf(IEntity* owner);
    bool HasTimer(const std::string& name) const;
    int GetTimerCount() const { return static_cast<int>(m_timers.size()); }

    // The application went to the background: no timer advances until Resume.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }

    // The clock the pass reads (ElapsedMillis by default).
    void SetClock(Clock clock);
};
