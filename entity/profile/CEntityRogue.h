#pragma once

#include <vector>

#include "Game.pb.h"
#include "IEntity.h"

// The entity "Rogue", least form: the rogue run logs, newest first, as the
// battle report reads them. The full store derives from it. Main thread only.
class CEntityRogue : public IEntity {
public:
    using TLog = Game::ProtoBuf::RogueLogArgs;
    static constexpr const char* kName = "Rogue";
    // The store keeps at most this many lines.
    static constexpr size_t kMaxLogs = 20;

protected:
    std::vector<TLog> m_logs;

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

    const std::vector<TLog>& GetLogs() const { return m_logs; }
    // The newest line goes first; the oldest beyond the limit goes.
    void AddLog(const TLog& log);
};
