#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/knGameKitDelegate.h"

class knMainQueue;

// Game Center on Linux: a local stand-in that signs in a local player (the
// login name as alias, an id from the vendor identifier) and keeps scores and
// achievements for the run. With the file "gamecenter_signed_out" in the
// writable folder the player starts signed out, as one who never signed in to
// Game Center, until the game asks for a sign-in (SignIn). There is no
// matchmaking: no match is ever found, so the match operations do nothing and
// the participant queries give their "not found" answers. Every answer
// reaches the listener through the main queue.
class GameKitHelper {
    bool m_isGameCenterAvailable = true;
    bool m_signedIn = false;
    // Signed out at the start: authentication answers nothing.
    bool m_signedOut = false;
    std::string m_playerId;
    std::string m_alias;
    // Loaded achievements (identifier -> percent complete); empty until the first load.
    std::map<std::string, double> m_achievements;
    bool m_achievementsLoaded = false;
    // What the local "server" holds: achievements and each leaderboard's best score.
    std::map<std::string, double> m_reportedAchievements;
    std::map<std::string, int64_t> m_bestScores;
    int m_achievementReports = 0;
    knGameKitDelegate* m_gameKitDelegate = nullptr;
    knMainQueue& m_queue;

    void OnSignedIn(bool sync);
    void SendScores(const std::vector<std::string>& players, const std::string& leaderboard);

public:
    GameKitHelper(knMainQueue& queue, std::string playerId, std::string alias);

    static GameKitHelper& SharedGameKitHelper();
    // The local player's id and alias as the stand-in makes them.
    static std::string LocalPlayerId();
    static std::string LocalPlayerAlias();

    void SetGameKitDelegate(knGameKitDelegate* listener) { m_gameKitDelegate = listener; }
    knGameKitDelegate* GetGameKitDelegate() const { return m_gameKitDelegate; }
    bool IsGameCenterAvailable() const { return m_isGameCenterAvailable; }

    void AuthenticateLocalPlayer(bool syncAchievements);
    bool IsSignedIn() const { return m_signedIn; }
    void SetSignedOut(bool signedOut) { m_signedOut = signedOut; }
    bool IsSignedOut() const { return m_signedOut; }
    // The player signs in on the stand-in's sign-in sheet; the answer (true:
    // signed in) and the listener's come through the main queue.
    void SignIn(std::function<void(bool)> done);
    // False (the text untouched) unless signed in.
    bool GetLocalPlayerName(std::string& alias) const;
    bool GetLocalPlayerID(std::string& playerId) const;
    void GetLocalPlayerFriends() {}
    void GetPlayerInfo(const std::vector<std::string>& playerIds);

    void SubmitScore(int64_t value, const std::string& leaderboard);
    void RetrieveScoresForPlayers(const std::vector<std::string>& players, const std::string& leaderboard,
                                  int rangeFirst, int rangeLength, int playerScope, int timeScope);
    void RetrieveTopTenAllTimeGlobalScores();

    void LoadAchievements();
    // The known achievement's percentage, or null before the first load; an
    // unknown identifier starts at 0.
    double* GetAchievementByID(const std::string& identifier);
    // Reports only when the percentage grows.
    void ReportAchievementWithID(const std::string& identifier, double percentComplete);
    void ResetAchievements();
    // Every report is accepted at once here, so nothing is ever cached.
    void ReportCachedAchievements() {}
    int GetAchievementReportCount() const { return m_achievementReports; }

    void ShowLeaderboard(const std::string& identifier);
    void ShowAchievements();

    // Matches: none on this platform.
    void FindMatchForRequest() {}
    void CancelMatchmakingRequest() {}
    void SendDataToAllPlayers(const uint8_t* /*data*/, int /*length*/) {}
    void DisconnectCurrentMatch() {}
    void LoadMatchData() {}
    bool IsMyTurn() const { return false; }
    int GetPlayerOutcome(const std::string& /*playerId*/) const { return 0xFF0000; }
    int GetPlayerStatus(const std::string& /*playerId*/) const { return 0; }
    int GetLocalPlayerIndex() const { return -1; }
};
