#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Game.pb.h"
#include "IEntity.h"
#include "ports/IProfileDots.h"

// The entity "Conquest", least form: the conquest logs by Id, the log of the
// conquest being played, the ranking value, the claimed ranking-reward mask
// and the two values the last ranking sync sent. The full store derives from
// it. Main thread only.
class CEntityConquest : public IEntity, public IConquestRanking {
public:
    using TLog = Game::ProtoBuf::ConquestLogArgs;
    using TLogItem = Game::ProtoBuf::ConquestLogItemArgs;

protected:
    std::map<int, TLog> m_logs;
    int m_currentLogId = 0;
    int m_rankingValue = 0;
    int64_t m_claimedRankingMask = 0;
    int m_syncedValue = 0;
    int m_syncedSecondValue = 0;

public:
    static constexpr const char* kName = "Conquest";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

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
