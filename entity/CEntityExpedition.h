#pragma once

#include <utility>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "Expedition": one record per expedition city and the general
// ids of the last line-up of an expedition battle, in order. Main thread only.
class CEntityExpedition : public IEntity, public IStore {
    google::protobuf::RepeatedPtrField<Game::ProtoBuf::ExpeditionArgs> m_expeditions;
    std::vector<int> m_embattled;
    // The expedition being played; 0 for none.
    int m_currentId = 0;

public:
    static constexpr const char* kName = "Expedition";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    int GetCurrentExpeditionId() const { return m_currentId; }
    void SetCurrentExpeditionId(int id) { m_currentId = id; }
    const std::vector<int>& GetEmbattled() const { return m_embattled; }
    void SetEmbattled(std::vector<int> generals) { m_embattled = std::move(generals); }
};
