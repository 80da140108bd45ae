#pragma once

#include "bt/BTTask.h"

// "selector": tries its children in order until one does not fail.
class BTSelector : public BTComposite {
public:
    std::unique_ptr<BTTask> CreateTask() override;
};

class BTSelectorTask : public BTCompositeTask {
protected:
    // Resumes at the current child; a selector without children fails.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTSelectorTask(BTSelector* node) : BTCompositeTask(node) {}
};
