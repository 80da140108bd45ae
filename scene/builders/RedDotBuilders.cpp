/*
 * Tells whether the player has something to collect or look at, by reading entities that the
 * kernel finds by name together with rows of the data tables. The tests walk their candidates and
 * stop at the first hit, and nothing is cached, so an answer holds only for the moment of the
 * call. Activity tests take their list from GetRunningActivities, which has already dropped
 * records outside their time window. Two more functions open pop-ups, and both first make sure
 * that there is something to show.
 */
#include "builders/RedDotBuilders.h"

#include <set>
#include <vector>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "data/EmpireTables.h"
#include "data/ItemTables.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "ports/IActivities.h"
#include "ports/IPlayerItems.h"
#include "ports/IPlayerRecords.h"
#include "ports/IProfileDots.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"

namespace PublicMethod {

namespace {

// Both ends of these ranges belong to the range: GetRunningActivities compares with >= and <=, so
// codes 100 and 499 still count.
constexpr int kGiftLow = 100;
constexpr int kGiftHigh = 499;
constexpr int kLimitGiftLow = 900;
constexpr int kLimitGiftHigh = 999;
constexpr int kLegendChapterType = 2;
constexpr int kMedalId = 1001;
constexpr int kGoldId = 1002;

// The cast is checked, so a missing entity and one that lacks the wanted interface both come back
// as null. This lets one name serve several interfaces: "Multiplayer" is asked for as
// IPlayerRecords here and as IPlayerItems in CanMergeGeneral.
template <class T>
T* EntityOf(CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<T*>(kernel->GetEntity(name)) : nullptr;
}

const IPlayerRecords* Records(CKernel* kernel) { return EntityOf<IPlayerRecords>(kernel, "Multiplayer"); }

}  // namespace

void ClearProgressFlag(CKernel* kernel, const std::string& flag) {
    if (auto* progress = EntityOf<IProgress>(kernel, "Progress")) progress->ClearProgressFlag(flag);
}

// True when a running activity has a step left and its last take was before today.
bool HasLimitTimeGiftToday(CKernel* kernel) {
    if (kernel == nullptr || !kernel->IsActivityEnabled()) return false;
    std::vector<IActivities::SRecord> running;
    if (!GetRunningActivities(kernel, kGiftLow, kGiftHigh, running)) return false;
    // Integer division drops the time of day and leaves the day's first second. With now at
    // 200000, 200000 / 86400 is 2 and today is 172800; a take at 172799 was yesterday, one at
    // 172800 is today.
    const int64_t today = GetServerNow(kernel) / kDaySeconds * kDaySeconds;
    for (const IActivities::SRecord& record : running) {
        // A valid step runs from 0 to stepCount - 1, so a record whose stepIndex has reached
        // stepCount has nothing left to give.
        if (record.lastTake < today && record.stepIndex >= 0 && record.stepIndex < record.stepCount)
            return true;
    }
    return false;
}

// Looks at one bonus row per team, the one GetTopEquipmentTeamBonuses picked, and compares its
// NeedCount with the number of owned pieces. If NeedCount is 4, owning 3 moves on to the next
// team, while owning 4 with the reward not yet taken gives true.
bool HasEquipTeamRewardReady(CKernel* kernel) {
    const IPlayerRecords* records = Records(kernel);
    // A non-null records pointer also proves that kernel is non-null, because EntityOf returns
    // null for a null kernel. The order of the two tests matters.
    if (records == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::map<int, std::map<int, const SEquipmentSetting*>> teams;
    GroupEquipmentsByTeam(kernel, teams);
    std::map<int, const SEquipmentTeamSetting*> tops;
    GetTopEquipmentTeamBonuses(*kernel->GetDataSystem(), tops);
    for (const auto& [teamId, positions] : teams) {
        const auto top = tops.find(teamId);
        if (top == tops.end() || top->second == nullptr) continue;
        const SEquipmentTeamSetting& bonus = *top->second;
        if (!bonus.NeedShow || bonus.RewardNums.IsEmpty()) continue;
        std::vector<int> owned;
        CollectOwnedEquipTeamPieces(kernel, teamId, owned);
        const int count = static_cast<int>(owned.size());
        if (count >= bonus.NeedCount && !records->HasTakenEquipTeamReward(teamId, bonus.NeedCount))
            return true;
    }
    return false;
}

// A chapter counts while it is unlocked, its stage query for 0 is not cleared, and it has not been
// clicked. Either clearing or clicking is enough to silence it.
bool HasLegendChapterTip(CKernel* kernel) {
    const auto* stage = EntityOf<IChapterProgress>(kernel, "Stage");
    const auto* empire = EntityOf<IEmpireDots>(kernel, "Empire");
    if (stage == nullptr || empire == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::vector<const SChapterSetting*> chapters;
    GetChaptersOfType(*kernel->GetDataSystem(), chapters, kLegendChapterType);
    for (const SChapterSetting* chapter : chapters) {
        if (chapter != nullptr && stage->IsChapterUnlocked(chapter->Id) &&
            !stage->IsChapterStageCleared(chapter->Id, 0) && !empire->IsLegendClicked(chapter->Id))
            return true;
    }
    return false;
}

// Only reward state 1 counts as ready; the other states are passed over.
bool HasFamousFamilyRewardReady(CKernel* kernel, int countryId) {
    const auto* family = EntityOf<IFamousFamilyDots>(kernel, "FamousFamily");
    if (family == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::set<int> chapters;
    GetFamousFamilyChapterIds(*kernel->GetDataSystem(), countryId, chapters);
    for (int chapter : chapters) {
        if (family->GetChapterRewardState(chapter) == 1) return true;
    }
    return false;
}

// A country counts until it has been clicked, even with no reward waiting, and afterwards only
// while a reward is ready. Country 7 is looked up as "FamousFamilyClick7". Without a progress
// entity no click is known, so the first country already gives true.
bool HasFamousFamilyTip(CKernel* kernel) {
    const auto* progress = EntityOf<IProgress>(kernel, "Progress");
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    std::set<int> countries;
    GetFamousFamilyCountryIds(*kernel->GetDataSystem(), countries);
    for (int country : countries) {
        const bool clicked =
            progress != nullptr && progress->HasProgressTip(Format("FamousFamilyClick%d", country));
        if (!clicked || HasFamousFamilyRewardReady(kernel, country)) return true;
    }
    return false;
}

// Writes one string and then (id, amount) pairs: medals, gold, items. Medals and gold are summed
// over the bags, but items are not merged, so an id found in two bags gives two pairs. With 30 and
// 20 medals, one item 5 and the doubling activity open, the pairs are (1001, 100) and (5, 2). When
// it returns false, arguments is untouched.
bool BuildPendingTaskRewards(CKernel* kernel, CVarSet& arguments) {
    const IPlayerRecords* records = Records(kernel);
    if (records == nullptr) return false;
    std::vector<SBag> bags;
    records->CollectFinishedTaskRewards(kFinishedTaskKind, bags);
    int64_t medals = 0;
    int64_t gold = 0;
    std::vector<SIntTriple> items;
    for (const SBag& bag : bags) {
        medals += bag.GetCounter(1);
        gold += bag.GetCounter(2);
        items.insert(items.end(), bag.Items.begin(), bag.Items.end());
    }
    if (medals == 0 && gold == 0 && items.empty()) return false;
    // The doubling applies to items as well as to medals and gold; without the activity entity the
    // factor stays 1.
    const auto* activities = EntityOf<IActivities>(kernel, "Activity");
    const int64_t factor =
        activities != nullptr && activities->IsActivityOpen(kDoubleTaskRewardActivity) ? 2 : 1;
    const auto amount = [factor](int64_t count) { return static_cast<int>(count * factor); };
    CVarSet::AddString(arguments, "");
    if (medals != 0) {
        CVarSet::AddInt(arguments, kMedalId);
        CVarSet::AddInt(arguments, amount(medals));
    }
    if (gold != 0) {
        CVarSet::AddInt(arguments, kGoldId);
        CVarSet::AddInt(arguments, amount(gold));
    }
    for (const SIntTriple& item : items) {
        CVarSet::AddInt(arguments, item.Id);
        CVarSet::AddInt(arguments, amount(item.Count));
    }
    return true;
}

// The kernel needs no check of its own here: the build step returns false for a null one.
void ShowPendingTaskRewards(CKernel* kernel) {
    CVarSet arguments;
    if (!BuildPendingTaskRewards(kernel, arguments)) return;
    if (ISceneManager* manager = kernel->GetSceneManager()) manager->OpenScene("SceneTaskReward", arguments);
}

void OpenLimitTimeGift(CKernel* kernel) {
    if (kernel == nullptr || !kernel->IsActivityEnabled()) return;
    std::vector<IActivities::SRecord> running;
    if (!GetRunningActivities(kernel, kLimitGiftLow, kLimitGiftHigh, running)) return;
    if (ISceneManager* manager = kernel->GetSceneManager())
        manager->OpenScene("SceneLimitTimeGift", CVarSet());
}

void OnLimitTimeGiftTimer(CKernel* kernel) { OpenLimitTimeGift(kernel); }

// The soul item and its general share one id, so itemId is also the key into the general bank. The
// price comes from title row 1 and is the same for every general: at a cost of 10, 10 souls pass
// and 9 do not.
bool CanMergeGeneral(CKernel* kernel, int itemId) {
    if (itemId <= 0 || kernel == nullptr || kernel->GetDataSystem() == nullptr) return false;
    CDataSystem& data = *kernel->GetDataSystem();
    const auto& items = GetDataTable<SItemTable>(data).Map;
    const auto item = items.find(itemId);
    if (item == items.end() || item->second == nullptr || item->second->Category != 3) return false;
    const auto& titles = GetDataTable<SGeneralTitleTable>(data).Map;
    const auto first = titles.find(1);
    // A cost of zero or less is refused, since otherwise holding no souls at all would satisfy the
    // final comparison.
    if (first == titles.end() || first->second == nullptr || first->second->UpCostSoul <= 0) return false;
    const CGeneralBank* bank = GetGeneralBank(kernel);
    if (bank == nullptr || bank->GetGeneral(itemId) != nullptr) return false;
    const auto* bag = EntityOf<IPlayerItems>(kernel, "Multiplayer");
    return bag != nullptr && bag->GetItemCount(itemId) >= first->second->UpCostSoul;
}

// Passes on only the id of a stack; CanMergeGeneral asks for the held count itself, so the size of
// the single stack plays no part.
bool AnyFragmentMergeable(CKernel* kernel) {
    const IPlayerRecords* records = Records(kernel);
    const CItemStorage* bag = records != nullptr ? records->GetPlayerItemStorage() : nullptr;
    if (bag == nullptr) return false;
    for (const auto& stack : bag->GetAllItems()) {
        if (CanMergeGeneral(kernel, stack->GetItemId())) return true;
    }
    return false;
}

}  // namespace PublicMethod
