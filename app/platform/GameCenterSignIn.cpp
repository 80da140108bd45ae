#include "platform/GameCenterSignIn.h"

#include <string>

#include "CEntityMultiplayer.h"
#include "CKernel.h"

void CGameCenterSignIn::OnAuthenticated(bool failed) {
    if (!failed) TellMultiplayer();
}

void CGameCenterSignIn::TellMultiplayer() {
    std::string playerId;
    std::string alias;
    if (!m_session.GetLocalPlayer(playerId, alias)) return;
    auto* players = GetProfileEntity<CEntityMultiplayer>(CKernel::PeekInstance(), "Multiplayer");
    if (players != nullptr) players->OnLocalPlayer(playerId, alias);
}
