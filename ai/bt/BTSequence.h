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
    // Past the context's yield time it stops after a child that succeeded
    // and answers Running, to go on from the next one.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTSequenceTask(BTSequence* node) : BTCompositeTask(node) {}
};
