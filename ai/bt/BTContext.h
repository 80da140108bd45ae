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

    BTContext() = default;
    BTContext(const BTContext&) = default;
    BTContext& operator=(const BTContext&) = default;
    virtual ~BTContext() = default;
};
