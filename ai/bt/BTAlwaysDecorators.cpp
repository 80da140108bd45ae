/*
 * Binds each fixed-answer node to a new task of its matching type; the child task comes later,
 * from Build.
 */
#include "bt/BTAlwaysDecorators.h"

std::unique_ptr<BTTask> BTAlwaysSuccess::CreateTask() { return std::make_unique<BTAlwaysSuccessTask>(this); }

std::unique_ptr<BTTask> BTAlwaysFailure::CreateTask() { return std::make_unique<BTAlwaysFailureTask>(this); }

std::unique_ptr<BTTask> BTAlwaysRunning::CreateTask() { return std::make_unique<BTAlwaysRunningTask>(this); }
