#pragma once

#include <array>
#include <cstdint>

struct SStrategyNode;
struct SStrategySetting;

// A node's budget interface.
class IRANode {
public:
    virtual ~IRANode() = default;
    // Takes the total for one resource (0 coin, 1 food, 2 tech) and sets the
    // node's budget from its ratio.
    virtual void SetTotal(int32_t total, int resource) = 0;
};

// One spending category's share of the faction's coin, food and tech.
class RANode : public IRANode {
public:
    static constexpr int kResources = 3;

    const SStrategySetting* strategy = nullptr;
    const SStrategyNode* node = nullptr;
    std::array<float, kResources> ratio = {1.0f, 1.0f, 1.0f};
    std::array<float, kResources> budget = {0.0f, 0.0f, 0.0f};
    std::array<float, kResources> spent = {0.0f, 0.0f, 0.0f};

    explicit RANode(const SStrategyNode* treeNode) : node(treeNode) {}
    ~RANode() override = default;

    // A bound strategy's ratio replaces the node's before the budget is set.
    void SetTotal(int32_t total, int resource) override;
};
