#pragma once

#include <cstdint>

class BTAgent;
class IBTInputHandler;
class IBTOutputHandler;

// Status of a task. Every tick answers Success, Failure or Running; None only
// marks a task that has not finished a tick yet.
enum class EBTStatus : int32_t { None = 0, Success = 1, Failure = 2, Running = 3 };

// The record handed unchanged down the tree on every tick. The library reads
// only the two handlers; the battle AI extends it (AIBTContext).
struct BTContext {
    BTAgent* agent = nullptr;
    IBTInputHandler* inputHandler = nullptr;
    IBTOutputHandler* outputHandler = nullptr;
    // Steady-clock microseconds after which a sequence stops between two of
    // its children and answers Running, to go on from the next child at the
    // next tick; 0 never. The sequence sets `yielded` when it does.
    int64_t yieldAfter = 0;
    bool yielded = false;

    BTContext() = default;
    BTContext(const BTContext&) = default;
    BTContext& operator=(const BTContext&) = default;
    virtual ~BTContext() = default;

    static int64_t NowMicros();
    // Whether the tick is past its yield time.
    bool IsPastYield() const { return yieldAfter != 0 && NowMicros() >= yieldAfter; }
};
