/*
 * Applies the silent rule before a request reaches the subclass's PushRequest.
 */
#include "ports/INetworkSystem.h"

#include <string>
#include <utility>

bool INetworkSystem::SendRequest(int command, const google::protobuf::Message* message, IScene* receiver,
                                 bool silent, RequestCompletion completion) {
    if (m_requesting && !m_lastSilent && silent) {
        if (completion) completion(0, std::string());
        return false;
    }
    // Updated for queued requests only, so after a dropped silent request the next silent one is
    // judged the same way.
    m_lastSilent = silent;
    PushRequest(command, message, receiver, silent, std::move(completion));
    return true;
}
