#pragma once

#include <functional>
#include <string>

// What the screens use of the entity "Scheduler": work to run once after a
// delay in seconds of game time.
class IScheduler {
public:
    virtual ~IScheduler() = default;
    virtual void ScheduleCallback(float delay, std::function<void()> callback) = 0;
    // Plays the sound ("audio/" + name) once the delay has passed.
    virtual void SchedulePlaySound(float delay, const std::string& sound) = 0;
    // Whether a sound of that name waits to be played.
    virtual bool IsSoundWaiting(const std::string& sound) const = 0;
};
