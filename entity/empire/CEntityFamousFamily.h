#pragma once

#include <set>
#include <vector>

#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

class CDataSystem;

// The entity "FamousFamily": the nodes passed and the chapters whose reward
// was claimed, saved; the families whose battle was won, for this run. A
// family battle's id is the node it is fought for. Main thread only.
class CEntityFamousFamily : public IEntity, public IStore, public IFamousFamilyDots {
    std::vector<int> m_passNodes;
    std::vector<int> m_chapterRewards;
    std::set<int> m_wonBattles;
    CKernel* m_kernel = nullptr;
    const CDataSystem* m_data = nullptr;

    const CDataSystem* Data() const;

public:
    static constexpr const char* kName = "FamousFamily";
    static constexpr int kRewardClaimed = 2;
    static constexpr int kRewardReady = 1;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;
    // The tables the chapter states read; the kernel's by default.
    void SetData(const CDataSystem* data) { m_data = data; }

    // A won family battle passes its node for good.
    void AddWonBattle(int familyId);
    bool HasWonBattle(int familyId) const { return m_wonBattles.count(familyId) != 0; }
    bool IsNodePassed(int nodeId) const;
    void PassNode(int nodeId);
    // The first node of its chapter's chain, or one whose node before it is passed.
    bool IsNodeOpen(int nodeId) const;
    // 2 claimed, 1 every node of the chapter passed and the reward not claimed, else 0.
    int GetChapterRewardState(int chapterId) const override;
    // Records the claim of a ready chapter; false when it is not ready.
    bool ClaimChapterReward(int chapterId);
};
