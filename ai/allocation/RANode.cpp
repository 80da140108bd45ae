/*
 * Turns a resource total into a budget, a total of 400 at a ratio of 0.25 giving 100, and ignores
 * an index outside the table.
 */
#include "allocation/RANode.h"

#include "defs/CStrategyDefinitions.h"

void RANode::SetTotal(int32_t total, int resource) {
    if (resource < 0 || resource >= kResources) return;
    if (strategy != nullptr) ratio[resource] = strategy->Values[resource];
    budget[resource] = ratio[resource] * static_cast<float>(total);
}
