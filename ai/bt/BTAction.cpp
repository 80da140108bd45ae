/*
 * Runs an action leaf by passing its method code to the output handler and checking the status
 * that comes back.
 */
#include "bt/BTAction.h"

#include "bt/IBTOutputHandler.h"

std::unique_ptr<BTTask> BTAction::CreateTask() { return std::make_unique<BTActionTask>(this); }

EBTStatus BTActionTask::Tick(BTContext& context) {
    if (context.outputHandler == nullptr) return EBTStatus::Failure;
    const EBTStatus status =
        context.outputHandler->Execute(static_cast<BTAction*>(GetNode())->GetMethod(), context);
    // None or an unlisted value becomes Failure, so callers see only the three statuses a tick may
    // answer.
    switch (status) {
        case EBTStatus::Success:
        case EBTStatus::Failure:
        case EBTStatus::Running:
            return status;
        default:
            return EBTStatus::Failure;
    }
}
