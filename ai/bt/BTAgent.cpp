/*
 * Runs an agent's root between two hooks, which are called even when there is no root.
 */
#include "bt/BTAgent.h"

EBTStatus BTAgent::Tick(BTAgent* agent, BTContext& context) {
    if (agent == nullptr) return EBTStatus::Failure;
    agent->OnBeforeTick(context);
    const EBTStatus status = agent->m_root ? BTTask::Run(agent->m_root.get(), context) : EBTStatus::Failure;
    agent->OnAfterTick(context);
    return status;
}
