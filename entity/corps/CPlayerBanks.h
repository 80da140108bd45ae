#pragma once

#include <deque>
#include <memory>
#include <string>

#include "profile/CGeneralBank.h"
#include "profile/CTroopBank.h"
#include "util/CVarSet.h"

class CDataSystem;
class CKernel;
struct SBag;

// The corps' general bank and troop-level store, and the queue of reward
// pop-ups. Owned by the corps; the kernel is borrowed (null: pop-ups are only
// queued). Main thread only.
class CPlayerBanks {
public:
    static constexpr const char* kRewardScene = "SceneTaskReward";
    static constexpr const char* kUnlockScene = "SceneRewardUnlockStage";
    // After a bag's reward pop-up: each general it grants, then its troop.
    static constexpr const char* kNewGeneralScene = "SceneGeneralTitleUpgrade";
    static constexpr const char* kNewTroopScene = "SceneHintNewHead";

private:
    struct SPendingPopup {
        const char* scene = kRewardScene;
        std::unique_ptr<CVarSet> arguments;
    };

    CKernel* m_kernel = nullptr;
    CGeneralBank m_generals;
    CTroopBank m_troops;
    std::deque<SPendingPopup> m_pendingRewards;

public:
    explicit CPlayerBanks(CKernel* kernel) : m_kernel(kernel) {}

    CGeneralBank& GetGeneralBank() { return m_generals; }
    const CGeneralBank& GetGeneralBank() const { return m_generals; }
    CTroopBank& GetTroopBank() { return m_troops; }
    const CTroopBank& GetTroopBank() const { return m_troops; }

    // The bag's generals (type 3 set and type 13) join the bank and its troop
    // (type 4) is unlocked; the corps grants the rest.
    void ApplyBag(const CDataSystem& data, const SBag& bag);
    // Opens the reward screen with the title key (empty: its own title) and
    // (id, count) pairs: the items, medals as 1001, gold as 1002, the troop
    // with 1 and each general as (1013, id); queued while the screen is open.
    // Each general then gets its celebration (0, id) and the troop its hint
    // (1, id), in the same queue. An empty bag shows nothing.
    void ShowBagReward(const SBag& bag, const std::string& title = "");
    // The notice of a newly opened chapter (a stage of it), in the same queue.
    void ShowUnlockNotice(int stageId);
    // Opens the next queued pop-up once none is open; call every frame.
    void Update();
    int GetPendingRewardCount() const { return static_cast<int>(m_pendingRewards.size()); }
};
