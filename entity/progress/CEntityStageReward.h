#pragma once

#include <map>

#include "IEntity.h"
#include "ports/IProfileDots.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

struct SBag;
struct SStageRewardSetting;

// The entity "StageReward": the parts of the star-reward rows claimed, by row
// id. A row of Type 1 is reached by the corps' ScoreA, of Type 2 by ScoreB;
// its special part needs store product 26. Main thread only.
class CEntityStageReward : public IEntity, public IStageRewardDots, public IStore {
public:
    static constexpr const char* kName = "StageReward";
    // The parts of a row, bits of its status.
    static constexpr int kNormalPart = 1;
    static constexpr int kSpecialPart = 2;
    static constexpr int kSpecialProduct = 26;

private:
    // Row id -> claimed parts.
    std::map<int, int> m_claimed;

    const SStageRewardSetting* FindRow(int id) const;
    bool IsPartOpen(const SStageRewardSetting& row, int part) const;

public:
    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // One entry per id; a later element of an id replaces an earlier one.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // Ascending id.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    int GetStatus(int id) const;
    // The corps' score of the track: ScoreA for Type 1, ScoreB for Type 2.
    int GetScore(int type) const;
    // The part can be claimed now: the row exists, the score reaches it, the
    // part is not claimed yet and, for the special part, product 26 is owned.
    bool CanClaim(int id, int part) const;
    // Claims the part: its reward goes to the corps and into the bag (cleared
    // first), the part's bit is set and "SceneEvent_StageReward" raised.
    bool Claim(int id, int part, SBag* bag);
    bool HasClaimableReward(int type) const override;
};
