#pragma once

#include "bt/BTTask.h"

// "action": hands its method code to the context's output handler.
class BTAction : public BTNode {
    int32_t m_method = 0;

public:
    std::unique_ptr<BTTask> CreateTask() override;

    int32_t GetMethod() const { return m_method; }
    void SetMethod(int32_t method) { m_method = method; }
};

class BTActionTask : public BTLeafTask {
protected:
    // The handler's answer; Failure without a handler or for an answer that
    // is no finished or running status.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTActionTask(BTAction* node) : BTLeafTask(node) {}
};
