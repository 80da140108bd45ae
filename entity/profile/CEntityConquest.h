#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"
#include "profile/SConquestFinish.h"

struct SBag;
struct SConquestSetting;

// The entity "Conquest": the conquest logs by Id (at most kMaxLogs are kept
// through a save), the log of the conquest being played, the best results per
// conquest, the ranking values and the claimed ranking-reward mask. Main
// thread only.
class CEntityConquest : public IEntity, public IConquestRanking, public IStore {
public:
    using TLog = Game::ProtoBuf::ConquestLogArgs;
    using TLogItem = Game::ProtoBuf::ConquestLogItemArgs;
    using TRecord = Game::ProtoBuf::ConquestRecordArgs;
    static constexpr size_t kMaxLogs = 20;

protected:
    std::map<int, TLog> m_logs;
    int m_currentLogId = 0;
    int m_maxLogId = 0;
    // The total last reported and the total now: the ranking's values.
    int m_oldScore = 0;
    int m_newScore = 0;
    // Bit k set: the ranking reward of tier k (from 1) is claimed; the record
    // keeps the low 32 bits.
    int64_t m_rankReward = 0;
    std::set<int> m_playPowers;
    std::map<int, TRecord> m_records;

public:
    static constexpr const char* kName = "Conquest";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // Drops the lowest logs beyond kMaxLogs first, here as in the record.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // The lowest logs go until at most kMaxLogs remain.
    void CapLogs();
    // A new log of the conquest for the country, current from now on; an
    // unfinished older one of the conquest goes first.
    TLog& CreateLog(int conquestId, int countryId, int64_t time);
    // Raises the best score and grade of the conquest when the score is
    // higher, and the conquest total by the gain; true when raised.
    bool UpdateBestScore(int conquestId, int score, int grade);
    // 1 (E) .. 6 (S): one above the last threshold the score reaches; 0 below all.
    static int ComputeGrade(const SConquestSetting& conquest, int score);
    // The log of the conquest still being played; null when none.
    TLog* FindUnfinishedLog(int conquestId);
    // What a won campaign's log keeps.
    // Finishes the unfinished log of the conquest; false when there is none.
    bool FinishLog(const SConquestFinish& finish);
    // Deletes the unfinished log of the conquest.
    void DropUnfinishedLog(int conquestId);
    // How many ranking tiers (the achievement rows of class 2, in order) the
    // conquest total reaches.
    int CountReachedRankingTiers() const;
    // Claims tier k (from 1) once it is reached: its bit is set, its reward
    // goes into the bag and the screens hear "SceneEvent_ConquestRanking".
    // False (nothing changes) when not reached or claimed before.
    bool ClaimRankingTier(int tier, SBag* reward);
    // A log item of the kind with only the non-zero arguments, in their order.
    static TLogItem MakeLogItem(int round, int behaviorType, std::initializer_list<int> arguments);
    // Null when the conquest has no record.
    const TRecord* GetRecord(int conquestId) const;
    // Drops the current log when it is of the stage's conquest and unfinished.
    void CloseCurrentLog();
    TLog* GetCurrentLogForWrite();

    const std::map<int, TLog>& GetLogs() const { return m_logs; }
    // Null for an unknown Id.
    const TLog* GetLog(int id) const;
    // Adds or replaces the log of its Id.
    TLog& SetLog(const TLog& log);
    // Null while no conquest is played.
    const TLog* GetCurrentLog() const { return GetLog(m_currentLogId); }
    void SetCurrentLogId(int id) { m_currentLogId = id; }
    // Appends the item to the current log; false while no conquest is played.
    bool AddLogEntry(const TLogItem& item);

    // The conquest total, which the ranking tiers are reached by.
    int GetRankingValue() const override { return m_newScore; }
    void SetRankingValue(int value) { m_newScore = value; }
    int64_t GetClaimedRankingMask() const override { return m_rankReward; }
    void SetClaimedRankingMask(int64_t mask) { m_rankReward = mask; }
    void GetRankingSyncValues(int& oldValue, int& newValue) const override {
        oldValue = m_oldScore;
        newValue = m_newScore;
    }
    void SetSyncedValues(int value, int second) {
        m_oldScore = value;
        m_newScore = second;
    }
    int GetMaxLogId() const { return m_maxLogId; }
    // The conquest country rows whose cost was paid.
    bool HasPlayPower(int rowId) const { return m_playPowers.count(rowId) != 0; }
    void AddPlayPower(int rowId) { m_playPowers.insert(rowId); }

    // The text of one log item: "conquest_behavior_%d" of its behaviour type
    // with the names its arguments stand for in "{0}".."{2}" (country names in
    // the value colour when asked); empty for a type the log does not know.
    virtual std::string FormatConquestLogItem(const TLogItem& item, bool coloured) const;
};
