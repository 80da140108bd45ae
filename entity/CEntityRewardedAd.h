#pragma once

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "RewardedAd": the rewarded-video counters. Main thread only.
class CEntityRewardedAd : public IEntity, public IStore {
    Game::ProtoBuf::RewardedAdArgs m_counters;

public:
    static constexpr const char* kName = "RewardedAd";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
};
