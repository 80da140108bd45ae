/*
 * Passes the signed-in Game Center player on to the multiplayer entity and the user system, and
 * serves as the user system's sign-in from Start until destruction.
 */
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
    // Without a signed-in player nobody is told.
    if (!m_session.GetLocalPlayer(playerId, alias)) return;
    CKernel* kernel = CKernel::PeekInstance();
    auto* players = GetProfileEntity<CEntityMultiplayer>(kernel, "Multiplayer");
    if (players != nullptr) players->OnLocalPlayer(playerId, alias);
    // The player is the game account: the server binds it to this device.
    auto* users = kernel != nullptr ? dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem")) : nullptr;
    if (users != nullptr) users->OnPlayerSignedIn(playerId, alias);
}

CGameCenterSignIn::~CGameCenterSignIn() {
    // Takes the callbacks back, but only if Start installed them.
    if (m_serving) CUserSystem::SetSignIn({});
}

void CGameCenterSignIn::Start() {
    GameKitHelper* helper = &m_session.GetHelper();
    // The callbacks hold the helper and not this object, and are in place before the session
    // starts signing in.
    CUserSystem::SetSignIn({[helper] { return helper->IsSignedIn(); },
                            [helper](std::function<void(bool)> done) { helper->SignIn(std::move(done)); }});
    m_serving = true;
    m_session.Start(this, true);
}
