#pragma once

#include "bt/BTTask.h"
#include "utility/IBTUtility.h"

// "utl-behavior": one alternative of a utility selector, scored by the
// product of its considerations and running its single child.
class BTUtilityNode : public BTDecorator, public IBTUtilityNode {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTUtilityTask : public BTDecoratorTask, public IBTUtilityTask {
public:
    explicit BTUtilityTask(BTUtilityNode* node) : BTDecoratorTask(node) {}

    // The child's status unchanged (Failure without a child).
    EBTStatus OnChildResult(BTContext& context, EBTStatus childStatus) override;
    // The product of the considerations, stopping once it is 0 or below or
    // under the threshold; 1 without considerations.
    float GetUtility(BTContext& context, float threshold) override;
};
