/*
 * Counts down the passes left each time the child finishes, whatever its result.
 */
#include "bt/BTLoop.h"

std::unique_ptr<BTTask> BTLoop::CreateTask() { return std::make_unique<BTLoopTask>(this); }

EBTStatus BTLoopTask::OnChildResult(BTContext& /*context*/, EBTStatus /*childStatus*/) {
    const int32_t remaining = GetRemaining();
    if (remaining == -1) return EBTStatus::Running;
    // Also reached when a used-up loop is entered again, since only Build or SetRemaining refills
    // the counter.
    if (remaining <= 0) return EBTStatus::Success;
    SetRemaining(remaining - 1);
    // Starting from 3, the finished passes answer Running, Running, Success.
    return remaining == 1 ? EBTStatus::Success : EBTStatus::Running;
}
