#pragma once

#include <map>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "StageReward": the star rewards claimed, by id. Main thread only.
class CEntityStageReward : public IEntity, public IStore {
    std::map<int, Game::ProtoBuf::StageRewardArgs> m_claimed;

public:
    static constexpr const char* kName = "StageReward";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
};
