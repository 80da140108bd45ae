/*
 * Plays the part of Game Center for one local player, with scores and achievements held in memory.
 * Sign-in, player, score and achievement loads run as tasks on the main queue, and those with an
 * answer call the delegate registered at the time the task runs. Being signed in gates the
 * player's name and id and the scores; achievements are gated by their first load instead. The
 * tasks capture the helper itself, so it must outlive the queued work.
 */
#include "platform/GameKitHelper.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "platform/knDeviceIdentity.h"
#include "platform/knMainQueue.h"

namespace {

// The leaderboard the game shows, and the default one of the top ten.
constexpr const char* kDefaultLeaderboard = "vesk_conquest1_high_scores";
// Its presence in the writable folder starts the player signed out.
constexpr const char* kSignedOutFile = "gamecenter_signed_out";

}  // namespace

GameKitHelper::GameKitHelper(knMainQueue& queue, std::string playerId, std::string alias)
    : m_playerId(std::move(playerId)), m_alias(std::move(alias)), m_queue(queue) {
    KN_LOG_INFO("GameCenter: local Game Center available");
}

GameKitHelper& GameKitHelper::SharedGameKitHelper() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // The helper is built and its signed-out state set inside the initializer, so no caller sees
    // it before the marker file has been checked.
    static GameKitHelper helper = [] {
        GameKitHelper made(knMainQueue::GetInstance(), LocalPlayerId(), LocalPlayerAlias());
        const std::string marker = knFileUtils::GetInstance()->GetWritablePath(kSignedOutFile);
        // Only the file's presence counts, not its content; an empty path is taken as no marker.
        made.SetSignedOut(!marker.empty() && access(marker.c_str(), F_OK) == 0);
        return made;
    }();
    return helper;
}

std::string GameKitHelper::LocalPlayerId() {
    // Two characters, eight hex digits and the terminator need 11 bytes; a hash of 0x1A2B gives
    // "L:00001A2B".
    char text[16];
    std::snprintf(text, sizeof(text), "L:%08X", GetVendorIdentifierHash());
    return text;
}

std::string GameKitHelper::LocalPlayerAlias() {
    // The password database is asked first, then the USER variable, then a fixed name, so the
    // alias is never empty.
    if (const passwd* user = getpwuid(getuid());
        user != nullptr && user->pw_name != nullptr && *user->pw_name) {
        return user->pw_name;
    }
    const char* name = std::getenv("USER");
    return name != nullptr && *name != '\0' ? name : "Player";
}

void GameKitHelper::AuthenticateLocalPlayer(bool syncAchievements) {
    if (!m_isGameCenterAvailable) return;
    if (m_signedOut) {
        // Not authenticated: nothing is told.
        KN_LOG_INFO("GameCenter: the local player is not signed in");
        return;
    }
    // The player counts as signed in only once this task has run; until then the name and id
    // queries return false.
    m_queue.Post([this, syncAchievements] { OnSignedIn(syncAchievements); });
}

void GameKitHelper::SignIn(std::function<void(bool)> done) {
    if (!m_isGameCenterAvailable) {
        // The refusal goes through the queue as well, so the caller gets its answer the same way
        // in both cases.
        if (done) m_queue.Post([done] { done(false); });
        return;
    }
    // Cleared at once, so that a later AuthenticateLocalPlayer is no longer turned away.
    m_signedOut = false;
    m_queue.Post([this, done] {
        // Checked when the task runs: of two requests queued together, the first signs in and
        // tells the delegate, and both callbacks still receive true.
        if (!m_signedIn) OnSignedIn(true);
        if (done) done(true);
    });
}

void GameKitHelper::OnSignedIn(bool sync) {
    // Set before the delegate is called, because a listener that asks for the player's id or name
    // from its callback would otherwise be refused.
    m_signedIn = true;
    KN_LOG_INFO("GameCenter: signed in as %s", m_alias.c_str());
    if (sync) {
        ReportCachedAchievements();
        // This only queues the load, so the delegate below must not count on the achievements
        // being there.
        LoadAchievements();
    }
    if (m_gameKitDelegate != nullptr) m_gameKitDelegate->OnAuthenticated(false);
}

bool GameKitHelper::GetLocalPlayerName(std::string& alias) const {
    if (!m_signedIn) return false;
    alias = m_alias;
    return true;
}

bool GameKitHelper::GetLocalPlayerID(std::string& playerId) const {
    if (!m_signedIn) return false;
    playerId = m_playerId;
    return true;
}

