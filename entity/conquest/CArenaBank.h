#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "data/SBag.h"
#include "ports/INetworkSystem.h"

namespace Game::ProtoBuf {
class CorpsArgs;
}

class CKernel;
struct SRankingSetting;
struct SStageSetting;
namespace PayCenter {
class ActivityArgs;
}

// The corps' arena season: the season number, the score the server last
// acknowledged and the season's best, the players per grade or above the
// server reported and the grades whose reward was taken. Synchronised with
// the server by command SyncArena; a reply changes the bank only when its
// Code is 1. Main thread only.
class CArenaBank {
public:
    static constexpr int kCommandSyncArena = 35;
    static constexpr int kCodeOk = 1;
    static constexpr int kMaxScore = 999999;
    // The ranking rows of the arena grades.
    static constexpr int kGradeType = 0;

private:
    CKernel* m_kernel = nullptr;
    int m_season = 0;
    int m_oldScore = 0;
    int m_newScore = 0;
    std::vector<int> m_rankingCounts;
    std::set<int> m_finishedGrades;
    // Grade row id -> the reward the season's activity gives instead of the table's.
    std::map<int, SBag> m_seasonRewards;
    // Set by an applied reply, read by the completion of the request in flight.
    bool m_replyApplied = false;

    // The activity of an applied reply: its record and its reward text.
    void ApplyActivity(const PayCenter::ActivityArgs& activity);

public:
    explicit CArenaBank(CKernel* kernel) : m_kernel(kernel) {}

    // Empties the bank, then takes the record's arena part.
    void Load(const Game::ProtoBuf::CorpsArgs& corps);
    // Writes every field; the grades ascending.
    void Save(Game::ProtoBuf::CorpsArgs* corps) const;

    int GetSeason() const { return m_season; }
    int GetOldScore() const { return m_oldScore; }
    int GetNewScore() const { return m_newScore; }
    const std::vector<int>& GetRankingCountList() const { return m_rankingCounts; }
    const std::set<int>& GetFinishedGrades() const { return m_finishedGrades; }
    // An arena battle's score: kept when higher, within 0..kMaxScore.
    void RaiseScore(int score);

    // The arena grade rows in table order.
    static const std::vector<SRankingSetting*>& GetGradeRows(const CKernel* kernel);
    // The last grade row whose Score NewScore reaches; null when none.
    const SRankingSetting* FindReachedGrade() const;
    // The reached grade's number; -1 when none.
    int GetCurrentGrade() const;
    // The reward a claim of the row grants this season.
    const SBag& GetGradeReward(const SRankingSetting& row) const;
    // Takes a reached grade's reward once a season: granted to the local
    // player's corps and shown. False when refused.
    bool ClaimGrade(const SRankingSetting& row);
    // Row Id -> the players in that grade or above (0 past the list's end).
    void GetRankingCounts(std::map<int, int>& out) const;

    // Sends the season and scores as a silent request; the completion hears
    // whether a reply with Code 1 was applied.
    using SyncDone = std::function<void(bool applied)>;
    bool Sync(SyncDone completion);
    // A SyncArena reply: applied only with Code 1; false otherwise (nothing changes).
    bool ApplySyncReply(const void* body, size_t length);
    // Whether a reply was applied since the last ask; the ask clears it.
    bool TakeReplyApplied();
    // The season's arena stage: the one whose two-number season range holds
    // the season (the lowest id when several do); null for a season of 0 or below.
    const SStageSetting* FindSeasonStage() const;
};
