#pragma once

#include <vector>

class CItemStorage;
struct SBag;

// The current player's bag, finished tasks and taken set rewards, as the red
// dots read them. The entity that holds the corps ("Multiplayer") fills it;
// without a current player every answer is empty.
class IPlayerRecords {
public:
    virtual ~IPlayerRecords() = default;
    virtual const CItemStorage* GetPlayerItemStorage() const { return nullptr; }
    // The reward bags of the corps' finished tasks of the kind, in task order.
    virtual void CollectFinishedTaskRewards(int /*kind*/, std::vector<SBag>& /*out*/) const {}
    // Whether the reward of the equipment set for that piece count was taken.
    virtual bool HasTakenEquipTeamReward(int /*teamId*/, int /*count*/) const { return false; }
};
