#pragma once

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "Fetters": the fetter records, carried. Main thread only.
class CEntityFetters : public IEntity, public IStore {
    google::protobuf::RepeatedPtrField<Game::ProtoBuf::FetterArgs> m_fetters;

public:
    static constexpr const char* kName = "Fetters";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
};
