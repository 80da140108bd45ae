#pragma once

#include <set>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "profile/IStore.h"

// The entity "FamousFamily": the nodes passed and the chapters whose reward
// was claimed, saved; the families whose battle was won, for this run. Main
// thread only.
class CEntityFamousFamily : public IEntity, public IStore {
    std::vector<int> m_passNodes;
    std::vector<int> m_chapterRewards;
    std::set<int> m_wonBattles;

public:
    static constexpr const char* kName = "FamousFamily";

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    void AddWonBattle(int familyId) { m_wonBattles.insert(familyId); }
    bool HasWonBattle(int familyId) const { return m_wonBattles.count(familyId) != 0; }
};
