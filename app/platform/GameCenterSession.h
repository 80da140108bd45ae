#pragma once

#include <string>

class GameKitHelper;
class knGameKitDelegate;

// The multiplayer entity's handle on Game Center; its end makes the helper's
// listener null.
class GameCenterSession {
    GameKitHelper& m_helper;

public:
    GameCenterSession();
    explicit GameCenterSession(GameKitHelper& helper) : m_helper(helper) {}
    ~GameCenterSession();
    GameCenterSession(const GameCenterSession&) = delete;
    GameCenterSession& operator=(const GameCenterSession&) = delete;

    // Makes the listener the helper's and starts the sign-in.
    void Start(knGameKitDelegate* listener, bool syncAchievements);
    // True with both values when signed in; otherwise false, both untouched.
    bool GetLocalPlayer(std::string& playerId, std::string& alias) const;
    void ShowLeaderboard(const char* identifier);
    GameKitHelper& GetHelper() const { return m_helper; }
};
