/*
 * Holds the progress record's own sets and the review prompt, and drives the stored entities
 * through the kStores table. Init makes the stores and starts the task timer, whose ticks reach
 * them through CheckServerTime. Load and Save pass a protobuf record through the entity's fields
 * and the stores in table order, and Load ends with the migration, which works on this entity
 * through its ISaveMigration side. The pay-offer queries at the end serve the data system, which
 * is given this entity in Init and loses it in Exit. Stores are looked up by name in the kernel at
 * each use, and an absent one is skipped.
 */
#include "progress/CEntityProgress.h"

#include <algorithm>

#include "CKernel.h"
#include "corps/CEntityFetters.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyReward.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityEmpire.h"
#include "empire/CEntityFamousFamily.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityStageReward.h"
#include "purchase/CEntityPurchase.h"
#include "purchase/CEntityRewardedAd.h"
#include "systems/CTimerSystem.h"
#include "util/CVarSet.h"

namespace pb = Game::ProtoBuf;

namespace {

// One stored entity: its name and its maker. Made, loaded and saved in this order.
struct SStoreRow {
    const char* name;
    std::unique_ptr<IEntity> (*make)();
};

template <class Store>
std::unique_ptr<IEntity> Make() {
    return std::make_unique<Store>();
}

// The names are the keys under which the kernel holds the stores. The lookups of "Purchase" and
// "Empire" below repeat the text, so a rename must be made in both places, or StoreOf returns null
// and the step quietly does nothing.
constexpr SStoreRow kStores[] = {
    {"Achievement", &Make<CEntityAchievement>},   {"Stage", &Make<CEntityStage>},
    {"Conquest", &Make<CEntityConquest>},         {"Purchase", &Make<CEntityPurchase>},
    {"RewardedAd", &Make<CEntityRewardedAd>},     {"DailyReward", &Make<CEntityDailyReward>},
    {"DailyTask", &Make<CEntityDailyTask>},       {"StageReward", &Make<CEntityStageReward>},
    {"Fetters", &Make<CEntityFetters>},           {"Activity", &Make<CEntityActivity>},
    {"Expedition", &Make<CEntityExpedition>},     {"Empire", &Make<CEntityEmpire>},
    {"FamousFamily", &Make<CEntityFamousFamily>}, {"Rogue", &Make<CEntityRogue>},
};

template <class Set, class Field>
void FillSet(Set& set, const Field& field) {
    set.clear();
    set.insert(field.begin(), field.end());
}

}  // namespace

const std::vector<const char*>& CEntityProgress::GetStoreNames() {
    // Built once, on the first call, from kStores, so the list cannot drift from the table.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> list;
        for (const SStoreRow& row : kStores) list.push_back(row.name);
        return list;
    }();
    return names;
}

// Fetched anew at each call instead of being kept, and it may be null, so callers test it.
CCorps* CEntityProgress::Corps() const { return GetCurrentCorps(m_kernel); }

CDataSystem* CEntityProgress::Data() const {
    return m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
}

void CEntityProgress::CreateStores() {
    if (m_kernel == nullptr) return;
    for (const SStoreRow& row : kStores) {
        // A name already in the kernel is left alone, so a second call neither replaces a store
        // nor loses its state.
        if (m_kernel->GetEntity(row.name) == nullptr) m_kernel->AddEntity(row.name, row.make());
    }
}

void CEntityProgress::ReleaseStores() {
    if (m_kernel == nullptr) return;
    for (const SStoreRow& row : kStores) {
        // Releases again while the name can still be found, so that CreateStores does not take an
        // old store for a present one. A refused release ends the loop instead of spinning
        // forever.
        while (m_kernel->GetEntity(row.name) != nullptr && m_kernel->ReleaseEntity(row.name)) {
        }
    }
}

bool CEntityProgress::Init(CKernel* kernel) {
    // A kernel set earlier is kept; the argument is used for the timer below.
    if (m_kernel == nullptr) m_kernel = kernel;
    // The stores are made before the timer is added, so the first tick finds them.
    CreateStores();
    if (CTimerSystem* timers = kernel != nullptr ? kernel->GetTimerSystem() : nullptr) {
        timers->AddTimer(
            kTaskTimer, kTaskTimerInterval,
            [](CKernel*, const std::string&, IEntity* owner) {
                if (auto* progress = dynamic_cast<CEntityProgress*>(owner)) progress->CheckServerTime();
            },
            this, -1);
    }
    if (CDataSystem* data = Data()) data->SetPayOfferContext(this);
    return true;
}

bool CEntityProgress::Exit(CKernel* kernel) {
    if (CTimerSystem* timers = kernel != nullptr ? kernel->GetTimerSystem() : nullptr)
        timers->KillTimersOf(this);
    // Takes back the pointer given in Init, so the data system does not go on asking an entity
    // that has left.
    if (CDataSystem* data = Data()) data->SetPayOfferContext(nullptr);
    return true;
}

