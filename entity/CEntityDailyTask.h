#pragma once

#include <map>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "DailyTask": today's tasks in list order, the day of the last
// refresh and the sweep counters by chapter. Main thread only.
class CEntityDailyTask : public IEntity, public IStore {
    google::protobuf::RepeatedPtrField<Game::ProtoBuf::DailyTaskArgs> m_tasks;
    int m_refreshDay = 0;
    std::map<int, Game::ProtoBuf::DailySweepArgs> m_sweeps;

public:
    static constexpr const char* kName = "DailyTask";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
};
