/*
 * Replaces a finished child's status with a constant one: BTDecoratorTask::Tick passes Running
 * through and calls OnChildResult for the rest, including the Failure it supplies when there is no
 * child.
 */
#pragma once

#include "bt/BTTask.h"

// "always-success", "always-failure", "always-running": answer a fixed status
// once their child has finished; a running child still makes them run.

class BTAlwaysSuccess : public BTDecorator {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTAlwaysFailure : public BTDecorator {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTAlwaysRunning : public BTDecorator {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTAlwaysSuccessTask : public BTDecoratorTask {
public:
    using BTDecoratorTask::BTDecoratorTask;

    EBTStatus OnChildResult(BTContext&, EBTStatus) override { return EBTStatus::Success; }
};

class BTAlwaysFailureTask : public BTDecoratorTask {
public:
    using BTDecoratorTask::BTDecoratorTask;

    EBTStatus OnChildResult(BTContext&, EBTStatus) override { return EBTStatus::Failure; }
};

// This task stays Running after its child finishes, so it is not entered again, but the child is:
// its own status is a finished one, and the next tick starts it afresh.
class BTAlwaysRunningTask : public BTDecoratorTask {
public:
    using BTDecoratorTask::BTDecoratorTask;

    EBTStatus OnChildResult(BTContext&, EBTStatus) override { return EBTStatus::Running; }
};
