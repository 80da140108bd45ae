#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct knGameKitPlayerInfo {
    std::string playerId;
    std::string alias;
};

struct knGameKitScore {
    std::string playerId;
    std::string alias;
    int rank = 0;
    int64_t value = 0;
};

// The game's side of Game Center. Records come in lists the listener may
// take over; data and ids are valid for the call; my turn is true when the
// local player is the current participant of the turn-based match.
class knGameKitDelegate {
public:
    // The sign-in answered with the player signed in; failed when an error came with it.
    virtual void OnAuthenticated(bool failed) = 0;
    virtual void OnAuthenticationChanged() = 0;
    virtual void OnReserved2() = 0;
    virtual void OnPlayerInfo(std::list<std::unique_ptr<knGameKitPlayerInfo>>& players) = 0;
    virtual void OnScores(std::list<std::unique_ptr<knGameKitScore>>& scores, bool forPlayers) = 0;
    virtual void OnInvitation() = 0;
    virtual void OnReserved6() = 0;
    virtual void OnMatchFound() = 0;
    virtual void OnPlayerConnected(const char* playerId) = 0;
    virtual void OnPlayerDisconnected(const char* playerId) = 0;
    virtual void OnMatchStarted() = 0;
    virtual void OnMatchData(const uint8_t* data, int length, const char* playerId) = 0;
    virtual void OnTurnBasedMatchFound() = 0;
    virtual void OnTurnBasedMatchData(const uint8_t* data, int length, bool myTurn) = 0;
    virtual void OnMatchDataLoaded(const uint8_t* data, int length, bool myTurn) = 0;
    virtual void OnTurnSent(int length, bool myTurn) = 0;
    virtual void OnQuitSent(int length, bool myTurn) = 0;
    virtual void OnPlayerQuit(int quit) = 0;
    virtual void OnTurnEvent(bool myTurn) = 0;

protected:
    ~knGameKitDelegate() = default;
};
