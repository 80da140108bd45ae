#include "platform/GameCenterSignIn.h"

#include <string>

#include "CKernel.h"
#include "CUserSystem.h"
#include "platform/GameKitHelper.h"
#include "player/CEntityMultiplayer.h"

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

CGameCenterSignIn::~CGameCenterSignIn() {
    if (m_serving) CUserSystem::SetSignIn({});
}

void CGameCenterSignIn::Start() {
    GameKitHelper* helper = &m_session.GetHelper();
    CUserSystem::SetSignIn({[helper] { return helper->IsSignedIn(); },
                            [helper](std::function<void(bool)> done) { helper->SignIn(std::move(done)); }});
    m_serving = true;
    m_session.Start(this, true);
}
