#pragma once

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "DailyReward": the daily login gift. Main thread only.
class CEntityDailyReward : public IEntity, public IStore {
    Game::ProtoBuf::DailyGiftArgs m_gift;

public:
    static constexpr const char* kName = "DailyReward";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
};
