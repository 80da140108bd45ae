/*
 * Drives the life cycle of tasks and mirrors the node tree as a task tree. Build must come before
 * the first tick, since it creates the children; Run then uses each task's stored status to decide
 * between entering it and resuming it.
 */
#include "bt/BTTask.h"

EBTStatus BTTask::Run(BTTask* task, BTContext& context) {
    if (task == nullptr) return EBTStatus::Failure;
    if (task->m_status != EBTStatus::Running) task->OnEnter(context);
    task->m_status = task->Tick(context);
    if (task->m_status == EBTStatus::Running) return EBTStatus::Running;
    task->OnExit(context, task->m_status);
    return task->m_status;
}

BTTask* BTSingleChildTask::FindTask(int32_t id) {
    if (GetNode()->GetId() == id) return this;
    return m_child != nullptr ? m_child->FindTask(id) : nullptr;
}

void BTSingleChildTask::Build() {
    // Dropping the old child first lets Build be repeated, and leaves no child when the node has
    // none.
    m_child.reset();
    BTNode* childNode = GetChildNode();
    if (childNode == nullptr) return;
    m_child = childNode->CreateTask();
    if (m_child != nullptr) m_child->Build();
}

BTNode* BTDecoratorTask::GetChildNode() const { return static_cast<BTDecorator*>(GetNode())->GetChild(); }

EBTStatus BTDecoratorTask::Tick(BTContext& context) {
    // The hook decides even without a child, so an always-success task still succeeds.
    if (GetChild() == nullptr) return OnChildResult(context, EBTStatus::Failure);
    const EBTStatus status = Run(GetChild(), context);
    if (status == EBTStatus::Running) return EBTStatus::Running;
    return OnChildResult(context, status);
}

void BTCountTask::Build() {
    BTDecoratorTask::Build();
    m_remaining = static_cast<BTCount*>(GetNode())->GetCount();
}

// Run calls this only for a fresh start, so a composite left Running keeps its index and resumes
// there.
void BTCompositeTask::OnEnter(BTContext& /*context*/) { m_current = 0; }

BTTask* BTCompositeTask::FindTask(int32_t id) {
    // The search is depth first with the parent before its children, so with duplicate ids the
    // first in that order wins.
    if (GetNode()->GetId() == id) return this;
    for (const std::unique_ptr<BTTask>& child : m_children) {
        if (BTTask* found = child->FindTask(id)) return found;
    }
    return nullptr;
}

void BTCompositeTask::Build() {
    m_children.clear();
    for (const std::unique_ptr<BTNode>& childNode : static_cast<BTComposite*>(GetNode())->GetChildren()) {
        std::unique_ptr<BTTask> child = childNode->CreateTask();
        // Skipping keeps nulls out of m_children, which FindTask dereferences unchecked; task
        // indexes can therefore differ from node indexes.
        if (child == nullptr) continue;
        child->Build();
        m_children.push_back(std::move(child));
    }
    m_current = 0;
}
