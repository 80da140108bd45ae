#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bt/BTContext.h"
#include "bt/BTNode.h"

// One agent's running copy of a node: the node's parameters stay in the node,
// the task keeps only run-time state. A task owns its child tasks.
class BTTask {
    EBTStatus m_status = EBTStatus::None;
    BTNode* m_node = nullptr;

protected:
    virtual void OnEnter(BTContext& /*context*/) {}
    virtual void OnExit(BTContext& /*context*/, EBTStatus /*status*/) {}
    virtual EBTStatus Tick(BTContext& context) = 0;

public:
    explicit BTTask(BTNode* node) : m_node(node) {}
    BTTask(const BTTask&) = delete;
    BTTask& operator=(const BTTask&) = delete;
    virtual ~BTTask() = default;

    // The task of this subtree whose node has the id, or null.
    virtual BTTask* FindTask(int32_t id) = 0;
    // Creates the child tasks of the subtree.
    virtual void Build() {}

    // The only way a task is ticked: entered unless it was left running, then
    // ticked, then exited unless it is running now. A null task fails.
    static EBTStatus Run(BTTask* task, BTContext& context);

    EBTStatus GetStatus() const { return m_status; }
    BTNode* GetNode() const { return m_node; }
};

class BTSingleChildTask : public BTTask {
    std::unique_ptr<BTTask> m_child;

protected:
    // The node whose task becomes the child; null when there is none.
    virtual BTNode* GetChildNode() const = 0;

public:
    using BTTask::BTTask;

    BTTask* FindTask(int32_t id) override;
    void Build() override;

    BTTask* GetChild() const { return m_child.get(); }
};

class BTDecoratorTask : public BTSingleChildTask {
protected:
    BTNode* GetChildNode() const override;
    // Runs the child; a running child answers Running at once, any other
    // answer (Failure without a child) goes through OnChildResult.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTDecoratorTask(BTDecorator* node) : BTSingleChildTask(node) {}

    virtual EBTStatus OnChildResult(BTContext& context, EBTStatus childStatus) = 0;
};

class BTCountTask : public BTDecoratorTask {
    int32_t m_remaining = 0;

public:
    explicit BTCountTask(BTCount* node) : BTDecoratorTask(node) {}

    // Also loads remaining from the node's count; entering does not.
    void Build() override;

    int32_t GetRemaining() const { return m_remaining; }
    void SetRemaining(int32_t remaining) { m_remaining = remaining; }
};

class BTCompositeTask : public BTTask {
    std::vector<std::unique_ptr<BTTask>> m_children;
    std::size_t m_current = 0;

protected:
    void OnEnter(BTContext& context) override;

    std::size_t GetCurrent() const { return m_current; }
    void SetCurrent(std::size_t current) { m_current = current; }

public:
    explicit BTCompositeTask(BTComposite* node) : BTTask(node) {}

    BTTask* FindTask(int32_t id) override;
    // Children whose node makes no task (considerations) take no place.
    void Build() override;

    std::size_t GetChildCount() const { return m_children.size(); }
    BTTask* GetChild(std::size_t index) const { return m_children[index].get(); }
};

class BTLeafTask : public BTTask {
public:
    using BTTask::BTTask;

    BTTask* FindTask(int32_t id) override { return GetNode()->GetId() == id ? this : nullptr; }
};
