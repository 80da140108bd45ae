#pragma once

#include <memory>

#include "bt/BTContext.h"
#include "bt/BTTask.h"

// One decision-maker: an owned task tree and its tick.
class BTAgent {
protected:
    std::unique_ptr<BTTask> m_root;

    virtual void OnBeforeTick(BTContext& /*context*/) {}
    virtual void OnAfterTick(BTContext& /*context*/) {}

public:
    BTAgent() = default;
    BTAgent(const BTAgent&) = delete;
    BTAgent& operator=(const BTAgent&) = delete;
    virtual ~BTAgent() = default;

    // The hooks around one run of the root; Failure without a root.
    static EBTStatus Tick(BTAgent* agent, BTContext& context);

    BTTask* GetRoot() const { return m_root.get(); }
    void SetRoot(std::unique_ptr<BTTask> root) { m_root = std::move(root); }
};
