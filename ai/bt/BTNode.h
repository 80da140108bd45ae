#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BTTask;

// The shared, read-only definition of a tree. Every agent that runs the tree
// makes its own tasks from it; a node owns its children.
class BTNode {
    int32_t m_id = 0;
    std::string m_name;

public:
    BTNode() = default;
    BTNode(const BTNode&) = delete;
    BTNode& operator=(const BTNode&) = delete;
    virtual ~BTNode() = default;

    // A new task bound to this node, owned by the caller; null for nodes that
    // never run on their own (considerations).
    virtual std::unique_ptr<BTTask> CreateTask() = 0;

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
};

// A node with at most one child.
class BTDecorator : public BTNode {
    std::unique_ptr<BTNode> m_child;

public:
    BTNode* GetChild() const { return m_child.get(); }
    void SetChild(std::unique_ptr<BTNode> child) { m_child = std::move(child); }
};

// A node with children in file order.
class BTComposite : public BTNode {
    std::vector<std::unique_ptr<BTNode>> m_children;

public:
    const std::vector<std::unique_ptr<BTNode>>& GetChildren() const { return m_children; }
    // A null child takes no place.
    void AddChild(std::unique_ptr<BTNode> child) {
        if (child != nullptr) m_children.push_back(std::move(child));
    }
};

class BTCount : public BTDecorator {
    int32_t m_count = 0;

public:
    int32_t GetCount() const { return m_count; }
    void SetCount(int32_t count) { m_count = count; }
};
