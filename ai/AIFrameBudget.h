#pragma once

#include <algorithm>
#include <cstdint>

// The time one frame gives the unattended computer turns (microseconds). A
// frame steps the battle while the next step still fits: the longest step
// seen lately is the guess for the next one, so the step that would cross
// the budget waits for the next frame instead of running past it. Steps
// longer than the whole budget still run, one to a frame. Main thread only.
class AIFrameBudget {
    int64_t m_budget = 30000;
    int64_t m_frameStart = 0;
    // The longest step seen, halved at each frame so that one slow step does
    // not hold the frames back for long.
    int64_t m_longestStep = 0;
    int m_steps = 0;

public:
    static constexpr int64_t kDefaultBudget = 30000;

    explicit AIFrameBudget(int64_t budget = kDefaultBudget) : m_budget(budget) {}

    void BeginFrame(int64_t now) {
        m_frameStart = now;
        m_longestStep /= 2;
        m_steps = 0;
    }
    // Whether a step may start now: the first of a frame always may.
    bool CanStep(int64_t now) const {
        if (m_steps == 0) return true;
        return now - m_frameStart + m_longestStep <= m_budget;
    }
    void StepDone(int64_t from, int64_t to) {
        m_longestStep = std::max(m_longestStep, to - from);
        ++m_steps;
    }
    int64_t GetBudget() const { return m_budget; }
    int64_t GetLongestStep() const { return m_longestStep; }
};
