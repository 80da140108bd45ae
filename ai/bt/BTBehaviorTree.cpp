/*
 * Turns a shared node tree into a task tree and ticks it through the tree node's single root.
 */
#include "bt/BTBehaviorTree.h"

std::unique_ptr<BTTask> BTBehaviorTree::CreateTask() { return std::make_unique<BTBehaviorTreeTask>(this); }

std::unique_ptr<BTTask> BTBehaviorTree::Instantiate(BTNode* tree) {
    if (tree == nullptr) return nullptr;
    std::unique_ptr<BTTask> task = tree->CreateTask();
    // Construction only binds the task to its node; Build then creates the tasks below it,
    // recursively.
    if (task != nullptr) task->Build();
    return task;
}

BTNode* BTBehaviorTreeTask::GetChildNode() const {
    return static_cast<BTBehaviorTree*>(GetNode())->GetRoot();
}

EBTStatus BTBehaviorTreeTask::Tick(BTContext& context) { return Run(GetChild(), context); }
