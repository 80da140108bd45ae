#pragma once

#include <memory>
#include <vector>

struct BTContext;

// Turns one reading of the game into a score.
class IBTUtilityConsideration {
public:
    virtual ~IBTUtilityConsideration() = default;

    virtual float Evaluate(BTContext& context) = 0;
};

// A node that holds considerations, in file order.
class IBTUtilityNode {
    std::vector<std::unique_ptr<IBTUtilityConsideration>> m_considerations;

public:
    virtual ~IBTUtilityNode() = default;

    const std::vector<std::unique_ptr<IBTUtilityConsideration>>& GetConsiderations() const {
        return m_considerations;
    }
    void AddConsideration(std::unique_ptr<IBTUtilityConsideration> consideration) {
        if (consideration != nullptr) m_considerations.push_back(std::move(consideration));
    }
};

// A task that can score itself before it is run.
class IBTUtilityTask {
public:
    virtual ~IBTUtilityTask() = default;

    virtual float GetUtility(BTContext& context, float threshold) = 0;
};
