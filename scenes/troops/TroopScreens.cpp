/*
 * Answers what the troop screens ask about a troop by joining the data tables, the current corps'
 * troop bank and the stage entity. Missing sources give null, zero, false or an empty list, so the
 * lookups can be chained and tested once at the end. The level queries build on one another: the
 * current row names the next one, whose price and chapter decide whether it can be bought now.
 * Nothing here spends or stores anything; the only state is the card pose's figure and countdown.
 */
#include "troops/TroopScreens.h"

#include <algorithm>

#include "CKernel.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/SBag.h"
#include "data/TroopTables.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IProfileDots.h"
#include "profile/CTroopBank.h"
#include "widgets/CSkeletonAnimation.h"

namespace TroopScreens {

namespace {

constexpr int kFirstNation = 1;
constexpr int kLastSubType = 2;
constexpr int kMedalCounter = 1;
constexpr int kGoldCounter = 2;

}  // namespace

CCorps* Corps(CKernel* kernel) { return GetCurrentCorps(kernel); }

// The bank lives inside the corps, so the pointer is null exactly when there is no corps and must
// not outlive it.
CTroopBank* TroopStore(CKernel* kernel) {
    CCorps* corps = Corps(kernel);
    return corps != nullptr ? &corps->GetBanks().GetTroopBank() : nullptr;
}

const CDataSystem* Data(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

const STroopSetting* TroopRow(const CDataSystem* data, int troopId) {
    if (data == nullptr) return nullptr;
    const auto& rows = GetDataTable<STroopTable>(*data).Map;
    const auto found = rows.find(troopId);
    return found != rows.end() ? found->second : nullptr;
}

// TypeA 3 wins even over a set TypeB: TypeA 3 with TypeB 2 gives 3, TypeA 1 with TypeB 2 gives 2,
// and TypeA 1 with TypeB 0 gives 1.
int DisplayType(const STroopSetting& troop) {
    if (troop.TypeA == kShipType) return kShipType;
    return troop.TypeB >= 1 ? troop.TypeB : troop.TypeA;
}

int NationGroup(const STroopSetting& troop) { return troop.Nation == kFirstNation ? 0 : 1; }

// Reads Category, whereas DisplayType reads TypeA, so the two answers rest on separate columns.
bool IsShip(const STroopSetting& troop) { return troop.Category == kShipCategory; }

const STroopLevelSetting* CurrentLevel(const CDataSystem* data, const CTroopBank* store, int troopId) {
    if (data == nullptr || store == nullptr) return nullptr;
    return GetUpgradedTroopSetting(*data, store, troopId);
}

const STroopLevelSetting* GetNextTroopLevel(const CDataSystem* data, const CTroopBank* store, int troopId) {
    const STroopLevelSetting* current = CurrentLevel(data, store, troopId);
    if (current == nullptr || current->NextId <= 0) return nullptr;
    const auto& rows = GetDataTable<STroopLevelTable>(*data).Map;
    const auto found = rows.find(current->NextId);
    // A NextId that leads to another troop's row counts as no next level.
    return found != rows.end() && found->second->TroopId == troopId ? found->second : nullptr;
}

// 0 can mean level 0 or no row at all; use CurrentLevel to tell them apart.
int ReachedLevel(const CDataSystem* data, const CTroopBank* store, int troopId) {
    const STroopLevelSetting* row = CurrentLevel(data, store, troopId);
    return row != nullptr ? row->Level : 0;
}

SLevelPrice PriceOf(const STroopLevelSetting& row) {
    SLevelPrice price;
    price.medals = row.CostMedal + row.UpCostNums.GetCounter(kMedalCounter);
    price.gold = row.CostGold + row.UpCostNums.GetCounter(kGoldCounter);
    price.items = row.UpCostNums.Items;
    return price;
}

bool IsChapterOpen(CKernel* kernel, int chapterId) {
    // Tested before the kernel, so a row without a chapter is open even with a null kernel.
    if (chapterId <= 0) return true;
    const auto* stage =
        kernel != nullptr ? dynamic_cast<const IChapterProgress*>(kernel->GetEntity("Stage")) : nullptr;
    return stage != nullptr && stage->IsChapterUnlocked(chapterId);
}

bool IsUpgradableNow(CKernel* kernel, int troopId) {
    const CDataSystem* data = Data(kernel);
    const CTroopBank* store = TroopStore(kernel);
    const CCorps* corps = Corps(kernel);
    const STroopSetting* troop = TroopRow(data, troopId);
    // The corps test also covers the store, which is null only without a corps.
    if (troop == nullptr || corps == nullptr || DisplayType(*troop) == kShipType) return false;
    if (!store->IsUnlocked(troopId)) return false;
    const STroopLevelSetting* next = GetNextTroopLevel(data, store, troopId);
    if (next == nullptr) return false;
    const SLevelPrice price = PriceOf(*next);
    // A negative price would pass the comparison below, since 0 held is not less than -5.
    if (price.medals < 0 || price.gold < 0) return false;
    // Holding exactly the price is enough.
    if (corps->GetMedal() < price.medals || corps->GetGold() < price.gold) return false;
    for (const auto& item : price.items) {
        if (corps->GetItemCount(item.Id) < item.Count) return false;
    }
    return IsChapterOpen(kernel, next->NeedChapterId);
}

std::vector<const STroopSetting*> ListedTroops(const CDataSystem* data, const CTroopBank* store,
                                               bool withStandardShip) {
    std::vector<const STroopSetting*> all;
    if (data == nullptr) return all;
    GetAllTroopSettings(*data, all);
    // Null rows must go first, because the partition below dereferences what is left.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [withStandardShip](const STroopSetting* troop) {
                                 return troop == nullptr || troop->TypeC >= kLastSubType ||
                                        (!withStandardShip && troop->Id == kStandardShip);
                             }),
              all.end());
    std::stable_partition(all.begin(), all.end(), [store](const STroopSetting* troop) {
        return store != nullptr && store->IsUnlocked(troop->Id);
    });
    return all;
}

// Keeps a plain pointer, so the figure must outlive the pose or be forgotten with a null Attack
// before it is destroyed. Rest would still call into it.
void CCardPose::Attack(CSkeletonAnimation* skeleton) {
    m_skeleton = skeleton;
    // Cleared before the null test, so forgetting a figure also stops its countdown.
    m_attackLeft = 0.0f;
    if (skeleton == nullptr) return;
    skeleton->SetAnimation("Attack", false);
    m_attackLeft = PublicMethod::GetSkeletonAnimationDuration(skeleton, "Attack");
}

void CCardPose::Rest() {
    if (m_skeleton != nullptr) m_skeleton->SetAnimation("Wait", true);
    m_skeleton = nullptr;
    m_attackLeft = 0.0f;
}

void CCardPose::Update(float dt) {
    if (m_attackLeft <= 0.0f) return;
    m_attackLeft -= dt;
    if (m_attackLeft > 0.0f) return;
    // With 0.5 left, two steps of 0.3 reach -0.1 and end the attack; at zero, later updates return
    // early and don't restart "Wait" each frame.
    m_attackLeft = 0.0f;
    if (m_skeleton != nullptr) m_skeleton->SetAnimation("Wait", true);
}

}  // namespace TroopScreens
