/*
 * Ties one listener to the Game Center helper for the life of the session: Start registers it and
 * begins the sign-in, and the destructor unregisters it so that answers still queued in the helper
 * do not reach a destroyed listener.
 */
#include "platform/GameCenterSession.h"

#include "platform/GameKitHelper.h"

GameCenterSession::GameCenterSession() : m_helper(GameKitHelper::SharedGameKitHelper()) {}

GameCenterSession::~GameCenterSession() { m_helper.SetGameKitDelegate(nullptr); }

void GameCenterSession::Start(knGameKitDelegate* listener, bool syncAchievements) {
    // Registered before the sign-in starts, so that its answer finds the listener.
    m_helper.SetGameKitDelegate(listener);
    m_helper.AuthenticateLocalPlayer(syncAchievements);
}

bool GameCenterSession::GetLocalPlayer(std::string& playerId, std::string& alias) const {
    // Both values are read into locals first, so a failure of the second leaves the caller's
    // strings untouched.
    std::string id;
    std::string name;
    if (!m_helper.GetLocalPlayerID(id) || !m_helper.GetLocalPlayerName(name)) return false;
    playerId = id;
    alias = name;
    return true;
}

void GameCenterSession::ShowLeaderboard(const char* identifier) {
    m_helper.ShowLeaderboard(identifier != nullptr ? identifier : "");
}