void GameKitHelper::GetPlayerInfo(const std::vector<std::string>& playerIds) {
    if (!m_isGameCenterAvailable || playerIds.empty()) return;
    // The ids are captured by value, since the caller's vector may be gone when the task runs.
    m_queue.Post([this, playerIds] {
        std::list<std::unique_ptr<knGameKitPlayerInfo>> players;
        for (const std::string& id : playerIds) {
            // Only the local player is known here; others keep their id as alias.
            players.push_back(std::make_unique<knGameKitPlayerInfo>(
                knGameKitPlayerInfo{id, id == m_playerId ? m_alias : id}));
        }
        // The list belongs to this task: a listener that wants to keep an entry must move it out
        // before it returns.
        if (m_gameKitDelegate != nullptr) m_gameKitDelegate->OnPlayerInfo(players);
    });
}

void GameKitHelper::SubmitScore(int64_t value, const std::string& leaderboard) {
    if (!m_isGameCenterAvailable || !m_signedIn) return;
    // Keeps the best score per leaderboard: 500 is stored as the first, a following 300 changes
    // nothing, and 700 then replaces it. Scores sent before the sign-in are dropped.
    auto [it, added] = m_bestScores.emplace(leaderboard, value);
    if (!added && value > it->second) it->second = value;
}

void GameKitHelper::RetrieveScoresForPlayers(const std::vector<std::string>& players,
                                             const std::string& leaderboard, int rangeFirst,
                                             int /*rangeLength*/, int /*playerScope*/, int /*timeScope*/) {
    if (!m_isGameCenterAvailable) return;
    // Only the local player has scores: rank 1, on the first page only.
    const std::string board = leaderboard.empty() ? kDefaultLeaderboard : leaderboard;
    const bool firstPage = rangeFirst <= 1;
    m_queue.Post([this, firstPage, board, players] {
        std::list<std::unique_ptr<knGameKitScore>> scores;
        // Looked up when the task runs, so a score submitted after the request but before the
        // answer is included.
        const auto best = m_bestScores.find(board);
        // An empty player list asks for everyone; otherwise the local player must be named in it.
        const bool listed =
            players.empty() || std::find(players.begin(), players.end(), m_playerId) != players.end();
        if (m_signedIn && firstPage && best != m_bestScores.end() && listed) {
            scores.push_back(
                std::make_unique<knGameKitScore>(knGameKitScore{m_playerId, m_alias, 1, best->second}));
        }
        // The delegate is answered even when the list is empty; the flag says whether particular
        // players were asked for.
        if (m_gameKitDelegate != nullptr) m_gameKitDelegate->OnScores(scores, !players.empty());
    });
}

// With no players and no board named, this asks for the default leaderboard from rank 1; the last
// three arguments are ignored here.
void GameKitHelper::RetrieveTopTenAllTimeGlobalScores() { RetrieveScoresForPlayers({}, "", 1, 10, 0, 2); }

void GameKitHelper::LoadAchievements() {
    if (!m_isGameCenterAvailable) return;
    m_queue.Post([this] {
        // Replaces the working copy, so entries that a lookup merely created at 0 disappear again.
        m_achievements = m_reportedAchievements;
        m_achievementsLoaded = true;
    });
}

double* GameKitHelper::GetAchievementByID(const std::string& identifier) {
    if (!m_isGameCenterAvailable || !m_achievementsLoaded) return nullptr;
    // An existing entry is kept and a missing one is created at 0. The pointer refers into the
    // map: adding other achievements leaves it valid, but a reset or another load ends its use.
    return &m_achievements.emplace(identifier, 0.0).first->second;
}

void GameKitHelper::ReportAchievementWithID(const std::string& identifier, double percentComplete) {
    double* percent = GetAchievementByID(identifier);
    // Before the first load the report is dropped. Progress only rises: after 40, a report of 25
    // is ignored and 60 is stored.
    if (percent == nullptr || percentComplete <= *percent) return;
    *percent = percentComplete;
    // Written to the reported copy too, or the next load would bring back the old percentage.
    m_reportedAchievements[identifier] = percentComplete;
    ++m_achievementReports;
}

void GameKitHelper::ResetAchievements() {
    if (!m_isGameCenterAvailable) return;
    // The loaded flag stays as it is, so after a reset lookups work at once and start from 0.
    m_achievements.clear();
    m_reportedAchievements.clear();
}

void GameKitHelper::ShowLeaderboard(const std::string& identifier) {
    if (!m_isGameCenterAvailable) return;
    const auto best = m_bestScores.find(identifier);
    if (best != m_bestScores.end()) {
        KN_LOG_INFO("GameCenter: leaderboard %s: %s %lld", identifier.c_str(), m_alias.c_str(),
                    static_cast<long long>(best->second));
    } else {
        KN_LOG_INFO("GameCenter: leaderboard %s has no scores", identifier.c_str());
    }
}

void GameKitHelper::ShowAchievements() {
    if (!m_isGameCenterAvailable) return;
    // The count includes achievements that were only looked up and still stand at 0.
    KN_LOG_INFO("GameCenter: %zu achievements", m_achievements.size());
}
