#pragma once

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "Achievement": the progress of every achievement chain. Main
// thread only.
class CEntityAchievement : public IEntity, public IStore {
    google::protobuf::RepeatedPtrField<Game::ProtoBuf::AchievementArgs> m_chains;

public:
    static constexpr const char* kName = "Achievement";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // Raises the step of every unfinished chain of the class to the value.
    void UpdateProgress(int achievementClass, int value);
    const google::protobuf::RepeatedPtrField<Game::ProtoBuf::AchievementArgs>& GetChains() const {
        return m_chains;
    }
};
