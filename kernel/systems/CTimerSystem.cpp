#include "systems/CTimerSystem.h"

#include <utility>

#include "util/StringUtils.h"

CTimerSystem::CTimerSystem() : m_clock(&ElapsedMillis) {}

int64_t CTimerSystem::Now() const { return m_clock ? m_clock() : 0; }

bool CTimerSystem::Init(CKernel* /*kernel*/) {
    // Counting from the engine's start would make every early timer catch up
    // on time that passed before it existed.
    m_lastTick = Now();
    return true;
}

bool CTimerSystem::Exit(CKernel* /*kernel*/) {
    m_timers.clear();
    m_killPending = false;
    return true;
}

void CTimerSystem::OnUpdate(CKernel* kernel, float /*dt*/) {
    if (m_paused) return;
    m_inPass = true;
    const int64_t now = Now();
    const int64_t elapsed = now - m_lastTick;
    m_lastTick = now;
    // Callbacks may add timers (appended, met later in this pass) and kill
    // timers (only marked while the pass runs), so the iterator stays valid.
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        STimer& timer = *it;
        if (!timer.active) {
            ++it;
            continue;
        }
        timer.remaining -= elapsed;
        if (timer.remaining >= 1) {
            ++it;
            continue;
        }
        if (timer.callback) timer.callback(kernel, timer.name, timer.owner);
        timer.remaining += timer.interval;
        if (timer.repeat > 0 && --timer.repeat == 0) {
            it = m_timers.erase(it);
            continue;
        }
        ++it;
    }
    if (m_killPending) {
        m_timers.remove_if([](const STimer& timer) { return timer.killed; });
        m_killPending = false;
    }
    m_inPass = false;
}

bool CTimerSystem::AddTimer(const std::string& name, int interval, Callback callback, IEntity* owner,
                            int repeat, bool active) {
    if (HasTimer(name)) return false;
    STimer timer;
    timer.name = name;
    timer.callback = std::move(callback);
    timer.owner = owner;
    timer.interval = interval;
    timer.remaining = interval;
    timer.active = active;
    timer.repeat = repeat;
    m_timers.push_back(std::move(timer));
    return true;
}

void CTimerSystem::Kill(STimer& timer) {
    timer.repeat = 0;
    timer.killed = true;
    m_killPending = true;
}

bool CTimerSystem::KillTimer(const std::string& name) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->name != name) continue;
        if (m_inPass) {
            Kill(*it);
        } else {
            m_timers.erase(it);
        }
        return true;
    }
    return false;
}

void CTimerSystem::KillTimersOf(IEntity* owner) {
    if (m_inPass) {
        // The owner is going away: its timers must not fire again, not even
        // later in this pass.
        for (STimer& timer : m_timers) {
            if (timer.owner != owner) continue;
            Kill(timer);
            timer.active = false;
        }
        return;
    }
    m_timers.remove_if([owner](const STimer& timer) { return timer.owner == owner; });
}

bool CTimerSystem::HasTimer(const std::string& name) const {
    for (const STimer& timer : m_timers) {
        if (timer.name == name) return true;
    }
    return false;
}

void CTimerSystem::Pause() { m_paused = true; }

void CTimerSystem::Resume() {
    m_paused = false;
    m_lastTick = Now();
}

void CTimerSystem::SetClock(Clock clock) {
    m_clock = std::move(clock);
    m_lastTick = Now();
}
