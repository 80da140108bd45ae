#pragma once

#include <map>
#include <utility>

#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

struct SAchievementSetting;
struct SBag;

// The entity "Achievement": one chain per (Class, Type) of the achievement
// table, at its current row with a counter and a finished flag. A row is
// complete once the counter reaches its X; claiming it pays its reward and
// moves the chain to the row's UpgradeId, or finishes the chain on its last
// row. A fresh chain starts at the lowest Level of its pair. Main thread only.
class CEntityAchievement : public IEntity, public IAchievementDots, public IStore {
public:
    static constexpr const char* kName = "Achievement";

    struct SChain {
        const SAchievementSetting* row = nullptr;
        int step = 0;
        bool finished = false;
    };

private:
    std::map<std::pair<int, int>, SChain> m_chains;

    const SAchievementSetting* FindAchievementRow(int id) const;
    // Every pair of the table at its first row.
    void ResetChains();
    SChain* FindChain(int achievementClass, int type);
    const SChain* FindChain(int achievementClass, int type) const;
    static bool IsComplete(const SChain& chain);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // Unknown rows are dropped; a finished chain whose row has a further row
    // moves on to it, unfinished.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // Ascending Class, then Type.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    // Raises the step of every unfinished chain of the class to the value.
    void UpdateProgress(int achievementClass, int value);
    // Raises the step of the one chain, when unfinished, to the value.
    void UpdateProgress(int achievementClass, int type, int value);
    // Adds the amount to the step of the chain.
    void AddProgress(int achievementClass, int type, int amount);
    // Type 0 asks for any chain of the class.
    bool CanClaim(int achievementClass, int type) const override;
    bool HasClaimableAchievement() const override;
    // Pays the complete row into the corps and the bag (cleared first) and
    // moves the chain on ("SceneEvent_AchieveChange").
    bool Claim(int achievementClass, int type, SBag* bag);
    const SChain* GetChain(int achievementClass, int type) const { return FindChain(achievementClass, type); }
};
