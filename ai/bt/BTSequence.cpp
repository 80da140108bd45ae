/*
 * Runs children from the stored index while they succeed, and supplies the clock behind the
 * context's yield check.
 */
#include "bt/BTSequence.h"

#include <chrono>

int64_t BTContext::NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<BTTask> BTSequence::CreateTask() { return std::make_unique<BTSequenceTask>(this); }

EBTStatus BTSequenceTask::Tick(BTContext& context) {
    for (std::size_t current = GetCurrent(); current < GetChildCount(); SetCurrent(++current)) {
        const EBTStatus status = Run(GetChild(current), context);
        if (status != EBTStatus::Success) return status;
        // The last child is exempt: nothing is left to postpone after it, so the sequence finishes
        // at once.
        if (current + 1 < GetChildCount() && context.IsPastYield()) {
            // The return skips the loop's own step; without this the child that just succeeded
            // would run again next tick.
            SetCurrent(current + 1);
            context.yielded = true;
            return EBTStatus::Running;
        }
    }
    return EBTStatus::Success;
}