void CEntityProgress::CheckServerTime() {
    if (m_kernel == nullptr) return;
    for (const SStoreRow& row : kStores) {
        // A store that does not implement IStore fails the cast and is passed over.
        if (auto* store = dynamic_cast<IStore*>(m_kernel->GetEntity(row.name))) store->CheckServerTime();
    }
}

void CEntityProgress::Reset() {
    m_pendingGuides.clear();
    m_closedGuides.clear();
    m_currentGuide = 0;
    m_tips.clear();
    m_bizGifts.clear();
    m_redeemedCodes.clear();
    m_reviewStar = 0;
    m_reviewCountdown = 0;
    m_reviewPending = false;
    m_chapterAlternatives.clear();
    m_chapterTypeFlag = false;
    m_lastMigration.clear();
    // Releasing and making the stores again is what empties them, so a store pointer fetched
    // before Reset must not be used after it.
    ReleaseStores();
    CreateStores();
}

void CEntityProgress::Load(const pb::ProgressArgs& progress) {
    // FillSet clears before it inserts, so loading over an earlier profile replaces its ids
    // instead of merging them.
    FillSet(m_pendingGuides, progress.openedguidances());
    FillSet(m_closedGuides, progress.closedguidances());
    FillSet(m_bizGifts, progress.bizgifts());
    FillSet(m_tips, progress.newtips());
    m_reviewStar = progress.reviewstar();
    m_reviewCountdown = progress.reviewcd();
    for (const SStoreRow& row : kStores) {
        if (auto* store = StoreOf<IStore>(row.name)) store->Load(progress);
    }
    FillSet(m_redeemedCodes, progress.redeemedcodes());
    m_lastMigration.clear();
    // Runs last because the migration steps read and change what the stores have just loaded. A
    // record at 152699 is migrated; one at 152700 is not.
    if (progress.gameversion() < kGameVersion)
        m_lastMigration = CDataSystem::MigrateSave(*this, progress.gameversion(), kGameVersion);
}

void CEntityProgress::Save(pb::ProgressArgs* progress) const {
    // The repeated fields are appended to, so the record must be empty: saving twice into the same
    // one would list each id twice.
    for (int id : m_pendingGuides) progress->add_openedguidances(id);
    for (int id : m_closedGuides) progress->add_closedguidances(id);
    for (int id : m_bizGifts) progress->add_bizgifts(id);
    for (const std::string& tip : m_tips) progress->add_newtips(tip);
    progress->set_reviewstar(m_reviewStar);
    progress->set_reviewcd(m_reviewCountdown);
    for (const SStoreRow& row : kStores) {
        if (const auto* store = StoreOf<IStore>(row.name)) store->Save(progress);
    }
    for (const std::string& code : m_redeemedCodes) progress->add_redeemedcodes(code);
    // Stamping the current version keeps the migration from running again on the next load, which
    // matters for steps that add, such as AddEmpireStageScores.
    progress->set_gameversion(kGameVersion);
}

void CEntityProgress::SetCorpsLevel(int level) {
    for (const SStoreRow& row : kStores) {
        if (auto* store = StoreOf<IStore>(row.name)) store->SetCorpsLevel(level);
    }
}

bool CEntityProgress::ShowPendingReviewPrompt() {
    if (!m_reviewPending) return false;
    // The opportunity is used up whether or not the prompt opens.
    m_reviewPending = false;
    // For an unrated player at 0 the prompt opens and the countdown becomes 5. The next five
    // opportunities bring it to 4, 3, 2, 1 and 0, and the sixth opens the prompt again.
    if (m_reviewStar == 0 && m_reviewCountdown <= 0) {
        m_reviewCountdown = kReviewCountdown;
        if (ISceneManager* manager = m_kernel != nullptr ? m_kernel->GetSceneManager() : nullptr)
            manager->OpenScene(kReviewScene, CVarSet());
        return true;
    }
    --m_reviewCountdown;
    return false;
}

void CEntityProgress::SubmitReview(int stars) {
    // Any rating other than 0 stops the prompt; 0 leaves the player unrated, so the next
    // opportunity opens it.
    m_reviewStar = stars;
    m_reviewCountdown = 0;
}

// Only records the id and gives no reward; GrantOpenBizGift is the one that pays.
bool CEntityProgress::GrantBizGift(int giftId) { return m_bizGifts.insert(giftId).second; }

bool CEntityProgress::GrantOpenBizGift(int giftId, bool showReward) {
    // 599 is refused and 600 is the first id that can pass.
    if (giftId <= kLowestBizGift || HasBizGift(giftId)) return false;
    const CDataSystem* data = Data();
    CCorps* corps = Corps();
    if (data == nullptr || corps == nullptr) return false;
    const auto& rows = data->GetPayTable().List;
    const auto pay = std::find_if(rows.begin(), rows.end(),
                                  [giftId](const SPaySetting* row) { return row->Id == giftId; });
    if (pay == rows.end()) return false;
    corps->ApplyBag((*pay)->RewardNums);
    if (showReward) corps->ShowBagReward((*pay)->RewardNums);
    // Recorded only after every check has passed, so a gift refused for want of a corps or a pay
    // row can be asked for again.
    m_bizGifts.insert(giftId);
    return true;
}

