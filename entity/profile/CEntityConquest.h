#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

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
    int m_rankingValue = 0;
    int64_t m_claimedRankingMask = 0;
    int m_syncedValue = 0;
    int m_syncedSecondValue = 0;
    int m_maxLogId = 0;
    int m_rankReward = 0;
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
    // Raises the best score and grade of the conquest when the score is higher.
    void UpdateBestScore(int conquestId, int score, int grade);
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

    int GetRankingValue() const override { return m_rankingValue; }
    void SetRankingValue(int value) { m_rankingValue = value; }
    int64_t GetClaimedRankingMask() const override { return m_claimedRankingMask; }
    void SetClaimedRankingMask(int64_t mask) { m_claimedRankingMask = mask; }
    void GetRankingSyncValues(int& oldValue, int& newValue) const override {
        oldValue = m_syncedValue;
        newValue = m_syncedSecondValue;
    }
    void SetSyncedValues(int value, int second) {
        m_syncedValue = value;
        m_syncedSecondValue = second;
    }

    // The text of one log item: "conquest_log_%d" of its behaviour type with
    // its arguments in "{0}".."{2}", in the value colour when asked.
    virtual std::string FormatConquestLogItem(const TLogItem& item, bool coloured) const;
};
