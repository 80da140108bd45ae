#pragma once

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "Empire": the empire mode's state. Main thread only.
class CEntityEmpire : public IEntity, public IStore {
    Game::ProtoBuf::EmpireArgs m_empire;

public:
    static constexpr const char* kName = "Empire";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    Game::ProtoBuf::EmpireArgs& GetArgs() { return m_empire; }
    const Game::ProtoBuf::EmpireArgs& GetArgs() const { return m_empire; }
    // Recounts the empire's state after its cities changed.
    int Refresh();
};