bool CEntityProgress::AddRedeemedCode(const std::string& code) { return m_redeemedCodes.insert(code).second; }

// ---- Save migration ----

void CEntityProgress::UnlockClearedSuccessors() {
    auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    const CDataSystem* data = Data();
    if (stage == nullptr || data == nullptr) return;
    // A copy: unlocking adds records.
    const std::map<int, CEntityStage::TRecord> records = stage->GetRecords();
    for (const auto& [id, record] : records) {
        // Only a status above 0 counts as cleared, so an unlocked stage at 0 opens nothing.
        if (record.status() <= 0) continue;
        const SStageSetting* row = FindRow(data->GetStageTable().Map, id);
        if (row == nullptr) continue;
        for (int next : row->NextIds) {
            // A successor at status 0 or above keeps its progress, and an id without a stage row
            // gets no record.
            if (FindRow(data->GetStageTable().Map, next) != nullptr && stage->GetStatus(next) < 0)
                stage->UnlockStage(next);
        }
    }
}

void CEntityProgress::GrantPurchasePrivileges() {
    const auto* purchase = StoreOf<CEntityPurchase>("Purchase");
    const CDataSystem* data = Data();
    CCorps* corps = Corps();
    if (purchase == nullptr || data == nullptr || corps == nullptr) return;
    // Only the ids are used, not how often each was bought: a row bought three times gives its
    // privileges once. Ids no longer in the pay table are skipped.
    for (const auto& bought : purchase->GetBoughtCounts()) {
        const auto id = bought.first;
        const auto& rows = data->GetPayTable().List;
        const auto pay =
            std::find_if(rows.begin(), rows.end(), [id](const SPaySetting* row) { return row->Id == id; });
        if (pay == rows.end()) continue;
        for (int privilege : (*pay)->PrivilegeIds) corps->AddPrivilege(privilege);
    }
}

void CEntityProgress::AddEmpireStageScores() {
    const auto* empire = StoreOf<CEntityEmpire>("Empire");
    const CDataSystem* data = Data();
    CCorps* corps = Corps();
    if (empire == nullptr || data == nullptr || corps == nullptr) return;
    for (const auto& [id, city] : empire->GetCities()) {
        if (city.cityid() == 0 || city.stageid() == 0) continue;
        const SStageSetting* row = FindRow(data->GetStageTable().Map, city.stageid());
        if (row == nullptr || row->RewardNums.empty()) continue;
        // Only the first reward bag of the stage counts, and of it only counter 7. The amount is
        // added to the score, not set, so a second run would count every city again.
        if (const int amount = row->RewardNums.front().GetCounter(7); amount > 0) corps->AddScoreC(amount);
    }
}

void CEntityProgress::ResetEmpireCounters() {
    auto* empire = StoreOf<CEntityEmpire>("Empire");
    if (empire == nullptr) return;
    // The ids are gathered first and the cities changed afterwards, which keeps the walk over
    // GetCities apart from the edits.
    std::vector<int> counted;
    for (const auto& [id, city] : empire->GetCities()) {
        if (city.step() > 0) counted.push_back(id);
    }
    for (int id : counted) empire->FindCity(id)->set_step(0);
    // Refresh comes after the last step is zeroed, so it works on the final state; it also runs
    // when no city had a step to reset.
    empire->Refresh();
}

// ---- Pay offers ----

int64_t CEntityProgress::GetCurrentTime() const {
    // Without a kernel the time is 0, not an error, so a caller cannot tell the two apart.
    return m_kernel != nullptr ? static_cast<int64_t>(m_kernel->GetCurrentTime()) : 0;
}

bool CEntityProgress::CorpsContainsAny(const std::vector<int>& numbers) const {
    const CCorps* corps = Corps();
    return corps != nullptr && corps->ContainsAny(numbers);
}

bool CEntityProgress::IsGeneralOfferable(int generalId) const {
    const CCorps* corps = Corps();
    const CBankGeneralInfo* general =
        corps != nullptr ? corps->GetBanks().GetGeneralBank().GetGeneral(generalId) : nullptr;
    // The general must be in the current corps' bank and not locked; with no corps nothing is
    // offerable.
    return general != nullptr && !general->IsLocked();
}

bool CEntityProgress::IsChapterUnlocked(int chapterId) const {
    const auto* stage = StoreOf<CEntityStage>(CEntityStage::kName);
    // Reads as locked while the stage store is absent.
    return stage != nullptr && stage->IsChapterUnlocked(chapterId);
}
