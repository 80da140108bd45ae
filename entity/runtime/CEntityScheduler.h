#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IEntity.h"
#include "ports/IScheduler.h"

// One piece of work that the scheduler runs once its delay has passed.
class ISchedule {
public:
    explicit ISchedule(float delay) : m_delay(delay) {}
    virtual ~ISchedule() = default;
    virtual void Run(CKernel* kernel) = 0;
    float GetDelay() const { return m_delay; }
    // Counts the time down; true once it is due.
    bool Advance(float dt) {
        m_delay -= dt;
        return m_delay <= 0.0f;
    }

private:
    float m_delay = 0.0f;
};

// Calls a function.
class CCallbackSchedule : public ISchedule {
    std::function<void()> m_callback;

public:
    CCallbackSchedule(float delay, std::function<void()> callback)
        : ISchedule(delay), m_callback(std::move(callback)) {}
    void Run(CKernel* kernel) override;
};

// Plays a sound through the kernel.
class CPlaySoundSchedule : public ISchedule {
    std::string m_sound;

public:
    CPlaySoundSchedule(float delay, std::string sound) : ISchedule(delay), m_sound(std::move(sound)) {}
    void Run(CKernel* kernel) override;
    const std::string& GetSound() const { return m_sound; }
};

// The entity "Scheduler": owns the waiting schedules and runs each once, in
// the order they were added, on the first update after its delay. A schedule
// added while one runs waits for the next update. Main thread only.
class CEntityScheduler : public IEntity, public IScheduler {
    std::vector<std::unique_ptr<ISchedule>> m_schedules;

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void OnUpdate(CKernel* kernel, float dt) override;

    void AddSchedule(std::unique_ptr<ISchedule> schedule);
    void ScheduleCallback(float delay, std::function<void()> callback) override;
    void SchedulePlaySound(float delay, const std::string& sound) override;
    bool IsSoundWaiting(const std::string& sound) const override;
    size_t GetWaitingCount() const { return m_schedules.size(); }
};
