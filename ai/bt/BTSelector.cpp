/*
 * Walks the children from the stored index, moving on only after a Failure.
 */
#include "bt/BTSelector.h"

std::unique_ptr<BTTask> BTSelector::CreateTask() { return std::make_unique<BTSelectorTask>(this); }

EBTStatus BTSelectorTask::Tick(BTContext& context) {
    for (std::size_t current = GetCurrent(); current < GetChildCount(); SetCurrent(++current)) {
        const EBTStatus status = Run(GetChild(current), context);
        // Running leaves the index in place, so the next tick resumes here without retrying the
        // children that failed earlier.
        if (status != EBTStatus::Failure) return status;
    }
    return EBTStatus::Failure;
}
