#pragma once

#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "Rogue": the rogue run logs, newest first, the relics and the
// bonuses held. Main thread only.
class CEntityRogue : public IEntity, public IStore {
public:
    using TLog = Game::ProtoBuf::RogueLogArgs;
    static constexpr const char* kName = "Rogue";
    // The store keeps at most this many lines.
    static constexpr size_t kMaxLogs = 20;

protected:
    std::vector<TLog> m_logs;
    std::vector<Game::ProtoBuf::RogueRelicArgs> m_relics;
    std::vector<Game::ProtoBuf::RogueBonusArgs> m_bonuses;

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    const std::vector<TLog>& GetLogs() const { return m_logs; }
    // The newest line goes first; the oldest beyond the limit goes.
    void AddLog(const TLog& log);
};
