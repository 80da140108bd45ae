/*
 * Turns a reward bag into generals and an unlocked troop, and into a first-in, first-out line of
 * pop-ups. ApplyBag changes the banks, while ShowBagReward and ShowUnlockNotice only append to the
 * line. Update opens the front entry when none of the four pop-up scenes is open or requested.
 * Both show methods end with Update, so the first pop-up need not wait for the next frame.
 */
#include "corps/CPlayerBanks.h"

#include "CKernel.h"
#include "data/SBag.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"

namespace {

constexpr int kMedalItem = 1001;
constexpr int kGoldItem = 1002;
constexpr int kGeneralPairId = 1013;

void AddPair(CVarSet& pairs, int id, int count) {
    CVarSet::AddInt(pairs, id);
    CVarSet::AddInt(pairs, count);
}

}  // namespace

void CPlayerBanks::ApplyBag(const CDataSystem& data, const SBag& bag) {
    for (int id : bag.GetIdSet(3)) m_generals.GetOrCreateGeneral(data, id);
    // Counters 13 and 4 hold an id, not an amount; 0 means that the bag has none.
    if (const int id = bag.GetCounter(13); id > 0) m_generals.GetOrCreateGeneral(data, id);
    if (const int troop = bag.GetCounter(4); troop > 0) m_troops.UnlockTroop(troop);
}

void CPlayerBanks::ShowBagReward(const SBag& bag, const std::string& title) {
    if (bag.IsEmpty()) return;
    auto owned = std::make_unique<CVarSet>();
    CVarSet& arguments = *owned;
    CVarSet::AddString(arguments, title.c_str());
    for (const SIntTriple& item : bag.Items) {
        if (item.Count > 0) AddPair(arguments, item.Id, item.Count);
    }
    if (const int medals = bag.GetCounter(1); medals > 0) AddPair(arguments, kMedalItem, medals);
    if (const int gold = bag.GetCounter(2); gold > 0) AddPair(arguments, kGoldItem, gold);
    if (const int troop = bag.GetCounter(4); troop > 0) AddPair(arguments, troop, 1);
    // For a general the second number is the id, not a count: general 205 gives (1013, 205), while
    // troop 7 gives (7, 1).
    for (int id : bag.GetIdSet(3)) AddPair(arguments, kGeneralPairId, id);
    if (const int id = bag.GetCounter(13); id > 0) AddPair(arguments, kGeneralPairId, id);
    m_pendingRewards.push_back({kRewardScene, std::move(owned)});
    const auto queue = [this](const char* scene, int kind, int id) {
        auto popup = std::make_unique<CVarSet>();
        CVarSet::AddInt(*popup, kind);
        CVarSet::AddInt(*popup, id);
        m_pendingRewards.push_back({scene, std::move(popup)});
    };
    for (int id : bag.GetIdSet(3)) queue(kNewGeneralScene, 0, id);
    if (const int id = bag.GetCounter(13); id > 0) queue(kNewGeneralScene, 0, id);
    if (const int troop = bag.GetCounter(4); troop > 0) queue(kNewTroopScene, 1, troop);
    Update();
}

void CPlayerBanks::ShowUnlockNotice(int stageId) {
    auto arguments = std::make_unique<CVarSet>();
    CVarSet::AddInt(*arguments, stageId);
    m_pendingRewards.push_back({kUnlockScene, std::move(arguments)});
    Update();
}

void CPlayerBanks::Update() {
    if (m_pendingRewards.empty() || m_kernel == nullptr) return;
    ISceneManager* scenes = m_kernel->GetSceneManager();
    if (scenes == nullptr) return;
    // One pop-up at a time; an open queued this frame counts as open too.
    for (const char* popup : {kRewardScene, kUnlockScene, kNewGeneralScene, kNewTroopScene}) {
        if (scenes->FindScene(popup) != nullptr) return;
        for (const SceneRequest& request : scenes->GetRequests()) {
            if (request.operation == SceneRequest::kOpen && request.scene != nullptr &&
                request.scene->GetSceneName() == popup)
                return;
        }
    }
    // The entry is moved out before pop_front destroys its slot, so the arguments live until
    // OpenScene has returned.
    SPendingPopup next = std::move(m_pendingRewards.front());
    m_pendingRewards.pop_front();
    scenes->OpenScene(next.scene, *next.arguments);
}
