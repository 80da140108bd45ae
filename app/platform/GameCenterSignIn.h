#pragma once

#include <list>
#include <memory>

#include "platform/GameCenterSession.h"
#include "platform/knGameKitDelegate.h"

// Game Center's sign-in told to the running kernel's entity "Multiplayer": once the local
// player is signed in (or the signed-in player changes), its id and alias
// reach CEntityMultiplayer::OnLocalPlayer, which takes a profile waiting for
// that account. Nothing else of Game Center is listened to. From Start to its
// end it is the user system's sign-in service, which a purchase asks.
class CGameCenterSignIn final : public knGameKitDelegate {
    GameCenterSession m_session;
    bool m_serving = false;

    void TellMultiplayer();

public:
    CGameCenterSignIn() = default;
    explicit CGameCenterSignIn(GameKitHelper& helper) : m_session(helper) {}
    ~CGameCenterSignIn();
    CGameCenterSignIn(const CGameCenterSignIn&) = delete;
    CGameCenterSignIn& operator=(const CGameCenterSignIn&) = delete;

    // Starts the sign-in; the answer comes through the main queue.
    void Start();

    void OnAuthenticated(bool failed) override;
    void OnAuthenticationChanged() override { TellMultiplayer(); }
    void OnReserved2() override {}
    void OnPlayerInfo(std::list<std::unique_ptr<knGameKitPlayerInfo>>& /*players*/) override {}
    void OnScores(std::list<std::unique_ptr<knGameKitScore>>& /*scores*/, bool /*forPlayers*/) override {}
    void OnInvitation() override {}
    void OnReserved6() override {}
    void OnMatchFound() override {}
    void OnPlayerConnected(const char* /*playerId*/) override {}
    void OnPlayerDisconnected(const char* /*playerId*/) override {}
    void OnMatchStarted() override {}
    void OnMatchData(const uint8_t* /*data*/, int /*length*/, const char* /*playerId*/) override {}
    void OnTurnBasedMatchFound() override {}
    void OnTurnBasedMatchData(const uint8_t* /*data*/, int /*length*/, bool /*myTurn*/) override {}
    void OnMatchDataLoaded(const uint8_t* /*data*/, int /*length*/, bool /*myTurn*/) override {}
    void OnTurnSent(int /*length*/, bool /*myTurn*/) override {}
    void OnQuitSent(int /*length*/, bool /*myTurn*/) override {}
    void OnPlayerQuit(int /*quit*/) override {}
    void OnTurnEvent(bool /*myTurn*/) override {}
};
