#pragma once

#include "bt/BTTask.h"

// "sequence": runs its children in order while they succeed.
class BTSequence : public BTComposite {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTSequenceTask : public BTCompositeTask {
protected:
    // Resumes at the current child; a sequence without children succeeds.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTSequenceTask(BTSequence* node) : BTCompositeTask(node) {}
};
