#pragma once

#include "bt/BTTask.h"

// "bt": one whole tree, the node agents instantiate by id.
class BTBehaviorTree : public BTNode {
    std::unique_ptr<BTNode> m_root;

public:
    std::unique_ptr<BTTask> CreateTask() override;

    BTNode* GetRoot() const { return m_root.get(); }
    void SetRoot(std::unique_ptr<BTNode> root) { m_root = std::move(root); }

    // A new, built task tree for the node (normally a tree node), owned by the
    // caller; null for a null node or one that makes no task.
    static std::unique_ptr<BTTask> Instantiate(BTNode* tree);
};

class BTBehaviorTreeTask : public BTSingleChildTask {
protected:
    BTNode* GetChildNode() const override;
    // The root's status; a tree without a root has nothing to run and fails.
    EBTStatus Tick(BTContext& context) override;

public:
    explicit BTBehaviorTreeTask(BTBehaviorTree* node) : BTSingleChildTask(node) {}
};
