#include "bt/BTSequence.h"

std::unique_ptr<BTTask> BTSequence::CreateTask() { return std::make_unique<BTSequenceTask>(this); }

EBTStatus BTSequenceTask::Tick(BTContext& context) {
    for (std::size_t current = GetCurrent(); current < GetChildCount(); SetCurrent(++current)) {
        const EBTStatus status = Run(GetChild(current), context);
        if (status != EBTStatus::Success) return status;
    }
    return EBTStatus::Success;
}
