#pragma once

#include "bt/BTTask.h"

// "loop": runs its child to completion count times, one completion per tick
// at most; -1 loops for ever, 0 or below (other than -1) runs it once.
class BTLoop : public BTCount {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTLoopTask : public BTCountTask {
public:
    explicit BTLoopTask(BTLoop* node) : BTCountTask(node) {}

    // The child's own result does not matter, only the passes left.
    EBTStatus OnChildResult(BTContext& context, EBTStatus childStatus) override;
};
