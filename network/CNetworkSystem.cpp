#include "CNetworkSystem.h"

#include <utility>

bool CNetworkSystem::Init(CKernel* /*kernel*/) { return true; }

bool CNetworkSystem::Exit(CKernel* /*kernel*/) {
    ClearQueue();
    return true;
}

void CNetworkSystem::PushRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    m_queue.push_back({command, message, receiver, silent, std::move(completion)});
}

void CNetworkSystem::ClearQueue() { m_queue.clear(); }
